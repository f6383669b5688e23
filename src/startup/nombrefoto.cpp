/*
 * Joins a base and an extension into one file name, or refuses it at the first check that fails.
 * The checks run on the joined name, after the extension alone has been held to letters and
 * digits, and each refusal goes through rechazo().
 */
#include "startup/nombrefoto.h"

#include <QStringList>

namespace FotosCarpeta {

namespace {

bool dispositivo(const QString &nombre)
{
    // The part before the first "." decides: "CON" and "con.jpg" both name the console.
    const QString raiz = nombre.section(QLatin1Char('.'), 0, 0).toUpper();
    static const QStringList fijos = {QStringLiteral("CON"),    QStringLiteral("PRN"),
                                      QStringLiteral("AUX"),    QStringLiteral("NUL"),
                                      QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")};
    if (fijos.contains(raiz))
        return true;
    // Exactly four characters: "COM1" is reserved, while "COM10" and "COM0" are not.
    if (raiz.size() == 4 &&
        (raiz.startsWith(QLatin1String("COM")) || raiz.startsWith(QLatin1String("LPT")))) {
        // Windows also reserves the ports numbered with superscript digits (COM¹, LPT³).
        const QChar n = raiz.at(3);
        return (n >= QLatin1Char('1') && n <= QLatin1Char('9')) || n == QChar(0x00B9) ||
               n == QChar(0x00B2) || n == QChar(0x00B3);
    }
    return false;
}

bool letrasYDigitos(const QString &text)
{
    // ASCII ranges only, so an accented letter, a blank or a "." in the extension refuses it, as
    // does an empty one.
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9')))
            return false;
    }
    return !text.isEmpty();
}

std::optional<QString> rechazo(QString *motivo, const QString &text)
{
    // `motivo` is written only on refusal; after success it still holds whatever the caller had in
    // it.
    if (motivo)
        *motivo = text;
    return std::nullopt;
}

} // namespace

std::optional<QString> nombreArchivo(const std::optional<QString> &base,
                                     const std::optional<QString> &extension, QString *motivo)
{
    const QString limpio = base.value_or(QString()).trimmed();
    if (limpio.isEmpty())
        return rechazo(motivo, QStringLiteral("nombre vacío"));
    if (!extension || !letrasYDigitos(*extension))
        return rechazo(motivo, QStringLiteral("extensión no válida"));
    const QString nombre = limpio + QLatin1Char('.') + *extension;
    for (QChar c : nombre)
        if (c.category() == QChar::Other_Control || c == QLatin1Char('/') ||
            c == QLatin1Char('\\') || c == QLatin1Char(':'))
            return rechazo(motivo, QStringLiteral("carácter no permitido"));
    // Testing the joined name also catches a base that ends in a dot: "foto." with "jpg" becomes
    // "foto..jpg".
    if (nombre.contains(QLatin1String("..")))
        return rechazo(motivo, QStringLiteral("\"..\" no permitido"));
    // The joined name still has the base's own dots, so a base of "con.v2" is cut back to "CON"
    // and refused.
    if (dispositivo(nombre))
        return rechazo(motivo, QStringLiteral("nombre de dispositivo"));
    return nombre;
}

} // namespace FotosCarpeta
