/*
 * Renders the back office's order history as HTML fragments: a search form, page links and one
 * ticket per order. html walks the orders and hands each to ticket, which builds the heading and
 * warnings, lets linea write the table rows and adds the voiding form from anula where it applies.
 * Nothing is stored or queried here: orders, terminal names, the CSRF token and the current time
 * all come from the caller. Amounts are whole centavos until dinero formats them.
 */
#include "admin/historial.h"

#include "menu/ordercheck.h"

#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace Historial {
namespace {

// Converts <, >, & and the double quote but not the apostrophe, so attributes that hold escaped
// values must be written with double quotes.
QString escape(const QString &text)
{
    return text.toHtmlEscaped();
}

QString dinero(qint64 centavos)
{
    return OrderCheck::dinero(centavos);
}

/// The amount cell: the line's amount at the menu's prices, and under it the kiosk's when the
/// kiosk priced it otherwise (per unit, as the kiosk showed it).
QString importe(qint64 cantidad, qint64 menu, qint64 kiosco, qint64 extras = 0)
{
    // The amount is the quantity times the menu's price plus extras, while the kiosk's figure
    // stays per unit. With cantidad 2, menu 500, kiosco 450 and extras 100 the cell shows 1100
    // centavos, and under it the kiosk's 450 marked "c/u". The text ends by closing the row, so
    // the caller must have opened it and add nothing more to it.
    QString html = QStringLiteral("<td class=\"precio\">%1").arg(dinero(cantidad * menu + extras));
    if (kiosco != menu)
        html += QStringLiteral("<span class=\"kiosco\">kiosco %1%2</span>")
                    .arg(dinero(kiosco), cantidad > 1 ? QStringLiteral(" c/u") : QString());
    return html + QStringLiteral("</td></tr>\n");
}

/// "AGOTADO" or "RETIRADO" beside a line or an extra that was so when the order arrived.
QString marca(const QString &aviso)
{
    return aviso.isEmpty() ? QString()
                           : QStringLiteral(" <span class=\"marca\">%1</span>").arg(escape(aviso));
}

// Gives one row for the product and one for each extra.
QString linea(const LineaCocina &l)
{
    // As on the kitchen's ticket: the line's amount carries its extras.
    qint64 extras = 0;
    // An extra's cantidad is taken as its count for the whole line, so it is not multiplied by the
    // line's own. Two products at 3000 with an extra of cantidad 2 at 500 make 7000.
    for (const auto &e : l.extras)
        extras += e.cantidad * e.precio;
    QString html =
        QStringLiteral("<tr><td class=\"cant\">%1&times;</td><td><span class=\"nombre\">%2"
                       "</span>%3")
            .arg(l.cantidad)
            .arg(escape(l.nombre), marca(l.aviso));
    if (!l.salsas.isEmpty())
        html += QStringLiteral("<div class=\"detalle salsas\">%1</div>").arg(escape(l.salsas));
    html += QStringLiteral("</td>") + importe(l.cantidad, l.precio, l.precioKiosco, extras);
    // Each extra's row shows its own amount, which the product's row already includes. Adding up
    // the whole column would therefore count extras twice.
    for (const auto &e : l.extras) {
        html += QStringLiteral("<tr class=\"extra\"><td class=\"cant\">+%1</td><td>%2%3")
                    .arg(e.cantidad)
                    .arg(escape(e.nombre), marca(e.aviso));
        if (!e.salsas.isEmpty())
            html += QStringLiteral("<div class=\"salsas\">%1</div>").arg(escape(e.salsas));
        html += QStringLiteral("</td>") + importe(e.cantidad, e.precio, e.precioKiosco);
    }
    return html;
}

/// The form that voids an order: a reason from the short list, or typed.
QString anula(const PedidoCocina &p, const QByteArray &csrf)
{
    // The last choice, "Otro", has an empty value, so an empty motivo tells the receiver to look
    // at the typed field otro. The hidden field sends p.pedido and not the p.numero of the
    // ticket's heading, because daily numbering lets a numero come up again on another day. The
    // ids carry it too, as a page holds many of these forms.
    QString opciones;
    for (const QString &m : motivosAnulacion())
        opciones += QStringLiteral("<option>%1</option>").arg(escape(m));
    return QStringLiteral(
               "<details class=\"anular\"><summary>Anular</summary>"
               "<form method=\"post\" action=\"/admin/pedidos/anular\">"
               "<input type=\"hidden\" name=\"csrf\" value=\"%1\">"
               "<input type=\"hidden\" name=\"pedido\" value=\"%2\">"
               "<label for=\"motivo-%2\">Motivo</label><select id=\"motivo-%2\" name=\"motivo\">"
               "%3<option value=\"\">Otro (escr&iacute;balo)</option></select>"
               "<label for=\"otro-%2\">Otro motivo</label><input id=\"otro-%2\" name=\"otro\" "
               "maxlength=\"120\"><button type=\"submit\" class=\"peligro\">Anular el pedido %2"
               "</button></form></details>\n")
        .arg(escape(QString::fromLatin1(csrf)))
        .arg(p.pedido)
        .arg(opciones);
}

/// Where the order is in the kitchen, with the time it got there.
QString estado(const PedidoCocina &p, const QDateTime &now)
{
    // Leaves out the date when it is today's. Each date is taken in its own value's time zone, so
    // the times and now should be in the same one.
    const auto cuando = [&now](const QDateTime &t) {
        return t.toString(t.date() == now.date() ? QStringLiteral("HH:mm")
                                                 : QStringLiteral("dd/MM HH:mm"));
    };
    // A delivered order may lack its time, and then the bare word is shown. A state other than
    // "entregado" or "listo" falls through to being in preparation.
    if (p.estado == QLatin1String("entregado"))
        return p.entregado.isValid() ? QStringLiteral("entregado %1").arg(cuando(p.entregado))
                                     : QStringLiteral("entregado");
    if (p.estado == QLatin1String("listo"))
        return QStringLiteral("listo %1").arg(cuando(p.listo));
    return QStringLiteral("en preparaci&oacute;n");
}

QString ticket(const PedidoCocina &p, const QDateTime &now, const QHash<QString, QString> &nombres,
               const QByteArray &csrf)
{
    const bool hoy = p.fecha.date() == now.date();
    const QString hora =
        p.fecha.toString(hoy ? QStringLiteral("HH:mm") : QStringLiteral("dd/MM HH:mm"));
    // Highlights orders less than two minutes old: 119 seconds counts as new, 120 does not. Age is
    // measured against now, not the clock, so the whole page agrees on one moment.
    const bool nuevo = p.fecha.secsTo(now) < 120;
    // Comparing totals is not enough, because differences can cancel out: one product 50 dearer
    // and another 50 cheaper leave the same total. Unit prices of lines and extras are therefore
    // compared as well.
    const bool diferencia = p.total != p.totalKiosco ||
                            std::any_of(p.lineas.cbegin(), p.lineas.cend(), [](const auto &l) {
                                return l.precio != l.precioKiosco ||
                                       std::any_of(l.extras.cbegin(), l.extras.cend(),
                                                   [](const auto &e) {
                                                       return e.precio != e.precioKiosco;
                                                   });
                            });
    // The time of voiding doubles as the flag: a valid one means the order is void.
    const bool anulado = p.anulado.isValid();
    // Each arg call fills the lowest placeholders still left, so the order of the calls matters:
    // %1 and %2, then %3, then %4 to %6, and %7 last although it stands near the start. A terminal
    // without an entry in nombres is shown by its p.cliente value.
    QString html = QStringLiteral("<section class=\"ticket%1%2%7\" id=\"pedido-%3\">"
                                  "<div class=\"cabecera\">"
                                  "<span class=\"numero\">Pedido %3</span><span class=\"hora\">%4"
                                  "</span></div><div class=\"terminal\">Terminal %5 &middot; %6</div>\n")
                       .arg(nuevo ? QStringLiteral(" nuevo") : QString(),
                            diferencia ? QStringLiteral(" diferencia") : QString())
                       .arg(p.numero)
                       .arg(hora, escape(nombres.value(p.cliente, p.cliente)), estado(p, now))
                       .arg(anulado ? QStringLiteral(" anulado") : QString());
    // Voiding takes precedence over the price warning, since there is nothing left to collect. The
    // section still keeps its "diferencia" class.
    if (anulado)
        html += QStringLiteral("<div class=\"aviso\">Anulado %1: %2</div>\n")
                    .arg(p.anulado.toString(QStringLiteral("dd/MM HH:mm")), escape(p.motivo));
    else if (diferencia)
        html += QStringLiteral("<div class=\"aviso\">&#9888; Precio distinto al del kiosco: cobrar "
                               "%1 (el kiosco mostr&oacute; %2)</div>\n")
                    .arg(dinero(p.total), dinero(p.totalKiosco));
    html += QStringLiteral("<table>\n");
    for (const auto &l : p.lineas)
        html += linea(l);
    // Shows the order's own p.total and not a sum of the rows. The voiding form is left out for an
    // order already void, and for an empty token, which lets a caller ask for tickets that can
    // only be read.
    html += QStringLiteral("</table><div class=\"total\"><span>Total</span><span>%1</span></div>"
                           "%2</section>\n")
                .arg(dinero(p.total), anulado || csrf.isEmpty() ? QString() : anula(p, csrf));
    return html;
}

} // namespace

QString buscador(const BusquedaPedidos &b, qint64 total, const QString &numero,
                 const QString &dia)
{
    // Judged by the parsed search, while the fields are refilled with the text as typed. An entry
    // that could not be understood thus stays visible for correction without making the list look
    // filtered.
    const bool filtrada = b.numero || b.dia.isValid();
    return QStringLiteral(
               "<form class=\"tarjeta fila\" method=\"get\" action=\"/admin/pedidos\" "
               "role=\"search\"><div><label for=\"numero\">N&uacute;mero</label><input "
               "id=\"numero\" name=\"numero\" class=\"corto\" inputmode=\"numeric\" "
               "value=\"%1\"></div><div><label for=\"dia\">D&iacute;a</label><input id=\"dia\" "
               "name=\"dia\" type=\"date\" value=\"%2\"></div><button type=\"submit\">Buscar"
               "</button>%3<p class=\"ayuda\">%4</p></form>\n")
        .arg(escape(numero), escape(dia),
             filtrada ? QStringLiteral("<a class=\"boton secundario\" href=\"/admin/pedidos\">"
                                       "Todos</a>")
                      : QString(),
             QStringLiteral("%1 %2").arg(total).arg(total == 1 ? QStringLiteral("pedido")
                                                               : QStringLiteral("pedidos")));
}

QString paginas(const BusquedaPedidos &b, qint64 total, const QString &numero, const QString &dia)
{
    // Repeats the search text in each link, so moving between pages keeps the filter. The page
    // number in the address counts from 0, while the label shown to the user counts from 1.
    const auto enlace = [&](int pagina, const char *texto) {
        QUrlQuery q;
        if (!numero.isEmpty())
            q.addQueryItem(QStringLiteral("numero"), numero);
        if (!dia.isEmpty())
            q.addQueryItem(QStringLiteral("dia"), dia);
        q.addQueryItem(QStringLiteral("pagina"), QString::number(pagina));
        // The query is percent-encoded for the address and then escaped for HTML, which turns its
        // & into &amp;. Both values go in with one arg call, so an encoded "%2F" is not mistaken
        // for the placeholder %2. The link's text is already HTML and must not be escaped again.
        return QStringLiteral("<a class=\"boton secundario\" href=\"/admin/pedidos?%1\">%2</a>")
            .arg(escape(q.toString(QUrl::FullyEncoded)), QString::fromUtf8(texto));
    };
    QString html;
    if (b.pagina > 0)
        html += enlace(b.pagina - 1, "&larr; M&aacute;s recientes");
    // Widened to 64 bits before multiplying, so a very high page number does not overflow an int.
    // With 45 orders, 20 to a page, page 1 reaches 40 and gets a link onward; page 2 reaches 60
    // and does not.
    if (qint64(b.pagina + 1) * b.porPagina < total)
        html += enlace(b.pagina + 1, "Anteriores &rarr;");
    // Rounds up: 45 orders at 20 a page give (45 + 19) / 20 = 3. qMax keeps a page size of 0 from
    // dividing by zero.
    const qint64 paginas = (total + b.porPagina - 1) / qMax(1, b.porPagina);
    if (paginas > 1)
        html += QStringLiteral("<span>P&aacute;gina %1 de %2</span>").arg(b.pagina + 1).arg(paginas);
    return html.isEmpty() ? QString()
                          : QStringLiteral("<nav class=\"fila paginas\" aria-label=\"P&aacute;ginas\">"
                                           "%1</nav>\n").arg(html);
}

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// The entries are plain text, and anula escapes them when it writes the options.
const QStringList &motivosAnulacion()
{
    static const QStringList kMotivos = {
        QStringLiteral("No pagó"), QStringLiteral("Pedido repetido"),
        QStringLiteral("Error al pedir"), QStringLiteral("Prueba")};
    return kMotivos;
}

// Keeps the order of the list it is given. An empty csrf is passed on to each ticket and removes
// the voiding forms from the whole page.
QString html(const QList<PedidoCocina> &pedidos, const QDateTime &now,
             const QHash<QString, QString> &nombres, const QByteArray &csrf)
{
    QString html = QStringLiteral("<div class=\"historial\">\n");
    if (pedidos.isEmpty())
        html += QStringLiteral("<p class=\"vacio\">A&uacute;n no hay pedidos.</p>\n");
    // The page stays a size a browser draws at once, however large the orders are: the orders
    // whose lines were not read are only counted.
    qsizetype omitidos = 0;
    // Omitted orders must not reach ticket: without their lines they would appear as empty tables.
    // Of 50 orders with 12 omitted, 38 tickets are drawn and the closing note counts 12.
    for (const auto &p : pedidos) {
        if (p.omitido)
            ++omitidos;
        else
            html += ticket(p, now, nombres, csrf);
    }
    if (omitidos > 0)
        html += QStringLiteral("<p class=\"mas\">%1 pedidos anteriores no caben en esta "
                               "p&aacute;gina.</p>\n")
                    .arg(omitidos);
    return html + QStringLiteral("</div>\n");
}

} // namespace Historial
