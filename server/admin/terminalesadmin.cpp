/*
 * Draws the list of terminals as one HTML form and stores the names posted from it. pagina()
 * numbers the terminals from 0 and writes a hidden `cliente-N` beside each `nombre-N`; nombra()
 * walks the same numbers and finds each terminal by its key, not by its place. It checks the whole
 * form before writing, then raises the `version_cocina` setting when a name changed. Its Resultado
 * has the shape that pagina() takes to show messages above the list.
 */
#include "admin/terminalesadmin.h"

#include "store/database.h"

#include <algorithm>

using AdminPages::esc;

namespace {

// Shortens a time of the same day as `ahora` to "hoy 14:05" and gives other days with their date.
// The quotes in the format keep the letters of "hoy" from being read as date fields.
QString momento(const QDateTime &t, const QDateTime &ahora)
{
    if (!t.isValid())
        return QStringLiteral("nunca");
    return t.toString(t.date() == ahora.date() ? QStringLiteral("'hoy' HH:mm")
                                               : QStringLiteral("dd/MM/yyyy HH:mm"));
}

// An empty name is valid and stands for no name. The length is in UTF-16 units, as in the input's
// maxlength.
bool nombreValido(const QString &nombre)
{
    return nombre.size() <= TerminalesAdmin::kMaxNombreTerminal &&
           std::none_of(nombre.cbegin(), nombre.cend(), [](QChar c) {
               // Format characters are invisible, such as zero-width joiners and marks of writing
               // direction, so a name with them could look like another.
               return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
           });
}

} // namespace

TerminalesAdmin::TerminalesAdmin(Database &db) : m_db(db) {}

QByteArray TerminalesAdmin::pagina(const AdminPages::Marco &marco, const Resultado &ultimo,
                                   const QDateTime &ahora)
{
    QString html = QStringLiteral("<h2>Terminales</h2>\n");
    if (!ultimo.aviso.isEmpty())
        html += AdminPages::mensaje(QStringLiteral("hecho"), ultimo.aviso);
    for (const QString &e : ultimo.errores)
        html += AdminPages::mensaje(QStringLiteral("error"), e);
    const QList<Terminal> terminales = m_db.terminales();
    // With no terminals there is no form at all, only the messages and a note.
    if (terminales.isEmpty())
        return AdminPages::pagina(
            marco, html + QStringLiteral("<p class=\"tarjeta\">A&uacute;n no ha hablado con el "
                                         "servidor ning&uacute;n kiosco.</p>\n"));
    html += QStringLiteral("<form method=\"post\" action=\"/admin/terminales\">%1"
                           "<ul class=\"terminales\">\n")
                .arg(AdminPages::campoCsrf(marco.csrf));
    for (qsizetype i = 0; i < terminales.size(); ++i) {
        const Terminal &t = terminales[i];
        // Changed at 12:00:00, an order still counts at 12:15:00 (900 seconds) and no longer at
        // 12:15:01.
        const bool componiendo = t.componiendo.isValid() &&
                                 t.componiendo.secsTo(ahora) <= kComponiendoSegundos;
        // The numbers must run without gaps, because nombra() stops at the first `cliente-N` it
        // does not find. The hidden field keeps a name with its terminal even if the list has
        // changed by the time the form is sent.
        html += QStringLiteral(
                    "<li class=\"tarjeta terminal%1\"><label for=\"nombre-%2\">Nombre de %3</label>"
                    "<input id=\"nombre-%2\" name=\"nombre-%2\" value=\"%4\" maxlength=\"%5\" "
                    "placeholder=\"(se muestra su direcci&oacute;n)\">"
                    "<input type=\"hidden\" name=\"cliente-%2\" value=\"%3\"><dl>"
                    "<dt>Direcci&oacute;n</dt><dd>%3</dd>"
                    "<dt>Visto por primera vez</dt><dd>%6</dd>"
                    "<dt>&Uacute;ltima petici&oacute;n</dt><dd>%7</dd>"
                    "<dt>&Uacute;ltimo pedido</dt><dd>%8</dd>"
                    "<dt>Pedido en curso</dt><dd>%9</dd></dl></li>\n")
                    .arg(componiendo ? QStringLiteral(" activo") : QString())
                    .arg(i)
                    .arg(esc(t.cliente), esc(t.nombre))
                    .arg(kMaxNombreTerminal)
                    .arg(momento(t.primera, ahora), momento(t.ultima, ahora),
                         momento(t.ultimoPedido, ahora),
                         componiendo ? QStringLiteral("s&iacute;, cambiado %1")
                                           .arg(momento(t.componiendo, ahora))
                                     : QStringLiteral("no"));
    }
    html += QStringLiteral("</ul><p><button type=\"submit\">Guardar los nombres</button></p>"
                           "</form>\n<p class=\"ayuda\">Las pantallas de la cocina muestran los "
                           "nombres en cuanto se guardan. Un nombre vac&iacute;o deja ver la "
                           "direcci&oacute;n.</p>\n");
    return AdminPages::pagina(marco, html);
}

TerminalesAdmin::Resultado TerminalesAdmin::nombra(const Formulario &form)
{
    // Only terminals the server knows can be named: the form cannot make up new keys.
    QHash<QString, QString> nombres;
    for (const Terminal &t : m_db.terminales())
        nombres.insert(t.cliente, t.nombre);
    Resultado r;
    QList<QPair<QString, QString>> cambios;
    for (int i = 0; form.tiene(QStringLiteral("cliente-%1").arg(i)); ++i) {
        const QString cliente = form.valor(QStringLiteral("cliente-%1").arg(i));
        // simplified() trims the ends and turns tabs and line breaks into single spaces, so those
        // are tidied rather than refused.
        const QString nombre = form.valor(QStringLiteral("nombre-%1").arg(i)).simplified();
        if (!nombres.contains(cliente))
            continue;
        if (!nombreValido(nombre)) {
            r.errores.append(QStringLiteral("El nombre de %1 puede tener hasta %2 letras, sin "
                                            "caracteres de control.")
                                 .arg(cliente)
                                 .arg(kMaxNombreTerminal));
            continue;
        }
        // Unchanged names are left out, so saving an untouched form writes nothing.
        if (nombre != nombres.value(cliente))
            cambios.append({cliente, nombre});
    }
    // One bad name stops the whole form: no name is written until all of them pass.
    if (!r.errores.isEmpty())
        return r;
    QString error;
    for (const auto &[cliente, nombre] : cambios)
        if (!m_db.nombraTerminal(cliente, nombre, error)) {
            r.errores.append(QStringLiteral("La base de datos no pudo guardar los nombres."));
            return r;
        }
    // A setting that holds no number reads as 0, so the first change stores 1.
    const qint64 version = m_db.ajuste(QStringLiteral("version_cocina")).toLongLong() + 1;
    if (!cambios.isEmpty() &&
        !m_db.guardaAjuste(QStringLiteral("version_cocina"), QString::number(version), error))
        r.errores.append(QStringLiteral("Las pantallas de la cocina no se enteraron del cambio."));
    r.hecho = r.errores.isEmpty();
    // When only the version could not be stored, the names already are: the count of saved names
    // then goes back together with the error, and `hecho` is false.
    r.aviso = cambios.isEmpty() ? QStringLiteral("Ningún nombre cambió.")
                                : QStringLiteral("%1 nombres guardados.").arg(cambios.size());
    return r;
}
