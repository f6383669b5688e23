#pragma once

#include "catalog/catalogo.h"

#include <string_view>

/// A cached list's JSON text read straight into its records, without building the JSON value
/// first. The cache holds megabytes of these flat arrays of objects with a large menu, and
/// building the value (`JsonFields::decode`) and then converting it (`fromJsonArray`) took about
/// six times as long as reading the records from the text in one pass.
///
/// `leeListaJson` takes the same texts that `fromJsonArray(JsonFields::decode(text))` takes and
/// gives the same records; it refuses what that refuses: any text that is not JSON as the JSON
/// library reads it (a leading byte-order mark allowed, strict UTF-8 inside strings, no
/// comments, nothing after the value but blanks), that nests deeper than JsonLimits allows,
/// that is not an array of objects, or whose objects do not convert with `T::fromJson` (the last
/// of a repeated member counts, as in the JSON library's objects). The few numbers whose reading
/// it cannot vouch for (a real beyond the range of a double, or one that underflows) it leaves
/// to the reference path.
namespace Catalogo {

enum class LecturaJson {
    Leida,     ///< the list is in `lista`
    Rechazada, ///< the reference path throws for this text
    Dudosa,    ///< not settled here: the reference path decides
};

template <class T> struct ListaJson {
    LecturaJson lectura = LecturaJson::Dudosa;
    Lista<T> lista;
};

/// Defined for familias, articulos, extras, salsas and picores.
template <class T> [[nodiscard]] ListaJson<T> leeListaJson(std::string_view utf8);

/// The list of a JSON text: through `leeListaJson` when it settles the text, otherwise through
/// `fromJsonArray(JsonFields::decode(text), what)`, which throws the error the kiosk reports for
/// a text it refuses.
template <class T> [[nodiscard]] Lista<T> listaDeJson(std::string_view utf8, const char *what)
{
    ListaJson<T> leida = leeListaJson<T>(utf8);
    if (leida.lectura == LecturaJson::Leida)
        return std::move(leida.lista);
    return fromJsonArray<T>(JsonFields::decode(utf8), what);
}

} // namespace Catalogo
