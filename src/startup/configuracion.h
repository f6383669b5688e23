#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

/// The configuration file that tells the kiosk where its server is: any file directly in the
/// configuration folder whose path, in lower case, ends with "configuracion.txt", holding
/// host + "|" + servidor.
namespace Configuracion {

/// The matching files of `folder`, in name order (subfolders are not entered).
[[nodiscard]] QStringList archivos(const QString &folder);

/// The largest configuration file read: an address and a server name are a few dozen bytes, and
/// a file far larger (a wrong file, a device) is refused as unreadable instead of filling memory.
inline constexpr qint64 kMaxBytes = 64 * 1024;

/// A file's whole content as UTF-8 text, or the reason it could not be read (not UTF-8, larger
/// than kMaxBytes, or not readable at all).
struct Lectura {
    std::optional<QString> texto;
    QString error;
};
[[nodiscard]] Lectura lee(const QString &path);

/// The text of a configuration file's bytes: UTF-8, or nothing when they are not valid UTF-8.
[[nodiscard]] std::optional<QString> texto(const QByteArray &bytes);

/// The two values of a configuration text.
struct Direccion {
    QString host;
    QString servidor;
};

/// Splits at the first "|": host before it, servidor after it (further "|" included). Nothing is
/// trimmed. No "|" at all gives nothing.
[[nodiscard]] std::optional<Direccion> divide(const QString &texto);

} // namespace Configuracion
