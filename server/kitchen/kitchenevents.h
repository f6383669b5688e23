#pragma once

#include "http/httpserver.h"
#include "kitchen/kitchenjson.h"

#include <QHash>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <deque>

class Database;

/// The live side of the kitchen display and the pickup board: every open screen holds a
/// Server-Sent Events stream (GET /events), and each stored order, change of state, change of
/// the kitchen's settings or of the menu goes to all of them at once. The last events are kept,
/// so a screen that reconnects with Last-Event-ID gets what it missed; one that missed more (or
/// comes back after a restart) gets the whole view afresh. Memory stays bounded however long
/// the screens stay open: the kept events are few and a reader that falls behind is dropped by
/// the HTTP layer. Each view is built once per change and the same bytes go to every request
/// and stream that asks for it until the next change, so screens and their reloads cost the
/// server's thread nothing per reader; a view holds at most kMaxVistaBytes.
class KitchenEvents : public QObject {
    Q_OBJECT
public:
    struct Opciones {
        int pingMs = 15000;   ///< a comment line keeps idle streams (and their proxies) alive
        int sondeoMs = 1000;  ///< how often the settings and the menu are looked at
        int memoria = 256;    ///< events kept for reconnecting screens
        qint64 memoriaBytes = 4 * 1024 * 1024;
        /// A view is built again after this long even without a change (its clock, the
        /// orders that leave the board by time).
        int vigenciaMs = 1000;
    };

    /// The most a view takes; orders beyond are counted (its "mas") rather than shown.
    static constexpr qint64 kMaxVistaBytes = 512 * 1024;

    KitchenEvents(Database &db, HttpServer &http, Opciones opciones, QObject *parent = nullptr);

    /// Answers the request being handled (GET /events) with a stream for this view.
    void suscribe(const HttpRequest &request, KitchenJson::Vista vista);
    /// An order was stored or changed state: every screen is told.
    void pedidoCambiado(qint64 pedido);
    /// The terminals' names or the display's limits changed: every screen gets its view afresh.
    void ajustesCambiados();

    /// The view of a screen now, as GET /cocina/estado answers it; nothing when the database
    /// fails.
    [[nodiscard]] std::optional<QByteArray> vista(KitchenJson::Vista vista);
    [[nodiscard]] KitchenJson::Limites limites() const { return m_limites; }
    [[nodiscard]] int pantallas() const { return int(m_oyentes.size()); }
    /// How many views have been built since the start (of both kinds together).
    [[nodiscard]] qint64 construcciones() const { return m_construcciones; }

private:
    struct Evento {
        quint64 numero = 0;
        QByteArray nombre;
        QByteArray cocina;  ///< data for the display
        QByteArray tablero; ///< data for the board; empty when the board is not told
    };

    /// A view as built, and as a stream's event carries it.
    struct Hecha {
        QByteArray bytes;
        QByteArray dato; ///< "data: " + bytes + blank line
        qint64 cuando = 0; ///< on m_reloj
        bool valida = false;
    };

    [[nodiscard]] const Hecha *hecha(KitchenJson::Vista vista);
    [[nodiscard]] std::optional<QByteArray> construye(KitchenJson::Vista vista);
    void olvidaVistas();
    void publica(Evento evento);
    [[nodiscard]] QByteArray marco(const Evento &e, KitchenJson::Vista vista) const;
    [[nodiscard]] QByteArray id(quint64 numero) const;
    void leeAjustes();
    void sondea();
    void ping();

    Database &m_db;
    HttpServer &m_http;
    Opciones m_opciones;
    QHash<HttpServer::Stream, KitchenJson::Vista> m_oyentes;
    std::deque<Evento> m_memoria;
    qint64 m_bytesMemoria = 0;
    QByteArray m_corrida; ///< tells this run's event ids from those of an earlier run
    quint64 m_numero = 0;
    QHash<QString, QString> m_nombres;
    KitchenJson::Limites m_limites;
    QString m_versionAjustes;
    qint64 m_versionMenu = -1;
    Hecha m_vistas[2];
    QElapsedTimer m_reloj;
    qint64 m_construcciones = 0;
    QTimer m_ping;
    QTimer m_sondeo;
};
