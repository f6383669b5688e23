#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

/// The strict base64 that photo answers must be in: the standard alphabet (letters, digits, "+",
/// "/") in groups of four characters, the last group padded with "=" where needed, and nothing
/// else (no blanks, no line breaks, no missing padding).
namespace Base64Estricto {

[[nodiscard]] bool valido(const QString &text);

/// The decoded bytes, or nothing when the text is empty or not strict base64.
[[nodiscard]] std::optional<QByteArray> decodifica(const QString &text);

} // namespace Base64Estricto
