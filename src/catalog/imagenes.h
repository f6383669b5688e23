#pragma once

#include "catalog/jsonfields.h"

#include <QString>

#include <optional>

/// One photo that the server names when the local photos are compared with its own.
struct imagenes {
    std::optional<qint64> foto;
    std::optional<QString> articulo;
    std::optional<QString> familia;
    std::optional<QString> extension;

    [[nodiscard]] static imagenes fromJson(const Json &object);
};
