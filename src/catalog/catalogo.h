#pragma once

#include "articulos.h"
#include "comentarios.h"
#include "extras.h"
#include "familias.h"
#include "imagenes.h"
#include "picores.h"
#include "salsas.h"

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

#include "catalogo_impl.h"
