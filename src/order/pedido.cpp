/*
 * Holds one order and makes its changes, from the choice of a family to the committed lines and
 * their totals. A dish is composed in articuloActual, with its sauces and extras marked directly
 * on the shared catalogue records; confirmaLinea then moves it to the committed lists and wipes
 * those marks. Sauces and extras point to their line by position, so removing a line renumbers
 * them. Changes are announced by signals, and the ones around a line's insertion or removal must
 * stay in pairs because the list model relies on them.
 */
#include "order/pedido.h"

#include "order/detallepedido.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Must agree with the pattern below and with the suffix eligeSalsa builds, which holds for
// portions of a single digit.
constexpr qsizetype kLargoSufijo = 4; // "  x" and one digit

// Cuts the portion suffix ("  x" and one digit) off a sauce name. A name that does not end with
// one is left alone, so a repeated reset can never eat into the name itself.
void quitarSufijo(std::optional<QString> &nombre)
{
    // "Verde  x2" becomes "Verde"; the \z anchor accepts the suffix only at the very end of the
    // name.
    static const QRegularExpression sufijo(QStringLiteral("  x\\d\\z"));
    if (nombre && nombre->contains(sufijo))
        nombre->chop(kLargoSufijo);
}

// The first sauce of the catalogue whose id (an absent one counts as 0) is `id`: the one a
// chosen sauce's entry was made from.
std::shared_ptr<salsas> salsaDe(const Lista<salsas> &lista, qint64 id)
{
    // The result points to the catalogue's own record, so a change made through it is seen
    // wherever that record is shared. It is null when no sauce has the id.
    const auto it = std::find_if(lista.cbegin(), lista.cend(),
                                 [id](const auto &s) { return s->salsa.value_or(0) == id; });
    return it == lista.cend() ? nullptr : *it;
}

// Two absent keys do not match, so dishes without a key are never merged and extras without one
// are never offered.
bool mismaClave(const std::optional<qint64> &a, const std::optional<qint64> &b)
{
    return a && b && *a == *b;
}

} // namespace

Pedido::Pedido(QObject *parent) : QObject(parent) {}

// Replaces the lists and the colours made from them. Committed lines and totals stay as they are;
// a new tax rate counts from the next actualizarTotales.
void Pedido::setCatalogo(const CatalogoListas &catalogo)
{
    m_estado.catalogo = catalogo;
    m_estado.coloresPicor = construirColoresPicor(m_estado.catalogo.picoresLista);
    emit catalogoChanged();
}

// Leaves out the last level and repeats the one before it: levels A, B, C, D give A, B, C, C. A
// single level gives an empty list.
QList<QColor> Pedido::construirColoresPicor(const Lista<picores> &picoresLista)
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

// --- family and dish ---------------------------------------------------------------------------

void Pedido::seleccionaFamilia(int indice)
{
    // A bad index keeps the earlier selection and sends no signal.
    if (indice < 0 || indice >= m_estado.catalogo.familiasLista.size())
        return;
    const auto &f = m_estado.catalogo.familiasLista.at(indice);
    m_estado.familiaActual = familias{};
    m_estado.familiaActual.nombre_familia = f->nombre_familia;
    m_estado.articulosFamilia.clear();
    // A family without a key ends up with no articles. Keys are compared trimmed, so padding on
    // either side does not hide an article.
    if (f->familia) {
        const QString familia = f->familia->trimmed();
        for (const auto &a : m_estado.catalogo.articulosLista) {
            if (a->familia && a->familia->trimmed() == familia)
                m_estado.articulosFamilia.append(a);
        }
    }
    emit familiaChanged();
}

// Fills the composed line from the catalogue with a quantity of 1, which commitPersonalizado and
// eliminar count on when they charge or refund the price once. Nothing joins the order until
// confirmaLinea.
bool Pedido::escogePlatillo(int indice)
{
    if (indice < 0 || indice >= m_estado.articulosFamilia.size())
        return false;
    const articulos &a = *m_estado.articulosFamilia.at(indice);
    articulosEscogidos &linea = m_estado.articuloActual;
    linea.articulo = a.articulo.value_or(QString()).trimmed();
    linea.clave_articulo = a.clave_articulo;
    linea.nombre_articulo = a.nombre_articulo.value_or(QString()).trimmed();
    linea.precio = a.precio;
    linea.cantidad = 1;
    linea.numero_salsas = a.numero_salsas.value_or(0);
    // Set either way, so a flag left by an earlier dish never carries over.
    linea.personalizado = a.lleva_extras.value_or(0) == 1 && a.numero_salsas.value_or(0) > 0;
    emit composicionChanged();
    return true;
}

void Pedido::regresaAFamilias()
{
    m_estado.familiaActual.nombre_familia = QString();
    // Emptying the code alone is enough to say that no article is being composed; the next
    // escogePlatillo overwrites the other details.
    m_estado.articuloActual.articulo.clear();
    emit familiaChanged();
    emit composicionChanged();
}

// --- the tab steps -------------------------------------------------------------------------------

void Pedido::limpiaComposicion()
{
    // Has to come first: it finds the renamed sauces through salsasActuales and the extras to
    // reset through extrasArticulo, and both are emptied below.
    limpiarListas();
    m_estado.salsasActuales.clear();
    articulosEscogidos &a = m_estado.articuloActual;
    a.articulo.clear();
    a.nombre_articulo.clear();
    a.precio = 0.0;
    a.cantidad = 0;
    a.personalizado = false;
    m_estado.extrasArticulo.clear();
    emit composicionChanged();
}

// Offers the extras whose articulo_platillo equals the dish's key. The list shares the catalogue's
// records, so quantities set on them later are written to the catalogue too and must be reset
// after use.
void Pedido::ofreceExtras()
{
    if (!hayArticuloActual())
        return;
    Lista<extras> ofrecidos;
    for (const auto &x : m_estado.catalogo.extrasLista) {
        if (mismaClave(x->articulo_platillo, m_estado.articuloActual.clave_articulo))
            ofrecidos.append(x);
    }
    m_estado.extrasArticulo = ofrecidos;
    emit composicionChanged();
}

void Pedido::confirmaLinea()
{
    if (!hayArticuloActual())
        return;
    const bool conExtras =
        std::any_of(m_estado.extrasArticulo.cbegin(), m_estado.extrasArticulo.cend(),
                    [](const auto &x) { return x->cantidad != 0; });
    // A line that carries sauces or extras is always its own line: what the customer chose
    // reaches the kitchen and is charged.
    if (m_estado.articuloActual.personalizado || !m_estado.salsasActuales.isEmpty() || conExtras) {
        // Set before the commit, which copies the line: a dish that began as normal but got a
        // sauce must be stored as customised, or agregar and quitar would accept it.
        m_estado.articuloActual.personalizado = true;
        commitPersonalizado();
    } else {
        commitNormal();
    }
    emit composicionChanged();
}

// Adds one unit to the normal line with the same key, or appends a new line. As a line is appended
// only when no match exists, a given key has at most one normal line, and the price is added to
// the total once.
void Pedido::commitNormal()
{
    const articulosEscogidos linea = m_estado.articuloActual;
    bool contada = false;
    for (int i = 0; i < m_estado.articulosPedido.size(); ++i) {
        articulosEscogidos &l = m_estado.articulosPedido[i];
        if (!l.personalizado && mismaClave(l.clave_articulo, linea.clave_articulo)) {
            ++l.cantidad;
            contada = true;
            emit lineaCambiada(i);
        }
    }
    if (!contada) {
        const int posicion = static_cast<int>(m_estado.articulosPedido.size());
        // The list model opens its insertion on this signal, so it must come before the append,
        // and lineaInsertada after it.
        emit lineaPorInsertar(posicion);
        m_estado.articulosPedido.append(linea);
        emit lineaInsertada(posicion);
    }
    actualizarTotales(linea.precio);
    // With no article being composed, lineaValida lets the order panel's buttons work again.
    m_estado.articuloActual = articulosEscogidos{};
}

// Appends the line with its sauces and extras, then returns the shared catalogue records to their
// resting state for the next dish.
void Pedido::commitPersonalizado()
{
    const articulosEscogidos linea = m_estado.articuloActual;
    const int posicion = static_cast<int>(m_estado.articulosPedido.size());
    emit lineaPorInsertar(posicion);
    m_estado.articulosPedido.append(linea);
    for (salsasEscogidas s : m_estado.salsasActuales) {
        // Replaces the provisional position given by eligeSalsa with the one the line really
        // takes.
        s.indice_articulo = posicion;
        m_estado.salsasPedido.append(s);
    }
    double suma = 0.0;
    for (const auto &x : m_estado.extrasArticulo) {
        if (x->cantidad == 0)
            continue;
        suma += x->importe;
        m_estado.extrasPedido.append(
            extrasEscogidos{x->platillo_extra.value_or(0), x->cantidad, posicion, x->importe,
                            x->precio, x->articulo.value_or(QString()),
                            x->nombre_articulo.value_or(QString()), x->salsas_extra});
        // The amounts were copied into the order just above. Left in the shared record, they would
        // show up again the next time this extra is offered.
        x->salsas_extra.clear();
        x->cantidad = 0;
        x->importe = 0.0;
    }
    // Sent only once the sauces and extras are stored, so the new row is complete when the view
    // reads it.
    emit lineaInsertada(posicion);
    emit extraCambiado(-1);
    // A dish at 50 with extras of 20 and 5 raises the total by 75.
    actualizarTotales(linea.precio + suma);

    // Suffixes go before salsasActuales is emptied, since that list tells which names were
    // changed.
    if (linea.numero_salsas.value_or(0) > 1)
        quitarSufijos();
    desmarcaSalsas();
    m_estado.articuloActual = articulosEscogidos{};
    m_estado.salsasActuales = {};
}

// --- sauces of the composed line -----------------------------------------------------------------

qint64 Pedido::numeroSalsas() const
{
    return m_estado.articuloActual.numero_salsas.value_or(0);
}

// Marks a catalogue sauce and adds it to the composed line. A sauce already marked is refused, so
// it cannot be chosen twice without deselecting it first.
bool Pedido::eligeSalsa(int indice, int porciones)
{
    if (indice < 0 || indice >= m_estado.catalogo.salsasLista.size())
        return false;
    salsas &s = *m_estado.catalogo.salsasLista.at(indice);
    if (s.seleccionada)
        return false;
    const QString nombre = s.nombre_salsa.value_or(QString());
    s.seleccionada = true;
    salsasEscogidas escogida;
    escogida.salsa = s.salsa.value_or(0);
    escogida.porciones = porciones;
    escogida.indice_articulo = m_estado.articulosPedido.size();
    // Takes the name read before the suffix is added. For a dish with three sauces and 2 portions,
    // the catalogue shows "Verde  x2" while the entry keeps "Verde".
    escogida.nombre_salsa = nombre;
    m_estado.salsasActuales.append(escogida);
    if (numeroSalsas() > 1)
        s.nombre_salsa = nombre.trimmed() + QStringLiteral("  x") + QString::number(porciones);
    emit salsaCambiada(indice);
    emit composicionChanged();
    return true;
}

// Undoes eligeSalsa and returns the portions that the removed entry held, or 0 when there was none
// or the index is out of range.
qint64 Pedido::deseleccionaSalsa(int indice)
{
    if (indice < 0 || indice >= m_estado.catalogo.salsasLista.size())
        return 0;
    salsas &s = *m_estado.catalogo.salsasLista.at(indice);
    s.seleccionada = false;
    const qint64 id = s.salsa.value_or(0);
    qint64 porciones = 0;
    QList<salsasEscogidas> &actuales = m_estado.salsasActuales;
    for (qsizetype i = actuales.size() - 1; i >= 0; --i) {
        if (actuales.at(i).salsa == id) {
            porciones = actuales.at(i).porciones;
            actuales.removeAt(i);
            break;
        }
    }
    if (numeroSalsas() > 1)
        quitarSufijo(s.nombre_salsa);
    emit salsaCambiada(indice);
    emit composicionChanged();
    return porciones;
}

// Drops the chosen sauces but keeps the dish and its extras. The names are restored while the list
// still says which ones to restore.
void Pedido::descartaSalsas()
{
    if (numeroSalsas() > 1)
        quitarSufijos();
    m_estado.salsasActuales.clear();
    desmarcaSalsas();
    emit composicionChanged();
}

void Pedido::quitarSufijos()
{
    for (const salsasEscogidas &e : std::as_const(m_estado.salsasActuales)) {
        if (const auto salsa = salsaDe(m_estado.catalogo.salsasLista, e.salsa))
            quitarSufijo(salsa->nombre_salsa);
    }
}

// Covers the whole catalogue, not just the chosen sauces. The -1 stands in place of an index
// because more than one sauce may have changed.
void Pedido::desmarcaSalsas()
{
    for (const auto &s : m_estado.catalogo.salsasLista)
        s->seleccionada = false;
    emit salsaCambiada(-1);
}

// --- extras of the composed line -----------------------------------------------------------------

bool Pedido::sumaExtra(int fila)
{
    if (fila < 0 || fila >= m_estado.extrasArticulo.size())
        return false;
    extras &e = *m_estado.extrasArticulo.at(fila);
    // An absent limit counts as 0, so such an extra can never be added.
    if (e.cantidad >= e.limite.value_or(0))
        return false;
    e.cantidad += 1;
    // Worked out afresh from the quantity rather than added up, so rounding errors do not build
    // up: 3 at 12.5 give 37.5.
    e.importe = static_cast<double>(e.cantidad) * e.precio;
    emit extraCambiado(fila);
    emit composicionChanged();
    return true;
}

bool Pedido::restaExtra(int fila)
{
    if (fila < 0 || fila >= m_estado.extrasArticulo.size())
        return false;
    extras &e = *m_estado.extrasArticulo.at(fila);
    // Stops at zero, so neither the quantity nor the amount can go negative.
    if (e.cantidad <= 0)
        return false;
    e.cantidad -= 1;
    e.importe = static_cast<double>(e.cantidad) * e.precio;
    emit extraCambiado(fila);
    emit composicionChanged();
    return true;
}

void Pedido::fijaSalsasExtra(int fila, const QList<qint64> &ranuras)
{
    if (fila < 0 || fila >= m_estado.extrasArticulo.size())
        return;
    extras &e = *m_estado.extrasArticulo.at(fila);
    QString texto;
    // One slot per unit, each followed by a comma: slots 3, 7, 9 with a quantity of 2 give "3,7,".
    // Slots beyond the quantity are ignored.
    for (qint64 unidad = 0; unidad < e.cantidad && unidad < ranuras.size(); ++unidad)
        texto += QString::number(ranuras.at(unidad)) + QLatin1Char(',');
    e.salsas_extra = texto;
    emit extraCambiado(fila);
    emit composicionChanged();
}

void Pedido::descartaExtras()
{
    vaciaExtras();
    emit composicionChanged();
}

// Resets the offered records but keeps them on offer. It does not send composicionChanged; its
// callers do.
void Pedido::vaciaExtras()
{
    for (const auto &x : m_estado.extrasArticulo) {
        x->salsas_extra.clear();
        x->importe = 0.0;
        x->cantidad = 0;
    }
    emit extraCambiado(-1);
}

// --- the order list ------------------------------------------------------------------------------

bool Pedido::lineaValida(int i) const
{
    return i >= 0 && i < m_estado.articulosPedido.size() && !hayArticuloActual();
}

bool Pedido::agregar(int i)
{
    // Customised lines are refused because their sauces and extras were chosen for a single unit.
    if (!lineaValida(i) || m_estado.articulosPedido.at(i).personalizado)
        return false;
    articulosEscogidos &l = m_estado.articulosPedido[i];
    ++l.cantidad;
    actualizarTotales(l.precio);
    emit lineaCambiada(i);
    return true;
}

bool Pedido::quitar(int i)
{
    if (!lineaValida(i) || m_estado.articulosPedido.at(i).personalizado)
        return false;
    articulosEscogidos &l = m_estado.articulosPedido[i];
    --l.cantidad;
    // The total drops before the line can disappear; after quitarLinea the reference l no longer
    // points to a valid line.
    actualizarTotales(-l.precio);
    if (l.cantidad == 0)
        quitarLinea(i);
    else
        emit lineaCambiada(i);
    return true;
}

// The counterpart of quitar for customised lines, which go as a whole: the price and the extras'
// amounts leave the total together.
bool Pedido::eliminar(int i)
{
    if (!lineaValida(i) || !m_estado.articulosPedido.at(i).personalizado)
        return false;
    double suma = 0.0;
    // Added up before quitarLinea, which deletes these extras.
    for (const extrasEscogidos &x : m_estado.extrasPedido) {
        if (x.indice_articulo == i)
            suma += x.importe;
    }
    actualizarTotales(-(m_estado.articulosPedido.at(i).precio + suma));
    quitarLinea(i);
    return true;
}

// Removes the line and keeps every position in step. The total is left to the caller.
void Pedido::quitarLinea(int i)
{
    emit lineaPorQuitar(i);
    const auto recorrer = [i](auto &lista) {
        lista.removeIf([i](const auto &e) { return e.indice_articulo == i; });
        for (auto &e : lista) {
            if (e.indice_articulo > i)
                --e.indice_articulo;
        }
    };
    recorrer(m_estado.salsasPedido);
    recorrer(m_estado.extrasPedido);
    m_estado.articulosPedido.removeAt(i);
    emit lineaQuitada(i);
}

void Pedido::alternarDesplegado(int i)
{
    // Checks the range itself instead of using lineaValida, so lines can be folded even while a
    // dish is being composed.
    if (i < 0 || i >= m_estado.articulosPedido.size())
        return;
    articulosEscogidos &l = m_estado.articulosPedido[i];
    l.desplegado = !l.desplegado;
    emit lineaCambiada(i);
}

// Resets the shared catalogue records but leaves salsasActuales filled, so a caller that drops the
// dish must empty it afterwards, as limpiaComposicion does.
void Pedido::limpiarListas()
{
    if (numeroSalsas() > 1)
        quitarSufijos();
    desmarcaSalsas();
    vaciaExtras();
    emit composicionChanged();
}

// --- totals and texts ----------------------------------------------------------------------------

void Pedido::actualizarTotales(double amount)
{
    m_estado.total = m_estado.total + amount;
    // Prices already include the tax, so it is taken out of the total. With a rate of 0.16, a
    // total of 116 gives a subtotal of 100 and a tax of 16.
    m_estado.subtotal = m_estado.total / (1.0 + m_estado.catalogo.tasaIVA);
    m_estado.iva = m_estado.total - m_estado.subtotal;
    emit totalesChanged();
}

// Stores the text before signalling, so a listener that reads detallesProceso gets the new one.
void Pedido::guardarProceso()
{
    m_estado.detallesProceso = DetallePedido::progreso(m_estado, true);
    emit detallesProcesoChanged();
}

// Built anew from the current state on each call and not stored, unlike the progress text.
QString Pedido::definitivo() const
{
    return DetallePedido::definitivo(m_estado);
}
