#include "paginaorden.h"

#include "frame/kioskservices.h"
#include "order/espejo.h"
#include "order/homepage.h"
#include "order/tabcontroller.h"

namespace {

/// The context a page takes from the order screen it is shown on.
PaginaContexto contextoDe(HomePage *home)
{
    PaginaContexto c;
    KioskServices *services = home->services();
    if (!services)
        return c;
    c.state = home->state();
    c.tabs = home->tabController();
    c.database = services->database();
    c.mensajes = services->mensajes();
    QPointer<HomePage> h(home);
    c.redraw = [h] {
        if (h)
            h->redraw();
    };
    c.abreTerminar = [h](double, const QString &detalles) {
        if (h)
            h->abrirTerminar(detalles);
    };
    return c;
}

} // namespace

PaginaOrden::PaginaOrden(QObject *parent) : QObject(parent) {}

PaginaOrden::PaginaOrden(PaginaContexto contexto, QObject *parent)
    : QObject(parent), m_contexto(std::move(contexto))
{
}

void PaginaOrden::setHome(QObject *home)
{
    if (m_home == home)
        return;
    m_home = home;
    emit homeChanged();
    if (m_completa)
        componentComplete();
}

void PaginaOrden::componentComplete()
{
    m_completa = true;
    if (m_iniciada || !m_home)
        return;
    if (auto *home = qobject_cast<HomePage *>(m_home.data())) {
        m_contexto = contextoDe(home);
        iniciar();
    }
}

void PaginaOrden::iniciar()
{
    if (m_iniciada || !m_contexto.state)
        return;
    m_iniciada = true;
    alIniciar();
}

void PaginaOrden::mirror(const QString &detalles)
{
    if (m_contexto.database)
        Espejo::guardaProceso(*m_contexto.database, detalles, nullptr);
}

void PaginaOrden::redibuja()
{
    if (m_contexto.redraw)
        m_contexto.redraw();
}

void PaginaOrden::mueveA(int tab)
{
    m_saliendo = true;
    if (m_contexto.tabs)
        m_contexto.tabs->animateTo(tab);
}

void PaginaOrden::abreTerminar(double total, const QString &detalles)
{
    m_saliendo = true;
    if (m_contexto.abreTerminar)
        m_contexto.abreTerminar(total, detalles);
}
