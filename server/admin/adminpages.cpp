/*
 * Builds the HTML of the back office pages and the CSV of the sales report, returning both as
 * UTF-8 bytes. Each page function assembles a body string and hands it to pagina, which adds the
 * head, the navigation and the logout form. The figures arrive already computed; amounts stay
 * whole centavos until dinero formats them for a page or pesos for the CSV. Names, reasons and
 * messages are escaped where they are inserted, with esc for HTML and csv for the file, because
 * tabla and pagina take ready markup and escape no cells or body.
 */
#include "admin/adminpages.h"

#include "menu/ordercheck.h"

namespace AdminPages {
namespace {

// Used for the amounts on pages, where the result goes into table cells without esc. The CSV uses
// pesos instead.
QString dinero(qint64 centavos)
{
    return OrderCheck::dinero(centavos);
}

// Gives yyyy-MM-dd, the form that date inputs need in their value; the period links and the CSV
// use it too.
QString fechaIso(QDate d)
{
    return d.toString(Qt::ISODate);
}

// Starts on Monday to match QDate::dayOfWeek, which counts from 1 for Monday to 7 for Sunday. The
// accented names are UTF-8, hence fromUtf8 where they are read.
const char *const kDias[] = {"lun", "mar", "mié", "jue", "vie", "sáb", "dom"};

// The date must be valid: dayOfWeek is 0 for an invalid one, which would index before the start of
// kDias. A Wednesday gives 3, so kDias[2], "mié".
QString fechaLarga(QDate d)
{
    return QStringLiteral("%1 %2").arg(QString::fromUtf8(kDias[d.dayOfWeek() - 1]),
                                       d.toString(QStringLiteral("dd/MM/yyyy")));
}

/// A CSV field: quoted when it holds a separator, a quote or a line break; a leading character
/// that a spreadsheet would take for a formula is neutralised with an apostrophe.
QString csv(QString campo)
{
    // This has to come before the quoting test, which also looks for the apostrophe, so a
    // neutralised field always ends up quoted: =1+1 becomes '=1+1 and leaves as "'=1+1". The
    // emptiness test guards front(), which needs at least one character.
    if (!campo.isEmpty() && QStringLiteral("=+-@\t\r").contains(campo.front()))
        campo.prepend(QLatin1Char('\''));
    if (campo.contains(QLatin1Char(',')) || campo.contains(QLatin1Char('"')) ||
        campo.contains(QLatin1Char('\n')) || campo.contains(QLatin1Char('\r')) ||
        campo.contains(QLatin1Char('\'')))
        return QLatin1Char('"') + campo.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
               QLatin1Char('"');
    return campo;
}

// Plain decimal with a point and no thousands separator, so the result never needs quoting in a
// comma-separated row: 123456 gives 1234.56.
QString pesos(qint64 centavos)
{
    const bool negativo = centavos < 0;
    // Negating in unsigned arithmetic keeps even the smallest qint64 well defined, where -centavos
    // would overflow. The sign is written apart because -5 centavos has 0 whole pesos and would
    // lose it: m is 5 and the text is -0.05.
    const quint64 m = negativo ? 0 - quint64(centavos) : quint64(centavos);
    return QStringLiteral("%1%2.%3")
        .arg(negativo ? QStringLiteral("-") : QString())
        .arg(m / 100)
        .arg(m % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

QString esc(const QString &texto)
{
    // toHtmlEscaped leaves the apostrophe alone, so it is replaced here, and afterwards: done
    // first, the ampersand of &#39; would itself be escaped and the entity would show as text.
    return texto.toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&#39;"));
}

// The token travels as a hidden field, so a form that changes something needs this inside it to
// send the session's token along with its own fields.
QString campoCsrf(const QByteArray &csrf)
{
    return QStringLiteral("<input type=\"hidden\" name=\"csrf\" value=\"%1\">")
        .arg(esc(QString::fromLatin1(csrf)));
}

// Only texto is escaped; clase goes into the attribute as it is and must be a fixed word from the
// code. The class "error" gets the role alert, which screen readers announce at once, and other
// classes get status.
QString mensaje(const QString &clase, const QString &texto)
{
    return QStringLiteral("<p class=\"%1\" role=\"%2\">%3</p>\n")
        .arg(clase, clase == QLatin1String("error") ? QStringLiteral("alert")
                                                    : QStringLiteral("status"),
             esc(texto));
}

// cuerpo must be finished HTML. It is joined by concatenation and not through arg, so a percent
// sign followed by a digit in the content cannot be taken for a placeholder.
QByteArray pagina(const Marco &marco, const QString &cuerpo)
{
    QString html = QStringLiteral(
                       "<!DOCTYPE html>\n<html lang=\"es\"><head><meta charset=\"utf-8\">"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                       "<title>%1 &middot; Administraci&oacute;n</title>"
                       "<link rel=\"stylesheet\" href=\"/admin/recursos/admin.css\">%2</head>\n"
                       "<body><header><h1>Administraci&oacute;n</h1>")
                       .arg(esc(marco.titulo),
                            marco.seccion == QLatin1String("menu")
                                ? QStringLiteral("<script src=\"/admin/recursos/menu.js\" defer></script>")
                                : QString());
    // An empty token stands for a page without a session: sinClave and entrada pass none and so
    // get neither navigation nor logout form.
    if (!marco.csrf.isEmpty()) {
        // Marks the link of the current section with aria-current by comparing it with
        // marco.seccion, so the names given below must match those the callers put there.
        const auto enlace = [&](const char *seccion, const char *href, const char *texto) {
            return QStringLiteral("<a href=\"%1\"%2>%3</a>")
                .arg(QLatin1String(href),
                     marco.seccion == QLatin1String(seccion)
                         ? QStringLiteral(" aria-current=\"page\"")
                         : QString(),
                     QString::fromUtf8(texto));
        };
        // Arguments are matched by number, not by place in the text: %5 is the CSRF field inside
        // the form, while %6, the last argument, is the Terminales link inside the nav.
        html += QStringLiteral("<nav aria-label=\"Secciones\">%1%2%3%4%6</nav>"
                               "<form method=\"post\" action=\"/admin/salir\">%5"
                               "<button type=\"submit\">Salir</button></form>")
                    .arg(enlace("ventas", "/admin/ventas", "Ventas"),
                         enlace("pedidos", "/admin/pedidos", "Pedidos"),
                         enlace("menu", "/admin/menu", "Menú"),
                         enlace("cocina", "/admin/cocina", "Cocina"), campoCsrf(marco.csrf),
                         enlace("terminales", "/admin/terminales", "Terminales"));
    }
    html += QStringLiteral("</header>\n<main>\n") + cuerpo + QStringLiteral("</main></body></html>\n");
    return html.toUtf8();
}

QByteArray sinClave()
{
    return pagina({QStringLiteral("Sin contraseña"), {}, {}},
                  QStringLiteral(
                      "<section class=\"tarjeta entrada\"><h2>Sin contrase&ntilde;a</h2>"
                      "<p>La administraci&oacute;n a&uacute;n no tiene contrase&ntilde;a. En la "
                      "m&aacute;quina del servidor, p&oacute;ngale una (de al menos %1 "
                      "caracteres) con:</p>"
                      "<pre>kiosk-server admin password --data CARPETA_DE_DATOS</pre>"
                      "<p class=\"ayuda\">La orden pide la contrase&ntilde;a dos veces; "
                      "tambi&eacute;n la lee de la entrada est&aacute;ndar. Despu&eacute;s, "
                      "vuelva a cargar esta p&aacute;gina.</p></section>\n")
                      .arg(10));
}

// An empty texto shows the bare form; otherwise it appears above the form as an error, escaped by
// mensaje. The password is sent as the field clave.
QByteArray entrada(const QString &texto)
{
    return pagina(
        {QStringLiteral("Entrar"), {}, {}},
        QStringLiteral("<section class=\"tarjeta entrada\"><h2>Entrar</h2>%1"
                       "<form method=\"post\" action=\"/admin/entrar\">"
                       "<label for=\"clave\">Contrase&ntilde;a</label>"
                       "<input id=\"clave\" name=\"clave\" type=\"password\" required "
                       "autocomplete=\"current-password\" autofocus>"
                       "<p><button type=\"submit\">Entrar</button></p></form></section>\n")
            .arg(texto.isEmpty() ? QString() : mensaje(QStringLiteral("error"), texto)));
}

// Both ends of a period are inclusive. The week starts on Monday: on a Wednesday (3) it goes back
// 1 - 3 = -2 days, and on a Sunday (7) back 6. On a Monday "Esta semana" equals "Hoy", as does
// "Este mes" on the first of the month.
QList<Periodo> periodos(QDate hoy)
{
    return {{QStringLiteral("Hoy"), hoy, hoy},
            {QStringLiteral("Ayer"), hoy.addDays(-1), hoy.addDays(-1)},
            {QStringLiteral("Esta semana"), hoy.addDays(1 - hoy.dayOfWeek()), hoy},
            {QStringLiteral("Este mes"), QDate(hoy.year(), hoy.month(), 1), hoy}};
}

namespace {

// A negative value means there is no time to show and becomes a dash, written as an entity, so the
// result must not be escaped again. Minutes are not carried into hours: 125 seconds give 2:05 and
// 3725 give 62:05.
QString minutos(qint64 segundos)
{
    if (segundos < 0)
        return QStringLiteral("&ndash;");
    return QStringLiteral("%1:%2").arg(segundos / 60).arg(segundos % 60, 2, 10, QLatin1Char('0'));
}

// Decimal minutes, so a spreadsheet can calculate with them: 90 seconds give 1.5. QString::number
// always writes a point, which keeps the value in one CSV field; a missing time leaves the field
// empty.
QString minutosCsv(qint64 segundos)
{
    return segundos < 0 ? QString() : QString::number(double(segundos) / 60.0, 'f', 1);
}

// A terminal without an entry in nombres is shown by its identifier. The result is raw text that
// the caller still has to escape.
QString nombreTerminal(const QHash<QString, QString> &nombres, const QString &cliente)
{
    return nombres.value(cliente, cliente);
}

// titulo, columnas, filas and pie are all inserted as HTML, so callers escape the data in them
// first. Column 0 is the label and the others get the class num.
QString tabla(const QString &titulo, const QStringList &columnas, const QList<QStringList> &filas,
              const QStringList &pie = {})
{
    QString html = QStringLiteral("<section class=\"tarjeta\"><h3>%1</h3>").arg(titulo);
    // Without rows the notice replaces the whole table, and pie is dropped too even when the
    // caller gave one.
    if (filas.isEmpty())
        return html + QStringLiteral("<p>No hay pedidos en estos d&iacute;as.</p></section>\n");
    html += QStringLiteral("<table><thead><tr>");
    for (qsizetype i = 0; i < columnas.size(); ++i)
        html += QStringLiteral("<th%1>%2</th>").arg(i ? QStringLiteral(" class=\"num\"") : QString(),
                                                     columnas[i]);
    html += QStringLiteral("</tr></thead><tbody>\n");
    const auto fila = [](const QStringList &celdas) {
        QString tr = QStringLiteral("<tr>");
        for (qsizetype i = 0; i < celdas.size(); ++i)
            tr += QStringLiteral("<td%1>%2</td>").arg(i ? QStringLiteral(" class=\"num\"") : QString(),
                                                      celdas[i]);
        return tr + QStringLiteral("</tr>\n");
    };
    for (const QStringList &f : filas)
        html += fila(f);
    html += QStringLiteral("</tbody>");
    if (!pie.isEmpty())
        html += QStringLiteral("<tfoot>") + fila(pie) + QStringLiteral("</tfoot>");
    return html + QStringLiteral("</table></section>\n");
}

} // namespace

QByteArray ventas(const Marco &marco, QDate desde, QDate hasta, const Ventas *v,
                  const QString &error, const QHash<QString, QString> &nombres)
{
    QString html = QStringLiteral("<h2>Ventas</h2><nav class=\"fila periodos\" "
                                  "aria-label=\"Periodos\">");
    // Every period equal to the chosen dates is marked, so on a Monday that is the first of a
    // month three links are current when only that day is shown.
    for (const Periodo &p : periodos(QDate::currentDate()))
        html += QStringLiteral("<a class=\"boton secundario\" href=\"/admin/ventas?desde=%1&amp;"
                               "hasta=%2\"%3>%4</a>")
                    .arg(fechaIso(p.desde), fechaIso(p.hasta),
                         p.desde == desde && p.hasta == hasta ? QStringLiteral(" aria-current=\"true\"")
                                                              : QString(),
                         esc(p.nombre));
    html += QStringLiteral("</nav>");
    html += QStringLiteral(
                       "<form class=\"tarjeta fila\" method=\"get\" "
                       "action=\"/admin/ventas\"><div><label for=\"desde\">Desde</label>"
                       "<input id=\"desde\" name=\"desde\" type=\"date\" value=\"%1\" required></div>"
                       "<div><label for=\"hasta\">Hasta</label><input id=\"hasta\" name=\"hasta\" "
                       "type=\"date\" value=\"%2\" required></div>"
                       "<button type=\"submit\">Ver</button></form>\n")
                       .arg(fechaIso(desde), fechaIso(hasta));
    if (!error.isEmpty())
        html += mensaje(QStringLiteral("error"), error);
    // v is null when there are no figures to show; the page then ends after the period links, the
    // form and any error, so the dates can be corrected and sent again. Everything below may use v
    // freely.
    if (!v)
        return pagina(marco, html);
    html += QStringLiteral("<p class=\"fila\"><a class=\"boton secundario\" "
                           "href=\"/admin/ventas.csv?desde=%1&amp;hasta=%2\" download>"
                           "Descargar CSV</a></p>\n")
                .arg(fechaIso(desde), fechaIso(hasta));
    html += QStringLiteral("<section class=\"tarjeta\"><h3>Resumen</h3><table><tbody>"
                           "<tr><td>Pedidos</td><td class=\"num\">%1</td></tr>"
                           "<tr><td>Subtotal</td><td class=\"num\">%2</td></tr>"
                           "<tr><td>IVA</td><td class=\"num\">%3</td></tr></tbody>"
                           "<tfoot><tr><td>Total</td><td class=\"num\">%4</td></tr></tfoot>"
                           "</table>")
                .arg(v->pedidos)
                .arg(dinero(v->subtotal), dinero(v->iva), dinero(v->importe));
    html += QStringLiteral("<p class=\"ayuda\">El IVA de cada pedido sale de la tasa con que se "
                           "guard&oacute;.");
    // The rate is stored as a fraction and shown as a percentage: 0.16 gives 16. Six significant
    // digits hide the rounding noise of the multiplication.
    if (v->sinTasa > 0)
        html += QStringLiteral(" %1 pedidos anteriores a que se guardara la tasa se cuentan con la "
                               "tasa de ahora, %2 %.")
                    .arg(v->sinTasa)
                    .arg(QString::number(v->tasaVigente * 100.0, 'g', 6));
    html += QStringLiteral("</p></section>\n");

    QList<QStringList> dias;
    QList<QStringList> preparacion;
    for (const auto &d : v->dias) {
        dias.append({esc(fechaLarga(d.dia)), QString::number(d.pedidos), dinero(d.importe)});
        // A day without finished orders has no preparation time, so it appears in the daily sales
        // but not in the preparation table.
        if (d.listos > 0)
            preparacion.append({esc(fechaLarga(d.dia)), QString::number(d.listos),
                                minutos(d.mediaSegundos), minutos(d.p90Segundos)});
    }
    html += tabla(QStringLiteral("Por d&iacute;a"),
                  {QStringLiteral("D&iacute;a"), QStringLiteral("Pedidos"), QStringLiteral("Importe")},
                  dias, {QStringLiteral("Total"), QString::number(v->pedidos), dinero(v->importe)});
    html += tabla(QStringLiteral("Preparaci&oacute;n, de recibido a listo (min:s)"),
                  {QStringLiteral("D&iacute;a"), QStringLiteral("Listos"), QStringLiteral("Media"),
                   QStringLiteral("90 %")},
                  preparacion);
    html += QStringLiteral("<p class=\"ayuda\">El 90 % de los pedidos de cada d&iacute;a estuvo "
                           "listo en ese tiempo o antes.</p>\n");
    QList<QStringList> horas;
    // Hours without orders are left out here, while the CSV writes every hour it is given. The
    // hour is padded to two digits: 9 becomes 09:00.
    for (const auto &h : v->horas)
        if (h.pedidos > 0)
            horas.append({QStringLiteral("%1:00").arg(h.hora, 2, 10, QLatin1Char('0')),
                          QString::number(h.pedidos), dinero(h.importe)});
    html += tabla(QStringLiteral("Por hora"),
                  {QStringLiteral("Hora"), QStringLiteral("Pedidos"), QStringLiteral("Importe")}, horas);
    QList<QStringList> terminales;
    for (const auto &t : v->terminales)
        terminales.append({esc(nombreTerminal(nombres, t.cliente)), QString::number(t.pedidos),
                           dinero(t.importe)});
    html += tabla(QStringLiteral("Por terminal"),
                  {QStringLiteral("Terminal"), QStringLiteral("Pedidos"), QStringLiteral("Importe")},
                  terminales);
    QList<QStringList> articulos;
    // Name and code are escaped one by one before the tags are added; escaping the finished cell
    // would show the tags as text. The arg call applies only to the code fragment, so a percent
    // sign in the name is left alone.
    for (const auto &a : v->articulos)
        articulos.append({esc(a.nombre) + (a.extra ? QStringLiteral(" <small>(extra)</small>") : QString()) +
                              QStringLiteral(" <code class=\"ocultable\">%1</code>").arg(esc(a.articulo)),
                          QString::number(a.cantidad), dinero(a.importe)});
    html += tabla(QStringLiteral("Por platillo"),
                  {QStringLiteral("Platillo"), QStringLiteral("Cantidad"), QStringLiteral("Importe")},
                  articulos);
    // Left out altogether when nothing was cancelled, since tabla would otherwise print its notice
    // about there being no orders.
    if (!v->anulados.isEmpty()) {
        QList<QStringList> anulados;
        qint64 suma = 0;
        for (const auto &a : v->anulados) {
            // The first arg fills both %1, the link's number and the visible one. The link leads
            // to the orders page for that number.
            anulados.append({QStringLiteral("<a href=\"/admin/pedidos?numero=%1\">Pedido %1</a> "
                                            "&middot; %2 &middot; %3")
                                 .arg(a.pedido)
                                 .arg(a.fecha.toString(QStringLiteral("dd/MM HH:mm")),
                                      esc(a.motivo)),
                             dinero(a.importe)});
            // Added up only for this table's footer; it is neither added to nor taken from
            // v->importe.
            suma += a.importe;
        }
        html += tabla(QStringLiteral("Anulados (no cuentan en las ventas)"),
                      {QStringLiteral("Pedido y motivo"), QStringLiteral("Importe")}, anulados,
                      {QStringLiteral("%1 anulados").arg(v->anulados.size()), dinero(suma)});
    }
    return pagina(marco, html);
}

// Writes several tables one after another in a single file, with a blank line between them and
// CRLF line ends. Free text goes through csv; counts, dates and pesos amounts hold no commas and
// are written directly, so a negative amount keeps its minus sign without an apostrophe in front.
QByteArray ventasCsv(QDate desde, QDate hasta, const Ventas &v,
                     const QHash<QString, QString> &nombres)
{
    QString out = QStringLiteral("Ventas del %1 al %2\r\n\r\n").arg(fechaIso(desde), fechaIso(hasta));
    // Each arg call fills the lowest numbers still open, so the chained calls must follow the
    // column order. Here the rate stays a fraction, 0.16 and not 16 as on the page.
    out += QStringLiteral("Resumen,Pedidos,Subtotal,IVA,Total,Pedidos sin tasa guardada,Tasa vigente\r\n"
                          "Total,%1,%2,%3,%4,%5,%6\r\n\r\n")
               .arg(v.pedidos)
               .arg(pesos(v.subtotal), pesos(v.iva), pesos(v.importe))
               .arg(v.sinTasa)
               .arg(QString::number(v.tasaVigente, 'g', 6));
    out += QStringLiteral("Día,Pedidos,Importe\r\n");
    for (const auto &d : v.dias)
        out += QStringLiteral("%1,%2,%3\r\n").arg(fechaIso(d.dia)).arg(d.pedidos).arg(pesos(d.importe));
    out += QStringLiteral("Total,%1,%2\r\n\r\n").arg(v.pedidos).arg(pesos(v.importe));
    out += QStringLiteral("Día,Listos,Preparación media (min),Preparación 90 % (min)\r\n");
    // Unlike the page, this keeps days without finished orders, with 0 in the second column.
    for (const auto &d : v.dias)
        out += QStringLiteral("%1,%2,%3,%4\r\n")
                   .arg(fechaIso(d.dia))
                   .arg(d.listos)
                   .arg(minutosCsv(d.mediaSegundos), minutosCsv(d.p90Segundos));
    out += QStringLiteral("\r\nHora,Pedidos,Importe\r\n");
    for (const auto &h : v.horas)
        out += QStringLiteral("%1,%2,%3\r\n").arg(h.hora).arg(h.pedidos).arg(pesos(h.importe));
    out += QStringLiteral("\r\nTerminal,Nombre,Pedidos,Importe\r\n");
    for (const auto &t : v.terminales)
        out += QStringLiteral("%1,%2,%3,%4\r\n")
                   .arg(csv(t.cliente), csv(nombreTerminal(nombres, t.cliente)))
                   .arg(t.pedidos)
                   .arg(pesos(t.importe));
    out += QStringLiteral("\r\nCódigo,Platillo,Tipo,Cantidad,Importe\r\n");
    // All five values go in with one arg call, which replaces them in a single pass; a name that
    // holds something like %4 is therefore kept as written. The numbers are turned into strings
    // first to make that possible.
    for (const auto &a : v.articulos)
        out += QStringLiteral("%1,%2,%3,%4,%5\r\n")
                   .arg(csv(a.articulo), csv(a.nombre),
                        a.extra ? QStringLiteral("extra") : QStringLiteral("platillo"),
                        QString::number(a.cantidad), pesos(a.importe));
    // The heading is written even when no order was cancelled, so the file always has the same
    // sections.
    out += QStringLiteral("\r\nAnulado,Fecha,Terminal,Motivo,Importe\r\n");
    for (const auto &a : v.anulados)
        out += QStringLiteral("%1,%2,%3,%4,%5\r\n")
                   .arg(QString::number(a.pedido), a.fecha.toString(Qt::ISODate),
                        csv(nombreTerminal(nombres, a.cliente)), csv(a.motivo), pesos(a.importe));
    // The three bytes are the UTF-8 byte order mark, by which spreadsheet programs such as Excel
    // recognise the encoding; without it the accents in "Día" or "Código" may come out garbled. It
    // must be the very first thing in the file.
    return "\xEF\xBB\xBF" + out.toUtf8();
}

} // namespace AdminPages
