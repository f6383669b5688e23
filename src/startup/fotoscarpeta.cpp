/*
 * Builds the photo list text from a folder and stores downloaded photos in one. textoLista walks
 * what entradas returns and joins the texts that entrada makes of the names and dates. guarda
 * decodes the content and checks the name before it touches the disk.
 */
#include "startup/fotoscarpeta.h"

#include "startup/base64estricto.h"
#include "platform/formato.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace FotosCarpeta {

namespace {

/// Every entry of a photo folder counts, hidden and system ones too.
constexpr QDir::Filters kEntradas =
    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

} // namespace

QFileInfoList entradas(const QString &folder)
{
    return QDir(folder).entryInfoList(kEntradas, QDir::Name);
}

std::optional<QString> entrada(const QString &nombre, const QDateTime &modificado)
{
    const QString mayusculas = nombre.toUpper();
    const qsizetype punto = mayusculas.indexOf(QLatin1Char('.'));
    if (punto < 0)
        return std::nullopt;
    // "taco.v2.png" changed on 7 March 2025 gives "TACO|20250307Ç": the cut is at the first point,
    // not at the extension.
    return mayusculas.left(punto) + QLatin1Char('|') + Formato::dia(modificado) + QChar(0x00C7);
}

QString textoLista(const QString &folder, const std::function<void(const QString &)> &error)
{
    QString texto;
    for (const QFileInfo &entry : entradas(folder)) {
        // Subfolders are passed over without a report; just files without a "." reach the
        // callback.
        if (!entry.isFile())
            continue;
        const auto linea = entrada(entry.fileName(), entry.lastModified());
        if (linea)
            texto += *linea;
        else
            error(QStringLiteral("Error: el archivo %1 no tiene \".\" en su nombre")
                      .arg(entry.fileName()));
    }
    return texto;
}

Guardado guarda(const QString &carpeta, const std::optional<QString> &base,
                const std::optional<QString> &extension, const std::optional<QString> &contenido,
                QString *motivo)
{
    if (!contenido || contenido->isEmpty())
        return Guardado::Ignorada;
    const std::optional<QByteArray> bytes = Base64Estricto::decodifica(*contenido);
    if (!bytes)
        return Guardado::Ignorada;
    const std::optional<QString> nombre = nombreArchivo(base, extension, motivo);
    if (!nombre)
        return Guardado::NombreRechazado;
    QSaveFile file(DriveFolders::join(carpeta, *nombre));
    if (!file.open(QIODevice::WriteOnly))
        return Guardado::NoEscrita;
    // A short write is given up before commit, so an older photo of that name keeps its content.
    if (file.write(*bytes) != bytes->size()) {
        file.cancelWriting();
        return Guardado::NoEscrita;
    }
    // The photo appears under its name only at commit, which can still fail.
    return file.commit() ? Guardado::Escrita : Guardado::NoEscrita;
}

} // namespace FotosCarpeta
