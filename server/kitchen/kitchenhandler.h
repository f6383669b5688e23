#pragma once

#include "admin/acceso.h"
#include "http/httpmessage.h"
#include "kitchen/kitchenevents.h"
#include "store/adminstore.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>

#include <functional>

class Database;
class HttpServer;

/// The kitchen display at /, the pickup board at /tablero, their files and live events, and the
/// kitchen's state changes under /cocina. Anyone on the network may look; only a kitchen session
/// (opened with the kitchen PIN) may mark orders ready or handed over, undo its changes, bring
/// back orders of the last hours and mark dishes sold out, with the session's CSRF token in a
/// header and from a page of this server.
class KitchenHandler : public QObject {
    Q_OBJECT
public:
    /// Sends the answer of a request that is answered later.
    using Respuesta = std::function<void(const HttpResponse &)>;
    /// Called while handling a request: it is answered later, through the Respuesta given.
    using Aplaza = std::function<Respuesta()>;

    struct Opciones {
        qint64 inactividadSegundos = 8 * 3600; ///< as the back office's: ends after this long unused
        Freno::Opciones freno;
        int deshacerMs = 30000; ///< how long a screen's change can be undone
        /// Any monotonic clock in milliseconds; the undo's time and the PIN's slow-down are
        /// measured on it.
        std::function<qint64()> relojMs;
        KitchenEvents::Opciones eventos;
    };

    KitchenHandler(Database &db, HttpServer &http, Opciones opciones, QObject *parent = nullptr);

    /// True for the paths the kitchen's screens use.
    [[nodiscard]] static bool esSuya(const QByteArray &path);
    HttpResponse handle(const HttpRequest &request, const Aplaza &aplaza);

    [[nodiscard]] KitchenEvents &eventos() { return m_eventos; }

private:
    /// How many changes of a session are kept for "Deshacer".
    static constexpr int kMaxDeshacer = 20;
    /// How far back "Recuperar" reaches.
    static constexpr int kRecuperarHoras = 2;

    struct Cambio {
        qint64 pedido = 0;
        QString desde;
        QString hacia;
        qint64 cuandoMs = 0;
    };

    HttpResponse entra(const HttpRequest &request, const Aplaza &aplaza);
    HttpResponse mueve(const HttpRequest &request, const Sesiones::Sesion &sesion,
                       const QString &desde, const QString &hacia);
    HttpResponse deshace(const HttpRequest &request, const Sesiones::Sesion &sesion);
    HttpResponse recupera(const HttpRequest &request, const Sesiones::Sesion &sesion);
    HttpResponse agota(const HttpRequest &request);
    [[nodiscard]] HttpResponse despachados();
    [[nodiscard]] HttpResponse platillos();
    void recuerda(const Sesiones::Sesion &sesion, const Cambio &cambio);
    [[nodiscard]] HttpResponse pedidoJson(qint64 pedido);
    [[nodiscard]] qint64 ahoraMs() const;

    Database &m_db;
    AdminStore m_store;
    Sesiones m_sesiones;
    Freno m_freno;
    KitchenEvents m_eventos;
    Opciones m_opciones;
    QElapsedTimer m_reloj;
    /// The last changes of each session (by the hash of its token), newest last, for "Deshacer".
    QHash<QByteArray, QList<Cambio>> m_ultimos;
};
