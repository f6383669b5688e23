#pragma once

#include "store/database.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

/// The kitchen's view of the stored orders: one HTML page, newest order first, that reloads
/// itself every few seconds. It only reads.
namespace KitchenPage {

inline constexpr int kRefreshSeconds = 5;
inline constexpr int kOrdersShown = 60;
/// Most order lines and extras on one page: older orders beyond them are only counted.
inline constexpr qsizetype kMaxRenglones = 1500;

/// The page for these orders (newest first), drawn at `now`.
[[nodiscard]] QByteArray render(const QList<PedidoCocina> &pedidos, const QDateTime &now);

} // namespace KitchenPage
