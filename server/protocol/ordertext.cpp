/*
 * Reads the two order texts of the kiosks into line structs by cutting them in stages: lines at Ç,
 * fields at |, then extras at ; and - and sauces at the comma. No level needs escaping, because
 * article codes may not contain a separator and the other fields are digits with at most one
 * point. The small parsers at the top report failure by returning false, and the two entry points
 * turn the first failure into an English message with the line's number. Nothing is kept between
 * calls.
 */
#include "protocol/ordertext.h"

namespace OrderText {
namespace {

constexpr qint64 kMaxCantidad = 99999;
constexpr qint64 kMaxId = 999'999'999'999'999LL; // 15 digits

// ASCII digits only: QChar::isDigit would also accept digits of other scripts, for which
// subtracting '0' in parseId gives a wrong value.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

/// A decimal integer of 1 to 15 digits, no sign, no blanks.
bool parseId(QStringView text, qint64 &value)
{
    // The length is checked before any arithmetic, so v cannot overflow: 15 digits reach at most
    // 999,999,999,999,999, far below the limit of qint64. Leading zeros count towards the 15, and
    // "0" is a valid id.
    if (text.isEmpty() || text.size() > 15)
        return false;
    qint64 v = 0;
    for (QChar c : text) {
        if (!isDigit(c))
            return false;
        v = v * 10 + (c.unicode() - '0');
    }
    if (v > kMaxId)
        return false;
    value = v;
    return true;
}

// The range is tested after parseId has stored the number, so "0" returns false yet leaves 0 in
// value; callers must go by the result.
bool parseCantidad(QStringView text, qint64 &value)
{
    return parseId(text, value) && value >= 1 && value <= kMaxCantidad;
}

/// A price as the kiosk writes it: digits, a point, digits ("85.0", "45.5").
bool parsePrecio(QStringView text, double &value)
{
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    // A point must be present with at least one digit on both sides, so "85", ".5" and "5." are
    // all refused.
    if (point <= 0 || point == text.size() - 1 || text.size() > 32)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (i != point && !isDigit(text[i]))
            return false;
    bool ok = false;
    value = text.toDouble(&ok);
    return ok && value <= 1e9;
}

bool isSeparator(QChar c)
{
    return c == kLineEnd || c == QLatin1Char('|') || c == QLatin1Char(',') ||
           c == QLatin1Char(';') || c == QLatin1Char('-');
}

bool parseCodigo(QStringView text, QString &value)
{
    if (!codigoValido(text))
        return false;
    value = text.toString();
    return true;
}

/// Splits `text` into the pieces that each end with `terminator`; false when the last piece lacks
/// it.
bool splitTerminated(QStringView text, QChar terminator, QList<QStringView> &pieces)
{
    // The pieces are views into text, without their terminator, and stay usable only while its
    // characters live. With a comma, "3,5," gives "3" and "5", "3,5" fails for lack of the last
    // comma, and "," gives one empty piece, which parseId then refuses.
    pieces.clear();
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype end = text.indexOf(terminator, start);
        if (end < 0)
            return false;
        pieces.append(text.mid(start, end - start));
        start = end + 1;
    }
    return true;
}

// Takes the index counted from 0 and reports it counted from 1.
QString lineError(qsizetype index, const char *what)
{
    return QStringLiteral("line %1: %2").arg(index + 1).arg(QLatin1String(what));
}

// The last dash is required even without sauces: "QUESO-1-10.0-" splits into four fields, the
// fourth empty, while "QUESO-1-10.0" has three and is refused.
bool parseExtraFinal(QStringView text, ExtraFinal &extra)
{
    const QList<QStringView> f = text.split(QLatin1Char('-'));
    return f.size() == 4 && parseCodigo(f[0], extra.articulo) &&
           parseCantidad(f[1], extra.cantidad) && parsePrecio(f[2], extra.precio) &&
           parseSalsas(f[3], extra.salsas);
}

bool parseExtraProceso(QStringView text, ExtraProceso &extra)
{
    const QList<QStringView> f = text.split(QLatin1Char('-'));
    return f.size() == 3 && parseId(f[0], extra.platillo_extra) &&
           parseCantidad(f[1], extra.cantidad) && parseSalsas(f[2], extra.salsas);
}

// Shared by both forms; parse is the reader for one extra. Results are appended, so the caller
// passes the empty list of a new line.
template <typename Extra, typename Parse>
bool parseExtras(QStringView field, QList<Extra> &extras, Parse parse)
{
    QList<QStringView> pieces;
    if (!splitTerminated(field, QLatin1Char(';'), pieces))
        return false;
    for (QStringView piece : pieces) {
        Extra extra;
        if (!parse(piece, extra))
            return false;
        extras.append(extra);
    }
    return true;
}

} // namespace

bool codigoValido(QStringView text)
{
    // Comparing sizes after trimming finds blanks at either end, while blanks inside a code are
    // allowed.
    if (text.isEmpty() || text.size() > kMaxCodigo || text.trimmed().size() != text.size())
        return false;
    for (QChar c : text) {
        const auto category = c.category();
        if (isSeparator(c) || category == QChar::Other_Control ||
            category == QChar::Other_Format || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph)
            return false;
    }
    return true;
}

// Appends without clearing, so a failure part way leaves the earlier ids behind: "3,x," returns
// false with 3 already in salsas. Repeated ids are kept, since they stand for separate portions.
bool parseSalsas(QStringView field, QList<qint64> &salsas)
{
    QList<QStringView> pieces;
    if (!splitTerminated(field, QLatin1Char(','), pieces))
        return false;
    for (QStringView piece : pieces) {
        qint64 id = 0;
        if (!parseId(piece, id))
            return false;
        salsas.append(id);
    }
    return true;
}

// An extra's amount is not multiplied by its line's quantity: one article at 85.0 with two extras
// at 10.5 comes to 106.0.
double importe(const QList<LineaFinal> &lineas)
{
    double total = 0.0;
    for (const LineaFinal &l : lineas) {
        total += double(l.cantidad) * l.precio;
        for (const ExtraFinal &e : l.extras)
            total += double(e.cantidad) * e.precio;
    }
    return total;
}

bool parseFinal(QStringView text, QList<LineaFinal> &lineas, QString &error)
{
    lineas.clear();
    QList<QStringView> lines;
    if (!splitTerminated(text, kLineEnd, lines)) {
        error = QStringLiteral("the last line does not end with \u00C7");
        return false;
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Splitting keeps empty fields, so "TACO|2|85.0|3,3,|" still has five, the last one being
        // a line without extras.
        const QList<QStringView> f = lines[i].split(QLatin1Char('|'));
        if (f.size() != 5) {
            error = lineError(i, "expected 5 fields separated by |");
            return false;
        }
        LineaFinal linea;
        // The checks run in field order and stop at the first failure, which sets the message. A
        // good line leaves through continue, so the return below the chain is reached by failures
        // alone.
        if (!parseCodigo(f[0], linea.articulo))
            error = lineError(i, "bad article code");
        else if (!parseCantidad(f[1], linea.cantidad))
            error = lineError(i, "bad quantity");
        else if (!parsePrecio(f[2], linea.precio))
            error = lineError(i, "bad price");
        else if (!parseSalsas(f[3], linea.salsas))
            error = lineError(i, "bad sauces field");
        else if (!parseExtras(f[4], linea.extras, parseExtraFinal))
            error = lineError(i, "bad extras field");
        else {
            lineas.append(linea);
            continue;
        }
        return false;
    }
    return true;
}

// Works like parseFinal, but articles and extras are numeric ids and there is no price, hence four
// fields instead of five.
bool parseProceso(QStringView text, QList<LineaProceso> &lineas, QString &error)
{
    lineas.clear();
    QList<QStringView> lines;
    if (!splitTerminated(text, kLineEnd, lines)) {
        error = QStringLiteral("the last line does not end with \u00C7");
        return false;
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QList<QStringView> f = lines[i].split(QLatin1Char('|'));
        if (f.size() != 4) {
            error = lineError(i, "expected 4 fields separated by |");
            return false;
        }
        LineaProceso linea;
        if (!parseId(f[0], linea.clave_articulo))
            error = lineError(i, "bad article key");
        else if (!parseCantidad(f[1], linea.cantidad))
            error = lineError(i, "bad quantity");
        else if (!parseSalsas(f[2], linea.salsas))
            error = lineError(i, "bad sauces field");
        else if (!parseExtras(f[3], linea.extras, parseExtraProceso))
            error = lineError(i, "bad extras field");
        else {
            lineas.append(linea);
            continue;
        }
        return false;
    }
    return true;
}

} // namespace OrderText
