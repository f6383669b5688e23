#pragma once

#include "catalog/jsonfields.h"

#include <QString>

#include <optional>

/// One article: a dish or product that can be ordered.
struct articulos {
    std::optional<QString> articulo;
    std::optional<QString> nombre_articulo;
    std::optional<QString> familia;
    std::optional<QString> archivo_imagen;
    std::optional<QString> ubicacion_URL;
    std::optional<QString> ubicacion_imagen; // runtime: full local path of the photo
    double precio = 0.0;
    std::optional<qint64> clave_articulo;
    std::optional<qint64> numero_salsas;
    std::optional<qint64> lleva_extras;

    [[nodiscard]] static articulos fromJson(const Json &object);
    [[nodiscard]] Json toJson() const;
};
