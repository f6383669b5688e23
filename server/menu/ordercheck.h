#pragma once

#include "menu/menuindex.h"
#include "protocol/ordertext.h"

#include <QList>
#include <QString>

#include <optional>

/// Checks the orders the kiosks send against the menu and prices them with the menu's prices.
/// A kiosk's own price is kept beside the menu's: a kiosk started before a price change still
/// gets its customer's order stored, and the kitchen page shows the difference to the cashier.
namespace OrderCheck {

/// Most lines in one order; a kiosk's order list is a screenful or two.
inline constexpr qsizetype kMaxLineas = 200;
/// Most units on one line: the kiosk shows quantities with three digits.
inline constexpr qint64 kMaxCantidad = 999;
/// Most extras written on one line (each offered extra appears once in a kiosk's order).
inline constexpr qsizetype kMaxExtras = 50;

/// The marks a line or an extra may carry to the kitchen and the back office: its dish was sold
/// out when the order arrived, or it (or a sauce or extra on it) had left the menu.
inline const QString kAgotado = QStringLiteral("AGOTADO");
inline const QString kRetirado = QStringLiteral("RETIRADO");

/// An extra of a checked line. Amounts in cents.
struct Extra {
    QString articulo;
    QString nombre;
    qint64 cantidad = 0;
    qint64 precio = 0;        ///< the menu's unit price
    qint64 precioKiosco = 0;  ///< the unit price the kiosk sent
    QString salsas;           ///< "Salsa Verde, Habanero"; empty without sauces
    QString aviso;            ///< kRetirado, or empty
};

/// A checked line. Amounts in cents.
struct Linea {
    QString articulo;
    QString nombre;
    qint64 cantidad = 0;
    qint64 precio = 0;
    qint64 precioKiosco = 0;
    QString salsas; ///< "Salsa Verde ×2, Habanero"
    QList<Extra> extras;
    QString aviso;  ///< kAgotado, kRetirado, or empty
};

/// A checked order, priced by the menu.
struct Comanda {
    QList<Linea> lineas;
    qint64 total = 0;        ///< what the customer owes, at the menu's prices
    qint64 totalKiosco = 0;  ///< what the kiosk showed
    /// How many lines and extras the kiosk priced differently from the menu.
    [[nodiscard]] int diferencias() const;
};

/// Checks a final-form order; nothing with a short English reason in `error` when a code is not
/// on the menu or a line asks for more than its dish allows.
[[nodiscard]] std::optional<Comanda> revisa(const MenuIndex &menu,
                                            const QList<OrderText::LineaFinal> &lineas,
                                            QString &error);

/// Checks an order in progress by the same rules (its last line may be one still being composed).
[[nodiscard]] bool revisaProceso(const MenuIndex &menu,
                                 const QList<OrderText::LineaProceso> &lineas, QString &error);

/// Sauce ids as the kitchen reads them: names in order of first appearance, "×n" for portions.
[[nodiscard]] QString nombresSalsas(const MenuIndex &menu, const QList<qint64> &ids);

/// Whole cents as an amount: "$1,234.50".
[[nodiscard]] QString dinero(qint64 centavos);

} // namespace OrderCheck
