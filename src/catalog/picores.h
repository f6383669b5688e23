#pragma once

#include "catalog/hexcolor.h"
#include "catalog/jsonfields.h"

#include <QString>

#include <optional>

/// One heat level of the sauces, with its colour.
struct picores {
    std::optional<qint64> picor;
    HexColor color; // runtime: built from color_hex while converting
    std::optional<QString> color_hex;
    std::optional<QString> nombre_picor;

    [[nodiscard]] static picores fromJson(const Json &object);
    [[nodiscard]] Json toJson() const;
};
