/*
 * Answers every request under /admin. handle() lets a request through a fixed series of gates
 * (resources, method, origin, password set, login, session, form token) before a page or a change
 * is reached. Slow work runs on other threads: the method takes a reply function from aplaza(),
 * returns an empty response, and the real answer goes out through that function later. A change
 * that succeeds leaves its message in m_avisos under the hash of the session's token and
 * redirects; the next page that shows messages takes it out, so it appears once.
 */
#include "admin/adminhandler.h"

#include "admin/adminpages.h"
#include "admin/formulario.h"
#include "admin/historial.h"
#include "admin/secreto.h"
#include "serverlog.h"

#include <algorithm>

#include <QCoreApplication>
#include <QStringList>
#include <QDateTime>
#include <QFile>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

namespace {

const QByteArray kHtml = "text/html; charset=utf-8";
/// Pages load only the back office's own style sheet, fonts and one small script file (which
/// only filters and proposes as the owner types: every page works without it).
const QByteArray kPolitica = "default-src 'none'; style-src 'self'; font-src 'self'; "
                             "script-src 'self'; "
                             "img-src 'self'; form-action 'self'; frame-ancestors 'none'; "
                             "base-uri 'none'";
/// The widest range of days one sales page shows.
constexpr qint64 kMaxDiasVentas = 366;

// Wall-clock seconds, because the last use of a session is stored in the database and must still
// make sense after a restart. The login brake uses m_reloj instead, which counts milliseconds.
qint64 ahora()
{
    return QDateTime::currentSecsSinceEpoch();
}

// Answers built here carry kPolitica; one built around this function would go out without it.
HttpResponse respuesta(int status, const QByteArray &tipo, const QByteArray &cuerpo)
{
    return browserResponse(status, tipo, cuerpo, kPolitica);
}

HttpResponse html(int status, const QByteArray &cuerpo)
{
    return respuesta(status, kHtml, cuerpo);
}

// 303 makes the browser fetch the target with GET, so reloading the page it lands on does not send
// the form again.
HttpResponse redirige(const QByteArray &destino)
{
    HttpResponse r = respuesta(303, kHtml, {});
    r.headers.append({"Location", destino});
    return r;
}

HttpResponse rechazo(int status, const QString &texto)
{
    return html(status, AdminPages::pagina(
                            {QStringLiteral("No permitido"), {}, {}},
                            AdminPages::mensaje(QStringLiteral("error"), texto) +
                                QStringLiteral("<p><a class=\"boton\" href=\"/admin\">Ir a la "
                                               "entrada</a></p>")));
}

/// The style sheet and the fonts, which the login page needs too.
std::optional<HttpResponse> recurso(const QByteArray &path)
{
    // Paths are matched whole against this table and never turned into a file name, so a new
    // resource needs its own row here.
    static const QHash<QByteArray, QPair<QString, QByteArray>> kRecursos = {
        {"/admin/recursos/admin.css", {QStringLiteral(":/admin/admin.css"), "text/css; charset=utf-8"}},
        {"/admin/recursos/menu.js",
         {QStringLiteral(":/admin/menu.js"), "text/javascript; charset=utf-8"}},
        {"/admin/recursos/poppins-400.ttf", {QStringLiteral(":/admin/poppins-400.ttf"), "font/ttf"}},
        {"/admin/recursos/poppins-600.ttf", {QStringLiteral(":/admin/poppins-600.ttf"), "font/ttf"}},
    };
    const auto it = kRecursos.constFind(path);
    // Nothing here lets handle() go on: an unknown resource path then meets the session check like
    // another page, and ends as the login page or a 404.
    if (it == kRecursos.cend())
        return std::nullopt;
    return resourceResponse(it->first, it->second, kPolitica);
}

/// The answer while every report worker is busy: the browser may try again shortly.
HttpResponse ocupado()
{
    HttpResponse r = html(503, AdminPages::pagina(
                                   {QStringLiteral("Ocupado"), {}, {}},
                                   AdminPages::mensaje(QStringLiteral("error"),
                                                       QStringLiteral("Se están preparando otros "
                                                                      "informes: vuelva a "
                                                                      "intentarlo en unos "
                                                                      "segundos."))));
    r.headers.append({"Retry-After", QByteArray::number(ReportRunner::kReintentoSegundos)});
    return r;
}

// Unreadable or empty text gives an invalid date, so callers test isValid() before they use it.
QDate fecha(const QString &texto)
{
    return QDate::fromString(texto, Qt::ISODate);
}

} // namespace

// The report runner gets the database's file name instead of m_db, since a Qt SQL connection may
// be used only in the thread that made it. The `false` looks the connection up without opening it.
AdminHandler::AdminHandler(Database &db, PhotoStore &photos, Opciones opciones, QObject *parent)
    : QObject(parent), m_db(db), m_store(db), m_sesiones(m_store, opciones.inactividadSegundos),
      m_freno(opciones.freno), m_menu(db, photos), m_cocina(db),
      m_terminales(db),
      m_informes(QSqlDatabase::database(db.connectionName(), false).databaseName(),
                 opciones.informesALaVez)
{
    // Started here because the login brake measures its waits with elapsed() from the first
    // attempt on.
    m_reloj.start();
}

// Chooses the body limit from the head alone: the larger one applies just to menu paths, from this
// server's pages, with a live session. The form token cannot be tested at this point because it
// travels in the body; handle() does that afterwards.
qint64 AdminHandler::maxCuerpo(const HttpRequest &head, qint64 normal)
{
    if (!head.path.startsWith("/admin/menu/") || !mismoOrigen(head))
        return normal;
    return m_sesiones.busca(head.header("cookie"), ahora()) ? kMaxSubida : normal;
}

// The slash matters: "/admin/ventas" belongs here, "/administrador" does not.
bool AdminHandler::esSuya(const QByteArray &path)
{
    return path == "/admin" || path.startsWith("/admin/");
}

// A branch that calls aplaza() must answer through the function it gets and return an empty
// response; the others return their answer directly. The order of the tests below is part of the
// rules, since each one relies on those before it.
HttpResponse AdminHandler::handle(const HttpRequest &request, const Aplaza &aplaza)
{
    const QByteArray &path = request.path;
    const bool get = request.method == "GET" || request.method == "HEAD";
    const bool post = request.method == "POST";
    // Served ahead of the password and session tests, or the login page would appear without its
    // style and fonts.
    if (get && path.startsWith("/admin/recursos/"))
        if (const auto r = recurso(path))
            return *r;
    if (!get && !post)
        return rechazo(405, QStringLiteral("Método no permitido."));
    // A change from another site is refused before anything else is looked at.
    if (post && !mismoOrigen(request))
        return rechazo(403, QStringLiteral("Petición de otro sitio: rechazada."));

    // Without a stored password nobody can log in, and this comes before the login path so that an
    // empty hash never reaches the check. Sessions still open are not looked at either.
    if (m_store.hashClave().isEmpty())
        return html(post ? 403 : 200, AdminPages::sinClave());
    if (path == "/admin/entrar" && post)
        return entra(request, aplaza);

    // From here on a live session is needed, and looking it up also refreshes its last use.
    const auto sesion = m_sesiones.busca(request.header("cookie"), ahora());
    if (!sesion) {
        if (post)
            return rechazo(401, QStringLiteral("La sesión terminó o no existe: entre de nuevo."));
        // The login form is shown in place of the page asked for; only the plain entrance answers
        // 200, so that a lapsed session is told apart by its 401.
        return html(path == "/admin" ? 200 : 401, AdminPages::entrada());
    }
    if (post) {
        // The body is parsed once and its token compared with the one derived from the session's
        // cookie, before any change is chosen. A new POST action placed below this test is covered
        // by it; one placed above is not.
        const Formulario form = Formulario::deCuerpo(request.header("content-type"), request.body);
        if (!form.valido() || !Secreto::iguales(form.valor(QStringLiteral("csrf")).toLatin1(),
                                                sesion->csrf))
            return rechazo(403, QStringLiteral("El formulario caducó: vuelva a la página y "
                                               "repita el cambio."));
        if (path == "/admin/salir") {
            m_sesiones.cierra(*sesion);
            // A message still waiting for this session is dropped with it, since no page could
            // take it any more.
            m_avisos.remove(Secreto::huella(sesion->token));
            qCInfo(lcServer).noquote() << clientAddress(request.peer) << "back office: logged out";
            HttpResponse r = redirige("/admin");
            r.headers.append({"Set-Cookie", m_sesiones.borraCookie()});
            return r;
        }
        if (path.startsWith("/admin/menu/"))
            return menuPost(request, form, *sesion, aplaza);
        if (path.startsWith("/admin/cocina/"))
            return cocinaPost(request, form, *sesion, aplaza);
        if (path == "/admin/pedidos/anular")
            return anula(request, form, *sesion);
        if (path == "/admin/terminales") {
            const MenuAdmin::Resultado r = m_terminales.nombra(form);
            if (!r.hecho) {
                const AdminPages::Marco marco{QStringLiteral("Terminales"),
                                              QStringLiteral("terminales"), sesion->csrf};
                // A refusal is answered directly with 422 and its errors, without a redirect, so
                // nothing has to wait in m_avisos.
                return html(422, m_terminales.pagina(marco, r, QDateTime::currentDateTime()));
            }
            return despuesDe(request, *sesion, r, "/admin/terminales");
        }
        return rechazo(404, QStringLiteral("No existe esa acción."));
    }
    if (path == "/admin" || path == "/admin/")
        return redirige("/admin/ventas");
    if (path == "/admin/ventas")
        return ventas(request, *sesion, false, aplaza);
    if (path == "/admin/ventas.csv")
        return ventas(request, *sesion, true, aplaza);
    if (path == "/admin/menu" || path.startsWith("/admin/menu/"))
        return menuGet(request, *sesion);
    if (path == "/admin/pedidos")
        return pedidos(request, *sesion, aplaza);
    if (path == "/admin/terminales") {
        const AdminPages::Marco marco{QStringLiteral("Terminales"), QStringLiteral("terminales"),
                                      sesion->csrf};
        // take() removes the message as it reads it, so a reload shows the page without it.
        return html(200, m_terminales.pagina(marco, m_avisos.take(Secreto::huella(sesion->token)),
                                             QDateTime::currentDateTime()));
    }
    if (path == "/admin/cocina") {
        const AdminPages::Marco marco{QStringLiteral("Cocina"), QStringLiteral("cocina"),
                                      sesion->csrf};
        return html(200, m_cocina.pagina(marco, m_avisos.take(Secreto::huella(sesion->token))));
    }
    return rechazo(404, QStringLiteral("No existe esa página."));
}

// Starts a login. The tests that can refuse come before empieza(), because after it the address
// counts as busy until termina(), and an early return in between would lock it out. An empty
// password is answered without counting as an attempt.
HttpResponse AdminHandler::entra(const HttpRequest &request, const Aplaza &aplaza)
{
    const QString cliente = clientAddress(request.peer);
    const Formulario form = Formulario::deCuerpo(request.header("content-type"), request.body);
    const QString clave = form.valor(QStringLiteral("clave"));
    if (!form.valido() || clave.isEmpty())
        return html(400, AdminPages::entrada(QStringLiteral("Escriba la contraseña.")));
    // Milliseconds are rounded up to whole seconds: 1 ms gives 1 and 1500 ms give 2, so the
    // browser is never told to come back too early.
    if (const int espera = m_freno.esperaGlobal(m_reloj.elapsed()); espera > 0) {
        HttpResponse r = html(429, AdminPages::entrada(
                                       QStringLiteral("Demasiados intentos fallidos: espere %1 s.")
                                           .arg((espera + 999) / 1000)));
        r.headers.append({"Retry-After", QByteArray::number((espera + 999) / 1000)});
        return r;
    }
    if (!m_freno.empieza(cliente))
        return html(429, AdminPages::entrada(
                             QStringLiteral("Hay otro intento en curso: espere su respuesta.")));
    // The answer is deferred from here; revisada() sends it whichever way the check ends.
    revisaClave(cliente, clave.toUtf8(), aplaza());
    return {};
}

// The hash is read now, on the server's thread, and handed to the worker as a value. If this
// handler is destroyed before the check ends, revisada() is not called.
void AdminHandler::revisaClave(const QString &cliente, const QByteArray &clave,
                               const Respuesta &responde)
{
    verificaAparte(this, m_store.hashClave(), clave, [this, cliente, responde](bool bien) {
        revisada(cliente, bien, responde);
    });
}

void AdminHandler::revisada(const QString &cliente, bool bien, const Respuesta &responde)
{
    if (bien) {
        // acierto() has to come first: termina() erases the address only when its failure count is
        // already zero.
        m_freno.acierto(cliente);
        m_freno.termina(cliente);
        QString error;
        const auto sesion = m_sesiones.abre(ahora(), error);
        if (!sesion) {
            qCCritical(lcServer).noquote() << "back office: cannot open a session:" << error;
            responde(html(500, AdminPages::entrada(
                                   QStringLiteral("No se pudo abrir la sesión; inténtelo de nuevo."))));
            return;
        }
        qCInfo(lcServer).noquote() << cliente << "back office: logged in";
        HttpResponse r = redirige("/admin/ventas");
        r.headers.append({"Set-Cookie", m_sesiones.setCookie(sesion->token)});
        responde(r);
        return;
    }
    // The failure is counted at once, while the answer waits, so other addresses meet the raised
    // global count during that time.
    const int espera = m_freno.fallo(cliente, m_reloj.elapsed());
    qCWarning(lcServer).noquote() << cliente << "back office: wrong password,"
                                  << m_freno.fallos(cliente, m_reloj.elapsed())
                                  << "in a row; answered after" << espera << "ms";
    // termina() waits for the timer as well. Until then the address cannot start another attempt,
    // and past the global threshold the pending one also holds back the other addresses.
    QTimer::singleShot(espera, this, [this, cliente, responde] {
        m_freno.termina(cliente);
        responde(html(401, AdminPages::entrada(QStringLiteral("Contraseña incorrecta."))));
    });
}

// Serves both the page and the CSV download. Dates are checked here on the server's thread, while
// the orders are read and the answer is built on a report worker.
HttpResponse AdminHandler::ventas(const HttpRequest &request, const Sesiones::Sesion &sesion,
                                  bool csv, const Aplaza &aplaza)
{
    const Formulario query = Formulario::deUrl(request.query);
    const QDate hoy = QDate::currentDate();
    QDate desde = fecha(query.valor(QStringLiteral("desde")));
    QDate hasta = fecha(query.valor(QStringLiteral("hasta")));
    QString error;
    // With neither date given, the last seven days are shown: today and the six before it. With
    // just one given, the other stays invalid and is reported below.
    if (!query.tiene(QStringLiteral("desde")) && !query.tiene(QStringLiteral("hasta"))) {
        desde = hoy.addDays(-6);
        hasta = hoy;
    } else if (!desde.isValid() || !hasta.isValid()) {
        error = QStringLiteral("Escriba las dos fechas, del primer al último día.");
    } else if (hasta < desde) {
        error = QStringLiteral("El último día va antes del primero.");
    } else if (desde.daysTo(hasta) >= kMaxDiasVentas) {
        // Both ends count as days, so a distance of 365 is a range of 366 days and still allowed,
        // while 366 is refused.
        error = QStringLiteral("Elija como mucho %1 días.").arg(kMaxDiasVentas);
    }
    const AdminPages::Marco marco{QStringLiteral("Ventas"), QStringLiteral("ventas"), sesion.csrf};
    if (!error.isEmpty()) {
        // The form needs two valid dates to show. When both were readable but in the wrong order
        // or too far apart, they are kept as typed.
        if (!desde.isValid() || !hasta.isValid())
            desde = hasta = hoy;
        return html(400, AdminPages::ventas(marco, desde, hasta, nullptr, error));
    }
    // Everything is captured by value because this runs after ventas() has returned. It uses the
    // worker's own connection, which may be null, and must not touch m_db or other members of the
    // handler.
    return informe(aplaza, [marco, desde, hasta, csv](Database *db) {
        const auto v = db ? AdminStore(*db).ventas(desde, hasta) : std::nullopt;
        if (!v)
            return html(500, AdminPages::ventas(marco, desde, hasta, nullptr,
                                                QStringLiteral("No se pudieron leer los pedidos.")));
        if (!csv)
            return html(200, AdminPages::ventas(marco, desde, hasta, &*v, {}, db->nombresTerminales()));
        HttpResponse r =
            respuesta(200, "text/csv; charset=utf-8", AdminPages::ventasCsv(desde, hasta, *v, db->nombresTerminales()));
        r.headers.append({"Content-Disposition",
                          QStringLiteral("attachment; filename=\"ventas-%1-%2.csv\"")
                              .arg(desde.toString(Qt::ISODate), hasta.toString(Qt::ISODate))
                              .toLatin1()});
        return r;
    });
}

// Tests for a free worker before calling aplaza(), so that the busy answer can still be returned
// directly. `trabajo` runs on the worker and its result goes straight to the reply function.
HttpResponse AdminHandler::informe(const Aplaza &aplaza,
                                   std::function<HttpResponse(Database *)> trabajo)
{
    if (!m_informes.hayLugar())
        return ocupado();
    m_informes.lanza<HttpResponse>(std::move(trabajo), aplaza());
    return {};
}

HttpResponse AdminHandler::menuGet(const HttpRequest &request, const Sesiones::Sesion &sesion)
{
    const QByteArray &path = request.path;
    const Formulario query = Formulario::deUrl(request.query);
    const AdminPages::Marco marco{QStringLiteral("Menú"), QStringLiteral("menu"), sesion.csrf};
    // The message of the last change goes to the page that shows it, not to a photo or a file.
    const bool pagina = path == "/admin/menu" || path == "/admin/menu/editar";
    // On the other menu paths the message stays in m_avisos, so a thumbnail loaded by the page
    // cannot use it up.
    const MenuAdmin::Resultado ultimo =
        pagina ? m_avisos.take(Secreto::huella(sesion.token)) : MenuAdmin::Resultado{};
    if (path == "/admin/menu")
        return html(200, m_menu.pagina(marco, ultimo, query.valor(QStringLiteral("buscar"))));
    if (path == "/admin/menu/quitar") {
        // This local `pagina` holds the page's content and hides the flag of the same name above.
        // It is empty when the record does not exist, which becomes a 404.
        const auto pagina = m_menu.confirmaQuitar(marco, query.valor(QStringLiteral("lista")),
                                                  query.valor(QStringLiteral("clave")));
        return pagina ? html(200, *pagina) : rechazo(404, QStringLiteral("No existe ese registro."));
    }
    if (path == "/admin/menu/editar") {
        const auto editor = m_menu.editor(marco, query.valor(QStringLiteral("lista")),
                                          query.valor(QStringLiteral("clave")), ultimo);
        return editor ? html(200, *editor) : rechazo(404, QStringLiteral("No existe ese registro."));
    }
    if (path == "/admin/menu/miniatura") {
        const auto foto = m_menu.miniatura(query.valor(QStringLiteral("lista")),
                                           query.valor(QStringLiteral("archivo")));
        if (!foto)
            return rechazo(404, QStringLiteral("No existe esa foto."));
        // The pair holds the image's bytes first and its content type second.
        HttpResponse r = respuesta(200, foto->second, foto->first);
        // Lets the browser keep the thumbnail but ask again before reusing it. It overwrites the
        // first header by position, so it depends on browserResponse() putting the cache header
        // there.
        r.headers[0].second = "private, no-cache";
        return r;
    }
    if (path == "/admin/menu/archivo") {
        HttpResponse r = respuesta(200, "application/json; charset=utf-8", m_menu.exporta());
        r.headers.append({"Content-Disposition",
                          "attachment; filename=\"menu-" +
                              QDate::currentDate().toString(Qt::ISODate).toLatin1() + ".json\""});
        return r;
    }
    return rechazo(404, QStringLiteral("No existe esa página."));
}

// Record edits and photos are carried out at once and share the ending in trasMenu(). An uploaded
// menu file reaches the same ending later, from its callback.
HttpResponse AdminHandler::menuPost(const HttpRequest &request, const Formulario &form,
                                    const Sesiones::Sesion &sesion, const Aplaza &aplaza)
{
    const QByteArray &path = request.path;
    MenuAdmin::Resultado r;
    if (path == "/admin/menu/cambia") {
        r = m_menu.cambia(form);
    } else if (path == "/admin/menu/foto") {
        r = m_menu.foto(form);
    } else if (path == "/admin/menu/archivo") {
        const Formulario::Archivo *archivo = form.archivo(QStringLiteral("archivo"));
        // Points into `form`, which does not outlive the request; the job below therefore copies
        // the content.
        if (!archivo)
            return trasMenu(request, form, sesion,
                            {false, {}, {QStringLiteral("Elija un archivo de menú.")}});
        // A large file is checked beside the server's thread; only the one transaction that
        // replaces the catalogue runs here.
        if (!m_informes.hayLugar())
            return ocupado();
        // Taken only once a worker is free and a file is present, since from here on the answer
        // has to go through `responde`.
        const Respuesta responde = aplaza();
        // Two steps: the first runs on the worker and must read through the `db` it is given, not
        // through the handler's connection; the second receives its findings and applies them. A
        // null `db` becomes a Revision that carries an error, so both outcomes take the same way
        // back.
        m_informes.lanza<MenuAdmin::Revision>(
            [this, contenido = archivo->contenido](Database *db) {
                return db ? m_menu.revisaArchivo(contenido, *db)
                          : MenuAdmin::Revision{
                                {}, {QStringLiteral("La base de datos no se pudo leer.")}, {}, -1};
            },
            [this, request, form, sesion, responde](const MenuAdmin::Revision &revision) {
                // Request, form and session are copies here, because the originals are gone when
                // the check ends.
                responde(trasMenu(request, form, sesion, m_menu.aplica(revision)));
            });
        return {};
    } else {
        return rechazo(404, QStringLiteral("No existe esa acción."));
    }
    return trasMenu(request, form, sesion, r);
}

// Ends every menu change: a refusal shows a page with the errors and status 422, a success goes on
// to despuesDe() with the place to return to.
HttpResponse AdminHandler::trasMenu(const HttpRequest &request, const Formulario &form,
                                    const Sesiones::Sesion &sesion, const MenuAdmin::Resultado &r)
{
    const QByteArray &path = request.path;
    const AdminPages::Marco marco{QStringLiteral("Menú"), QStringLiteral("menu"), sesion.csrf};
    const QString cliente = clientAddress(request.peer);
    if (!r.hecho) {
        qCInfo(lcServer).noquote() << cliente << "back office: change refused," << r.errores.size()
                                   << "errors";
        // A refused record edit shows its form again, with what was typed.
        const bool registro = path == "/admin/menu/cambia" &&
                              form.valor(QStringLiteral("accion")) == QLatin1String("guarda");
        // The editor gets the submitted form, so the owner's text is not lost. When it gives
        // nothing, as for other actions or a record it cannot show, the menu page carries the
        // errors instead.
        const auto pagina = registro ? m_menu.editor(marco, form.valor(QStringLiteral("lista")),
                                                     form.valor(QStringLiteral("clave")), r, &form)
                                     : std::nullopt;
        return html(422, pagina ? *pagina : m_menu.pagina(marco, r));
    }
    QByteArray destino = "/admin/menu";
    // The list's name comes from the form, so only the five known names are allowed into the
    // redirect: "salsas" gives /admin/menu#salsas, and an unknown name just /admin/menu. An anchor
    // from the change itself goes first.
    const QString lista = form.valor(QStringLiteral("lista"));
    // Back to the changed row, where its confirmation is shown.
    if (!r.ancla.isEmpty())
        destino += '#' + r.ancla.toLatin1();
    else if (lista == QLatin1String("platillos") || lista == QLatin1String("familias") ||
        lista == QLatin1String("extras") || lista == QLatin1String("salsas") ||
        lista == QLatin1String("picores"))
        destino += '#' + lista.toLatin1();
    return despuesDe(request, sesion, r, destino);
}

// Common end of a successful change: logs it, leaves the result for the session's next page and
// redirects there. The change is already stored by then, so only its message depends on m_avisos.
HttpResponse AdminHandler::despuesDe(const HttpRequest &request, const Sesiones::Sesion &sesion,
                                     const MenuAdmin::Resultado &r, const QByteArray &destino)
{
    qCInfo(lcServer).noquote() << clientAddress(request.peer) << "back office:"
                               << logText(r.aviso, 120);
    // Bounds the map by emptying it whole. Sessions with a message pending lose that message, but
    // no change.
    if (m_avisos.size() > 200) // sessions that never came back for their message
        m_avisos.clear();
    // Keyed by the token's hash, as the pages look it up. A second change before the next page
    // replaces the first one's message.
    m_avisos.insert(Secreto::huella(sesion.token), r);
    return redirige(destino);
}

HttpResponse AdminHandler::cocinaPost(const HttpRequest &request, const Formulario &form,
                                      const Sesiones::Sesion &sesion, const Aplaza &aplaza)
{
    const QByteArray &path = request.path;
    const AdminPages::Marco marco{QStringLiteral("Cocina"), QStringLiteral("cocina"), sesion.csrf};
    // Captures by reference, so it may be used only before this method returns; the deferred PIN
    // answer below builds its own page for that reason.
    const auto rechazado = [&](const MenuAdmin::Resultado &r) {
        qCInfo(lcServer).noquote() << clientAddress(request.peer)
                                   << "back office: kitchen change refused";
        return html(422, m_cocina.pagina(marco, r));
    };
    if (path == "/admin/cocina/pin") {
        // The form's PIN is checked before the answer is deferred, so a bad one is refused at once
        // and costs no hashing.
        const QString problema = CocinaAdmin::revisaPin(form);
        if (!problema.isEmpty())
            return rechazado({false, {}, {problema}});
        // The hash takes a good part of a second: the kiosks are served meanwhile.
        const Respuesta responde = aplaza();
        // All captures are copies because the callback runs after this method has returned. A
        // failed hash arrives empty and is passed to guardaPin() all the same, whose result
        // decides between the redirect and a 500.
        hashAparte(this, form.valor(QStringLiteral("pin")).toUtf8(),
                   [this, request, sesion, marco, responde](const QByteArray &hash) {
                       const MenuAdmin::Resultado r = m_cocina.guardaPin(hash);
                       responde(r.hecho ? despuesDe(request, sesion, r, "/admin/cocina")
                                        : html(500, m_cocina.pagina(marco, r)));
                   });
        return {};
    }
    MenuAdmin::Resultado r;
    if (path == "/admin/cocina/limites")
        r = m_cocina.limites(form);
    else if (path == "/admin/cocina/numeracion")
        r = m_cocina.numeracion(form);
    else if (path == "/admin/cocina/terminal")
        r = m_cocina.terminal(form);
    else
        return rechazo(404, QStringLiteral("No existe esa acción."));
    return r.hecho ? despuesDe(request, sesion, r, "/admin/cocina") : rechazado(r);
}

// Lists and searches orders. The fields are read here and their errors collected, so that the page
// can show them all at once beside the text as it was typed.
HttpResponse AdminHandler::pedidos(const HttpRequest &request, const Sesiones::Sesion &sesion,
                                   const Aplaza &aplaza)
{
    const Formulario query = Formulario::deUrl(request.query);
    const AdminPages::Marco marco{QStringLiteral("Pedidos"), QStringLiteral("pedidos"),
                                  sesion.csrf};
    BusquedaPedidos b;
    b.porPagina = Historial::kPedidosMostrados;
    QStringList errores;
    const QString numero = query.valor(QStringLiteral("numero")).trimmed();
    if (!numero.isEmpty()) {
        // "128" searches for that order, while "abc", "0" and "-5" are errors; an empty field
        // means no search by number.
        bool ok = false;
        const qint64 n = numero.toLongLong(&ok);
        if (ok && n > 0)
            b.numero = n;
        else
            errores.append(QStringLiteral("El número de pedido se escribe con cifras, como 128."));
    }
    const QString dia = query.valor(QStringLiteral("dia")).trimmed();
    if (!dia.isEmpty()) {
        b.dia = fecha(dia);
        if (!b.dia.isValid())
            errores.append(QStringLiteral("Elija un día del calendario."));
    }
    // Text that is not a number counts as page 0, and so does a negative one.
    b.pagina = qMax(0, query.valor(QStringLiteral("pagina")).toInt());
    // Taken on the server's thread, before the job starts, because m_avisos has no lock and the
    // worker must not reach it.
    const MenuAdmin::Resultado ultimo = m_avisos.take(Secreto::huella(sesion.token));
    // The list is read on a report worker: a search over years of orders never holds the kiosks.
    return informe(aplaza, [marco, b, errores, numero, dia, ultimo, csrf = sesion.csrf](Database *db) {
        if (!db)
            return html(500, AdminPages::pagina(
                                 marco, AdminPages::mensaje(
                                            QStringLiteral("error"),
                                            QStringLiteral("No se pudieron leer los pedidos."))));
        qint64 total = 0;
        // With errors in the fields nothing is searched: the list stays empty and the total 0, and
        // the search form is still shown for correction.
        const auto lista = errores.isEmpty() ? db->buscaPedidos(b, Historial::kMaxRenglones, total)
                                             : QList<PedidoCocina>{};
        QString cuerpo = QStringLiteral("<h2>Pedidos</h2>\n") +
                         Historial::buscador(b, total, numero, dia);
        if (!ultimo.aviso.isEmpty())
            cuerpo += AdminPages::mensaje(QStringLiteral("hecho"), ultimo.aviso);
        for (const QString &e : errores + ultimo.errores)
            cuerpo += AdminPages::mensaje(QStringLiteral("error"), e);
        cuerpo += Historial::html(lista, QDateTime::currentDateTime(), db->nombresTerminales(), csrf);
        cuerpo += Historial::paginas(b, total, numero, dia);
        // Only errors in the search itself make this a 400; errors left by an earlier void are
        // shown on a page that is otherwise fine.
        return html(errores.isEmpty() ? 200 : 400, AdminPages::pagina(marco, cuerpo));
    });
}

// Voids an order. Errors are gathered in `r` first, and the database is touched only when there
// are none. Both outcomes redirect to the orders page, which takes the message from m_avisos.
HttpResponse AdminHandler::anula(const HttpRequest &request, const Formulario &form,
                                 const Sesiones::Sesion &sesion)
{
    bool ok = false;
    const qint64 pedido = form.valor(QStringLiteral("pedido")).toLongLong(&ok);
    // A reason typed wins over the one chosen from the list.
    QString motivo = form.valor(QStringLiteral("otro")).simplified();
    if (motivo.isEmpty())
        motivo = form.valor(QStringLiteral("motivo")).trimmed();
    MenuAdmin::Resultado r;
    if (!ok || pedido <= 0)
        r.errores.append(QStringLiteral("Falta el pedido que anular."));
    else if (motivo.isEmpty())
        r.errores.append(QStringLiteral("Elija o escriba el motivo de anular el pedido %1.").arg(pedido));
    else if (motivo.size() > 120 || std::any_of(motivo.cbegin(), motivo.cend(), [](QChar c) {
                 // Refuses line breaks, other control characters and invisible formatting
                 // characters, such as those that reverse the direction of text.
                 return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
             }))
        r.errores.append(QStringLiteral("El motivo debe ser un texto de hasta 120 letras."));
    QByteArray destino = "/admin/pedidos";
    if (r.errores.isEmpty()) {
        // Three outcomes: nothing when the database failed, false when there was no such order
        // left to void, and true when it was voided.
        const auto hecho = m_db.anulaPedido(pedido, motivo, QDateTime::currentDateTime());
        QString error;
        // A missing or unreadable setting counts as 0, so the first void writes 1. It is stored
        // only after a successful void, in the last branch below.
        const qint64 version = m_db.ajuste(QStringLiteral("version_cocina")).toLongLong() + 1;
        if (!hecho)
            r.errores.append(QStringLiteral("La base de datos no pudo anular el pedido."));
        else if (!*hecho)
            r.errores.append(QStringLiteral("El pedido %1 no existe o ya estaba anulado.").arg(pedido));
        // The kitchen's screens take the voided order off within a second.
        else if (!m_db.guardaAjuste(QStringLiteral("version_cocina"), QString::number(version), error))
            qCCritical(lcServer).noquote() << "back office: cannot tell the kitchen:" << error;
        // Tested apart from the chain above: when only the kitchen's version could not be stored,
        // the order is voided all the same, so the owner is told of success and the failure goes
        // to the log.
        if (hecho && *hecho) {
            r.hecho = true;
            // The reason is filled in last, so a "%1" typed inside it stays as text and is not
            // replaced by a later arg().
            r.aviso = QStringLiteral("Pedido %1 anulado: %2.").arg(pedido).arg(motivo);
            // Order 128 leads to /admin/pedidos?numero=128#pedido-128: the search finds it and the
            // browser scrolls to it.
            destino += "?numero=" + QByteArray::number(pedido) + "#pedido-" + QByteArray::number(pedido);
        }
    }
    if (!r.hecho) {
        qCInfo(lcServer).noquote() << clientAddress(request.peer)
                                   << "back office: void refused:" << logText(r.errores.join(' '), 120);
        // Stored directly and not through despuesDe(), which logs the success message that a
        // refusal does not have.
        m_avisos.insert(Secreto::huella(sesion.token), r);
        return redirige(destino);
    }
    return despuesDe(request, sesion, r, destino);
}
