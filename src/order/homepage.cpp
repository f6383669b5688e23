/*
 * Passes the touches of the order screen to the Pedido and forwards the signals that come back as
 * this object's own notifications. The two card models store no families or dishes: they read the
 * Pedido's state through lambdas, so those lists are changed inside a call of the model. Adding,
 * taking away or deleting a line rebuilds the progress text and then sends it to the server.
 * Cancelling and confirming share the flag m_cerrando, which is never set back, so the screen ends
 * in only one of the two ways.
 */
#include "order/homepage.h"

#include "frame/apptheme.h"
#include "order/detallepedido.h"
#include "order/espejo.h"
#include "platform/console.h"
#include "services/kioskservices.h"

#include <cmath>

// The Pedido is made in the initializer list because each TarjetasModel counts its rows while
// being constructed, which already calls estado(). The lambdas look the lists up on each call, so
// they see whichever catalogue or family is current.
HomePage::HomePage(QObject *parent) : QObject(parent), m_pedido(new Pedido(this))
{
    m_lineas = new LineasPedidoModel(m_pedido, this);
    m_familias =
        new TarjetasModel([this] { return estado().catalogo.familiasLista.size(); },
                          [this](qsizetype i) {
                              const auto &f = estado().catalogo.familiasLista.at(i);
                              return TarjetasModel::Tarjeta{f->nombre_familia, f->ubicacion_imagen};
                          },
                          this);
    m_platillos = new TarjetasModel(
        [this] { return estado().articulosFamilia.size(); },
        [this](qsizetype i) {
            const auto &a = estado().articulosFamilia.at(i);
            return TarjetasModel::Tarjeta{a->nombre_articulo, a->ubicacion_imagen};
        },
        this);
    connect(&m_tabs, &TabController::indexChanged, this, &HomePage::tabControlListener);
    connect(m_pedido, &Pedido::totalesChanged, this, &HomePage::totalsChanged);
    connect(m_pedido, &Pedido::composicionChanged, this, &HomePage::articuloActualChanged);
    connect(m_pedido, &Pedido::familiaChanged, this, &HomePage::familiaActualChanged);
    connect(m_pedido, &Pedido::lineaInsertada, this, &HomePage::pedidoChanged);
    connect(m_pedido, &Pedido::lineaQuitada, this, &HomePage::pedidoChanged);
}

HomePage::HomePage(KioskServices *services, const CatalogoListas &catalogo, QObject *parent)
    : HomePage(parent)
{
    m_services = services;
    setCatalogo(QVariant::fromValue(catalogo));
}

HomePage::~HomePage() = default;

void HomePage::setServices(KioskServices *services)
{
    if (m_services == services)
        return;
    m_services = services;
    preparaMiniaturas();
    emit servicesChanged();
}

QVariant HomePage::catalogo() const
{
    return QVariant::fromValue(estado().catalogo);
}

void HomePage::setAltoFoto(int alto)
{
    if (m_altoFoto == alto)
        return;
    m_altoFoto = alto;
    preparaMiniaturas();
    emit altoFotoChanged();
}

// Both setters call this because the services and the photo height can arrive in either order; the
// one that comes second does the work.
void HomePage::preparaMiniaturas()
{
    if (!m_services || m_altoFoto <= 0)
        return;
    const QSize pedido(0, m_altoFoto);
    m_familias->usaMiniaturas(&m_services->miniaturas(), pedido);
    m_platillos->usaMiniaturas(&m_services->miniaturas(), pedido);
}

void HomePage::precargaFotos()
{
    if (!m_services || m_altoFoto <= 0)
        return;
    QStringList rutas;
    const auto &platillos = estado().articulosFamilia;
    // The limit counts photos found, not dishes looked at: if 5 of the first 35 dishes have no
    // image, the loop goes on to index 34 to gather its 30 paths.
    for (qsizetype i = 0; i < platillos.size() && rutas.size() < kFotosPrecargadas; ++i) {
        const auto &ruta = platillos.at(i)->ubicacion_imagen;
        if (ruta && !ruta->isEmpty())
            rutas.append(*ruta);
    }
    m_services->miniaturas().precarga(rutas, QSize(0, m_altoFoto));
}

void HomePage::setCatalogo(const QVariant &catalogo)
{
    if (!catalogo.canConvert<CatalogoListas>())
        return;
    // The model reads the Pedido's list directly, so the list is replaced inside the reset;
    // outside it, the view could ask for rows that are gone.
    m_familias->recargar([&] { m_pedido->setCatalogo(catalogo.value<CatalogoListas>()); });
    emit catalogoChanged();
}

bool HomePage::abrirTerminar(const QString &detalles)
{
    if (m_cerrando)
        return false;
    m_cerrando = true;
    emit terminarSolicitado(estado().total, detalles);
    return true;
}

// --- the tab listener ----------------------------------------------------------------------------

void HomePage::tabControlListener()
{
    // Built before the switch, so the text holds the composed line as it was on arrival, before
    // tab 1 clears it or tab 4 commits it. It is only stored here, not sent.
    m_pedido->guardarProceso();
    scrollListener();
    const int tab = m_tabs.index();
    switch (tab) {
    case 1:
        m_pedido->limpiaComposicion();
        break;
    case 2:
    case 3:
        m_pedido->ofreceExtras();
        break;
    case 4:
        m_pedido->confirmaLinea();
        break;
    default:
        break;
    }
    if (m_tabActual != tab) {
        m_tabActual = tab;
        emit tabActualChanged();
    }
}

// --- order list ---------------------------------------------------------------------------------

void HomePage::agregar(int i)
{
    if (!m_pedido->agregar(i))
        return;
    // enviarProceso sends the stored text as it stands, so without this rebuild the server would
    // get the order as it was before the touch.
    m_pedido->guardarProceso();
    enviarProceso();
}

void HomePage::quitar(int i)
{
    if (!m_pedido->quitar(i))
        return;
    scrollListener();
    m_pedido->guardarProceso();
    enviarProceso();
}

void HomePage::eliminar(int i)
{
    if (!m_pedido->eliminar(i))
        return;
    scrollListener();
    m_pedido->guardarProceso();
    enviarProceso();
}

void HomePage::alternarDesplegado(int i)
{
    m_pedido->alternarDesplegado(i);
}

void HomePage::cancelarPedido()
{
    if (m_cerrando)
        return;
    m_cerrando = true;
    m_pedido->limpiarListas();
    if (m_services) {
        // The services outlive this screen, so a late failure is still reported.
        m_services->database()->eliminaProceso(
            m_services, [](bool) {},
            [](const ProviderError &e) {
                Console::print(QStringLiteral("Error al borrar el proceso"));
                Console::print(e.text);
                Console::print(e.trace);
            });
    }
    // Emitted whatever becomes of the deletion, so a failing server does not keep the screen open.
    emit cerrarSolicitado();
}

void HomePage::enviarPedido()
{
    if (m_cerrando)
        return;
    if (estado().articulosPedido.isEmpty()) {
        mensaje();
        return;
    }
    const QString detalles = m_pedido->definitivo();
    // The final text has been taken by now, so resetting the catalogue's runtime fields does not
    // alter what the confirmation page receives.
    m_pedido->limpiarListas();
    abrirTerminar(detalles);
}

void HomePage::mensaje()
{
    if (!m_services)
        return;
    DialogDescription descripcion;
    descripcion.title = QStringLiteral("Termina de añadir artículos a la lista");
    descripcion.titleSize = 22;
    descripcion.actions = {DialogAction(QStringLiteral("Aceptar"), false, AppTheme::theme().primary, 22)};
    m_services->mensajes()->alert(descripcion);
}

// --- family choice ------------------------------------------------------------------------------

void HomePage::seleccionarFamilia(int index)
{
    if (index < 0 || index >= estado().catalogo.familiasLista.size())
        return;
    // The dish page is kept between visits: its cards take the new family's dishes.
    m_platillos->sustituir([&] { m_pedido->seleccionaFamilia(index); });
    precargaFotos();
    // A change of tab runs tabControlListener within this call, which clears the composed line; if
    // tab 1 is already current, nothing is notified and that step does not run.
    m_tabs.animateTo(1);
}

// --- mirroring, scroll -------------------------------------------------------------------------

void HomePage::enviarProceso()
{
    if (m_services)
        Espejo::guardaProceso(*m_services->database(), estado().detallesProceso, m_services);
}

void HomePage::scrollListener()
{
    // While a dish is being composed, or without committed lines or a reported position, the hint
    // keeps its last value instead of being hidden.
    if (hayArticuloActual() || estado().articulosPedido.isEmpty() || !m_posicion)
        return;
    // Offsets come from a view in device-independent pixels: half a pixel is "the same place".
    const auto distinto = [](double a, double b) { return std::abs(a - b) > 0.5; };
    // The hint shows when the list can scroll and is not at its end: with a range of 0 to 300, an
    // offset of 120 shows it and 299.7 hides it, being only 0.3 away; a range of 0 to 0 hides it.
    setMostrarVerMas(distinto(m_posicion->minimo, m_posicion->maximo) &&
                     distinto(m_posicion->actual, m_posicion->maximo));
}

void HomePage::reportarScroll(double minimo, double maximo, double actual)
{
    m_posicion = PosicionLista{minimo, maximo, actual};
    scrollListener();
}

void HomePage::soltarScroll()
{
    m_posicion.reset();
}

void HomePage::setMostrarVerMas(bool mostrar)
{
    if (m_mostrarVerMas == mostrar)
        return;
    m_mostrarVerMas = mostrar;
    emit mostrarVerMasChanged();
}

// --- texts -------------------------------------------------------------------------------------

QString HomePage::subtotalTexto() const
{
    return DetallePedido::importe(estado().subtotal);
}

QString HomePage::ivaTexto() const
{
    return DetallePedido::importe(estado().iva);
}

QString HomePage::totalTexto() const
{
    return DetallePedido::importe(estado().total);
}

QString HomePage::nombreActual() const
{
    return estado().articuloActual.nombre_articulo.trimmed();
}

QString HomePage::precioActualTexto() const
{
    return DetallePedido::importe(estado().articuloActual.precio);
}

QStringList HomePage::salsasActualesTexto() const
{
    QStringList filas;
    // The number of sauces goes along because it decides the text: a lone sauce of 1 portion shows
    // just its name, while with two sauces each row also shows its portions.
    for (const salsasEscogidas &s : estado().salsasActuales)
        filas.append(DetallePedido::textoSalsa(s, estado().salsasActuales.size()));
    return filas;
}

QString HomePage::nombreFamilia() const
{
    return estado().familiaActual.nombre_familia.value_or(QString()).trimmed();
}
