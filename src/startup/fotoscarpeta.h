#pragma once

#include "catalog/catalogo.h"
#include "platform/carpeta.h"
#include "platform/drivefolders.h"
#include "startup/nombrefoto.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QString>

#include <functional>
#include <optional>

/// The local photo folders: which file belongs to which record, the photo list text sent to the
/// server, and the names under which downloaded photos may be stored.
namespace FotosCarpeta {

/// The entries directly in `folder` (files and subfolders), in name order.
[[nodiscard]] QFileInfoList entradas(const QString &folder);

/// One entry of the photo list text: the name in upper case cut before its first ".", "|", the
/// day of `modificado` as yyyyMMdd and "Ç". A name without any "." has no entry.
[[nodiscard]] std::optional<QString> entrada(const QString &nombre, const QDateTime &modificado);

/// The photo list text of the files of `folder`, in name order; a file that gives no entry is left
/// out and reported to `error`.
[[nodiscard]] QString textoLista(const QString &folder,
                                 const std::function<void(const QString &)> &error);

/// What became of a downloaded photo.
enum class Guardado {
    Ignorada,        ///< no content, empty content or not strict base64: nothing written
    NombreRechazado, ///< the name is not a plain file name of the folder: nothing written
    NoEscrita,       ///< the file could not be written
    Escrita,         ///< the file holds the decoded bytes (an older file was replaced)
};

/// Stores a downloaded photo as `carpeta` / `base`.`extension`. The bytes go to a temporary file
/// beside it that then takes the old file's place, so nobody ever sees half a photo.
[[nodiscard]] Guardado guarda(const QString &carpeta, const std::optional<QString> &base,
                              const std::optional<QString> &extension,
                              const std::optional<QString> &contenido, QString *motivo = nullptr);

/// Gives each entry of `folder` named in `nombres` (its names in name order) to the first record
/// of `lista` whose `archivo_imagen`, trimmed and in upper case, equals the entry's name in upper
/// case: that record's `ubicacion_imagen` becomes the entry's full path. `asignada` is called
/// after each assignment.
template <class T>
void asigna(const Lista<T> &lista, const QString &folder, const QStringList &nombres,
            const std::function<void()> &asignada)
{
    // The records by their file name, trimmed and in upper case; the first record of a name
    // keeps it. One pass over the records and one over the folder, however large both are.
    QHash<QString, T *> porNombre;
    porNombre.reserve(lista.size());
    for (const auto &record : lista) {
        if (!record->archivo_imagen)
            continue;
        const QString nombre = record->archivo_imagen->trimmed().toUpper();
        if (!porNombre.contains(nombre))
            porNombre.insert(nombre, record.get());
    }
    for (const QString &nombre : nombres) {
        if (T *record = porNombre.value(nombre.toUpper())) {
            record->ubicacion_imagen = DriveFolders::join(folder, nombre);
            asignada();
        }
    }
}

/// The same for the entries `folder` holds now.
template <class T>
void asigna(const Lista<T> &lista, const QString &folder, const std::function<void()> &asignada)
{
    asigna(lista, folder, Carpeta::nombres(folder), asignada);
}

} // namespace FotosCarpeta
