#pragma once

#include <QQuickImageProvider>

/// The cards' white body with its soft grey shadow as one picture ("image://tarjeta/WxH@S": the
/// card's size in whole pixels, and the screen's device pixels to a pixel), drawn once for each
/// size of card and shared by every card of that size. Drawn as three rounded rectangles for each
/// card (the body and the two rings of its shadow), they cost the software renderer about half of a
/// card screen's frame; one picture blitted is far cheaper.
class FondoTarjeta : public QQuickImageProvider {
public:
    /// The provider's name in the views' addresses.
    static constexpr const char *kNombre = "tarjeta";

    FondoTarjeta();

    /// The picture for the card size `id` names (WxH, or WxH@S at S device pixels to a pixel):
    /// the card's body at the top left, its shadow reaching 1 pixel further right and 4 further
    /// down. None for any other `id`.
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    /// The same picture, drawn for a card of `tamano` at `escala` device pixels to a pixel.
    [[nodiscard]] static QImage dibuja(QSize tamano, qreal escala = 1);
};
