#include "kitchen/kitchenevents.h"

#include "kitchen/eventoid.h"
#include "serverlog.h"
#include "store/database.h"

#include <QDateTime>
#include <QRandomGenerator>

using KitchenJson::Vista;

namespace {

// The replace handler puts a substitution character where text is not valid UTF-8, instead of
// throwing in the middle of an event.
QByteArray compacto(const Database::Json &j)
{
    // One line: a data field of an event may not hold a line break.
    return QByteArray::fromStdString(j.dump(-1, ' ', false, Database::Json::error_handler_t::replace));
}

} // namespace

KitchenEvents::KitchenEvents(Database &db, HttpServer &http, Opciones opciones, QObject *parent)
    : QObject(parent), m_db(db), m_http(http), m_opciones(opciones)
{
    m_corrida = QByteArray::number(QRandomGenerator::global()->generate64() & 0xFFFFFFFFFFFF, 36);
    m_reloj.start();
    leeAjustes();
    m_versionMenu = m_db.versionCatalogo();
    connect(&m_http, &HttpServer::streamClosed, this,
            [this](HttpServer::Stream s) { m_oyentes.remove(s); });
    m_ping.setInterval(m_opciones.pingMs);
    connect(&m_ping, &QTimer::timeout, this, &KitchenEvents::ping);
    m_ping.start();
    m_sondeo.setInterval(m_opciones.sondeoMs);
    connect(&m_sondeo, &QTimer::timeout, this, &KitchenEvents::sondea);
    m_sondeo.start();
}

QByteArray KitchenEvents::id(quint64 numero) const
{
    return EventoId::escribe(m_corrida, numero);
}

std::optional<QByteArray> KitchenEvents::vista(Vista vista)
{
    const Hecha *h = hecha(vista);
    return h ? std::optional<QByteArray>(h->bytes) : std::nullopt;
}

const KitchenEvents::Hecha *KitchenEvents::hecha(Vista vista)
{
    Hecha &h = m_vistas[vista == Vista::Tablero ? 1 : 0];
    if (h.valida && m_reloj.elapsed() - h.cuando < m_opciones.vigenciaMs)
        return &h;
    const auto bytes = construye(vista);
    if (!bytes)
        return nullptr;
    h = {*bytes, "data: " + *bytes + "\n\n", m_reloj.elapsed(), true};
    return &h;
}

void KitchenEvents::olvidaVistas()
{
    for (Hecha &h : m_vistas)
        h = Hecha();
}

std::optional<QByteArray> KitchenEvents::construye(Vista vista)
{
    ++m_construcciones;
    qint64 mas = 0;
    const QDateTime ahora = QDateTime::currentDateTime();
    auto pedidos = m_db.pedidosAbiertos(ahora.addSecs(-3600 * KitchenJson::kHorizonteHoras),
                                        KitchenJson::kMaxPedidos, mas);
    if (!pedidos)
        return std::nullopt;
    QByteArray bytes = compacto(KitchenJson::estado(*pedidos, mas, m_nombres, m_limites, vista, ahora));
    if (bytes.size() <= kMaxVistaBytes)
        return bytes;
    // Only the largest orders make a view this big: the oldest that fit are shown and the
    // newer ones counted, as those past the most tickets are.
    qint64 lleva = 1024; // the view's own members around the orders
    qsizetype caben = 0;
    for (; caben < pedidos->size(); ++caben) {
        lleva += compacto(KitchenJson::pedido(pedidos->at(caben), m_nombres, vista)).size() + 1;
        if (lleva > kMaxVistaBytes)
            break;
    }
    mas += pedidos->size() - caben;
    pedidos->resize(caben);
    return compacto(KitchenJson::estado(*pedidos, mas, m_nombres, m_limites, vista, ahora));
}

void KitchenEvents::suscribe(const HttpRequest &request, Vista vista)
{
    HttpResponse head;
    head.contentType = "text/event-stream; charset=utf-8";
    head.headers = {{"Cache-Control", "no-store"}, {"X-Content-Type-Options", "nosniff"}};
    head.body = "retry: 1000\n\n";

    // A screen that reconnects names the last event it saw: within this run and still kept,
    // it gets only what came after; otherwise it starts from the whole view.
    // A replay larger than a whole view is replaced by the view.
    bool repone = false;
    const std::optional<quint64> visto = EventoId::lee(request.header("last-event-id"), m_corrida);
    if (visto) {
        const quint64 primero = m_memoria.empty() ? m_numero + 1 : m_memoria.front().numero;
        if (*visto <= m_numero && *visto + 1 >= primero) {
            QByteArray faltan;
            for (const Evento &e : m_memoria)
                if (e.numero > *visto)
                    faltan += marco(e, vista);
            repone = faltan.size() <= kMaxVistaBytes;
            if (repone)
                head.body += faltan;
        }
    }
    QByteArray compartida;
    if (!repone) {
        const Hecha *actual = hecha(vista);
        if (!actual) {
            // Without the view there is nothing to show; the page tries again by itself.
            HttpServer::Stream s = m_http.openStream(head);
            m_http.closeStream(s);
            return;
        }
        // The view goes as it was built, the same bytes for every reader.
        head.body += "id: " + id(m_numero) + "\nevent: estado\n";
        compartida = actual->dato;
    }
    const HttpServer::Stream s = m_http.openStream(head, compartida);
    if (s != 0)
        m_oyentes.insert(s, vista);
}

QByteArray KitchenEvents::marco(const Evento &e, Vista vista) const
{
    const QByteArray &data = vista == Vista::Tablero ? e.tablero : e.cocina;
    if (data.isEmpty())
        return {};
    return "id: " + id(e.numero) + "\nevent: " + e.nombre + "\ndata: " + data + "\n\n";
}

void KitchenEvents::publica(Evento evento)
{
    evento.numero = ++m_numero;
    QByteArray paraCocina;
    QByteArray paraTablero;
    const auto oyentes = m_oyentes; // pushing may end streams, which edits the table
    for (auto it = oyentes.cbegin(); it != oyentes.cend(); ++it) {
        QByteArray &marcado = it.value() == Vista::Tablero ? paraTablero : paraCocina;
        if (marcado.isNull())
            marcado = marco(evento, it.value());
        // Every event moves the screen's last-seen id on, also one its view does not show.
        m_http.push(it.key(), marcado.isEmpty() ? "id: " + id(evento.numero) + "\n\n" : marcado);
    }
    m_bytesMemoria += evento.cocina.size() + evento.tablero.size();
    m_memoria.push_back(std::move(evento));
    // The oldest go first until both limits hold. A single event larger than memoriaBytes empties
    // the store, itself included; screens that missed it then get the whole view.
    while (!m_memoria.empty() && (int(m_memoria.size()) > m_opciones.memoria ||
                                  m_bytesMemoria > m_opciones.memoriaBytes)) {
        m_bytesMemoria -= m_memoria.front().cocina.size() + m_memoria.front().tablero.size();
        m_memoria.pop_front();
    }
}

void KitchenEvents::pedidoCambiado(qint64 pedido)
{
    olvidaVistas();
    const auto p = m_db.pedidoCocina(pedido);
    if (!p) {
        qCWarning(lcServer).noquote() << "kitchen: cannot read order" << pedido << "to show it";
        return;
    }
    Evento e;
    e.nombre = "pedido";
    e.cocina = compacto(KitchenJson::pedido(*p, m_nombres, Vista::Cocina));
    e.tablero = compacto(KitchenJson::pedido(*p, m_nombres, Vista::Tablero));
    publica(std::move(e));
}

void KitchenEvents::ajustesCambiados()
{
    leeAjustes();
    olvidaVistas();
    Evento e;
    e.nombre = "estado";
    const auto cocina = vista(Vista::Cocina);
    const auto tablero = vista(Vista::Tablero);
    if (!cocina || !tablero)
        return;
    e.cocina = *cocina;
    e.tablero = *tablero;
    publica(std::move(e));
}

void KitchenEvents::leeAjustes()
{
    // The version is read before the values: a change landing in between leaves another version,
    // and the next poll reads everything again.
    m_versionAjustes = m_db.ajuste(QStringLiteral("version_cocina"));
    m_nombres = m_db.nombresTerminales();
    const auto minutos = [this](const QString &clave, int porDefecto) {
        bool ok = false;
        const int n = m_db.ajuste(clave).toInt(&ok);
        // Text that is no number, zero and negatives give the default, so a stored "0" for amber
        // means 5 minutes.
        return ok && n > 0 ? n : porDefecto;
    };
    m_limites.ambar = minutos(QStringLiteral("cocina_ambar_minutos"), 5);
    m_limites.rojo = minutos(QStringLiteral("cocina_rojo_minutos"), 10);
}

void KitchenEvents::sondea()
{
    // The settings and the menu can change from the back office or from a command run beside
    // the server on the same database: both leave a version behind, read here once a second.
    if (m_db.ajuste(QStringLiteral("version_cocina")) != m_versionAjustes)
        ajustesCambiados();
    const qint64 menu = m_db.versionCatalogo();
    if (menu != m_versionMenu) {
        m_versionMenu = menu;
        Evento e;
        e.nombre = "menu";
        // tablero stays empty, so the board only gets the new id.
        e.cocina = compacto({{"version", menu}});
        publica(std::move(e));
    }
}

void KitchenEvents::ping()
{
    // A copy, because a push may end a stream and remove it from the table. The ping carries no id
    // and leaves the screen's last-seen number alone.
    const auto oyentes = m_oyentes.keys();
    for (HttpServer::Stream s : oyentes)
        m_http.push(s, ": ping\n\n");
}
