// The photo folder's names. The first line of the input is a downloaded photo's name, the second
// its extension: the name check either refuses them or gives a plain file name that stays directly
// in the photo folder. The first line is also taken as a local file name: its entry of the photo
// list text has the fixed shape, and the server's parser reads it back when it holds no separator.
#include "protocol/photolist.h"
#include "startup/fotoscarpeta.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>

#include <cstdint>
#include <cstdlib>

namespace {

void checkName(const QString &base, const QString &extension)
{
    QString motivo;
    const std::optional<QString> nombre = FotosCarpeta::nombreArchivo(base, extension, &motivo);
    if (!nombre) {
        if (motivo.isEmpty())
            std::abort();
        return;
    }
    if (*nombre != base.trimmed() + QLatin1Char('.') + extension || nombre->contains(u"..") ||
        nombre->contains(QLatin1Char('/')) || nombre->contains(QLatin1Char('\\')) ||
        nombre->contains(QLatin1Char(':')))
        std::abort();
    for (QChar c : *nombre)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            std::abort();
    // Joined to a folder, the name names a file directly in it.
    const QString folder = QStringLiteral("/kiosk/Imagenes_Platillos");
    const QString path = folder + QLatin1Char('/') + *nombre;
    if (QDir::cleanPath(path) != path)
        std::abort();
}

void checkEntry(const QString &nombre)
{
    const QDateTime when(QDate(2024, 3, 15), QTime(12, 30), Qt::LocalTime);
    const std::optional<QString> entry = FotosCarpeta::entrada(nombre, when);
    const QString upper = nombre.toUpper();
    const qsizetype point = upper.indexOf(QLatin1Char('.'));
    if (point < 0) {
        if (entry)
            std::abort();
        return;
    }
    const QString expected = upper.left(point) + QStringLiteral("|20240315") + QChar(0x00C7);
    if (!entry || *entry != expected)
        std::abort();
    const QString name = upper.left(point);
    if (name.contains(QLatin1Char('|')) || name.contains(QChar(0x00C7)))
        return; // a separator in a name cannot travel in the photo list text
    QList<PhotoList::Entrada> entradas;
    QString error;
    if (!PhotoList::parse(*entry + *entry, entradas, error) || entradas.size() != 2 ||
        entradas[0].nombre != name || entradas[1].fecha != QDate(2024, 3, 15))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const qsizetype newline = text.indexOf(QLatin1Char('\n'));
    const QString base = newline < 0 ? text : text.left(newline);
    const QString extension = newline < 0 ? QString() : text.mid(newline + 1);
    checkName(base, extension);
    checkEntry(base);
    return 0;
}
