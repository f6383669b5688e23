#pragma once

#include "catalog/jsonfields.h"

#include <QString>

#include <optional>

/// One extra that may be added to a given dish; quantity, amount and sauces change while ordering.
struct extras {
    std::optional<qint64> articulo_platillo;
    std::optional<qint64> platillo_extra;
    std::optional<qint64> limite;
    qint64 cantidad = 0; // runtime
    std::optional<qint64> es_salsa;
    double importe = 0.0; // runtime
    double precio = 0.0;
    std::optional<QString> articulo;
    std::optional<QString> nombre_articulo;
    QString salsas_extra; // runtime: sauce ids of "Salsa Extra", each followed by ","

    [[nodiscard]] static extras fromJson(const Json &object);
    [[nodiscard]] Json toJson() const;
};
