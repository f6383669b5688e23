#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include <optional>

/// What a photo becomes before any kiosk sees it: decoded, turned upright by its EXIF
/// orientation, scaled to fit kLado × kLado (never enlarged) and encoded afresh, with nothing
/// of the original file kept besides its pixels (no EXIF, GPS position, comments or profiles).
/// Pure: bytes in, bytes out; the upload, the menu import and the upgrade of a data folder all
/// call it.
namespace FotoKiosco {

/// The longest side a kiosk's photo needs: a card on the largest screen.
inline constexpr int kLado = 1024;
/// The back office's thumbnails.
inline constexpr int kLadoMiniatura = 128;
/// JPEG quality of photographs.
inline constexpr int kCalidad = 85;

enum class Formato { Jpeg, Png };

struct Foto {
    QByteArray bytes;
    Formato formato = Formato::Jpeg;
    QSize tamano;
    /// The file name extension of the format, without the dot: "jpg" or "png".
    [[nodiscard]] QString extension() const;
};

/// The photo fit for kiosks; nothing when the bytes are not a PNG or JPEG picture. Without
/// `formato` a photo with transparent pixels becomes a PNG and any other a JPEG at kCalidad; a
/// format given is kept (a file name that names it stays valid), a JPEG taking transparent
/// pixels over white.
[[nodiscard]] std::optional<Foto> trata(const QByteArray &original,
                                        std::optional<Formato> formato = std::nullopt,
                                        int lado = kLado);

/// A photo file's new bytes in the format its name `archivo` gives, so the name stays valid;
/// nothing when the bytes are not a picture that can be read.
[[nodiscard]] std::optional<QByteArray> comoSeNombra(const QByteArray &original,
                                                     const QString &archivo);

/// The format a photo's file name asks for by its extension; nothing for another one.
[[nodiscard]] std::optional<Formato> formatoDe(const QString &archivo);

} // namespace FotoKiosco
