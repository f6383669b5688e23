#include "menu/fotokiosco.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace FotoKiosco {
namespace {

/// Most pixels a side of an original may have (as the menu file's checks allow).
constexpr int kMaxLadoOriginal = 8192;

bool tieneTransparencia(const QImage &imagen)
{
    if (!imagen.hasAlphaChannel())
        return false;
    const QImage argb = imagen.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto *fila = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(fila[x]) != 255)
                return true;
    }
    return false;
}

/// A copy holding the pixels only: no text keys, no colour space, no resolution of the original.
QImage soloPixeles(const QImage &imagen, QImage::Format formato)
{
    QImage limpia(imagen.size(), formato);
    // A new picture's resolution is the process's screen default (96 or 100 dpi by whether it
    // has a GUI): fixed, so one photo comes out the same bytes in the server and in its tools.
    limpia.setDotsPerMeterX(3780);
    limpia.setDotsPerMeterY(3780);
    // Transparent pixels stay so in a PNG; a JPEG shows them over white.
    limpia.fill(limpia.hasAlphaChannel() ? Qt::transparent : Qt::white);
    QPainter p(&limpia);
    p.drawImage(0, 0, imagen);
    p.end();
    return limpia;
}

} // namespace

QString Foto::extension() const
{
    return formato == Formato::Png ? QStringLiteral("png") : QStringLiteral("jpg");
}

std::optional<Formato> formatoDe(const QString &archivo)
{
    const QString ext = QFileInfo(archivo).suffix().toLower();
    if (ext == QLatin1String("png"))
        return Formato::Png;
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        return Formato::Jpeg;
    return std::nullopt;
}

std::optional<QByteArray> comoSeNombra(const QByteArray &original, const QString &archivo)
{
    const auto foto = trata(original, formatoDe(archivo));
    if (!foto)
        return std::nullopt;
    return foto->bytes;
}

std::optional<Foto> trata(const QByteArray &original, std::optional<Formato> formato, int lado)
{
    QBuffer buffer;
    buffer.setData(original);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray tipo = reader.format();
    if (tipo != "png" && tipo != "jpeg")
        return std::nullopt;
    const QSize tamano = reader.size();
    if (!tamano.isValid() || tamano.width() > kMaxLadoOriginal ||
        tamano.height() > kMaxLadoOriginal)
        return std::nullopt;
    // The orientation the camera wrote: a phone held upright stores its photo lying down.
    reader.setAutoTransform(true);
    QImage imagen = reader.read();
    if (imagen.isNull())
        return std::nullopt;
    if (imagen.colorSpace().isValid() && imagen.colorSpace() != QColorSpace::SRgb)
        imagen.convertToColorSpace(QColorSpace::SRgb);
    if (imagen.width() > lado || imagen.height() > lado)
        imagen = imagen.scaled(lado, lado, Qt::KeepAspectRatio, Qt::SmoothTransformation);

    Foto foto;
    foto.formato = formato.value_or(tieneTransparencia(imagen) ? Formato::Png : Formato::Jpeg);
    const bool png = foto.formato == Formato::Png;
    imagen = soloPixeles(imagen, png && imagen.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                 : QImage::Format_RGB32);
    QBuffer salida(&foto.bytes);
    salida.open(QIODevice::WriteOnly);
    QImageWriter writer(&salida, png ? "png" : "jpeg");
    if (!png) {
        writer.setQuality(kCalidad);
        writer.setOptimizedWrite(true);
    }
    if (!writer.write(imagen))
        return std::nullopt;
    foto.tamano = imagen.size();
    return foto;
}

} // namespace FotoKiosco
