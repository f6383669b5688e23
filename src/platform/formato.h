#pragma once

#include <QDateTime>
#include <QString>

/// The number and date patterns the screens and files use, each in one place.
namespace Formato {

/// "#,###,##0.00": groups of three with ",", "." and two decimals (1234.5 -> 1,234.50).
[[nodiscard]] QString moneda(double amount);

/// "###,###": a whole number with groups of three (1500 -> 1,500; 12.5 -> 13).
[[nodiscard]] QString miles(double amount);

/// "###": a whole number without grouping (12 -> 12).
[[nodiscard]] QString cantidad(qint64 quantity);

/// A price in the order detail text: the shortest text that reads back as the same real, with a
/// decimal point and at least one digit after it (85 -> 85.0, 12.5 -> 12.5, 99.99 -> 99.99).
[[nodiscard]] QString precio(double price);

/// "yyyyMMddHHmm" in local time.
[[nodiscard]] QString minuto(const QDateTime &when);

/// "yyyyMMdd" in local time.
[[nodiscard]] QString dia(const QDateTime &when);

} // namespace Formato
