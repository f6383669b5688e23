#pragma once

#include <QString>
#include <QStringList>

/// A folder of the drive.
namespace Carpeta {

/// The names of the entries directly in `folder` (files and subfolders, hidden and system ones
/// too), in QDir::Name order (QString's case-sensitive order); nothing for a folder that cannot
/// be read.
[[nodiscard]] QStringList nombres(const QString &folder);

} // namespace Carpeta
