#pragma once

#include "database.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

/// The kitchen's view of the stored orders: one HTML page, newest order first, that reloads
/// itself every few seconds. It only reads.
namespace KitchenPage {

inline constexpr int kRefreshSeconds = 5;
inline constexpr int kOrdersShown = 60;

/// The page for these orders (newest first), drawn at `now`.
[[nodiscard]] QByteArray render(const QList<PedidoCocina> &pedidos, const QDateTime &now);

/// An amount as the kiosk shows it: "$1,234.50".
[[nodiscard]] QString dinero(double amount);

} // namespace KitchenPage
