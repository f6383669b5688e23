#pragma once

// Drives an order screen the way a customer and the tab pages do, from a short script.
#include "order/homepage.h"
#include "order/pedido.h"
#include "pages/platillopage.h"

#include <QStringList>
#include <QtTest>

namespace Pasos {

/// Runs the steps, separated by blanks:
///   f<i>        touch family card i (tab 1 comes into view)
///   d<clave>    choose the dish with that key; from any tab but 1 the customer first goes back
///               to the families and touches family 0
///   s<id>x<p>   choose sauce id with p portions (the order's own operation, as the sauce page)
///   e<id>x<n>   plus or minus on the offered extra id until its quantity is n (the order's own
///               operations, as the extras page); "@text" after it puts that sauce text on the
///               extra's record, as the extras page would have written it
///   t<tab>      move the tab controller (a button or a swipe)
///   a<i> q<i> x<i>   "Agregar", "Quitar", "Eliminar" on line i
inline void correr(HomePage &home, const QString &pasos)
{
    Pedido &pedido = *home.pedido();
    const OrderState &st = pedido.estado();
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
            const int porciones = partes.at(1).toInt();
            bool hallada = false;
            for (int i = 0; i < st.catalogo.salsasLista.size() && !hallada; ++i) {
                if (st.catalogo.salsasLista.at(i)->salsa == id)
                    hallada = pedido.eligeSalsa(i, porciones);
            }
            QVERIFY2(hallada, qPrintable(paso));
        } else if (op == QLatin1Char('e')) {
            const QString cuerpo = resto.section(QLatin1Char('@'), 0, 0);
            const qint64 id = cuerpo.section(QLatin1Char('x'), 0, 0).toLongLong();
            const qint64 n = cuerpo.section(QLatin1Char('x'), 1, 1).toLongLong();
            int fila = 0;
            while (fila < st.extrasArticulo.size() &&
                   st.extrasArticulo.at(fila)->platillo_extra != id)
                ++fila;
            QVERIFY2(fila < st.extrasArticulo.size(), qPrintable(paso));
            const extras &x = *st.extrasArticulo.at(fila);
            while (x.cantidad < n && pedido.sumaExtra(fila)) {
            }
            while (x.cantidad > n && pedido.restaExtra(fila)) {
            }
            QVERIFY2(x.cantidad == n, qPrintable(paso));
            if (paso.contains(QLatin1Char('@')))
                st.extrasArticulo.at(fila)->salsas_extra = paso.section(QLatin1Char('@'), 1);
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
