#pragma once

#include "http/httpmessage.h"
#include "menu/menuindex.h"
#include "store/database.h"

#include <QByteArray>
#include <QCache>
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

    /// The longest "db_host", in bytes of UTF-8.
    static constexpr qsizetype kMaxDbHost = 255;
    /// The longest Idempotency-Key and X-Terminal-Id (esIdTerminal).
    static constexpr qsizetype kMaxClave = 255;
    static constexpr qsizetype kMaxTerminal = kMaxIdTerminal;
    /// What one order may take in the database: a text of at most kMaxTexto characters, and
    /// at most kMaxRenglones lines and extras in all (a few tens of kilobytes stored).
    static constexpr qsizetype kMaxTexto = 16 * 1024;
    static constexpr qsizetype kMaxRenglones = 400;
    /// How many clients' "db_host" are remembered for the log (the least recently seen go).
    static constexpr int kMaxClientesRecordados = 256;

    ApiHandler(Database &db, PhotoStore &photos);

    /// Whom the per-terminal rules (the order in progress, the order's key, the terminal's name)
    /// take a request to come from: the terminal's own id when it sends one, else its address.
    [[nodiscard]] static QString claveCliente(const HttpRequest &request);

    /// Answers one request of the script, with its sender by claveCliente and its order's
    /// Idempotency-Key.
    ApiReply handle(const HttpRequest &request);
    /// Answers one request body sent by the client `cliente` (claveCliente); `clave` is the
    /// order's idempotency key, empty when the client sent none.
    ApiReply handle(const QByteArray &body, const QString &cliente, const QByteArray &clave = {});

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
    QCache<QString, QString> m_dbHosts{kMaxClientesRecordados}; ///< the last "db_host" each client sent, for the log
    /// When each terminal's latest request was last written down, in seconds since the epoch.
    QHash<QString, qint64> m_vistas;
    void anotaTerminal(const QString &cliente);
};
