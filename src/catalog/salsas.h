#pragma once

#include "catalog/jsonfields.h"

#include <QString>

#include <optional>

/// One sauce; `seleccionada` and the portion suffix of `nombre_salsa` change while ordering.
struct salsas {
    std::optional<qint64> salsa;
    std::optional<qint64> picor;
    std::optional<QString> nombre_salsa;
    std::optional<QString> clave;
    bool seleccionada = false; // runtime: chosen on the sauce page

    [[nodiscard]] static salsas fromJson(const Json &object);
    [[nodiscard]] Json toJson() const;
};
