/*
 * Checks the whole text against strict base64 before Qt decodes it, so a malformed text yields
 * nothing instead of partial bytes.
 */
#include "startup/base64estricto.h"

namespace {
bool alfabeto(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') ||
           u == u'+' || u == u'/';
}
} // namespace

namespace Base64Estricto {

bool valido(const QString &text)
{
    const qsizetype n = text.size();
    // At least four characters remain after this test, which keeps the padding loop in range.
    if (n == 0 || n % 4 != 0)
        return false;
    // Up to two "=" and only at the very end.
    qsizetype relleno = 0;
    // "TQ==" counts two; in "T===" the third "=" is left over and fails the alphabet check.
    while (relleno < 2 && text.at(n - 1 - relleno) == QLatin1Char('='))
        ++relleno;
    for (qsizetype i = 0; i < n - relleno; ++i)
        if (!alfabeto(text.at(i)))
            return false;
    return true;
}

std::optional<QByteArray> decodifica(const QString &text)
{
    if (!valido(text))
        return std::nullopt;
    // Only ASCII gets this far, so the Latin-1 conversion loses nothing.
    const auto result = QByteArray::fromBase64Encoding(
        text.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return *result;
}

} // namespace Base64Estricto
