#include "frame/fondotarjeta.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

/// A rounded rectangle's border of `ancho` pixels inside `caja`, as a Rectangle draws it.
QPainterPath anillo(const QRectF &caja, qreal radio, qreal ancho)
{
    QPainterPath camino;
    camino.addRoundedRect(caja, radio, radio);
    QPainterPath dentro;
    const qreal radioDentro = qMax<qreal>(0, radio - ancho);
    dentro.addRoundedRect(caja.adjusted(ancho, ancho, -ancho, -ancho), radioDentro, radioDentro);
    return camino.subtracted(dentro);
}

} // namespace

FondoTarjeta::FondoTarjeta() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage FondoTarjeta::dibuja(QSize tamano, qreal escala)
{
    if (tamano.isEmpty() || !(escala > 0))
        return {};
    QImage imagen(qCeil((tamano.width() + 1) * escala), qCeil((tamano.height() + 4) * escala),
                  QImage::Format_ARGB32_Premultiplied);
    imagen.fill(Qt::transparent);
    QPainter pintor(&imagen);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(Qt::NoPen);
    pintor.scale(escala, escala);
    const QRectF caja(QPointF(0, 0), QSizeF(tamano));
    // The shadow's two layers, the lower one first; only their rims show from under the body.
    pintor.fillPath(anillo(caja.translated(1, 4), 14, 8), QColor(0, 0, 0, 0x1F));
    pintor.fillPath(anillo(caja.translated(0, 2), 13, 8), QColor(0, 0, 0, 0x24));
    QPainterPath cuerpo;
    cuerpo.addRoundedRect(caja, 12, 12);
    pintor.fillPath(cuerpo, Qt::white);
    return imagen;
}

QImage FondoTarjeta::requestImage(const QString &id, QSize *size, const QSize &)
{
    // WxH, or WxH@S for a screen of S device pixels to a pixel.
    const qsizetype arroba = id.indexOf(QLatin1Char('@'));
    const QString medidas = arroba < 0 ? id : id.left(arroba);
    bool escalaBien = true;
    const qreal escala = arroba < 0 ? 1.0 : id.mid(arroba + 1).toDouble(&escalaBien);
    const qsizetype x = medidas.indexOf(QLatin1Char('x'));
    bool anchoBien = false;
    bool altoBien = false;
    const int ancho = x > 0 ? medidas.left(x).toInt(&anchoBien) : 0;
    const int alto = x > 0 ? medidas.mid(x + 1).toInt(&altoBien) : 0;
    QImage imagen;
    if (anchoBien && altoBien && escalaBien && ancho > 0 && alto > 0 && ancho <= 4096 &&
        alto <= 4096 && escala > 0 && escala <= 4)
        imagen = dibuja(QSize(ancho, alto), escala);
    if (size)
        *size = imagen.size();
    return imagen;
}
