#include "startup/configuracion.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

namespace Configuracion {

QStringList archivos(const QString &folder)
{
    QStringList out;
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries)
        if (entry.isFile() &&
            entry.absoluteFilePath().toLower().endsWith(QStringLiteral("configuracion.txt")))
            out.append(entry.absoluteFilePath());
    return out;
}

Lectura lee(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt,
                QStringLiteral("No se pudo abrir %1: %2").arg(path, file.errorString())};
    // One byte more than the limit tells a file that is too large, also where the size is not
    // known in advance (devices, pipes).
    const QByteArray bytes = file.read(kMaxBytes + 1);
    if (bytes.size() > kMaxBytes)
        return {std::nullopt, QStringLiteral("El archivo %1 es demasiado grande (más de %2 bytes)")
                                  .arg(path, QString::number(kMaxBytes))};
    if (file.error() != QFileDevice::NoError)
        return {std::nullopt,
                QStringLiteral("No se pudo leer %1: %2").arg(path, file.errorString())};
    std::optional<QString> text = texto(bytes);
    if (!text)
        return {std::nullopt, QStringLiteral("El archivo %1 no es texto UTF-8 válido").arg(path)};
    return {std::move(text), QString()};
}

std::optional<QString> texto(const QByteArray &bytes)
{
    // Stateless: a sequence cut off at the end of the file is an error, not silently dropped.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

std::optional<Direccion> divide(const QString &texto)
{
    const qsizetype bar = texto.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return std::nullopt;
    return Direccion{texto.left(bar), texto.mid(bar + 1)};
}

} // namespace Configuracion
