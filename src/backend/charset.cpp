/*
 * Turns the bytes of an answer into text, using the charset named in its content type.
 * decodeAnswer chains the two steps: fromContentType picks an encoding, then decode applies it.
 * Bytes that break ASCII or UTF-8 throw FormatError instead of being replaced, while Latin-1
 * accepts any byte.
 */
#include "backend/charset.h"

#include "catalog/errors.h"

#include <QList>
#include <QStringDecoder>

#include <array>

namespace Charset {

namespace {
bool isOneOf(const QByteArray &name, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (name == n)
            return true;
    return false;
}

QByteArray charsetParameter(const QByteArray &contentType)
{
    // The first part is the media type, so the search starts at 1. For example, text/html;
    // Charset="UTF-8" gives utf-8. The first charset found wins.
    const QList<QByteArray> parts = contentType.split(';');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray part = parts.at(i).trimmed();
        const qsizetype eq = part.indexOf('=');
        if (eq < 0)
            continue;
        if (part.left(eq).trimmed().toLower() != "charset")
            continue;
        QByteArray value = part.mid(eq + 1).trimmed();
        // The size check stops a lone quote from counting as both the opening and the closing one.
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value.toLower();
    }
    return {};
}
} // namespace

Encoding fromContentType(const QByteArray &contentType)
{
    const QByteArray name = charsetParameter(contentType);
    if (isOneOf(name, {"utf-8", "unicode-1-1-utf-8", "unicode-2-0-utf-8", "csutf8"}))
        return Encoding::Utf8;
    if (isOneOf(name, {"us-ascii", "ascii", "ansi_x3.4-1968", "ansi_x3.4-1986", "iso_646.irv:1991",
                       "iso-ir-6", "iso646-us", "us", "ibm367", "cp367", "csascii"}))
        return Encoding::Ascii;
    // A missing or unlisted charset ends here too, so it never causes an error.
    return Encoding::Latin1;
}

QString decode(const QByteArray &bytes, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Latin1:
        return QString::fromLatin1(bytes);
    case Encoding::Ascii:
        // The cast matters where char is signed: byte 0xE9 would be negative and pass the test.
        // The reported position counts from 0.
        for (qsizetype i = 0; i < bytes.size(); ++i)
            if (static_cast<unsigned char>(bytes.at(i)) > 0x7F)
                throw FormatError(QStringLiteral("Error de formato: byte no ASCII en la posición %1")
                                      .arg(i));
        return QString::fromLatin1(bytes);
    case Encoding::Utf8: {
        // Stateless makes a sequence cut off at the end an error instead of holding it for a next
        // call.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // Converting to QString is what runs the decoder, so hasError() means something only after
        // this line.
        QString text = decoder.decode(bytes);
        if (decoder.hasError())
            throw FormatError(QStringLiteral("Error de formato: la respuesta no es UTF-8 válido"));
        return text;
    }
    }
    return {};
}

QString decodeAnswer(const QByteArray &bytes, const QByteArray &contentType)
{
    return decode(bytes, fromContentType(contentType));
}

} // namespace Charset
