/*
 * Fills the composed line from the tapped dish and moves to the tab that dish needs next, or goes
 * back to the families. `iniciar` mirrors the order once per visit, whichever of home, completion
 * or visibility comes last. After a move `m_saliendo` ignores both taps until the page is shown
 * again.
 */
#include "pages/platillopage.h"

#include "order/espejo.h"
#include "order/homepage.h"
#include "services/kioskservices.h"

PlatilloPage::PlatilloPage(QObject *parent) : QObject(parent) {}

PlatilloPage::PlatilloPage(HomePage *home, QObject *parent) : QObject(parent), m_home(home)
{
    componentComplete();
}

void PlatilloPage::setHome(HomePage *home)
{
    if (m_home == home)
        return;
    m_home = home;
    emit homeChanged();
    if (m_completa)
        iniciar();
}

void PlatilloPage::setMostrada(bool mostrada)
{
    if (m_mostrada == mostrada)
        return;
    m_mostrada = mostrada;
    if (m_mostrada) {
        // A new visit: the touch that ended the last one no longer counts.
        m_iniciada = false;
        m_saliendo = false;
        if (m_completa)
            iniciar();
    }
    emit mostradaChanged();
}

void PlatilloPage::componentComplete()
{
    m_completa = true;
    iniciar();
}

void PlatilloPage::iniciar()
{
    if (m_iniciada || !m_home || !m_mostrada)
        return;
    m_iniciada = true;
    guardarProceso();
}

void PlatilloPage::guardarProceso()
{
    if (m_home && m_home->services())
        Espejo::guardaProceso(*m_home->services()->database(),
                              m_home->pedido()->estado().detallesProceso, m_home->services());
}

int PlatilloPage::tabSiguiente(const articulos &a)
{
    // Sauces win over extras: a dish with `numero_salsas` 2 and `lleva_extras` 1 goes to tab 2,
    // and the sauce page itself continues to tab 3.
    if (a.numero_salsas.value_or(0) > 0)
        return 2;
    if (a.lleva_extras.value_or(0) == 1)
        return 3;
    return 4;
}

void PlatilloPage::seleccionarPlatillo(int index)
{
    if (!m_home || m_saliendo || !m_mostrada)
        return;
    Pedido *pedido = m_home->pedido();
    // A refused dish leaves the page taking taps; the `at(index)` below relies on the index having
    // been accepted here.
    if (!pedido->escogePlatillo(index))
        return;
    m_saliendo = true;
    m_home->tabController()->animateTo(tabSiguiente(*pedido->estado().articulosFamilia.at(index)));
}

void PlatilloPage::regresar()
{
    if (!m_home || m_saliendo || !m_mostrada)
        return;
    m_home->pedido()->regresaAFamilias();
    m_saliendo = true;
    m_home->tabController()->animateTo(0);
}
