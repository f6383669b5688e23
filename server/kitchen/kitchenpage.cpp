/*
 * Turns a list of stored orders into one self-contained HTML page for a kitchen screen. render
 * writes the head, the clock and the grid, then hands each order not marked omitido to ticket,
 * which calls linea for each of its lines; linea ends its rows through precio. No state is kept
 * between calls, and the current time is passed in. Names, sauces and the terminal's text go
 * through escape, and each fragment is filled in by arg before it is appended, so a percent sign
 * in a dish name is not taken for a placeholder.
 */
#include "kitchen/kitchenpage.h"

#include "menu/ordercheck.h"

#include <algorithm>

namespace KitchenPage {
namespace {

// The class names must match those written by ticket, linea, precio and render. An order that is
// both nuevo and diferencia gets the orange border, because that rule has the same specificity as
// the green one and comes later. vacio and mas span every grid column, since they sit directly in
// main beside the tickets.
const char *const kStyle = R"css(
* { box-sizing: border-box; }
body { margin: 0; font-family: "Poppins", "DejaVu Sans", Arial, sans-serif; background: #f3ede4;
       color: #222; }
header { display: flex; justify-content: space-between; align-items: baseline; padding: 14px 24px;
         background: #c51414; color: #fff; }
header h1 { margin: 0; font-size: 26px; }
header .reloj { font-size: 18px; opacity: .9; }
main { display: grid; grid-template-columns: repeat(auto-fill, minmax(320px, 1fr)); gap: 16px;
       padding: 20px 24px; }
.ticket { background: #fff; border-radius: 10px; box-shadow: 0 2px 6px rgba(0,0,0,.15);
          padding: 14px 16px; border-top: 8px solid #9b0000; }
.ticket.nuevo { border-top-color: #2a9d8f; }
.cabecera { display: flex; justify-content: space-between; align-items: baseline; }
.numero { font-size: 30px; font-weight: 700; }
.hora { font-size: 16px; color: #555; }
.terminal { font-size: 12px; color: #888; margin-bottom: 6px; }
table { width: 100%; border-collapse: collapse; }
td { padding: 3px 0; vertical-align: top; font-size: 16px; }
td.cant { width: 2.6em; font-weight: 700; }
td.precio { text-align: right; white-space: nowrap; color: #555; }
.nombre { font-weight: 600; }
.detalle { font-size: 14px; color: #444; }
.salsas { color: #9b0000; }
tr.extra td { font-size: 14px; color: #444; }
tr.extra td.cant { font-weight: 400; padding-left: .6em; }
.total { display: flex; justify-content: space-between; border-top: 2px dashed #ccc;
         margin-top: 8px; padding-top: 8px; font-size: 20px; font-weight: 700; }
.vacio { grid-column: 1 / -1; text-align: center; color: #777; font-size: 22px; padding: 60px; }
.ticket.diferencia { border-top-color: #e07a00; }
.aviso { background: #fff1d6; color: #7a3e00; border: 2px solid #e07a00; border-radius: 6px;
         padding: 6px 8px; margin: 4px 0 8px; font-size: 15px; font-weight: 600; }
.kiosco { display: block; font-size: 12px; color: #b35900; font-weight: 700; }
.mas { grid-column: 1 / -1; text-align: center; color: #555; font-size: 16px; }
)css";

// Angle brackets, ampersands and double quotes become entities, so a name like Mar & Tierra shows
// as typed and cannot open an element.
QString escape(const QString &text)
{
    return text.toHtmlEscaped();
}

// Amounts stay whole centavos until this call, so the price comparisons in precio and ticket are
// exact integer tests.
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
    // Ends the row as well as the cell: the caller must have opened the row and closed its name
    // cell, and cannot add a cell afterwards.
    return html + QStringLiteral("</td></tr>\n");
}


// One row for the dish, then one for each extra. Every row has the same three cells, quantity,
// name and price, which keeps the prices in one column.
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
    // An extra's quantity and price are shown as stored, not multiplied by the dish's cantidad.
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

QString ticket(const PedidoCocina &p, const QDateTime &now)
{
    // Compares calendar days, not elapsed time: at 00:00:30 an order from 23:59:30 already shows
    // day and month, although it is only 60 seconds old and still nuevo.
    const bool hoy = p.fecha.date() == now.date();
    const QString hora =
        p.fecha.toString(hoy ? QStringLiteral("HH:mm") : QStringLiteral("dd/MM HH:mm"));
    // True at 119 seconds, false at 120. A fecha later than now gives a negative count and also
    // passes as new.
    const bool nuevo = p.fecha.secsTo(now) < 120;
    // Equal totals do not prove equal prices: one dish 500 centavos lower at the kiosk and another
    // 500 higher cancel out. So each line and each extra is compared as well.
    const bool diferencia = p.total != p.totalKiosco ||
                            std::any_of(p.lineas.cbegin(), p.lineas.cend(), [](const auto &l) {
                                return l.precio != l.precioKiosco ||
                                       std::any_of(l.extras.cbegin(), l.extras.cend(),
                                                   [](const auto &e) {
                                                       return e.precio != e.precioKiosco;
                                                   });
                            });
    // Each arg call fills the lowest markers left. hora and cliente go in last and together, so a
    // terminal name containing %1 is not filled by a later call.
    QString html = QStringLiteral("<section class=\"ticket%1%2\"><div class=\"cabecera\">"
                                  "<span class=\"numero\">Pedido %3</span><span class=\"hora\">%4"
                                  "</span></div><div class=\"terminal\">Terminal %5</div>\n")
                       .arg(nuevo ? QStringLiteral(" nuevo") : QString(),
                            diferencia ? QStringLiteral(" diferencia") : QString())
                       .arg(p.pedido)
                       .arg(hora, escape(p.cliente));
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

QByteArray render(const QList<PedidoCocina> &pedidos, const QDateTime &now)
{
    // The reload is a meta refresh, so the page needs no script.
    QString html =
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"es\"><head><meta charset=\"utf-8\">"
                       "<meta http-equiv=\"refresh\" content=\"%1\">"
                       "<meta name=\"viewport\" content=\"width=device-width\">"
                       "<title>Cocina &middot; Pedidos</title><style>%2</style></head>\n"
                       "<body><header><h1>Cocina &middot; Pedidos</h1>"
                       "<span class=\"reloj\">Actualizado %3</span></header>\n<main>\n")
            .arg(kRefreshSeconds)
            .arg(QString::fromLatin1(kStyle), now.toString(QStringLiteral("HH:mm:ss")));
    // Tests the list itself: when every order is omitido, the page shows the count below instead
    // of this message.
    if (pedidos.isEmpty())
        html += QStringLiteral("<p class=\"vacio\">A&uacute;n no hay pedidos.</p>\n");
    // The page stays a size a kitchen screen draws at once, however large the orders are: the
    // orders whose lines were not read are only counted.
    qsizetype omitidos = 0;
    for (const auto &p : pedidos) {
        if (p.omitido)
            ++omitidos;
        else
            html += ticket(p, now);
    }
    if (omitidos > 0)
        html += QStringLiteral("<p class=\"mas\">%1 pedidos anteriores no caben en esta "
                               "p&aacute;gina.</p>\n")
                    .arg(omitidos);
    html += QStringLiteral("</main></body></html>\n");
    // The encoding has to agree with the charset declared in the head.
    return html.toUtf8();
}

} // namespace KitchenPage
