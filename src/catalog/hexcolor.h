#pragma once

#include <QColor>
#include <QString>

/// The integer value (32-bit ARGB) of a colour text: upper-cased, every "#" removed, "FF" put in
/// front of exactly six digits, parsed as base 16, low 32 bits kept. A FormatError otherwise.
[[nodiscard]] quint32 getColorFromHex(const QString &text);

/// A colour built from hexadecimal text with getColorFromHex.
struct HexColor {
    HexColor() = default;
    explicit HexColor(const QString &text) : value(getColorFromHex(text)) {}

    [[nodiscard]] QColor toColor() const { return QColor::fromRgba(value); }

    quint32 value = 0;
};
