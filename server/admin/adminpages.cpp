/*
 * Builds the back office's HTML pages and the sales CSV as strings, working only from the values
 * passed in. The page functions assemble a body and hand it to pagina, which wraps it in the
 * shared frame and converts the whole to UTF-8. Names and messages are escaped as they enter the
 * markup, because pagina takes the body as finished HTML and inserts it unchanged. An empty token
 * in Marco drops the navigation, which is how the pages shown before login share the same frame.
 */
#include "admin/adminpages.h"

#include "menu/ordercheck.h"

namespace AdminPages {
namespace {

QString dinero(qint64 centavos)
{
    return OrderCheck::dinero(centavos);
}

QString fechaIso(QDate d)
{
    return d.toString(Qt::ISODate);
}

const char *const kDias[] = {"lun", "mar", "mié", "jue", "vie", "sáb", "dom"};

// The date must be valid: dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Wednesday gives
// 3, index 2 and "mié". An invalid date gives 0, which would index before the array.
QString fechaLarga(QDate d)
{
    return QStringLiteral("%1 %2").arg(QString::fromUtf8(kDias[d.dayOfWeek() - 1]),
                                       d.toString(QStringLiteral("dd/MM/yyyy")));
}

/// A CSV field: quoted when it holds a separator, a quote or a line break; a leading character
/// that a spreadsheet would take for a formula is neutralised with an apostrophe.
QString csv(QString campo)
{
    if (!campo.isEmpty() && QStringLiteral("=+-@\t\r").contains(campo.front()))
        campo.prepend(QLatin1Char('\''));
    // The apostrophe is in this test so that a field prefixed above also comes out quoted: =1+2
    // becomes "'=1+2". Inner quotes are doubled, so a"b becomes "a""b".
    if (campo.contains(QLatin1Char(',')) || campo.contains(QLatin1Char('"')) ||
        campo.contains(QLatin1Char('\n')) || campo.contains(QLatin1Char('\r')) ||
        campo.contains(QLatin1Char('\'')))
        return QLatin1Char('"') + campo.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
               QLatin1Char('"');
    return campo;
}

// Plain amount for the CSV, with no currency sign or thousands separator: 123456 gives 1234.56 and
// -5 gives -0.05.
QString pesos(qint64 centavos)
{
    const bool negativo = centavos < 0;
    // The sign is removed in unsigned arithmetic because negating the smallest qint64 would
    // overflow. It also keeps the sign for amounts under one peso, where the whole part is 0.
    const quint64 m = negativo ? 0 - quint64(centavos) : quint64(centavos);
    return QStringLiteral("%1%2.%3")
        .arg(negativo ? QStringLiteral("-") : QString())
        .arg(m / 100)
        .arg(m % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

// toHtmlEscaped leaves the single quote alone, so it is replaced here. This has to come second:
// done first, the ampersand of &#39; would itself be escaped.
QString esc(const QString &texto)
{
    return texto.toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&#39;"));
}

QString campoCsrf(const QByteArray &csrf)
{
    return QStringLiteral("<input type=\"hidden\" name=\"csrf\" value=\"%1\">")
        .arg(esc(QString::fromLatin1(csrf)));
}

// Escapes the text, so callers pass it raw; escaping it beforehand would show entities to the
// reader. The class goes in as it is and must be a fixed name. Errors get the role "alert", which
// screen readers announce at once, and other classes get "status".
QString mensaje(const QString &clase, const QString &texto)
{
    return QStringLiteral("<p class=\"%1\" role=\"%2\">%3</p>\n")
        .arg(clase, clase == QLatin1String("error") ? QStringLiteral("alert")
                                                    : QStringLiteral("status"),
             esc(texto));
}

QByteArray pagina(const Marco &marco, const QString &cuerpo)
{
    QString html = QStringLiteral(
                       "<!DOCTYPE html>\n<html lang=\"es\"><head><meta charset=\"utf-8\">"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                       "<title>%1 &middot; Administraci&oacute;n</title>"
                       "<link rel=\"stylesheet\" href=\"/admin/recursos/admin.css\"></head>\n"
                       "<body><header><h1>Administraci&oacute;n</h1>")
                       .arg(esc(marco.titulo));
    if (!marco.csrf.isEmpty()) {
        // Marks the entry whose section equals marco.seccion with aria-current. A section that
        // matches none of the entries simply leaves them all unmarked.
        const auto enlace = [&](const char *seccion, const char *href, const char *texto) {
            return QStringLiteral("<a href=\"%1\"%2>%3</a>")
                .arg(QLatin1String(href),
                     marco.seccion == QLatin1String(seccion)
                         ? QStringLiteral(" aria-current=\"page\"")
                         : QString(),
                     QString::fromUtf8(texto));
        };
        // Leaving is a POST form with the token, not a link, so following or preloading a URL
        // cannot end the session.
        html += QStringLiteral("<nav aria-label=\"Secciones\">%1%2%3%4</nav>"
                               "<form method=\"post\" action=\"/admin/salir\">%5"
                               "<button type=\"submit\">Salir</button></form>")
                    .arg(enlace("ventas", "/admin/ventas", "Ventas"),
                         enlace("pedidos", "/admin/pedidos", "Pedidos"),
                         enlace("menu", "/admin/menu", "Menú"),
                         enlace("cocina", "/admin/cocina", "Cocina"), campoCsrf(marco.csrf));
    }
    // The body is joined with + and not passed through arg, so a percent sign followed by a digit
    // in a dish name or message is not taken for a place marker.
    html += QStringLiteral("</header>\n<main>\n") + cuerpo + QStringLiteral("</main></body></html>\n");
    return html.toUtf8();
}

QByteArray sinClave()
{
    // Only the title is set; the empty token keeps out navigation that would be of no use before
    // login.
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

QByteArray entrada(const QString &texto)
{
    // The message box is added only when there is text, and mensaje does the escaping. The
    // parameter is not called mensaje, as in the header, because that name would hide the function
    // called here.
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

QByteArray ventas(const Marco &marco, QDate desde, QDate hasta, const Ventas *v,
                  const QString &error)
{
    QString html = QStringLiteral(
                       "<h2>Ventas</h2><form class=\"tarjeta fila\" method=\"get\" "
                       "action=\"/admin/ventas\"><div><label for=\"desde\">Desde</label>"
                       "<input id=\"desde\" name=\"desde\" type=\"date\" value=\"%1\" required></div>"
                       "<div><label for=\"hasta\">Hasta</label><input id=\"hasta\" name=\"hasta\" "
                       "type=\"date\" value=\"%2\" required></div>"
                       "<button type=\"submit\">Ver</button></form>\n")
                       .arg(fechaIso(desde), fechaIso(hasta));
    if (!error.isEmpty())
        html += mensaje(QStringLiteral("error"), error);
    // A null v means there are no results to show: the page ends after the form and any error,
    // with the chosen dates still filled in so they can be corrected.
    if (!v)
        return pagina(marco, html);
    // The link repeats the dates of this page, so the download covers the same range. The
    // separator is written &amp; because it stands inside an HTML attribute.
    html += QStringLiteral("<p class=\"fila\"><a class=\"boton secundario\" "
                           "href=\"/admin/ventas.csv?desde=%1&amp;hasta=%2\" download>"
                           "Descargar CSV</a></p>\n")
                .arg(fechaIso(desde), fechaIso(hasta));
    html += QStringLiteral("<section class=\"tarjeta\"><h3>Por d&iacute;a</h3><table>"
                           "<thead><tr><th>D&iacute;a</th><th class=\"num\">Pedidos</th>"
                           "<th class=\"num\">Importe</th></tr></thead><tbody>\n");
    for (const auto &d : v->dias)
        html += QStringLiteral("<tr><td>%1</td><td class=\"num\">%2</td><td class=\"num\">%3"
                               "</td></tr>\n")
                    .arg(esc(fechaLarga(d.dia)))
                    .arg(d.pedidos)
                    .arg(dinero(d.importe));
    // The totals come ready in Ventas and are not added up from the rows above.
    html += QStringLiteral("</tbody><tfoot><tr><td>Total</td><td class=\"num\">%1</td>"
                           "<td class=\"num\">%2</td></tr></tfoot></table></section>\n")
                .arg(v->pedidos)
                .arg(dinero(v->importe));
    html += QStringLiteral("<section class=\"tarjeta\"><h3>Por platillo</h3>");
    if (v->articulos.isEmpty())
        html += QStringLiteral("<p>No hay pedidos en estos d&iacute;as.</p>");
    else {
        html += QStringLiteral("<table><thead><tr><th>Platillo</th><th class=\"ocultable\">"
                               "C&oacute;digo</th><th class=\"num\">Cantidad</th>"
                               "<th class=\"num\">Importe</th></tr></thead><tbody>\n");
        // All the values go into a single arg call, which does not search inserted text again.
        // With chained calls, a dish named "Combo %4" would have part of its name replaced by the
        // quantity; this is also why the quantity is turned into a string first.
        for (const auto &a : v->articulos)
            html += QStringLiteral("<tr><td>%1%2</td><td class=\"ocultable\"><code>%3</code>"
                                   "</td><td class=\"num\">%4</td><td class=\"num\">%5</td></tr>\n")
                        .arg(esc(a.nombre),
                             a.extra ? QStringLiteral(" <small>(extra)</small>") : QString(),
                             esc(a.articulo), QString::number(a.cantidad), dinero(a.importe));
        html += QStringLiteral("</tbody></table>");
    }
    html += QStringLiteral("</section>\n");
    return pagina(marco, html);
}

// Two tables in one file, days and then dishes, with an empty line before each heading row. Dates
// are ISO here, without the weekday that the page shows.
QByteArray ventasCsv(QDate desde, QDate hasta, const Ventas &v)
{
    QString out = QStringLiteral("Ventas del %1 al %2\r\n\r\nDía,Pedidos,Importe\r\n")
                      .arg(fechaIso(desde), fechaIso(hasta));
    // Amounts skip csv on purpose: its apostrophe would turn a negative amount such as -0.05 into
    // text that a spreadsheet cannot add.
    for (const auto &d : v.dias)
        out += QStringLiteral("%1,%2,%3\r\n").arg(fechaIso(d.dia)).arg(d.pedidos).arg(pesos(d.importe));
    out += QStringLiteral("Total,%1,%2\r\n\r\nCódigo,Platillo,Tipo,Cantidad,Importe\r\n")
               .arg(v.pedidos)
               .arg(pesos(v.importe));
    // Codes and names go through csv and not esc, since HTML entities would appear literally in a
    // spreadsheet. One arg call again keeps percent signs in names intact.
    for (const auto &a : v.articulos)
        out += QStringLiteral("%1,%2,%3,%4,%5\r\n")
                   .arg(csv(a.articulo), csv(a.nombre),
                        a.extra ? QStringLiteral("extra") : QStringLiteral("platillo"),
                        QString::number(a.cantidad), pesos(a.importe));
    // The mark is joined as raw bytes after the conversion, so it must stay outside the string
    // that toUtf8 encodes.
    return "\xEF\xBB\xBF" + out.toUtf8();
}

} // namespace AdminPages
