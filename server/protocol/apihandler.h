#pragma once

#include "menu/menuindex.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>

class Database;
class PhotoStore;

/// The answer to one request of the server script.
struct ApiReply {
    int status = 200;
    QByteArray body; ///< JSON text, or empty for the connection test
};

/// The restaurant's server script: tells the actions apart by the body's "action" member and
/// answers each one. Bad input gets status 400 with {"error": "..."} and changes nothing.
class ApiHandler {
public:
    /// Bodies larger than this are refused without being read as JSON.
    static constexpr qsizetype kMaxBody = 1024 * 1024;

    ApiHandler(Database &db, PhotoStore &photos);

    /// Answers one request body sent by the client at `cliente` (its network address).
    ApiReply handle(const QByteArray &body, const QString &cliente);

    /// The reply for a refused request, also used by the HTTP layer.
    static ApiReply badRequest(const QString &reason);

    /// Reads the menu again after it changed; orders are checked against the menu read last.
    void recargaMenu();

    /// Called with the number of each order stored (not with a retry's, which stores nothing).
    void alGuardar(std::function<void(qint64)> aviso) { m_alGuardar = std::move(aviso); }

private:
    Database &m_db;
    PhotoStore &m_photos;
    /// The menu orders are checked against, read again when the catalogue changes.
    const MenuIndex &menu();
    MenuIndex m_menu;
    qint64 m_versionMenu = 0;
    std::function<void(qint64)> m_alGuardar;
    QHash<QString, QString> m_dbHosts; ///< the last "db_host" each client sent, for the log
    /// When each terminal's latest request was last written down, in seconds since the epoch.
    QHash<QString, qint64> m_vistas;
    void anotaTerminal(const QString &cliente);
};
