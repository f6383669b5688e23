#include "catalog/hexcolor.h"

#include "catalog/errors.h"

quint32 getColorFromHex(const QString &text)
{
    QString hex = text.toUpper();
    hex.remove(QLatin1Char('#'));
    if (hex.size() == 6)
        hex.prepend(QStringLiteral("FF"));
    bool ok = false;
    const qint64 value = hex.toLongLong(&ok, 16);
    // toLongLong also accepts blanks around the digits and a "0x" prefix; a colour text does not.
    const bool plain = !hex.isEmpty() && !hex.contains(QLatin1Char(' ')) &&
                       !hex.startsWith(QLatin1String("0X")) && !hex.startsWith(QLatin1String("+0X")) &&
                       !hex.startsWith(QLatin1String("-0X")) && hex.trimmed() == hex;
    if (!ok || !plain)
        throw FormatError(QStringLiteral("Error de formato: color hexadecimal no válido: %1").arg(text));
    return static_cast<quint32>(static_cast<quint64>(value) & 0xFFFFFFFFu);
}
