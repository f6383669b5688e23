#pragma once

#include <QString>
#include <QStringList>

#include <optional>

/// A folder's entry names straight from the system's own listing, without QDir's file
/// information for every entry.
namespace ListadoCarpeta {

/// The names of every entry (hidden ones too, without "." and ".."), unsorted. Nothing where
/// the system offers no such listing (Windows), the folder cannot be read, or a name is not
/// UTF-8 (QDir leaves such names out): the caller then asks QDir.
[[nodiscard]] std::optional<QStringList> nombres(const QString &folder);

} // namespace ListadoCarpeta
