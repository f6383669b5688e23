#pragma once

#include "admin/acceso.h"
#include "admin/cocinaadmin.h"
#include "admin/menuadmin.h"
#include "admin/terminalesadmin.h"
#include "http/httpmessage.h"
#include "store/adminstore.h"
#include "store/reportrunner.h"

#include <QElapsedTimer>
#include <QObject>

#include <functional>

class Database;
class PhotoStore;

/// The back office at /admin: the login, the session and its CSRF checks, and the pages. Every
/// request that changes something must carry a live session, the session's CSRF token and, when
/// the browser sends one, an Origin of this server; anything else is refused before it is read.
class AdminHandler : public QObject {
    Q_OBJECT
public:
    /// Sends the answer of a request that is answered later.
    using Respuesta = std::function<void(const HttpResponse &)>;
    /// Called while handling a request: the request is answered later, through the Respuesta
    /// it gives, and what the handler returns is ignored.
    using Aplaza = std::function<Respuesta()>;

    struct Opciones {
        qint64 inactividadSegundos = 8 * 3600; ///< a session ends after this long unused
        Freno::Opciones freno;
        /// Reports (sales, their CSV, the list of orders) computed at once, each on a worker
        /// of its own; one more is answered 503 with Retry-After.
        int informesALaVez = 2;
    };

    AdminHandler(Database &db, PhotoStore &photos, Opciones opciones, QObject *parent = nullptr);

    /// True for the paths the back office answers.
    [[nodiscard]] static bool esSuya(const QByteArray &path);
    /// The largest body a POST may bring: a photo or a menu file only within a session.
    [[nodiscard]] qint64 maxCuerpo(const HttpRequest &head, qint64 normal);
    /// Within a session, a photo or a whole menu file (16 MiB) with the form around it.
    static constexpr qint64 kMaxSubida = 17 * 1024 * 1024;
    HttpResponse handle(const HttpRequest &request, const Aplaza &aplaza);
    /// The workers the reports run on.
    [[nodiscard]] ReportRunner &informes() { return m_informes; }

private:
    HttpResponse entra(const HttpRequest &request, const Aplaza &aplaza);
    HttpResponse ventas(const HttpRequest &request, const Sesiones::Sesion &sesion, bool csv,
                        const Aplaza &aplaza);
    /// Answers later with what `trabajo` builds on a report worker from its read connection
    /// (null when that could not be opened); 503 with Retry-After while the workers are full.
    HttpResponse informe(const Aplaza &aplaza, std::function<HttpResponse(Database *)> trabajo);
    HttpResponse pedidos(const HttpRequest &request, const Sesiones::Sesion &sesion,
                         const Aplaza &aplaza);
    HttpResponse anula(const HttpRequest &request, const Formulario &form,
                       const Sesiones::Sesion &sesion);
    HttpResponse menuGet(const HttpRequest &request, const Sesiones::Sesion &sesion);
    HttpResponse menuPost(const HttpRequest &request, const Formulario &form,
                          const Sesiones::Sesion &sesion, const Aplaza &aplaza);
    /// The page after a menu change: the form or page again with its errors, or a redirect.
    HttpResponse trasMenu(const HttpRequest &request, const Formulario &form,
                          const Sesiones::Sesion &sesion, const MenuAdmin::Resultado &r);
    HttpResponse cocinaPost(const HttpRequest &request, const Formulario &form,
                            const Sesiones::Sesion &sesion, const Aplaza &aplaza);
    HttpResponse despuesDe(const HttpRequest &request, const Sesiones::Sesion &sesion,
                           const MenuAdmin::Resultado &r, const QByteArray &destino);
    void revisaClave(const QString &cliente, const QByteArray &clave, const Respuesta &responde);
    void revisada(const QString &cliente, bool bien, const Respuesta &responde);

    Database &m_db;
    AdminStore m_store;
    Sesiones m_sesiones;
    Freno m_freno;
    MenuAdmin m_menu;
    CocinaAdmin m_cocina;
    TerminalesAdmin m_terminales;
    /// What the last change of each session did, shown once by the page it leads to.
    QHash<QByteArray, MenuAdmin::Resultado> m_avisos;
    QElapsedTimer m_reloj;
    ReportRunner m_informes;
};
