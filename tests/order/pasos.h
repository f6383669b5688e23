#pragma once

// Drives an order screen the way a customer does, from a short script, through the screen's own
// pages: the dish page, the sauce page with its portions dialog and the extras page with its
// pickers. The script names what the customer touches; what the pages make of it (portions
// offered, names, quantities, sauce texts) is theirs alone.
#include "backend/mensajesprovider.h"
#include "order/homepage.h"
#include "order/pedido.h"
#include "pages/extraspage.h"
#include "pages/paginaorden.h"
#include "pages/platillopage.h"
#include "pages/salsapage.h"
#include "services/kioskservices.h"

#include <QPointer>
#include <QStringList>
#include <QTest>

#include <memory>

namespace Pasos {

/// What the order screen gives a tab page; without services (an order screen without a server)
/// the pages' dialogs go to `dialogos`.
inline PaginaContexto contexto(HomePage &home, MensajesProvider &dialogos)
{
    PaginaContexto c;
    c.pedido = home.pedido();
    c.tabs = home.tabController();
    if (KioskServices *services = home.services()) {
        c.database = services->database();
        c.mensajes = services->mensajes();
    } else {
        c.mensajes = &dialogos;
    }
    QPointer<HomePage> h(&home);
    c.abrirTerminar = [h](double, const QString &detalles) {
        if (h)
            h->abrirTerminar(detalles);
    };
    return c;
}

/// Index of sauce `id` in salsasLista, -1 when there is none.
inline int indiceSalsa(const OrderState &st, qint64 id)
{
    for (int i = 0; i < st.catalogo.salsasLista.size(); ++i) {
        if (st.catalogo.salsasLista.at(i)->salsa == id)
            return i;
    }
    return -1;
}

/// Runs the steps, separated by blanks:
///   f<i>        touch family card i (tab 1 comes into view)
///   d<clave>    choose the dish with that key; from any tab but 1 the customer first goes back
///               to the families and touches family 0
///   s<id>x<p>   on the sauce page, touch the card of sauce id and, when the page asks, choose
///               "p salsas" in its portions dialog (p other than 1 fails when it does not ask)
///   e<id>x<n>   on the extras page, plus or minus on extra id until its quantity is n;
///               "@a,b,…" after it chooses sauce id a in the picker of unit 1, b in that of
///               unit 2, … (a "Salsa Extra")
///   t<tab>      move the tab controller (a button or a swipe)
///   a<i> q<i> x<i>   "Agregar", "Quitar", "Eliminar" on line i
/// Consecutive sauce steps share one sauce page, consecutive extras steps one extras page, as
/// while their tab stays in view; any other step closes them.
inline void correr(HomePage &home, const QString &pasos)
{
    const OrderState &st = home.pedido()->estado();
    MensajesProvider dialogos;
    const PaginaContexto ctx = contexto(home, dialogos);
    MensajesProvider &m = *ctx.mensajes;
    std::unique_ptr<SalsaPage> salsaPage;
    std::unique_ptr<ExtrasPage> extrasPage;
    for (const QString &paso : pasos.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QChar op = paso.at(0);
        const QString resto = paso.mid(1);
        if (op != QLatin1Char('s'))
            salsaPage.reset();
        if (op != QLatin1Char('e'))
            extrasPage.reset();
        if (op == QLatin1Char('f')) {
            home.seleccionarFamilia(resto.toInt());
        } else if (op == QLatin1Char('d')) {
            if (home.tabController()->index() != 1) {
                home.tabController()->animateTo(0);
                home.seleccionarFamilia(0);
            }
            const qint64 clave = resto.toLongLong();
            int i = 0;
            while (i < st.articulosFamilia.size() &&
                   st.articulosFamilia.at(i)->clave_articulo != clave)
                ++i;
            QVERIFY2(i < st.articulosFamilia.size(), qPrintable(paso));
            PlatilloPage pagina(&home);
            pagina.seleccionarPlatillo(i);
        } else if (op == QLatin1Char('s')) {
            if (!salsaPage) {
                salsaPage = std::make_unique<SalsaPage>(ctx);
                salsaPage->iniciar();
            }
            const int indice = indiceSalsa(st, resto.section(QLatin1Char('x'), 0, 0).toLongLong());
            const int porciones = resto.section(QLatin1Char('x'), 1, 1).toInt();
            QVERIFY2(indice >= 0, qPrintable(paso));
            const int antes = m.count();
            salsaPage->seleccionaSalsa(indice);
            if (m.count() > antes) {
                // The portions dialog: its choices read "1 salsa Chipotle", "2 salsas Chipotle"…
                const QStringList opciones = m.top()->choices;
                const QString buscada =
                    QString::number(porciones) +
                    (porciones == 1 ? QStringLiteral(" salsa ") : QStringLiteral(" salsas "));
                int opcion = 0;
                while (opcion < opciones.size() && !opciones.at(opcion).startsWith(buscada))
                    ++opcion;
                QVERIFY2(opcion < opciones.size(),
                         qPrintable(paso + QStringLiteral(": ") + opciones.join(QLatin1Char('|'))));
                m.press(m.data(m.index(m.count() - 1), MensajesProvider::IdRole).toInt(), opcion);
            } else {
                QVERIFY2(porciones == 1, qPrintable(paso + QStringLiteral(": no portions asked")));
            }
            QVERIFY2(st.catalogo.salsasLista.at(indice)->seleccionada, qPrintable(paso));
        } else if (op == QLatin1Char('e')) {
            if (!extrasPage) {
                extrasPage = std::make_unique<ExtrasPage>(ctx);
                extrasPage->iniciar();
            }
            const QString cuerpo = resto.section(QLatin1Char('@'), 0, 0);
            const qint64 id = cuerpo.section(QLatin1Char('x'), 0, 0).toLongLong();
            const qint64 n = cuerpo.section(QLatin1Char('x'), 1, 1).toLongLong();
            int fila = 0;
            while (fila < st.extrasArticulo.size() &&
                   st.extrasArticulo.at(fila)->platillo_extra != id)
                ++fila;
            QVERIFY2(fila < st.extrasArticulo.size(), qPrintable(paso));
            const extras &x = *st.extrasArticulo.at(fila);
            for (qint64 antes = -1; x.cantidad < n && x.cantidad != antes;) {
                antes = x.cantidad;
                extrasPage->agrega(fila);
            }
            for (qint64 antes = -1; x.cantidad > n && x.cantidad != antes;) {
                antes = x.cantidad;
                extrasPage->quita(fila);
            }
            QVERIFY2(x.cantidad == n, qPrintable(paso));
            const QStringList elegidas =
                resto.section(QLatin1Char('@'), 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
            for (int unidad = 0; unidad < elegidas.size(); ++unidad) {
                const int salsa = indiceSalsa(st, elegidas.at(unidad).toLongLong());
                QVERIFY2(salsa >= 0, qPrintable(paso));
                extrasPage->escogeSalsa(fila, unidad, salsa);
            }
        } else if (op == QLatin1Char('t')) {
            home.tabController()->animateTo(resto.toInt());
        } else if (op == QLatin1Char('a')) {
            home.agregar(resto.toInt());
        } else if (op == QLatin1Char('q')) {
            home.quitar(resto.toInt());
        } else if (op == QLatin1Char('x')) {
            home.eliminar(resto.toInt());
        } else {
            QFAIL(qPrintable(QStringLiteral("paso desconocido ") + paso));
        }
    }
}

} // namespace Pasos
