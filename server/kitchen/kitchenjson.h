#pragma once

#include "store/database.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

/// The kitchen display's and the pickup board's view of the orders, as the JSON their pages
/// read. The board's view holds only numbers and states: nothing of what was ordered.
namespace KitchenJson {

/// Which screen a view is for.
enum class Vista { Cocina, Tablero };

inline const QString kRecibido = QStringLiteral("recibido");
inline const QString kListo = QStringLiteral("listo");
inline const QString kEntregado = QStringLiteral("entregado");

/// Open orders older than this are no longer on the screens (they stay in the sales pages).
inline constexpr int kHorizonteHoras = 12;
/// Most tickets on the display at once; the oldest open ones come first.
inline constexpr int kMaxPedidos = 120;
/// A ready order leaves the board this long after it became ready, even if never handed over.
inline constexpr int kTableroListoMinutos = 15;

/// When the display turns a ticket amber and red, in minutes waiting.
struct Limites {
    int ambar = 5;
    int rojo = 10;
};

/// One order in the view's form. `nombres` names terminals by address.
[[nodiscard]] Database::Json pedido(const PedidoCocina &p, const QHash<QString, QString> &nombres,
                                    Vista vista);
/// The whole view: the open and ready orders, oldest first, `mas` more not included.
[[nodiscard]] Database::Json estado(const QList<PedidoCocina> &pedidos, qint64 mas,
                                    const QHash<QString, QString> &nombres, const Limites &limites,
                                    Vista vista, const QDateTime &ahora);
/// A time as the pages read it: ISO 8601 with the offset, or null.
[[nodiscard]] Database::Json hora(const QDateTime &t);

} // namespace KitchenJson
