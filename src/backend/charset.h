#pragma once

#include <QByteArray>
#include <QString>

/// Answer decoding: the bytes of an answer become text in the character set that the charset
/// parameter of its Content-Type names (UTF-8, ISO-8859-1 or US-ASCII under any registered name);
/// without one, or with a name not known, the text is read as ISO-8859-1.
namespace Charset {

enum class Encoding { Utf8, Latin1, Ascii };

/// The character set named by a Content-Type header text.
[[nodiscard]] Encoding fromContentType(const QByteArray &contentType);

/// The bytes as text; bytes that are not valid in the character set are a FormatError.
[[nodiscard]] QString decode(const QByteArray &bytes, Encoding encoding);

/// fromContentType and decode together.
[[nodiscard]] QString decodeAnswer(const QByteArray &bytes, const QByteArray &contentType);

} // namespace Charset
