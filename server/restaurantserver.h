#pragma once

#include "protocol/apihandler.h"
#include "store/database.h"
#include "http/httpfrontend.h"
#include "store/photostore.h"

#include <QHostAddress>
#include <QLockFile>
#include <QString>

#include <memory>

/// How the server is started.
struct ServerOptions {
    QHostAddress listen = QHostAddress::LocalHost;
    quint16 port = 8080;
    QString dataDir; ///< database and photos
    HttpLimits limits; ///< what each client may take of the server
    AdminHandler::Opciones admin; ///< the back office's session time and login slow-down
    KitchenHandler::Opciones cocina; ///< the kitchen's sessions, undo time and live events
};

/// The whole reference server: opens (or creates, with the sample menu and its photos) the
/// database in the data folder, then answers HTTP requests until destroyed.
class RestaurantServer {
public:
    RestaurantServer();
    ~RestaurantServer();

    /// Starts the server; false with a reason in `error`.
    bool start(const ServerOptions &options, QString &error);

    [[nodiscard]] quint16 port() const { return m_http ? m_http->port() : 0; }
    [[nodiscard]] Database &database() { return m_db; }
    /// The HTTP layer (after a successful start).
    [[nodiscard]] HttpServer &http() { return m_http->http(); }
    /// The kitchen's screens (after a successful start).
    [[nodiscard]] KitchenHandler &cocina() { return m_http->cocina(); }
    [[nodiscard]] QString databaseFile() const { return m_databaseFile; }

    /// Opens the database of a data folder, creating the folder, the database and the sample
    /// menu with its photos when they are missing: what the server and its commands share.
    static bool preparaDatos(const QString &dataDir, Database &db,
                             std::unique_ptr<PhotoStore> &photos, QString &error);

    /// The file name of the database inside the data folder.
    static QString databaseFileName() { return QStringLiteral("kiosk-server.sqlite"); }

private:
    std::unique_ptr<QLockFile> m_lock; ///< the data folder is this server's while it runs
    Database m_db;
    std::unique_ptr<PhotoStore> m_photos;
    std::unique_ptr<ApiHandler> m_api;
    std::unique_ptr<HttpFrontend> m_http;
    QString m_databaseFile;
};
