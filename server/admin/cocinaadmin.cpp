/*
 * Builds the back office's kitchen page and applies the forms it posts. pagina reads the current
 * settings from the database and draws one section for each form, and the other methods check a
 * form's fields before anything is written and return a Resultado that pagina can show on the next
 * draw. Settings live as text in the database, so nothing is cached here between calls. A PIN
 * takes two steps: revisaPin judges the typed fields, and guardaPin stores a hash made elsewhere.
 * Changes to limits and terminal names also raise a version counter, last of all, once the new
 * values have been stored.
 */
#include "admin/cocinaadmin.h"

#include "admin/secreto.h"
#include "store/adminstore.h"
#include "store/database.h"

#include <QDateTime>
#include <QHostAddress>

using AdminPages::esc;

namespace {

// The keys are shared by pagina, which reads them, and limites, which writes them. If one is
// renamed, values saved under the old key are no longer found and the page falls back to its
// defaults.
const QString kAmbar = QStringLiteral("cocina_ambar_minutos");
const QString kRojo = QStringLiteral("cocina_rojo_minutos");

// Text that is not a whole number, zero and negative values all give porDefecto, so a damaged
// setting still yields a usable limit. With a default of 5, "7" gives 7, while "0" and "abc" give
// 5.
int minutos(Database &db, const QString &clave, int porDefecto)
{
    bool ok = false;
    const int n = db.ajuste(clave).toInt(&ok);
    return ok && n > 0 ? n : porDefecto;
}

// Shapes a refusal the way pagina expects it: hecho false, no aviso, and one entry in errores,
// which becomes one error box.
CocinaAdmin::Resultado fallaCocina(const QString &texto)
{
    return {false, {}, {texto}};
}

} // namespace

// Only a reference is kept, so the Database must outlive this object.
CocinaAdmin::CocinaAdmin(Database &db) : m_db(db) {}

// Adds one to the stored counter: "41" becomes "42", and text that is not a number counts as 0 and
// becomes "1". Call it after the settings themselves are saved; a screen that saw the new version
// first could reload the old values and then have no reason to look again.
bool CocinaAdmin::nuevaVersion(QString &error)
{
    const qint64 version = m_db.ajuste(QStringLiteral("version_cocina")).toLongLong() + 1;
    return m_db.guardaAjuste(QStringLiteral("version_cocina"), QString::number(version), error);
}

// Everything is read afresh from the database, so after a refused change the forms show what is
// stored, not what was typed. A Resultado with hecho false and no errors adds no box.
QByteArray CocinaAdmin::pagina(const AdminPages::Marco &marco, const Resultado &ultimo)
{
    QString html = QStringLiteral("<h2>Cocina</h2>\n");
    if (ultimo.hecho)
        html += AdminPages::mensaje(QStringLiteral("hecho"), ultimo.aviso);
    for (const QString &e : ultimo.errores)
        html += AdminPages::mensaje(QStringLiteral("error"), e);

    html += QStringLiteral(
        "<section class=\"tarjeta\"><h3>Pantallas</h3><p>La pantalla de la cocina está en "
        "<a href=\"/\">/</a> y el tablero de pedidos listos, para el mostrador, en "
        "<a href=\"/tablero\">/tablero</a>. Ábralas en el navegador de cada pantalla, con la "
        "dirección de este servidor.</p></section>\n");

    const Numeracion numeracion = m_db.numeracion();
    // Called with diaria and with its negation, so exactly one of the two radio buttons comes out
    // checked.
    const auto marcado = [](bool si) { return si ? QStringLiteral(" checked") : QString(); };
    html += QStringLiteral(
                "<section class=\"tarjeta\"><h3>Números de pedido</h3>"
                "<form method=\"post\" action=\"/admin/cocina/numeracion\">%1"
                "<fieldset><legend>Numeración</legend>"
                "<label class=\"marca\"><input type=\"radio\" name=\"modo\" value=\"diaria\"%2> Diaria: "
                "vuelve a empezar cada día, con números cortos que el cliente oye bien</label>"
                "<label class=\"marca\"><input type=\"radio\" name=\"modo\" value=\"continua\"%3> Continua: "
                "cada pedido sigue al anterior, sin volver a empezar</label></fieldset>"
                "<div class=\"fila\"><div><label for=\"inicio\">Cada día empieza en</label>"
                "<input id=\"inicio\" name=\"inicio\" type=\"number\" min=\"1\" max=\"%4\" "
                "value=\"%5\" class=\"corto\" required></div>"
                "<div><label for=\"hora\">El día empieza a las</label><input id=\"hora\" "
                "name=\"hora\" type=\"time\" value=\"%6\" class=\"corto\" required></div>"
                "<div><button type=\"submit\">Guardar</button></div></div></form>"
                "<p class=\"ayuda\">Un número nunca se repite en el mismo día: un cambio del "
                "inicio o de la hora vale desde el día siguiente, y los pedidos de hoy siguen "
                "contando desde el último.</p></section>\n")
                .arg(AdminPages::campoCsrf(marco.csrf), marcado(numeracion.diaria),
                     marcado(!numeracion.diaria))
                .arg(Numeracion::kMaxInicio)
                .arg(numeracion.inicio)
                .arg(numeracion.hora.toString(QStringLiteral("HH:mm")));

    // An empty hash is how "no PIN set" is represented. It selects both the explanatory text and
    // whether the failure count is shown at all, which is why guardaPin refuses to store an empty
    // one.
    const bool conPin = !AdminStore(m_db).hashPinCocina().isEmpty();
    // Wrong PINs since this one was set: many of them mean someone is guessing.
    const qint64 fallos = m_db.ajuste(QStringLiteral("pin_fallos")).toLongLong();
    // One setting holds two things separated by the first space: the ISO time of the last failure
    // and where it came from. Section 0 is parsed as the time and turned into local time; section
    // 1 onwards keeps the rest whole, even if it contains more spaces.
    const QString ultimoFallo = m_db.ajuste(QStringLiteral("pin_ultimo_fallo"));
    const QDateTime cuando =
        QDateTime::fromString(ultimoFallo.section(QLatin1Char(' '), 0, 0), Qt::ISODate).toLocalTime();
    // Three cases: without a PIN the line is left out, with a count of 0 it says there were no
    // failures, and otherwise it gives the count, time and origin. A count that cannot be read as
    // a number is taken as 0.
    const QString intentos =
        !conPin ? QString()
        : fallos == 0
            ? QStringLiteral("<p id=\"pin-fallos\">Ningún intento fallido con este PIN.</p>")
            : QStringLiteral("<p id=\"pin-fallos\">Intentos fallidos con este PIN: %1; el último, "
                             "el %2 desde %3.</p>")
                  .arg(QString::number(fallos), esc(cuando.toString(QStringLiteral("dd/MM/yyyy HH:mm"))),
                       esc(ultimoFallo.section(QLatin1Char(' '), 1)));
    html += QStringLiteral(
                "<section class=\"tarjeta\"><h3>PIN de la cocina</h3><p>%1</p>%3"
                "<form method=\"post\" action=\"/admin/cocina/pin\">%2<div class=\"fila\">"
                "<div><label for=\"pin\">PIN nuevo (de 6 a 8 cifras)</label><input id=\"pin\" "
                "name=\"pin\" type=\"password\" inputmode=\"numeric\" autocomplete=\"new-password\" "
                "maxlength=\"8\" class=\"corto\" required></div>"
                "<div><label for=\"pin2\">Repítalo</label><input id=\"pin2\" name=\"pin2\" "
                "type=\"password\" inputmode=\"numeric\" autocomplete=\"new-password\" "
                "maxlength=\"8\" class=\"corto\" required></div>"
                "<div><button type=\"submit\">Guardar el PIN</button></div></div></form>"
                "<p class=\"ayuda\">Al cambiarlo se cierran las sesiones abiertas de la cocina.</p>"
                "</section>\n")
                .arg(conPin ? QStringLiteral("Con el PIN, la pantalla de la cocina marca los "
                                             "pedidos como listos y entregados.")
                            : QStringLiteral("Aún no hay PIN: la pantalla de la cocina solo "
                                             "muestra los pedidos."),
                     AdminPages::campoCsrf(marco.csrf), intentos);

    // Both inputs share %2, the upper bound that limites enforces again, because a browser's min
    // and max do not bind a request made by other means. The 5 and 10 minute defaults apply
    // separately, each only when its own setting is unusable.
    html += QStringLiteral(
                "<section class=\"tarjeta\"><h3>Tiempos de espera</h3>"
                "<form method=\"post\" action=\"/admin/cocina/limites\">%1<div class=\"fila\">"
                "<div><label for=\"ambar\">Ámbar a los (minutos)</label><input id=\"ambar\" "
                "name=\"ambar\" type=\"number\" min=\"1\" max=\"%2\" value=\"%3\" class=\"corto\" "
                "required></div>"
                "<div><label for=\"rojo\">Rojo a los (minutos)</label><input id=\"rojo\" "
                "name=\"rojo\" type=\"number\" min=\"1\" max=\"%2\" value=\"%4\" class=\"corto\" "
                "required></div>"
                "<div><button type=\"submit\">Guardar</button></div></div></form></section>\n")
                .arg(AdminPages::campoCsrf(marco.csrf))
                .arg(kMaxMinutos)
                .arg(minutos(m_db, kAmbar, 5))
                .arg(minutos(m_db, kRojo, 10));

    // Rows come from the known addresses and names are looked up by address, so an unnamed
    // terminal gets an empty field, and a name whose address is not in the list gets no row.
    const QHash<QString, QString> nombres = m_db.nombresTerminales();
    const QStringList direcciones = m_db.terminalesConocidas();
    html += QStringLiteral("<section class=\"tarjeta\"><h3>Terminales</h3><p class=\"ayuda\">Un "
                           "nombre para cada dirección (\"Caja 1\", \"Kiosco entrada\"); sin "
                           "nombre, las pantallas muestran la dirección.</p>");
    if (direcciones.isEmpty())
        html += QStringLiteral("<p>Aún no ha pedido ningún terminal.</p>");
    else
        html += QStringLiteral("<table><thead><tr><th scope=\"col\">Dirección</th>"
                               "<th scope=\"col\">Nombre</th></tr></thead><tbody>");
    // Numbers the rows from 0 so that each name field has its own id; an address would be a less
    // convenient id, since it can contain dots or colons.
    int fila = 0;
    for (const QString &d : direcciones) {
        // Each row is a form of its own, with the address in a hidden field, so saving sends just
        // that terminal. The five values go into a single arg call, which fills the placeholders
        // in one pass: a name containing "%1" is shown as typed instead of being replaced by a
        // later value.
        html += QStringLiteral(
                    "<tr><td>%1</td><td><form method=\"post\" action=\"/admin/cocina/terminal\" "
                    "class=\"fila\">%2<input type=\"hidden\" name=\"direccion\" value=\"%1\">"
                    "<input id=\"terminal-%3\" name=\"nombre\" value=\"%4\" maxlength=\"%5\" "
                    "aria-label=\"Nombre de %1\"><button type=\"submit\">Guardar</button></form>"
                    "</td></tr>")
                    .arg(esc(d), AdminPages::campoCsrf(marco.csrf), QString::number(fila++),
                         esc(nombres.value(d)), QString::number(kMaxNombre));
    }
    // Must test the same condition as the opening of the table above, or the tags no longer pair
    // up.
    if (!direcciones.isEmpty())
        html += QStringLiteral("</tbody></table>");
    html += QStringLiteral("</section>\n");
    return AdminPages::pagina(marco, html);
}

// Touches no database, hence static. The PIN's own rules come first, so a badly formed PIN is
// reported as such even when the two fields also differ. The caller goes on to hash the PIN and
// call guardaPin only when the answer is empty.
QString CocinaAdmin::revisaPin(const Formulario &form)
{
    const QString pin = form.valor(QStringLiteral("pin"));
    const QString problema = Secreto::revisaPin(pin, Secreto::kMinimoPinNuevo);
    if (!problema.isEmpty())
        return problema;
    // Compared exactly as typed, without the trimming that the other forms apply to their fields.
    if (form.valor(QStringLiteral("pin2")) != pin)
        return QStringLiteral("Los dos PIN no coinciden: no se cambió nada.");
    return {};
}

// Takes the hash and not the PIN, so the rules of revisaPin can no longer be checked here. An
// empty hash is refused before the store is touched.
CocinaAdmin::Resultado CocinaAdmin::guardaPin(const QByteArray &hash)
{
    QString error;
    if (hash.isEmpty() || !AdminStore(m_db).guardaPinCocina(hash, error))
        return fallaCocina(QStringLiteral("No se pudo guardar el PIN."));
    return {true, QStringLiteral("PIN de la cocina cambiado; sus sesiones se cerraron."), {}};
}

CocinaAdmin::Resultado CocinaAdmin::limites(const Formulario &form)
{
    bool okAmbar = false;
    bool okRojo = false;
    // A missing field gives a null string, which fails to convert just as "5.5" or "abc" does, so
    // all of them end in the same message.
    const int ambar = form.valor(QStringLiteral("ambar")).trimmed().toInt(&okAmbar);
    const int rojo = form.valor(QStringLiteral("rojo")).trimmed().toInt(&okRojo);
    if (!okAmbar || !okRojo || ambar < 1 || rojo < 1 || ambar > kMaxMinutos || rojo > kMaxMinutos)
        return fallaCocina(
            QStringLiteral("Los tiempos son minutos enteros, de 1 a %1.").arg(kMaxMinutos));
    // Equal values are refused too, since amber would then have no time of its own: 5 and 5 fails,
    // 5 and 6 passes. With red capped at kMaxMinutos, 240, the highest amber that can be saved is
    // 239.
    if (rojo <= ambar)
        return fallaCocina(QStringLiteral("El rojo debe llegar después del ámbar."));
    QString error;
    // The || chain stops at the first failure, so the version is raised only when both limits were
    // written.
    if (!m_db.guardaAjuste(kAmbar, QString::number(ambar), error) ||
        !m_db.guardaAjuste(kRojo, QString::number(rojo), error) || !nuevaVersion(error))
        return fallaCocina(QStringLiteral("No se pudieron guardar los tiempos."));
    return {true, QStringLiteral("Tiempos guardados: ámbar a los %1 min, rojo a los %2 min.")
                      .arg(ambar)
                      .arg(rojo),
            {}};
}

// All three fields are checked in either mode, so choosing "continua" still needs a valid start
// number and hour. Unlike limites and terminal, this does not raise the kitchen's version.
CocinaAdmin::Resultado CocinaAdmin::numeracion(const Formulario &form)
{
    Numeracion n;
    const QString modo = form.valor(QStringLiteral("modo"));
    if (modo != QLatin1String("diaria") && modo != QLatin1String("continua"))
        return fallaCocina(QStringLiteral("Elija la numeración: diaria o continua."));
    n.diaria = modo == QLatin1String("diaria");
    bool ok = false;
    n.inicio = form.valor(QStringLiteral("inicio")).trimmed().toLongLong(&ok);
    if (!ok || n.inicio < 1 || n.inicio > Numeracion::kMaxInicio)
        return fallaCocina(QStringLiteral("El primer número del día va de 1 a %1.")
                               .arg(Numeracion::kMaxInicio));
    // A browser sends HH:MM, some with seconds.
    const QString hora = form.valor(QStringLiteral("hora")).trimmed();
    // Seconds are dropped by reading the first five characters: "04:00:30" becomes 04:00. The
    // length test then admits only the two full shapes, so "04:00:3", whose first five characters
    // are a valid time, is still refused.
    n.hora = QTime::fromString(hora.left(5), QStringLiteral("HH:mm"));
    if (!n.hora.isValid() || (hora.size() != 5 && hora.size() != 8))
        return fallaCocina(QStringLiteral("La hora va como 04:00."));
    QString error;
    if (!m_db.guardaNumeracion(n, error))
        return fallaCocina(QStringLiteral("No se pudo guardar la numeración."));
    return {true,
            n.diaria ? QStringLiteral("Numeración diaria: cada día desde el %1, a partir de las %2.")
                           .arg(n.inicio)
                           .arg(n.hora.toString(QStringLiteral("HH:mm")))
                     : QStringLiteral("Numeración continua."),
            {}};
}

// An empty nombre is a valid request: it takes the name away and the address is shown again, as
// the closing message says.
CocinaAdmin::Resultado CocinaAdmin::terminal(const Formulario &form)
{
    const QString direccion = form.valor(QStringLiteral("direccion")).trimmed();
    // Trims the ends and turns each inner run of whitespace into one space, so a tab or line break
    // pasted into a name is mended here and not refused by the control character test below.
    const QString nombre = form.valor(QStringLiteral("nombre")).simplified();
    // Two kinds of identifier are accepted: an IP address that QHostAddress can parse, or a
    // terminal id recognised by esIdTerminal. An empty field is neither.
    if (QHostAddress(direccion).isNull() && !esIdTerminal(direccion))
        return fallaCocina(QStringLiteral("Esa dirección no es de un terminal."));
    // The size counts UTF-16 units, so an emoji usually takes two or more of the 40.
    if (nombre.size() > kMaxNombre)
        return fallaCocina(
            QStringLiteral("El nombre puede tener hasta %1 caracteres.").arg(kMaxNombre));
    // Other_Format covers invisible characters such as zero-width joiners and marks that reverse
    // the writing direction, which could make two names look alike or garble the text around them.
    for (QChar c : nombre)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return fallaCocina(QStringLiteral("El nombre no puede llevar caracteres de control."));
    QString error;
    if (!m_db.nombraTerminal(direccion, nombre, error) || !nuevaVersion(error))
        return fallaCocina(QStringLiteral("No se pudo guardar el nombre."));
    return {true,
            nombre.isEmpty() ? QStringLiteral("%1 se muestra por su dirección.").arg(direccion)
                             : QStringLiteral("%1 se llama ahora «%2».").arg(direccion, nombre),
            {}};
}
