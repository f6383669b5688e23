#pragma once

#include <QString>

#include <optional>

/// One line of the order, or the line being composed. An empty `articulo` means no article.
struct articulosEscogidos {
    QString articulo;
    QString nombre_articulo;
    double precio = 0.0;
    std::optional<qint64> clave_articulo;
    std::optional<qint64> numero_salsas;
    qint64 cantidad = 0;
    bool desplegado = true;
    bool personalizado = false;
};

/// One sauce chosen for a line, with its portions (1, 2 or 4).
struct salsasEscogidas {
    qint64 salsa = 0;
    qint64 porciones = 0;
    qint64 indice_articulo = 0; ///< position of the owning line in articulosPedido
    QString nombre_salsa;       ///< the name without a portion suffix
};

/// One extra of a committed line.
struct extrasEscogidos {
    qint64 platillo_extra = 0;
    qint64 cantidad = 0;
    qint64 indice_articulo = 0; ///< position of the owning line in articulosPedido
    double importe = 0.0;
    double precio = 0.0;
    QString articulo;
    QString nombre_articulo;
    QString salsas_extra;
};
