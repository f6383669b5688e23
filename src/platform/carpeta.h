#pragma once

#include <QString>
#include <QStringList>

#include <optional>

/// A folder of the drive as the operating system lists it.
namespace Carpeta {

/// The names of the entries directly in `folder` (files and subfolders, hidden and system ones
/// too), in QDir::Name order (QString's case-sensitive order); no entry's details are read.
[[nodiscard]] QStringList nombres(const QString &folder);

/// The same names, unsorted, as the system's own listing gives them; nothing where the folder
/// cannot be listed that way or holds a name QDir would not give. One implementation per
/// system: posix/carpeta.cpp, windows/carpeta.cpp.
[[nodiscard]] std::optional<QStringList> nombresDelSistema(const QString &folder);

} // namespace Carpeta
