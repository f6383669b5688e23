#pragma once

#include <QString>

#include <optional>

/// The rule for the names of photo files: the kiosk applies it to the photos it downloads, the
/// server to the photo names of the menus it is given, so every photo the server names can be
/// stored by every kiosk.
namespace FotosCarpeta {

/// The file name for a downloaded photo: `base` without surrounding blanks, ".", `extension`.
/// Only a plain name in the folder is accepted: not empty, no "/", "\", ":" or "..", no control
/// characters, no Windows device name (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM1-9 and LPT1-9,
/// also with superscript digits, with or without an extension), and an extension of letters and
/// digits. Anything else gives nothing and `motivo` tells why.
[[nodiscard]] std::optional<QString> nombreArchivo(const std::optional<QString> &base,
                                                   const std::optional<QString> &extension,
                                                   QString *motivo = nullptr);

} // namespace FotosCarpeta
