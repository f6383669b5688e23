#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

using Json = nlohmann::ordered_json;

/// Member readers shared by the catalogue records: each reads one member of a decoded object.
namespace JsonFields {

/// A JSON string, or absent for a missing member or null; any other type is a TypeError.
[[nodiscard]] std::optional<QString> text(const Json &object, const char *member);

/// A JSON integer (written without fraction or exponent), or absent for a missing member or null;
/// a real (even 1.0), a string (even "1") or any other type is a TypeError.
[[nodiscard]] std::optional<qint64> integer(const Json &object, const char *member);

/// A real read through the member's text form: numbers and number texts (blanks around allowed) are
/// accepted; missing, null and any text that is not a number are a FormatError.
[[nodiscard]] double real(const Json &object, const char *member);

/// The real that a text holds, blanks around it skipped; a FormatError names `what` otherwise.
[[nodiscard]] double parseReal(const QString &text, const char *what);

/// The JSON value of a text from outside (a server's answer, a cached list); a FormatError when it
/// is not JSON or nests deeper than JsonLimits allows, which is checked before anything is built.
[[nodiscard]] Json decode(const QString &text);
/// The same for UTF-8 text.
[[nodiscard]] Json decode(std::string_view utf8);

/// The name of a value's JSON type, for error texts.
[[nodiscard]] QString typeName(const Json &value);

/// Writers: an absent value is written as null.
[[nodiscard]] Json toJson(const std::optional<QString> &value);
[[nodiscard]] Json toJson(const std::optional<qint64> &value);

/// `object` must be a JSON object; a TypeError names `what` otherwise.
void requireObject(const Json &object, const char *what);

} // namespace JsonFields
