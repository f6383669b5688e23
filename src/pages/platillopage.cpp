#include "platillopage.h"

#include "frame/kioskservices.h"
#include "order/espejo.h"
#include "order/homepage.h"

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

void PlatilloPage::componentComplete()
{
    m_completa = true;
    iniciar();
}

void PlatilloPage::iniciar()
{
    if (m_iniciada || !m_home)
        return;
    m_iniciada = true;
    guardarProceso();
}

void PlatilloPage::guardarProceso()
{
    if (m_home && m_home->services())
        Espejo::guardaProceso(*m_home->services()->database(), m_home->state()->detallesProceso,
                              m_home->services());
}

int PlatilloPage::tabSiguiente(const articulos &a)
{
    if (a.numero_salsas.value_or(0) > 0)
        return 2;
    if (a.lleva_extras.value_or(0) == 1)
        return 3;
    return 4;
}

void PlatilloPage::seleccionarPlatillo(int index)
{
    if (!m_home || m_saliendo)
        return;
    OrderState *state = m_home->state();
    if (index < 0 || index >= state->articulosFamilia.size())
        return;
    const articulos &a = *state->articulosFamilia.at(index);
    articulosEscogidos &linea = state->articuloActual;
    linea.articulo = a.articulo.value_or(QString()).trimmed();
    linea.clave_articulo = a.clave_articulo;
    linea.nombre_articulo = a.nombre_articulo.value_or(QString()).trimmed();
    linea.precio = a.precio;
    linea.cantidad = 1;
    linea.numero_salsas = a.numero_salsas.value_or(0);
    // Set either way, so a flag left by an earlier dish never carries over.
    linea.personalizado = a.lleva_extras.value_or(0) == 1 && a.numero_salsas.value_or(0) > 0;
    m_home->redraw();
    m_saliendo = true;
    m_home->tabController()->animateTo(tabSiguiente(a));
}

void PlatilloPage::regresar()
{
    if (!m_home || m_saliendo)
        return;
    OrderState *state = m_home->state();
    state->familiaActual.nombre_familia = QString();
    state->articuloActual.articulo.clear();
    m_home->redraw();
    m_saliendo = true;
    m_home->tabController()->animateTo(0);
}
