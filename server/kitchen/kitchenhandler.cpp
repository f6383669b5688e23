/*
 * Serves the kitchen display and the pickup board to browsers: their pages, the current orders,
 * the live stream and the staff's actions. Reads by GET need no session; a POST must pass the
 * origin check and, except for the login, also needs a session and its token. A change of state is
 * stored only if the order is still in the expected state, then remembered for undo under that
 * session, then told to m_eventos, which refreshes the screens. The login is answered later, once
 * the PIN has been checked, through the function that Aplaza hands out.
 */
#include "kitchen/kitchenhandler.h"

#include "admin/formulario.h"
#include "admin/secreto.h"
#include "menu/menufile.h"
#include "http/httpserver.h"
#include "serverlog.h"
#include "store/database.h"

#include <QDateTime>
#include <QFile>
#include <QTimer>

using KitchenJson::Vista;

namespace {

const QByteArray kJson = "application/json; charset=utf-8";
/// The pages run only their own scripts and styles, and talk only to this server.
const QByteArray kPoliticaCocina = "default-src 'self'; object-src 'none'; frame-ancestors 'none'; "
                             "base-uri 'none'; form-action 'self'";
const QByteArray kCookie = "sesion_cocina";

HttpResponse respuestaCocina(int status, const QByteArray &tipo, const QByteArray &cuerpo)
{
    return browserResponse(status, tipo, cuerpo, kPoliticaCocina);
}

// dump() without an error handler throws on text that is not UTF-8, so strings have to go in as
// UTF-8, the way toStdString() gives them.
HttpResponse json(int status, const Database::Json &cuerpo)
{
    return respuestaCocina(status, kJson, QByteArray::fromStdString(cuerpo.dump()));
}

HttpResponse error(int status, const QString &texto)
{
    return json(status, {{"error", texto.toStdString()}});
}

/// The pages and the files they load, from the program's own resources.
std::optional<HttpResponse> archivo(const QByteArray &path)
{
    // The path is looked up whole in this table and never turned into a file name, so a request
    // cannot reach a resource that is not listed. A new page or script needs its entry here.
    static const QHash<QByteArray, QPair<QString, QByteArray>> kArchivos = {
        {"/", {QStringLiteral(":/cocina/cocina.html"), "text/html; charset=utf-8"}},
        {"/index.html", {QStringLiteral(":/cocina/cocina.html"), "text/html; charset=utf-8"}},
        {"/tablero", {QStringLiteral(":/cocina/tablero.html"), "text/html; charset=utf-8"}},
        {"/cocina/archivos/cocina.css", {QStringLiteral(":/cocina/cocina.css"), "text/css; charset=utf-8"}},
        {"/cocina/archivos/cocina.js", {QStringLiteral(":/cocina/cocina.js"), "text/javascript; charset=utf-8"}},
        {"/cocina/archivos/tablero.css", {QStringLiteral(":/cocina/tablero.css"), "text/css; charset=utf-8"}},
        {"/cocina/archivos/tablero.js", {QStringLiteral(":/cocina/tablero.js"), "text/javascript; charset=utf-8"}},
        {"/cocina/archivos/poppins-400.woff2", {QStringLiteral(":/cocina/poppins-400.woff2"), "font/woff2"}},
        {"/cocina/archivos/poppins-600.woff2", {QStringLiteral(":/cocina/poppins-600.woff2"), "font/woff2"}},
        {"/cocina/archivos/poppins-700.woff2", {QStringLiteral(":/cocina/poppins-700.woff2"), "font/woff2"}},
    };
    const auto it = kArchivos.constFind(path);
    if (it == kArchivos.cend())
        return std::nullopt;
    // The pages are small and always fresh; the files they load may be kept for a while.
    if (!path.startsWith("/cocina/archivos/")) {
        QFile file(it->first);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return respuestaCocina(200, it->second, file.readAll());
    }
    return resourceResponse(it->first, it->second, kPoliticaCocina);
}

// Gives 0 for a field that is missing, not a number, zero or negative, so callers need a single
// test: "12" gives 12, while "-3" and "abc" both give 0.
qint64 numeroPedido(const Formulario &form)
{
    bool ok = false;
    const qint64 n = form.valor(QStringLiteral("pedido")).toLongLong(&ok);
    return ok && n > 0 ? n : 0;
}

} // namespace

// Members are built in the order the class declares them, whatever the order of this list. The
// declaration has to keep m_store ahead of m_sesiones, which is given it, and m_opciones after the
// members that still read opciones, because it moves from it.
KitchenHandler::KitchenHandler(Database &db, HttpServer &http, Opciones opciones, QObject *parent)
    : QObject(parent), m_db(db), m_store(db, AdminStore::Ambito::Cocina),
      m_sesiones(m_store, opciones.inactividadSegundos, kCookie), m_freno(opciones.freno),
      m_eventos(db, http, opciones.eventos), m_opciones(std::move(opciones))
{
    m_reloj.start();
}

// Milliseconds on the clock given in the options or, without one, since the constructor started
// m_reloj. The values only make sense against each other; sessions are timed in seconds of the
// calendar clock instead.
qint64 KitchenHandler::ahoraMs() const
{
    return m_opciones.relojMs ? m_opciones.relojMs() : m_reloj.elapsed();
}

// The exact paths are the ones handle() and archivo() answer outside /cocina/; one added there has
// to be added here too.
bool KitchenHandler::esSuya(const QByteArray &path)
{
    return path == "/" || path == "/index.html" || path == "/tablero" || path == "/events" ||
           path.startsWith("/cocina/");
}

// The order of the checks matters: reads are settled first, then the method, the origin, the
// login, the session and its token, and only then is an action chosen. An action placed above the
// session check would run for anybody.
HttpResponse KitchenHandler::handle(const HttpRequest &request, const Aplaza &aplaza)
{
    const QByteArray &path = request.path;
    const bool get = request.method == "GET" || request.method == "HEAD";
    const bool post = request.method == "POST";
    if (get) {
        if (path == "/events") {
            // The stream is opened by suscribe() itself, so the response returned below is left
            // empty. Only the exact query "vista=tablero" selects the board; a different or
            // missing query gets the kitchen's view.
            m_eventos.suscribe(request,
                               request.query == "vista=tablero" ? Vista::Tablero : Vista::Cocina);
            return {};
        }
        if (path == "/cocina/estado") {
            const auto vista = m_eventos.vista(request.query == "vista=tablero" ? Vista::Tablero
                                                                                : Vista::Cocina);
            if (!vista)
                return error(500, QStringLiteral("No se pudieron leer los pedidos."));
            return respuestaCocina(200, kJson, *vista);
        }
        if (path == "/cocina/recientes")
            return despachados();
        if (path == "/cocina/platillos")
            return platillos();
        if (path == "/cocina/sesion") {
            // Having no session is a normal answer here, not a 401: a page can ask when it loads
            // whether to show the login, and one that was reloaded gets its token back without a
            // new PIN.
            const auto sesion = m_sesiones.busca(request.header("cookie"),
                                                 QDateTime::currentSecsSinceEpoch());
            if (!sesion)
                return json(200, {{"sesion", false}});
            return json(200, {{"sesion", true}, {"csrf", sesion->csrf.toStdString()}});
        }
        if (const auto r = archivo(path))
            return *r;
        return error(path.startsWith("/cocina/") ? 404 : 405, QStringLiteral("No existe."));
    }
    if (!post)
        return error(405, QStringLiteral("Método no permitido."));
    // A change from another site is refused before anything else is looked at.
    if (!mismoOrigen(request))
        return error(403, QStringLiteral("Petición de otro sitio: rechazada."));
    // The login comes before the session check because it is what creates the session, but after
    // the origin check, which covers it as well.
    if (path == "/cocina/entrar")
        return entra(request, aplaza);

    const auto sesion =
        m_sesiones.busca(request.header("cookie"), QDateTime::currentSecsSinceEpoch());
    if (!sesion)
        return error(401, QStringLiteral("Sin sesión de cocina: entre con el PIN."));
    // A browser attaches the cookie by itself, so the cookie alone does not show that the page
    // sent the request. The token has to be put in the header by a script that received it from
    // the login or from /cocina/sesion.
    if (!Secreto::iguales(request.header("x-csrf-token"), sesion->csrf))
        return error(403, QStringLiteral("La página caducó: recárguela."));
    if (path == "/cocina/salir") {
        m_sesiones.cierra(*sesion);
        // The undo list is stored under the session's fingerprint and nothing would ask for it
        // after the logout, so it is removed here.
        m_ultimos.remove(Secreto::huella(sesion->token));
        qCInfo(lcServer).noquote() << clientAddress(request.peer) << "kitchen: logged out";
        HttpResponse r = json(200, {{"sesion", false}});
        r.headers.append({"Set-Cookie", m_sesiones.borraCookie()});
        return r;
    }
    if (path == "/cocina/listo")
        return mueve(request, *sesion, KitchenJson::kRecibido, KitchenJson::kListo);
    if (path == "/cocina/entregado")
        return mueve(request, *sesion, KitchenJson::kListo, KitchenJson::kEntregado);
    if (path == "/cocina/deshacer")
        return deshace(request, *sesion);
    if (path == "/cocina/recupera")
        return recupera(request, *sesion);
    if (path == "/cocina/agotado")
        return agota(request);
    return error(404, QStringLiteral("No existe esa acción."));
}

// Works in two halves: the checks up to empieza() answer at once, and the rest runs in the
// callback when the PIN has been compared. The callback copies what it needs, as the request is
// only a reference and may be gone by then.
HttpResponse KitchenHandler::entra(const HttpRequest &request, const Aplaza &aplaza)
{
    const QString cliente = clientAddress(request.peer);
    const QByteArray hash = m_store.hashPinCocina();
    if (hash.isEmpty())
        return error(409, QStringLiteral("La cocina no tiene PIN: se pone en la oficina (/admin)."));
    const Formulario form = Formulario::deCuerpo(request.header("content-type"), request.body);
    const QString pin = form.valor(QStringLiteral("pin"));
    // A PIN of the wrong form is turned away before the brake is touched, so a typing slip neither
    // counts as a failure nor takes up the client's attempt.
    if (!form.valido() || !Secreto::revisaPin(pin).isEmpty())
        return error(400, QStringLiteral("Escriba el PIN: de 4 a 8 cifras."));
    // Milliseconds are rounded up to whole seconds, so that the client is not told to come back
    // too early: 1500 gives (1500 + 999) / 1000 = 2, and 1 gives 1 rather than 0.
    if (const int espera = m_freno.esperaGlobal(ahoraMs()); espera > 0) {
        HttpResponse r = error(429, QStringLiteral("Demasiados intentos fallidos: espere %1 s.")
                                        .arg((espera + 999) / 1000));
        r.headers.append({"Retry-After", QByteArray::number((espera + 999) / 1000)});
        return r;
    }
    // From here on the client has an attempt under way, and every way out must call termina() for
    // it, or its later logins would keep getting this 429. The refusals above return earlier and
    // have nothing to release.
    if (!m_freno.empieza(cliente))
        return error(429, QStringLiteral("Hay otro intento en curso: espere su respuesta."));
    // Taken only when no immediate answer is left to give. After this the reply goes through
    // responde, once on each path: session failed, logged in or wrong PIN.
    const Respuesta responde = aplaza();
    verificaAparte(this, hash, pin.toUtf8(), [this, cliente, responde](bool bien) {
        if (bien) {
            m_freno.acierto(cliente);
            // Released before the session is opened, so a failure to open it still lets the client
            // try again.
            m_freno.termina(cliente);
            QString problema;
            const auto sesion = m_sesiones.abre(QDateTime::currentSecsSinceEpoch(), problema);
            if (!sesion) {
                qCCritical(lcServer).noquote() << "kitchen: cannot open a session:" << problema;
                responde(error(500, QStringLiteral("No se pudo abrir la sesión; inténtelo de nuevo.")));
                return;
            }
            qCInfo(lcServer).noquote() << cliente << "kitchen: logged in";
            HttpResponse r = json(200, {{"csrf", sesion->csrf.toStdString()}});
            r.headers.append({"Set-Cookie", m_sesiones.setCookie(sesion->token)});
            responde(r);
            return;
        }
        // The brake records the failure and says how many milliseconds to hold back the answer;
        // the counts logged next are read after that.
        const int espera = m_freno.fallo(cliente, ahoraMs());
        qCWarning(lcServer).noquote() << cliente << "kitchen: wrong PIN,"
                                      << m_freno.fallos(cliente, ahoraMs())
                                      << "in a row," << m_freno.fallosGlobales(ahoraMs())
                                      << "lately from all; answered after" << espera << "ms";
        // The back office shows the failures since the PIN was set.
        QString problema;
        // A setting that is empty or not a number converts to 0, so the first failure stores 1. If
        // the count cannot be saved, the time and client are not tried either, and the login goes
        // on with just a warning.
        if (!m_db.guardaAjuste(QStringLiteral("pin_fallos"),
                               QString::number(m_db.ajuste(QStringLiteral("pin_fallos")).toLongLong() + 1),
                               problema) ||
            !m_db.guardaAjuste(QStringLiteral("pin_ultimo_fallo"),
                               QDateTime::currentDateTimeUtc().toString(Qt::ISODate) +
                                   QLatin1Char(' ') + cliente,
                               problema))
            qCWarning(lcServer).noquote() << "kitchen: cannot count a wrong PIN:" << problema;
        // The timer delays this answer without blocking the server's thread. The client's attempt
        // ends only when it fires, so a second try sent meanwhile is refused by empieza() instead
        // of running in parallel.
        QTimer::singleShot(espera, this, [this, cliente, responde] {
            m_freno.termina(cliente);
            responde(error(403, QStringLiteral("PIN incorrecto.")));
        });
    });
    return {};
}

// Reads the order again so the page gets it as stored, in the kitchen's view. The actions call
// this after their change was saved, so the 500 here speaks of the reading and not of the change.
HttpResponse KitchenHandler::pedidoJson(qint64 pedido)
{
    const auto p = m_db.pedidoCocina(pedido);
    if (!p)
        return error(500, QStringLiteral("No se pudo leer el pedido."));
    return json(200, KitchenJson::pedido(*p, m_db.nombresTerminales(), Vista::Cocina));
}

// Moves an order one step, with the expected state as a condition: two screens pressing the same
// button cannot both succeed, since the second finds the order no longer in desde.
HttpResponse KitchenHandler::mueve(const HttpRequest &request, const Sesiones::Sesion &sesion,
                                   const QString &desde, const QString &hacia)
{
    const Formulario form = Formulario::deCuerpo(request.header("content-type"), request.body);
    const qint64 pedido = form.valido() ? numeroPedido(form) : 0;
    if (pedido == 0)
        return error(400, QStringLiteral("Falta el número del pedido."));
    // The result has three outcomes: no value when the database fails, false when the order was
    // not in desde, and true when the change was stored.
    const auto hecho = m_db.cambiaEstado(pedido, desde, hacia, QDateTime::currentDateTime(),
                                         clientAddress(request.peer));
    if (!hecho)
        return error(500, QStringLiteral("No se pudo guardar el cambio."));
    if (!*hecho) {
        // The order is read only to explain the refusal. Marking as ready one that is already
        // ready says so, while handing over one still in preparation falls to the last text.
        // Messages carry the order's own numero, except when there is no order to take it from.
        const auto p = m_db.pedidoCocina(pedido);
        if (!p)
            return error(409, QStringLiteral("No existe el pedido %1.").arg(pedido));
        return error(409, p->estado == KitchenJson::kEntregado
                              ? QStringLiteral("El pedido %1 ya se entregó.").arg(p->numero)
                          : p->estado == KitchenJson::kListo
                              ? QStringLiteral("El pedido %1 ya está listo.").arg(p->numero)
                              : QStringLiteral("El pedido %1 aún no está listo.").arg(p->numero));
    }
    // Remembered only once stored, so undo never meets a change that did not happen.
    recuerda(sesion, {pedido, desde, hacia, ahoraMs()});
    qCInfo(lcServer).noquote() << clientAddress(request.peer) << "kitchen: order" << pedido
                               << desde << "->" << hacia;
    // Drops the views kept by KitchenEvents and pushes the order to the open screens, including
    // the one that asked.
    m_eventos.pedidoCambiado(pedido);
    return pedidoJson(pedido);
}

// Keeps the newest change last, which deshace() relies on, and drops the oldest beyond
// kMaxDeshacer. The first change of a session creates its list.
void KitchenHandler::recuerda(const Sesiones::Sesion &sesion, const Cambio &cambio)
{
    QList<Cambio> &cambios = m_ultimos[Secreto::huella(sesion.token)];
    cambios.append(cambio);
    if (cambios.size() > kMaxDeshacer)
        cambios.removeFirst();
}

HttpResponse KitchenHandler::deshace(const HttpRequest &request, const Sesiones::Sesion &sesion)
{
    // The session's changes are undone newest first, each within its time.
    const QByteArray huella = Secreto::huella(sesion.token);
    // The whole list is taken out and only the older changes are put back. If the newest is past
    // its time the older ones are too, as they were added in order, so none needs to be kept.
    QList<Cambio> cambios = m_ultimos.take(huella);
    if (cambios.isEmpty() || ahoraMs() - cambios.last().cuandoMs > m_opciones.deshacerMs)
        return error(409, QStringLiteral("No hay nada que deshacer."));
    const Cambio cambio = cambios.takeLast();
    if (!cambios.isEmpty())
        m_ultimos.insert(huella, cambios);
    // The two states are swapped: a change from kRecibido to kListo is undone by going from kListo
    // to kRecibido, and only if the order is still kListo. The entry is already off the list, so a
    // refused undo is not offered again, and an undo is not itself remembered.
    const auto hecho = m_db.cambiaEstado(cambio.pedido, cambio.hacia, cambio.desde,
                                         QDateTime::currentDateTime(), clientAddress(request.peer));
    if (!hecho)
        return error(500, QStringLiteral("No se pudo guardar el cambio."));
    if (!*hecho) {
        const auto p = m_db.pedidoCocina(cambio.pedido);
        return error(409, QStringLiteral("El pedido %1 cambió desde entonces: no se deshizo.")
                              .arg(p ? p->numero : cambio.pedido));
    }
    qCInfo(lcServer).noquote() << clientAddress(request.peer) << "kitchen: order" << cambio.pedido
                               << "back to" << cambio.desde;
    m_eventos.pedidoCambiado(cambio.pedido);
    return pedidoJson(cambio.pedido);
}

// Lists the orders dispatched within the last kRecuperarHoras hours, at most kMaxPedidos of them,
// in the same form as a single order's answer.
HttpResponse KitchenHandler::despachados()
{
    const auto pedidos = m_db.pedidosDespachados(
        QDateTime::currentDateTime().addSecs(-3600 * kRecuperarHoras), KitchenJson::kMaxPedidos);
    if (!pedidos)
        return error(500, QStringLiteral("No se pudieron leer los pedidos."));
    const auto nombres = m_db.nombresTerminales();
    Database::Json lista = Database::Json::array();
    for (const PedidoCocina &p : *pedidos)
        lista.push_back(KitchenJson::pedido(p, nombres, Vista::Cocina));
    return json(200, {{"pedidos", std::move(lista)}});
}

HttpResponse KitchenHandler::recupera(const HttpRequest &request, const Sesiones::Sesion &sesion)
{
    // An order ready or handed over goes back to preparation, or to ready again: called anew,
    // so that the board shows it whatever its first call.
    const Formulario form = Formulario::deCuerpo(request.header("content-type"), request.body);
    const qint64 pedido = form.valido() ? numeroPedido(form) : 0;
    const QString hacia = form.valor(QStringLiteral("hacia"));
    // Only these two targets are accepted; handing over goes through mueve() alone.
    if (pedido == 0 || (hacia != KitchenJson::kRecibido && hacia != KitchenJson::kListo))
        return error(400, QStringLiteral("Falta el pedido o su nuevo estado."));
    const auto p = m_db.pedidoCocina(pedido);
    if (!p)
        return error(409, QStringLiteral("No existe ese pedido."));
    // What passes is ready to preparation, or handed over to either state. An order in preparation
    // has nothing to come back from, so it is refused whatever the target.
    if (p->estado == hacia || p->estado == KitchenJson::kRecibido)
        return error(409, QStringLiteral("El pedido %1 ya está %2.")
                              .arg(p->numero)
                              .arg(p->estado == KitchenJson::kRecibido
                                       ? QStringLiteral("en preparación")
                                       : QStringLiteral("listo")));
    // The state just read is passed as the expected one, so a change that slips in between the
    // reading and this call gives false instead of being overwritten.
    const auto hecho = m_db.cambiaEstado(pedido, p->estado, hacia, QDateTime::currentDateTime(),
                                         clientAddress(request.peer), true);
    if (!hecho)
        return error(500, QStringLiteral("No se pudo guardar el cambio."));
    if (!*hecho)
        return error(409, QStringLiteral("El pedido %1 cambió mientras tanto.").arg(p->numero));
    // Bringing an order back can be undone like any other move, which returns it to the state it
    // had before.
    recuerda(sesion, {pedido, p->estado, hacia, ahoraMs()});
    qCInfo(lcServer).noquote() << clientAddress(request.peer) << "kitchen: order" << pedido
                               << "brought back from" << p->estado << "to" << hacia;
    m_eventos.pedidoCambiado(pedido);
    return pedidoJson(pedido);
}

HttpResponse KitchenHandler::platillos()
{
    Database::Json lista = Database::Json::array();
    // A dish without the "disponible" member counts as available, and a menu without "platillos"
    // gives an empty list.
    for (const Database::Json &a : m_db.carta().value("platillos", Database::Json::array()))
        lista.push_back({{"articulo", a.value("articulo", "")},
                         {"nombre", a.value("nombre_articulo", "")},
                         {"disponible", a.value("disponible", true)}});
    return json(200, {{"platillos", std::move(lista)}});
}

HttpResponse KitchenHandler::agota(const HttpRequest &request)
{
    // The same change as the back office's: the catalogue replaced with the dish marked, which
    // the kiosks and the open screens pick up as a new menu.
    const Formulario form = Formulario::deCuerpo(request.header("content-type"), request.body);
    const std::string articulo = form.valor(QStringLiteral("articulo")).toStdString();
    const QString disponible = form.valor(QStringLiteral("disponible"));
    // Only "0" and "1" are accepted, so a missing or misspelt value cannot mark a dish as sold out
    // by accident.
    if (!form.valido() || articulo.empty() ||
        (disponible != QLatin1String("0") && disponible != QLatin1String("1")))
        return error(400, QStringLiteral("Falta el platillo o si está disponible."));
    Database::Json carta = m_db.carta();
    Database::Json *platillo = nullptr;
    // The pointer leads into carta itself, so setting the member below edits the catalogue about
    // to be stored; carta must not be reassigned in between. A menu with no dishes leaves it null
    // and ends in the 409.
    for (Database::Json &a : carta["platillos"])
        if (a.value("articulo", "") == articulo)
            platillo = &a;
    if (!platillo)
        return error(409, QStringLiteral("Ese platillo ya no está en el menú."));
    (*platillo)["disponible"] = disponible == QLatin1String("1");
    const QString nombre = QString::fromStdString(platillo->value("nombre_articulo", articulo));
    QString problema;
    // The edited catalogue is checked first, and one that does not pass never reaches the
    // database.
    if (!MenuFile::revisa(carta).isEmpty() || !m_db.reemplazaCatalogo(carta, problema)) {
        qCCritical(lcServer).noquote() << "kitchen: cannot replace the catalogue:" << problema;
        return error(500, QStringLiteral("No se pudo guardar el cambio."));
    }
    qCInfo(lcServer).noquote() << clientAddress(request.peer) << "kitchen:"
                               << logText(QString::fromStdString(articulo), 40)
                               << (disponible == QLatin1String("1") ? "available again"
                                                                     : "marked sold out");
    // No event is published here and nothing is kept for undo: KitchenEvents::sondea() notices the
    // new catalogue version on its next round and tells the screens, and the way back is the same
    // action with "1".
    return json(200, {{"articulo", articulo},
                      {"nombre", nombre.toStdString()},
                      {"disponible", disponible == QLatin1String("1")}});
}
