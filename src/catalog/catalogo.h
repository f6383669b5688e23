#pragma once

#include "catalog/articulos.h"
#include "catalog/comentarios.h"
#include "catalog/extras.h"
#include "catalog/familias.h"
#include "catalog/imagenes.h"
#include "catalog/picores.h"
#include "catalog/salsas.h"

#include <QList>

#include <memory>

/// A catalogue list: the records are shared objects, so a runtime field changed on one screen is
/// seen by every screen holding the list; lists themselves are replaced, never merged.
template <class T>
using Lista = QList<std::shared_ptr<T>>;

namespace Catalogo {

/// Every element of a JSON array through T::fromJson; one bad element fails the whole list.
template <class T>
Lista<T> fromJsonArray(const Json &array, const char *what);

/// The JSON array text of a list: each record's toJson form, in list order (the cache text).
template <class T>
std::string toJsonText(const Lista<T> &list);

} // namespace Catalogo

#include "catalog/catalogo_impl.h"
