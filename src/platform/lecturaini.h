#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

/// A quick reader of the INI files that QSettings writes, for the top-level text values the
/// preferences store keeps (the server address, the catalogue cache, the tax rate). QSettings
/// reads every value of the file's section before it answers the first question, character by
/// character (136 M instructions for a large menu's 1.7 MB cache, whose every JSON quote it had
/// escaped); this reader only looks for the two escapes such values hold, \" and \\.
///
/// It follows only what it knows exactly: a file holding anything else (another escape, a
/// quoted value followed by more text, QSettings' "@" forms, a comment, an escaped key, a key
/// twice, a line that is not key=value, a section header other than the plain ones QSettings
/// writes, bytes that are not UTF-8) is not read at all, and the caller reads it with QSettings
/// instead. Keys under sections other than [General] are left out.
namespace LecturaIni {

/// The top-level values by key, as UTF-8 text.
using Valores = QHash<QString, QByteArray>;

/// The values of the INI file at `path`; none for a file that does not exist; nothing when the
/// file cannot be read or holds something this reader does not follow.
[[nodiscard]] std::optional<Valores> lee(const QString &path);

/// The same for the file's bytes.
[[nodiscard]] std::optional<Valores> analiza(const QByteArray &contenido);

} // namespace LecturaIni
