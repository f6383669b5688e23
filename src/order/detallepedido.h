#pragma once

#include "orderstate.h"

#include <QString>

/// The Order detail text: the only form in which the server learns about an order.
/// Lines end with "Ç", fields are divided by "|", sauce ids end with ",", extras end with ";" and
/// the fields of an extra are divided by "-".
namespace DetallePedido {

/// Progress form of the committed lines (keys and quantities only); with `conLineaActual`, the
/// composed line (when it has an article) follows as one more line.
[[nodiscard]] QString progreso(const OrderState &state, bool conLineaActual);

/// Final form of the committed lines (codes, quantities, unit prices); never the composed line.
[[nodiscard]] QString definitivo(const OrderState &state);

} // namespace DetallePedido
