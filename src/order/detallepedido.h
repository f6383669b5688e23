#pragma once

#include "order/orderstate.h"

#include <QString>

/// The texts of an order. First the Order detail text, the only form in which the server learns
/// about an order.
/// Lines end with "Ç", fields are divided by "|", sauce ids end with ",", extras end with ";" and
/// the fields of an extra are divided by "-".
namespace DetallePedido {

/// Progress form of the committed lines (keys and quantities only); with `conLineaActual`, the
/// composed line (when it has an article) follows as one more line.
[[nodiscard]] QString progreso(const OrderState &state, bool conLineaActual);

/// Final form of the committed lines (codes, quantities, unit prices); never the composed line.
[[nodiscard]] QString definitivo(const OrderState &state);

// The texts the order panel shows.

/// "$" and the amount with the pattern "#,###,##0.00".
[[nodiscard]] QString importe(double amount);

/// A line's sauce row: the trimmed name, with " x" and the portions unless the line has fewer
/// than 2 sauces and this one fewer than 2 portions.
[[nodiscard]] QString textoSalsa(const salsasEscogidas &salsa, qsizetype salsasDeLinea);

} // namespace DetallePedido
