#pragma once

#include "catalog/catalogolistas.h"
#include "order/orderrecords.h"

#include <QColor>
#include <QList>

/// The state of one order, for the life of one order. Only its owner, `Pedido`, changes it; the
/// catalogue lists are the attract screen's (shared records).
struct OrderState {
    // Inputs, as the attract screen handed them over.
    CatalogoListas catalogo;

    familias familiaActual;            ///< holds only the selected family's nombre_familia
    Lista<articulos> articulosFamilia; ///< the articles of the selected family
    Lista<extras> extrasArticulo;      ///< the extras offered for the composed line
    QList<QColor> coloresPicor;        ///< heat-bar colours, built when the screen opens

    QList<articulosEscogidos> articulosPedido; ///< committed lines, in order of commit
    QList<salsasEscogidas> salsasPedido;       ///< sauces of all committed lines
    QList<extrasEscogidos> extrasPedido;       ///< extras of all committed lines

    articulosEscogidos articuloActual;     ///< the composed line
    QList<salsasEscogidas> salsasActuales; ///< sauces chosen for the composed line

    double subtotal = 0.0;
    double iva = 0.0;
    double total = 0.0;

    QString detallesProceso; ///< the progress form built last
};
