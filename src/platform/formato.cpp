/*
 * Turns amounts, quantities, prices and times into the texts used on screens and in files. Money
 * and whole amounts share one rounding routine that works on a scaled integer's digits; prices
 * instead keep their shortest exact digits.
 */
#include "platform/formato.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

QString grouped(const QString &digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A comma goes where the digits left are a multiple of three: "1234567" gets one before
        // index 1 and one before index 4.
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits.at(i);
    }
    return out;
}

// Rounds half away from zero to `decimals` places and returns sign, integer digits and fraction.
QString fixed(double amount, int decimals, bool group)
{
    // Infinity and NaN have no digits to split.
    if (!std::isfinite(amount))
        return QString::number(amount);
    const double scale = std::pow(10.0, decimals);
    // With two decimals 1234.5 becomes 123450, later cut into "1234" and "50".
    const double rounded = std::round(std::fabs(amount) * scale);
    // An amount that rounds to zero loses its sign: -0.001 gives "0.00".
    const bool negative = amount < 0 && rounded != 0;
    // Padding guarantees a digit before the point: 0.05 becomes "5", then "005", then "0.05".
    const QString all = QString::number(rounded, 'f', 0).rightJustified(decimals + 1, QLatin1Char('0'));
    const QString integer = all.left(all.size() - decimals);
    QString out = negative ? QStringLiteral("-") : QString();
    out += group ? grouped(integer) : integer;
    if (decimals > 0)
        out += QLatin1Char('.') + all.right(decimals);
    return out;
}

} // namespace

namespace Formato {

QString moneda(double amount)
{
    return fixed(amount, 2, true);
}

QString miles(double amount)
{
    return fixed(amount, 0, true);
}

QString cantidad(qint64 quantity)
{
    return QString::number(quantity);
}

QString precio(double price)
{
    if (!std::isfinite(price))
        return QString::number(price);
    char buf[64];
    // Shortest round-trip digits, written in plain (not scientific) notation.
    auto res = std::to_chars(buf, buf + sizeof buf, price, std::chars_format::fixed);
    std::string text(buf, res.ptr);
    // Whole prices come out without a point: "85" becomes "85.0".
    if (text.find('.') == std::string::npos)
        text += ".0";
    return QString::fromStdString(text);
}

QString minuto(const QDateTime &when)
{
    return when.toLocalTime().toString(QStringLiteral("yyyyMMddHHmm"));
}

QString dia(const QDateTime &when)
{
    return when.toLocalTime().toString(QStringLiteral("yyyyMMdd"));
}

} // namespace Formato
