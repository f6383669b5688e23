/*
 * Turns a JSON array into a list of shared records and a list back into compact text, through the
 * record type's own fromJson and toJson.
 */
#pragma once

#include "catalog/errors.h"

namespace Catalogo {

template <class T>
Lista<T> fromJsonArray(const Json &array, const char *what)
{
    if (!array.is_array())
        throw TypeError(QStringLiteral("Error de tipo: \"%1\" debe ser un arreglo, llegó %2")
                            .arg(QString::fromUtf8(what), JsonFields::typeName(array)));
    Lista<T> list;
    list.reserve(static_cast<qsizetype>(array.size()));
    // A throw from T::fromJson leaves the function, so the partly filled list is discarded.
    for (const Json &element : array)
        list.append(std::make_shared<T>(T::fromJson(element)));
    return list;
}

template <class T>
std::string toJsonText(const Lista<T> &list)
{
    Json array = Json::array();
    for (const auto &record : list)
        array.push_back(record->toJson());
    // With replace, invalid UTF-8 becomes U+FFFD; the default handler would throw.
    return array.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace Catalogo
