// The strict base64 of photo answers: a text is accepted exactly when a plain reference decoder
// accepts it (standard alphabet, groups of four, "=" padding only at the end, nothing else), and
// then both give the same bytes.
#include "startup/base64estricto.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

int value(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return c - u'A';
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 26;
    if (c >= u'0' && c <= u'9')
        return c - u'0' + 52;
    if (c == u'+')
        return 62;
    if (c == u'/')
        return 63;
    return -1;
}

std::optional<QByteArray> reference(const QString &text)
{
    const qsizetype n = text.size();
    if (n == 0 || n % 4 != 0)
        return std::nullopt;
    QByteArray out;
    for (qsizetype i = 0; i < n; i += 4) {
        const bool last = i + 4 == n;
        int v[4];
        int padding = 0;
        for (int k = 0; k < 4; ++k) {
            const char16_t c = text.at(i + k).unicode();
            if (c == u'=' && last && k >= 2) {
                v[k] = 0;
                ++padding;
                continue;
            }
            if (padding > 0) // a character after "="
                return std::nullopt;
            v[k] = value(c);
            if (v[k] < 0)
                return std::nullopt;
        }
        const unsigned bits =
            unsigned(v[0]) << 18 | unsigned(v[1]) << 12 | unsigned(v[2]) << 6 | unsigned(v[3]);
        out.append(char(bits >> 16));
        if (padding < 2)
            out.append(char((bits >> 8) & 0xFF));
        if (padding < 1)
            out.append(char(bits & 0xFF));
    }
    return out;
}

void check(const QString &text)
{
    const std::optional<QByteArray> expected = reference(text);
    const std::optional<QByteArray> got = Base64Estricto::decodifica(text);
    if (Base64Estricto::valido(text) != expected.has_value() || got != expected)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *bytes = reinterpret_cast<const char *>(data);
    check(QString::fromLatin1(bytes, static_cast<qsizetype>(size)));
    check(QString::fromUtf8(bytes, static_cast<qsizetype>(size)));
    return 0;
}
