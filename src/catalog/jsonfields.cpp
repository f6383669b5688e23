#include "catalog/jsonfields.h"

#include "catalog/errors.h"
#include "platform/jsonlimits.h"

#include <charconv>
#include <cmath>
#include <string>

namespace JsonFields {

Json decode(const QString &text)
{
    return decode(std::string_view(text.toStdString()));
}

Json decode(std::string_view utf8)
{
    // Checked before anything is built: the library builds a nested value recursively, so a
    // deeply nested answer would exhaust the stack.
    if (!JsonLimits::withinDepth(utf8))
        throw FormatError(
            QStringLiteral("Error de formato: la respuesta anida más de %1 niveles de JSON")
                .arg(JsonLimits::kMaxDepth));
    try {
        return Json::parse(utf8);
    } catch (const Json::exception &e) {
        throw FormatError(QStringLiteral("Error de formato: la respuesta no es JSON válido (%1)")
                              .arg(QString::fromUtf8(e.what())));
    }
}

QString typeName(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::null: return QStringLiteral("null");
    case Json::value_t::boolean: return QStringLiteral("booleano");
    // The library keeps signed and unsigned integers as separate types; both have one name in
    // error texts.
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return QStringLiteral("entero");
    case Json::value_t::number_float: return QStringLiteral("real");
    case Json::value_t::string: return QStringLiteral("texto");
    case Json::value_t::array: return QStringLiteral("arreglo");
    case Json::value_t::object: return QStringLiteral("objeto");
    default: return QStringLiteral("desconocido");
    }
}

namespace {
// Treats a missing member and a null one alike, as nullptr. The pointer refers into the object, so
// it must not outlive it. The object must already have passed requireObject, because find on
// another type simply finds nothing and the members would look absent.
const Json *member(const Json &object, const char *name)
{
    const auto it = object.find(name);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

// Being noreturn lets integer end with this call and no return value. The dump replaces invalid
// UTF-8, so that building the message does not itself throw.
[[noreturn]] void wrongType(const char *name, const char *expected, const Json &value)
{
    throw TypeError(QStringLiteral("Error de tipo: \"%1\" debe ser %2, llegó %3: %4")
                        .arg(QString::fromUtf8(name), QString::fromUtf8(expected), typeName(value),
                             QString::fromStdString(value.dump(-1, ' ', false,
                                                               Json::error_handler_t::replace))));
}
} // namespace

std::optional<QString> text(const Json &object, const char *name)
{
    const Json *v = member(object, name);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        wrongType(name, "texto", *v);
    return QString::fromStdString(v->get_ref<const std::string &>());
}

std::optional<qint64> integer(const Json &object, const char *name)
{
    const Json *v = member(object, name);
    if (!v)
        return std::nullopt;
    // is_number_integer is also true for unsigned values, hence the second test. The parser stores
    // -5 as signed and 5 as unsigned, so ordinary positive ids take the branch below.
    if (v->is_number_integer() && !v->is_number_unsigned())
        return v->get<qint64>();
    if (v->is_number_unsigned()) {
        const auto u = v->get<std::uint64_t>();
        // 9223372036854775807 still fits; 9223372036854775808 would turn negative in the cast, so
        // it goes on to wrongType.
        if (u <= static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
            return static_cast<qint64>(u);
    }
    wrongType(name, "entero", *v);
}

double parseReal(const QString &raw, const char *what)
{
    const std::string s = raw.trimmed().toStdString();
    double value = 0;
    const char *begin = s.data();
    const char *end = s.data() + s.size();
    // from_chars does not accept a leading plus, so "+5" is read from the 5 on.
    if (!s.empty() && *begin == '+')
        ++begin;
    // from_chars ignores the locale: the decimal sign is always a point. For "12,50" it stops at
    // the comma, and the res.ptr test below rejects the text instead of returning 12.
    const auto res = std::from_chars(begin, end, value, std::chars_format::general);
    // The isfinite test is needed because from_chars accepts "inf" and "nan"; a value out of
    // range, such as "1e999", is caught through res.ec.
    if (s.empty() || res.ec != std::errc() || res.ptr != end || !std::isfinite(value))
        throw FormatError(QStringLiteral("Error de formato: \"%1\" no es un número: %2")
                              .arg(QString::fromUtf8(what), raw));
    return value;
}

double real(const Json &object, const char *name)
{
    const auto it = object.find(name);
    // Checked here and not through an absent result, since a plain double has no way to say that
    // the value is missing.
    if (it == object.end() || it->is_null())
        throw FormatError(QStringLiteral("Error de formato: \"%1\" no es un número: null")
                              .arg(QString::fromUtf8(name)));
    if (it->is_number_float()) {
        const double d = it->get<double>();
        if (std::isfinite(d))
            return d;
    }
    // Integers beyond 2^53 may be rounded by the conversion to double.
    if (it->is_number_integer())
        return it->is_number_unsigned() ? static_cast<double>(it->get<std::uint64_t>())
                                        : static_cast<double>(it->get<qint64>());
    if (it->is_string())
        return parseReal(QString::fromStdString(it->get_ref<const std::string &>()), name);
    throw FormatError(QStringLiteral("Error de formato: \"%1\" no es un número: %2")
                          .arg(QString::fromUtf8(name), QString::fromStdString(it->dump())));
}

Json toJson(const std::optional<QString> &value)
{
    // Writing null keeps the member in the object, and text or integer reads it back as absent.
    return value ? Json(value->toStdString()) : Json(nullptr);
}

Json toJson(const std::optional<qint64> &value)
{
    return value ? Json(*value) : Json(nullptr);
}

void requireObject(const Json &object, const char *what)
{
    // Arrays, plain values and null are refused here, before member lookups could mistake them for
    // an object with nothing in it.
    if (!object.is_object())
        throw TypeError(QStringLiteral("Error de tipo: %1 debe ser un objeto, llegó %2")
                            .arg(QString::fromUtf8(what), typeName(object)));
}

} // namespace JsonFields
