/*
 * Runs the extras step: quantities live in the order's shared records, while the sauce of each
 * "Salsa Extra" unit lives in this page's slots. `alIniciar` fills the slots and connects the
 * model to the order's signal before any tap is taken. Each tap then updates slots or quantity and
 * ends in `escribeSalsas`, which copies the slots to the order as text. The model reads the
 * pickers back through `selecciones`, so both sides come from the same slots.
 */
#include "pages/extraspage.h"

#include "order/pedido.h"

namespace {

constexpr int kTabSalsas = 2;
constexpr int kTabContinuar = 4;

} // namespace

ExtrasPage::ExtrasPage(QObject *parent) : PaginaOrden(parent) {}

ExtrasPage::ExtrasPage(PaginaContexto contexto, QObject *parent)
    : PaginaOrden(std::move(contexto), parent)
{
}

QStringList ExtrasPage::nombresSalsas() const
{
    QStringList nombres;
    if (listo()) {
        for (const auto &s : estado().catalogo.salsasLista)
            nombres.append(s->nombre_salsa.value_or(QString()).trimmed());
    }
    return nombres;
}

bool ExtrasPage::vacio() const
{
    return !listo() || estado().extrasArticulo.isEmpty();
}

void ExtrasPage::alIniciar()
{
    const Lista<salsas> &salsasLista = estado().catalogo.salsasLista;
    m_primeraSalsa.reset();
    m_posicionDeSalsa.clear();
    m_slots.clear();
    if (!salsasLista.isEmpty())
        m_primeraSalsa = salsasLista.first()->salsa.value_or(0);
    // QHash::insert replaces: walk backwards so each id keeps its first position.
    for (int i = static_cast<int>(salsasLista.size()) - 1; i >= 0; --i)
        m_posicionDeSalsa.insert(salsasLista.at(i)->salsa.value_or(0), i);
    const Lista<extras> &lista = estado().extrasArticulo;
    for (int fila = 0; fila < lista.size(); ++fila) {
        if (m_primeraSalsa && ExtrasModel::esSalsaExtra(*lista.at(fila))) {
            // An absent or negative `limite` gives no slots, as a list cannot have a negative
            // size. With `limite` 3 and first sauce id 5 the slots start as 5, 5, 5.
            const qint64 limite = std::max<qint64>(0, lista.at(fila)->limite.value_or(0));
            m_slots.insert(fila, QList<qint64>(limite, *m_primeraSalsa));
        }
    }
    m_modelo.muestra(&estado().extrasArticulo, [this](int fila) { return selecciones(fila); });
    // `this` as the context object ends the connection with the page; the order can live on and
    // signal again.
    connect(&pedido(), &Pedido::extraCambiado, this, [this](int fila) {
        if (fila < 0)
            m_modelo.refrescaTodo();
        else
            m_modelo.refresca(fila);
    });
    // Bindings read before the start saw no names and `vacio` true, because `listo()` was false;
    // this makes them read again.
    emit iniciada();
    guardarProceso();
}

QList<qint64> ExtrasPage::salsasExtraEscogidas(int fila) const
{
    return m_slots.value(fila);
}

QVariantList ExtrasPage::selecciones(int fila) const
{
    QVariantList pickers;
    const extras *e = extra(fila);
    if (!e || !m_primeraSalsa)
        return pickers;
    const QList<qint64> ranuras = m_slots.value(fila);
    // Gives positions, not ids, one per unit in the quantity. With ids 5 and 7 at positions 0 and
    // 1, slots 7, 5, 5 and `cantidad` 2, the result is 1, 0. An id not in the catalogue shows
    // position 0.
    for (qint64 unidad = 0; unidad < e->cantidad; ++unidad) {
        const qint64 id = unidad < ranuras.size() ? ranuras.at(unidad) : *m_primeraSalsa;
        pickers.append(m_posicionDeSalsa.value(id, 0));
    }
    return pickers;
}

const extras *ExtrasPage::extra(int fila) const
{
    if (!listo() || fila < 0 || fila >= estado().extrasArticulo.size())
        return nullptr;
    return estado().extrasArticulo.at(fila).get();
}

void ExtrasPage::agrega(int fila)
{
    // At the limit `sumaExtra` gives false and the text stays as it is. A new unit needs no slot
    // set here, since unused slots hold the first sauce.
    if (!activa() || !pedido().sumaExtra(fila))
        return;
    escribeSalsas(fila);
}

void ExtrasPage::quita(int fila)
{
    const extras *e = activa() ? extra(fila) : nullptr;
    if (!e || e->cantidad <= 0)
        return;
    // The unit taken away gives its slot back to the first sauce, so a unit added again shows
    // and sends the first sauce.
    auto ranuras = m_slots.find(fila);
    // Must precede `restaExtra`, which lowers the `cantidad` read here: going from 3 units to 2
    // resets slot 2. Slots exist only when there is a first sauce, so `m_primeraSalsa` has a
    // value.
    if (ranuras != m_slots.end() && e->cantidad - 1 < ranuras->size())
        (*ranuras)[e->cantidad - 1] = *m_primeraSalsa;
    pedido().restaExtra(fila);
    escribeSalsas(fila);
}

void ExtrasPage::escogeSalsa(int fila, int unidad, int indiceSalsa)
{
    if (!activa() || indiceSalsa < 0 || indiceSalsa >= estado().catalogo.salsasLista.size())
        return;
    const extras *e = extra(fila);
    auto ranuras = m_slots.find(fila);
    // Rows without slots are not a "Salsa Extra" or had no sauces to offer; a unit must lie within
    // both the current quantity and the slots.
    if (!e || ranuras == m_slots.end() || unidad < 0 || unidad >= e->cantidad ||
        unidad >= ranuras->size())
        return;
    (*ranuras)[unidad] = estado().catalogo.salsasLista.at(indiceSalsa)->salsa.value_or(0);
    escribeSalsas(fila);
}

void ExtrasPage::escribeSalsas(int fila)
{
    const extras *e = extra(fila);
    if (e && ExtrasModel::esSalsaExtra(*e))
        pedido().fijaSalsasExtra(fila, m_slots.value(fila));
}

void ExtrasPage::continuar()
{
    if (!activa())
        return;
    const Lista<extras> &lista = estado().extrasArticulo;
    for (int fila = 0; fila < lista.size(); ++fila) {
        if (lista.at(fila)->cantidad != 0)
            escribeSalsas(fila);
    }
    animateTo(kTabContinuar);
}

void ExtrasPage::regresar()
{
    if (!activa())
        return;
    pedido().descartaExtras();
    animateTo(kTabSalsas);
}

void ExtrasPage::guardarProceso()
{
    guardaProceso(estado().detallesProceso);
}
