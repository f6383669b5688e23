#pragma once

#include "store/database.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

/// The back office's list of the latest stored orders, newest first, as the kitchen stored them:
/// lines, sauces, extras, the menu's amounts and the kiosk's where they differ, and where each
/// order is in the kitchen. It only reads.
namespace Historial {

inline constexpr int kPedidosMostrados = 60;
/// Most order lines and extras on one page: older orders beyond them are only counted.
inline constexpr qsizetype kMaxRenglones = 1500;

/// The list of these orders (newest first) as a part of a page, drawn at `now`; terminals are
/// shown by the names in `nombres`, else by their address.
/// With the session's `csrf`, each order not voided carries its "Anular" form.
[[nodiscard]] QString html(const QList<PedidoCocina> &pedidos, const QDateTime &now,
                           const QHash<QString, QString> &nombres = {},
                           const QByteArray &csrf = {});
/// The search form of the list: by the customer's number and by day.
[[nodiscard]] QString buscador(const BusquedaPedidos &b, qint64 total, const QString &numero,
                               const QString &dia);
/// The links to the newer and older pages of the same search.
[[nodiscard]] QString paginas(const BusquedaPedidos &b, qint64 total, const QString &numero,
                              const QString &dia);
/// The reasons offered for voiding an order; any other may be typed.
[[nodiscard]] const QStringList &motivosAnulacion();

} // namespace Historial
