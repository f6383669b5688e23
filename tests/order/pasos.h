#pragma once

// Drives an order screen the way a customer and the tab pages do, from a short script.
#include "order/homepage.h"
#include "pages/platillopage.h"

#include <QStringList>
#include <QtTest>

namespace Pasos {

/// Runs the steps, separated by blanks:
///   f<i>        touch family card i (tab 1 comes into view)
///   d<clave>    choose the dish with that key; from any tab but 1 the customer first goes back
///               to the families and touches family 0
///   s<id>x<p>   choose sauce id with p portions, as the sauce page does
///   e<id>x<n>   set the offered extra id to quantity n, as the extras page does; "@text" after it
///               sets its sauce text
///   t<tab>      move the tab controller (a button or a swipe)
///   a<i> q<i> x<i>   "Agregar", "Quitar", "Eliminar" on line i
inline void correr(HomePage &home, const QString &pasos)
{
    OrderState &st = *home.state();
    for (const QString &paso : pasos.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QChar op = paso.at(0);
        const QString resto = paso.mid(1);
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
            const QStringList partes = resto.split(QLatin1Char('x'));
            const qint64 id = partes.at(0).toLongLong();
            const qint64 porciones = partes.at(1).toLongLong();
            for (const auto &s : st.catalogo.salsasLista) {
                if (s->salsa != id)
                    continue;
                st.salsasActuales.append(
                    salsasEscogidas{id, porciones, st.articulosPedido.size(), *s->nombre_salsa});
                s->seleccionada = true;
                if (st.articuloActual.numero_salsas.value_or(0) > 1)
                    s->nombre_salsa = s->nombre_salsa->trimmed() + QStringLiteral("  x") +
                                      QString::number(porciones);
            }
            home.redraw();
        } else if (op == QLatin1Char('e')) {
            const QString cuerpo = resto.section(QLatin1Char('@'), 0, 0);
            const qint64 id = cuerpo.section(QLatin1Char('x'), 0, 0).toLongLong();
            const qint64 n = cuerpo.section(QLatin1Char('x'), 1, 1).toLongLong();
            bool hallado = false;
            for (const auto &x : st.extrasArticulo) {
                if (x->platillo_extra != id)
                    continue;
                x->cantidad = n;
                x->importe = static_cast<double>(n) * x->precio;
                if (paso.contains(QLatin1Char('@')))
                    x->salsas_extra = paso.section(QLatin1Char('@'), 1);
                hallado = true;
            }
            QVERIFY2(hallado, qPrintable(paso));
            home.redraw();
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
