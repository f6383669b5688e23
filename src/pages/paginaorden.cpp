/*
 * Runs the life of a tab page: it takes the context from the order screen, starts the page the
 * first time it is complete and shown, and turns later returns into `alVolver`. `home`, completion
 * and `mostrada` can come in any order, because the flags checked by `iniciar` let the start
 * through once. Leaving sets `m_saliendo`, which shuts `activa()` until the next visit clears it.
 */
#include "pages/paginaorden.h"

#include "order/espejo.h"
#include "order/homepage.h"
#include "order/tabcontroller.h"
#include "services/kioskservices.h"

namespace {

/// The context a page takes from the order screen it is shown on.
PaginaContexto contextoDe(HomePage *home)
{
    PaginaContexto c;
    KioskServices *services = home->services();
    // The context stays empty here, and its null `pedido` keeps `iniciar` from starting the page.
    if (!services)
        return c;
    c.pedido = home->pedido();
    c.tabs = home->tabController();
    c.database = services->database();
    c.mensajes = services->mensajes();
    // Held weakly, so a call after the screen is gone does nothing.
    QPointer<HomePage> h(home);
    c.abrirTerminar = [h](double, const QString &detalles) {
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

void PaginaOrden::setHome(HomePage *home)
{
    if (m_home == home)
        return;
    m_home = home;
    emit homeChanged();
    if (m_completa)
        componentComplete();
}

void PaginaOrden::setMostrada(bool mostrada)
{
    if (m_mostrada == mostrada)
        return;
    m_mostrada = mostrada;
    if (m_mostrada) {
        // Raised before the new visit's hook runs, so answers tied to the earlier number already
        // fail `enVisita`.
        ++m_visita;
        if (m_iniciada) {
            m_saliendo = false;
            m_esperando = false;
            alVolver();
        } else {
            iniciar();
        }
    }
    emit mostradaChanged();
}

void PaginaOrden::componentComplete()
{
    m_completa = true;
    // A started page keeps its first context, even if `home` changes later.
    if (m_iniciada || !m_home)
        return;
    m_contexto = contextoDe(m_home);
    iniciar();
}

void PaginaOrden::iniciar()
{
    if (m_iniciada || !m_contexto.pedido)
        return;
    if (!m_mostrada) {
        // Made ahead, hidden: ready for its first visit, which starts it.
        if (!m_preparada) {
            m_preparada = true;
            alPreparar();
        }
        return;
    }
    m_iniciada = true;
    alIniciar();
}

const OrderState &PaginaOrden::estado() const
{
    return m_contexto.pedido->estado();
}

void PaginaOrden::guardaProceso(const QString &detalles)
{
    if (m_contexto.database)
        Espejo::guardaProceso(*m_contexto.database, detalles, nullptr);
}

void PaginaOrden::animateTo(int tab)
{
    // Set before the move, so a tap arriving during it finds the page inactive.
    m_saliendo = true;
    if (m_contexto.tabs)
        m_contexto.tabs->animateTo(tab);
}

void PaginaOrden::abrirTerminar(double total, const QString &detalles)
{
    m_saliendo = true;
    if (m_contexto.abrirTerminar)
        m_contexto.abrirTerminar(total, detalles);
}
