#pragma once

#include "catalog/jsonfields.h"

#include <QString>

#include <optional>

/// One family: a menu category.
struct familias {
    std::optional<QString> familia;
    std::optional<QString> nombre_familia;
    std::optional<QString> archivo_imagen;
    std::optional<QString> ubicacion_imagen; // runtime: full local path of the photo

    [[nodiscard]] static familias fromJson(const Json &object);
    [[nodiscard]] Json toJson() const;
};
