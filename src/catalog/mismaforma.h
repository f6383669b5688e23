#pragma once

#include "catalog/catalogo.h"

/// Whether two records, or two lists, have the same JSON form (what `toJson` writes and the cache
/// keeps), found field by field without building it. The start-up compares a server's answer with
/// the list it already holds this way, and encodes and stores the answer only when it differs.
namespace Catalogo {

[[nodiscard]] bool mismaForma(const articulos &a, const articulos &b);
[[nodiscard]] bool mismaForma(const familias &a, const familias &b);
[[nodiscard]] bool mismaForma(const extras &a, const extras &b);
[[nodiscard]] bool mismaForma(const salsas &a, const salsas &b);
[[nodiscard]] bool mismaForma(const picores &a, const picores &b);

/// The same length and, position by position, records of the same JSON form.
template <class T> [[nodiscard]] bool mismaForma(const Lista<T> &a, const Lista<T> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.at(i) != b.at(i) && !mismaForma(*a.at(i), *b.at(i)))
            return false;
    }
    return true;
}

} // namespace Catalogo
