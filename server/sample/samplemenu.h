#pragma once

#include "sample/photopainter.h"

#include <QList>
#include <QString>

/// The menu that a fresh server database starts with: a small Mexican-style restaurant.
namespace SampleMenu {

struct Familia {
    QString familia; ///< code
    QString nombre_familia;
    Dibujo dibujo; ///< how its photo is drawn
};

struct ExtraOfrecido {
    qint64 platillo_extra = 0;
    qint64 limite = 1;
};

struct Articulo {
    qint64 clave_articulo = 0;
    QString articulo; ///< code, also the photo's base file name
    QString nombre_articulo;
    QString familia;
    double precio = 0.0;
    qint64 numero_salsas = 0;
    qint64 lleva_extras = 0;
    Dibujo dibujo;
    QList<ExtraOfrecido> extras; ///< offered when lleva_extras is 1
};

struct Picor {
    qint64 picor = 0;
    QString nombre_picor;
    QString color_hex; ///< "#RRGGBB"
};

struct Salsa {
    qint64 salsa = 0;
    qint64 picor = 0;
    QString nombre_salsa;
    QString clave;
};

struct Extra {
    qint64 platillo_extra = 0;
    QString articulo;
    QString nombre_articulo;
    double precio = 0.0;
    qint64 es_salsa = 0;
};

struct Menu {
    QList<Familia> familias;
    QList<Articulo> articulos;
    QList<Picor> picores;
    QList<Salsa> salsas;
    QList<Extra> extras;
    double tasa_IVA = 0.16;
};

/// The sample menu, built once.
[[nodiscard]] const Menu &menu();

/// The extension of every photo the server draws, without the dot.
inline const QString kExtension = QStringLiteral("png");

} // namespace SampleMenu
