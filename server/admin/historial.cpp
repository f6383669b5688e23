#include "admin/historial.h"

#include "menu/ordercheck.h"

#include <algorithm>

namespace Historial {
namespace {

QString escape(const QString &text)
{
    return text.toHtmlEscaped();
}

QString dinero(qint64 centavos)
{
    return OrderCheck::dinero(centavos);
}

/// The price cell: the menu's price, and under it the kiosk's when the kiosk showed another.
QString precio(qint64 menu, qint64 kiosco)
{
    QString html = QStringLiteral("<td class=\"precio\">%1").arg(dinero(menu));
    if (kiosco != menu)
        html += QStringLiteral("<span class=\"kiosco\">kiosco %1</span>").arg(dinero(kiosco));
    return html + QStringLiteral("</td></tr>\n");
}


QString linea(const LineaCocina &l)
{
    QString html =
        QStringLiteral("<tr><td class=\"cant\">%1&times;</td><td><span class=\"nombre\">%2"
                       "</span>")
            .arg(l.cantidad)
            .arg(escape(l.nombre));
    if (!l.salsas.isEmpty())
        html += QStringLiteral("<div class=\"detalle salsas\">%1</div>").arg(escape(l.salsas));
    html += QStringLiteral("</td>") + precio(l.precio, l.precioKiosco);
    for (const auto &e : l.extras) {
        html += QStringLiteral("<tr class=\"extra\"><td class=\"cant\">+%1</td><td>%2")
                    .arg(e.cantidad)
                    .arg(escape(e.nombre));
        if (!e.salsas.isEmpty())
            html += QStringLiteral("<div class=\"salsas\">%1</div>").arg(escape(e.salsas));
        html += QStringLiteral("</td>") + precio(e.precio, e.precioKiosco);
    }
    return html;
}

/// Where the order is in the kitchen, with the time it got there.
QString estado(const PedidoCocina &p, const QDateTime &now)
{
    const auto cuando = [&now](const QDateTime &t) {
        return t.toString(t.date() == now.date() ? QStringLiteral("HH:mm")
                                                 : QStringLiteral("dd/MM HH:mm"));
    };
    if (p.estado == QLatin1String("entregado"))
        return p.entregado.isValid() ? QStringLiteral("entregado %1").arg(cuando(p.entregado))
                                     : QStringLiteral("entregado");
    if (p.estado == QLatin1String("listo"))
        return QStringLiteral("listo %1").arg(cuando(p.listo));
    return QStringLiteral("en preparaci&oacute;n");
}

QString ticket(const PedidoCocina &p, const QDateTime &now, const QHash<QString, QString> &nombres)
{
    const bool hoy = p.fecha.date() == now.date();
    const QString hora =
        p.fecha.toString(hoy ? QStringLiteral("HH:mm") : QStringLiteral("dd/MM HH:mm"));
    const bool nuevo = p.fecha.secsTo(now) < 120;
    const bool diferencia = p.total != p.totalKiosco ||
                            std::any_of(p.lineas.cbegin(), p.lineas.cend(), [](const auto &l) {
                                return l.precio != l.precioKiosco ||
                                       std::any_of(l.extras.cbegin(), l.extras.cend(),
                                                   [](const auto &e) {
                                                       return e.precio != e.precioKiosco;
                                                   });
                            });
    QString html = QStringLiteral("<section class=\"ticket%1%2\"><div class=\"cabecera\">"
                                  "<span class=\"numero\">Pedido %3</span><span class=\"hora\">%4"
                                  "</span></div><div class=\"terminal\">Terminal %5 &middot; %6</div>\n")
                       .arg(nuevo ? QStringLiteral(" nuevo") : QString(),
                            diferencia ? QStringLiteral(" diferencia") : QString())
                       .arg(p.numero)
                       .arg(hora, escape(nombres.value(p.cliente, p.cliente)), estado(p, now));
    if (diferencia)
        html += QStringLiteral("<div class=\"aviso\">&#9888; Precio distinto al del kiosco: cobrar "
                               "%1 (el kiosco mostr&oacute; %2)</div>\n")
                    .arg(dinero(p.total), dinero(p.totalKiosco));
    html += QStringLiteral("<table>\n");
    for (const auto &l : p.lineas)
        html += linea(l);
    html += QStringLiteral("</table><div class=\"total\"><span>Total</span><span>%1</span></div>"
                           "</section>\n")
                .arg(dinero(p.total));
    return html;
}

} // namespace

QString html(const QList<PedidoCocina> &pedidos, const QDateTime &now,
             const QHash<QString, QString> &nombres)
{
    QString html = QStringLiteral("<div class=\"historial\">\n");
    if (pedidos.isEmpty())
        html += QStringLiteral("<p class=\"vacio\">A&uacute;n no hay pedidos.</p>\n");
    // The page stays a size a browser draws at once, however large the orders are: the orders
    // whose lines were not read are only counted.
    qsizetype omitidos = 0;
    for (const auto &p : pedidos) {
        if (p.omitido)
            ++omitidos;
        else
            html += ticket(p, now, nombres);
    }
    if (omitidos > 0)
        html += QStringLiteral("<p class=\"mas\">%1 pedidos anteriores no caben en esta "
                               "p&aacute;gina.</p>\n")
                    .arg(omitidos);
    return html + QStringLiteral("</div>\n");
}

} // namespace Historial
