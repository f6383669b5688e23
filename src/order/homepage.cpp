#include "homepage.h"

#include "detallepedido.h"
#include "espejo.h"
#include "frame/apptheme.h"
#include "frame/kioskservices.h"
#include "lineaspedidomodel.h"
#include "platform/console.h"
#include "platform/formato.h"
#include "tarjetasmodel.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// Cuts the portion suffix ("  x" and one digit) off a sauce name. A name that does not end with
// one is left alone, so a repeated reset can never eat into the name itself.
void quitarSufijo(std::optional<QString> &nombre)
{
    static const QRegularExpression sufijo(QStringLiteral("  x\\d\\z"));
    if (nombre && nombre->contains(sufijo))
        nombre->chop(4);
}

// The first sauce of the catalogue with the given id.
std::shared_ptr<salsas> salsaDe(const Lista<salsas> &lista, qint64 id)
{
    const auto it = std::find_if(lista.cbegin(), lista.cend(),
                                 [id](const auto &s) { return s->salsa && *s->salsa == id; });
    return it == lista.cend() ? nullptr : *it;
}

bool mismaClave(const std::optional<qint64> &a, const std::optional<qint64> &b)
{
    return a && b && *a == *b;
}

} // namespace

HomePage::HomePage(QObject *parent) : QObject(parent)
{
    m_lineas = new LineasPedidoModel(m_state, this);
    m_familias =
        new TarjetasModel([this] { return m_state.catalogo.familiasLista.size(); },
                          [this](qsizetype i) {
                              const auto &f = m_state.catalogo.familiasLista.at(i);
                              return TarjetasModel::Tarjeta{f->nombre_familia, f->ubicacion_imagen};
                          },
                          this);
    m_platillos = new TarjetasModel(
        [this] { return m_state.articulosFamilia.size(); },
        [this](qsizetype i) {
            const auto &a = m_state.articulosFamilia.at(i);
            return TarjetasModel::Tarjeta{a->nombre_articulo, a->ubicacion_imagen};
        },
        this);
    connect(&m_tabs, &TabController::indexChanged, this, &HomePage::tabControlListener);
}

HomePage::HomePage(KioskServices *services, const CatalogoListas &catalogo, QObject *parent)
    : HomePage(parent)
{
    m_services = services;
    setCatalogo(QVariant::fromValue(catalogo));
    iniciar();
}

HomePage::~HomePage() = default;

void HomePage::componentComplete()
{
    iniciar();
}

void HomePage::iniciar()
{
    if (m_iniciado)
        return;
    m_iniciado = true;
    m_state.coloresPicor = construirColoresPicor(m_state.catalogo.picoresLista);
    emit coloresPicorChanged();
}

void HomePage::setServices(KioskServices *services)
{
    if (m_services == services)
        return;
    m_services = services;
    emit servicesChanged();
}

QVariant HomePage::catalogo() const
{
    return QVariant::fromValue(m_state.catalogo);
}

void HomePage::setCatalogo(const QVariant &catalogo)
{
    if (!catalogo.canConvert<CatalogoListas>())
        return;
    m_familias->recargar([&] { m_state.catalogo = catalogo.value<CatalogoListas>(); });
    if (m_iniciado) {
        m_state.coloresPicor = construirColoresPicor(m_state.catalogo.picoresLista);
        emit coloresPicorChanged();
    }
    emit catalogoChanged();
}

// --- tab pages --------------------------------------------------------------------------------

void HomePage::redraw()
{
    m_lineas->sincronizar();
    emit totalsChanged();
    emit articuloActualChanged();
    emit pedidoChanged();
    emit mostrarVerMasChanged();
    emit familiaActualChanged();
    emit detallesProcesoChanged();
}

bool HomePage::abrirTerminar(const QString &detalles)
{
    if (m_cerrando)
        return false;
    m_cerrando = true;
    emit terminarSolicitado(m_state.total, detalles);
    return true;
}

QString HomePage::definitivo() const
{
    return DetallePedido::definitivo(m_state);
}

// --- the tab listener and the commits ------------------------------------------------------------

void HomePage::tabControlListener()
{
    guardarProceso();
    scrollListener();
    const int tab = m_tabs.index();
    switch (tab) {
    case 1:
        limpiarComposicion();
        break;
    case 2:
    case 3:
        if (hayArticuloActual()) {
            Lista<extras> ofrecidos;
            for (const auto &x : m_state.catalogo.extrasLista) {
                if (mismaClave(x->articulo_platillo, m_state.articuloActual.clave_articulo))
                    ofrecidos.append(x);
            }
            m_state.extrasArticulo = ofrecidos;
        }
        break;
    case 4:
        if (hayArticuloActual())
            commit();
        break;
    default:
        break;
    }
    if (m_tabActual != tab) {
        m_tabActual = tab;
        emit tabActualChanged();
    }
    emit articuloActualChanged();
    emit totalsChanged();
    emit pedidoChanged();
}

void HomePage::limpiarComposicion()
{
    limpiarListas();
    m_state.salsasActuales.clear();
    articulosEscogidos &a = m_state.articuloActual;
    a.articulo.clear();
    a.nombre_articulo.clear();
    a.precio = 0.0;
    a.cantidad = 0;
    a.personalizado = false;
    m_state.extrasArticulo.clear();
}

void HomePage::commit()
{
    const bool conExtras =
        std::any_of(m_state.extrasArticulo.cbegin(), m_state.extrasArticulo.cend(),
                    [](const auto &x) { return x->cantidad != 0; });
    // A line that carries sauces or extras is always its own line: what the customer chose
    // reaches the kitchen and is charged.
    if (m_state.articuloActual.personalizado || !m_state.salsasActuales.isEmpty() || conExtras) {
        m_state.articuloActual.personalizado = true;
        commitPersonalizado();
    } else {
        commitNormal();
    }
}

void HomePage::commitNormal()
{
    const articulosEscogidos linea = m_state.articuloActual;
    bool contada = false;
    for (int i = 0; i < m_state.articulosPedido.size(); ++i) {
        articulosEscogidos &l = m_state.articulosPedido[i];
        if (!l.personalizado && mismaClave(l.clave_articulo, linea.clave_articulo)) {
            ++l.cantidad;
            contada = true;
            m_lineas->lineaCambiada(i);
        }
    }
    if (!contada) {
        m_lineas->antesDeAnadir();
        m_state.articulosPedido.append(linea);
        m_lineas->despuesDeAnadir();
    }
    actualizarTotales(linea.precio);
    m_state.articuloActual = articulosEscogidos{};
}

void HomePage::commitPersonalizado()
{
    const articulosEscogidos linea = m_state.articuloActual;
    m_lineas->antesDeAnadir();
    m_state.articulosPedido.append(linea);
    m_lineas->despuesDeAnadir();
    const qint64 posicion = m_state.articulosPedido.size() - 1;

    for (salsasEscogidas s : m_state.salsasActuales) {
        s.indice_articulo = posicion;
        m_state.salsasPedido.append(s);
    }
    double suma = 0.0;
    for (const auto &x : m_state.extrasArticulo) {
        if (x->cantidad == 0)
            continue;
        suma += x->importe;
        m_state.extrasPedido.append(
            extrasEscogidos{x->platillo_extra.value_or(0), x->cantidad, posicion, x->importe,
                            x->precio, x->articulo.value_or(QString()),
                            x->nombre_articulo.value_or(QString()), x->salsas_extra});
        x->salsas_extra.clear();
        x->cantidad = 0;
        x->importe = 0.0;
    }
    actualizarTotales(linea.precio + suma);

    if (linea.numero_salsas.value_or(0) > 1) {
        for (const salsasEscogidas &s : m_state.salsasActuales) {
            if (const auto salsa = salsaDe(m_state.catalogo.salsasLista, s.salsa))
                quitarSufijo(salsa->nombre_salsa);
        }
    }
    for (const auto &s : m_state.catalogo.salsasLista)
        s->seleccionada = false;
    m_state.articuloActual = articulosEscogidos{};
    m_state.salsasActuales = {};
}

// --- order list ---------------------------------------------------------------------------------

bool HomePage::lineaValida(int i) const
{
    return i >= 0 && i < m_state.articulosPedido.size() && !hayArticuloActual();
}

void HomePage::agregar(int i)
{
    if (!lineaValida(i) || m_state.articulosPedido.at(i).personalizado)
        return;
    articulosEscogidos &l = m_state.articulosPedido[i];
    ++l.cantidad;
    actualizarTotales(l.precio);
    m_lineas->lineaCambiada(i);
    guardarProceso();
    enviarProceso();
}

void HomePage::quitar(int i)
{
    if (!lineaValida(i) || m_state.articulosPedido.at(i).personalizado)
        return;
    articulosEscogidos &l = m_state.articulosPedido[i];
    --l.cantidad;
    actualizarTotales(-l.precio);
    if (l.cantidad == 0)
        quitarLinea(i);
    else
        m_lineas->lineaCambiada(i);
    scrollListener();
    guardarProceso();
    enviarProceso();
}

void HomePage::eliminar(int i)
{
    if (!lineaValida(i) || !m_state.articulosPedido.at(i).personalizado)
        return;
    double suma = 0.0;
    for (const extrasEscogidos &x : m_state.extrasPedido) {
        if (x.indice_articulo == i)
            suma += x.importe;
    }
    actualizarTotales(-(m_state.articulosPedido.at(i).precio + suma));
    quitarLinea(i);
    scrollListener();
    guardarProceso();
    enviarProceso();
}

void HomePage::quitarLinea(int i)
{
    const auto recorrer = [i](auto &lista) {
        lista.removeIf([i](const auto &e) { return e.indice_articulo == i; });
        for (auto &e : lista) {
            if (e.indice_articulo > i)
                --e.indice_articulo;
        }
    };
    recorrer(m_state.salsasPedido);
    recorrer(m_state.extrasPedido);
    m_lineas->antesDeQuitar(i);
    m_state.articulosPedido.removeAt(i);
    m_lineas->despuesDeQuitar();
    emit pedidoChanged();
}

void HomePage::alternarDesplegado(int i)
{
    if (i < 0 || i >= m_state.articulosPedido.size())
        return;
    articulosEscogidos &l = m_state.articulosPedido[i];
    l.desplegado = !l.desplegado;
    m_lineas->lineaCambiada(i);
}

void HomePage::limpiarListas()
{
    if (m_state.articuloActual.numero_salsas.value_or(0) > 1) {
        for (const salsasEscogidas &s : m_state.salsasActuales) {
            if (const auto salsa = salsaDe(m_state.catalogo.salsasLista, s.salsa))
                quitarSufijo(salsa->nombre_salsa);
        }
    }
    for (const auto &s : m_state.catalogo.salsasLista)
        s->seleccionada = false;
    for (const auto &x : m_state.extrasArticulo) {
        x->salsas_extra.clear();
        x->importe = 0.0;
        x->cantidad = 0;
    }
}

void HomePage::cancelarPedido()
{
    if (m_cerrando)
        return;
    m_cerrando = true;
    limpiarListas();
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
    emit cerrarSolicitado();
}

void HomePage::enviarPedido()
{
    if (m_cerrando)
        return;
    if (m_state.articulosPedido.isEmpty()) {
        mensaje();
        return;
    }
    const QString detalles = DetallePedido::definitivo(m_state);
    limpiarListas();
    abrirTerminar(detalles);
}

void HomePage::mensaje()
{
    if (!m_services)
        return;
    DialogSpec spec;
    spec.title = QStringLiteral("Termina de añadir artículos a la lista");
    spec.titleSize = 22;
    spec.actions = {DialogAction(QStringLiteral("Aceptar"), false, AppTheme::theme().primary, 22)};
    m_services->mensajes()->alert(spec);
}

// --- family choice ------------------------------------------------------------------------------

void HomePage::seleccionarFamilia(int index)
{
    if (index < 0 || index >= m_state.catalogo.familiasLista.size())
        return;
    const auto &f = m_state.catalogo.familiasLista.at(index);
    m_state.familiaActual = familias{};
    m_state.familiaActual.nombre_familia = f->nombre_familia;
    m_platillos->recargar([&] {
        m_state.articulosFamilia.clear();
        if (!f->familia)
            return;
        const QString familia = f->familia->trimmed();
        for (const auto &a : m_state.catalogo.articulosLista) {
            if (a->familia && a->familia->trimmed() == familia)
                m_state.articulosFamilia.append(a);
        }
    });
    emit familiaActualChanged();
    m_tabs.animateTo(1);
}

// --- mirroring, totals, scroll
// --------------------------------------------------------------------

void HomePage::guardarProceso()
{
    m_state.detallesProceso = DetallePedido::progreso(m_state, true);
    emit detallesProcesoChanged();
}

void HomePage::enviarProceso()
{
    if (m_services)
        Espejo::guardaProceso(*m_services->database(), m_state.detallesProceso, m_services);
}

void HomePage::actualizarTotales(double amount)
{
    m_state.total = m_state.total + amount;
    m_state.subtotal = m_state.total / (1.0 + m_state.catalogo.tasaIVA);
    m_state.iva = m_state.total - m_state.subtotal;
    emit totalsChanged();
}

void HomePage::scrollListener()
{
    if (hayArticuloActual() || m_state.articulosPedido.isEmpty() || !m_posicion)
        return;
    // Offsets come from a view in device-independent pixels: half a pixel is "the same place".
    const auto distinto = [](double a, double b) { return std::abs(a - b) > 0.5; };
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
    if (m_state.mostrarVerMas == mostrar)
        return;
    m_state.mostrarVerMas = mostrar;
    emit mostrarVerMasChanged();
}

// --- texts -------------------------------------------------------------------------------------

QString HomePage::importe(double amount)
{
    return QStringLiteral("$") + Formato::moneda(amount);
}

QString HomePage::subtotalTexto() const
{
    return importe(m_state.subtotal);
}

QString HomePage::ivaTexto() const
{
    return importe(m_state.iva);
}

QString HomePage::totalTexto() const
{
    return importe(m_state.total);
}

QString HomePage::nombreActual() const
{
    return m_state.articuloActual.nombre_articulo.trimmed();
}

QString HomePage::precioActualTexto() const
{
    return importe(m_state.articuloActual.precio);
}

QStringList HomePage::salsasActualesTexto() const
{
    QStringList filas;
    for (const salsasEscogidas &s : m_state.salsasActuales)
        filas.append(textoSalsa(s, m_state.salsasActuales.size()));
    return filas;
}

QString HomePage::textoSalsa(const salsasEscogidas &salsa, qsizetype salsasDeLinea)
{
    const QString nombre = salsa.nombre_salsa.trimmed();
    if (salsasDeLinea < 2 && salsa.porciones < 2)
        return nombre;
    return nombre + QStringLiteral(" x") + QString::number(salsa.porciones);
}

QString HomePage::nombreFamilia() const
{
    return m_state.familiaActual.nombre_familia.value_or(QString()).trimmed();
}

QVariantList HomePage::coloresPicorVariant() const
{
    QVariantList colores;
    for (const QColor &c : m_state.coloresPicor)
        colores.append(c);
    return colores;
}

QList<QColor> HomePage::construirColoresPicor(const Lista<picores> &picoresLista)
{
    const qsizetype n = picoresLista.size();
    QList<QColor> colores;
    for (const auto &nivel : picoresLista) {
        // A level's position is where it first appears in the list.
        const qsizetype posicion = picoresLista.indexOf(nivel);
        if (posicion == n - 1)
            continue;
        colores.append(nivel->color.toColor());
        if (posicion == n - 2)
            colores.append(nivel->color.toColor());
    }
    return colores;
}
