#pragma once

#include <QImage>
#include <QRgb>
#include <QSize>

/// The kinds of dish that the photo painter knows how to draw.
enum class Estilo {
    Tacos,
    Burrito,
    Quesadilla,
    Alambre,
    Torta,
    Sopa,
    Nachos,
    Guacamole,
    Elote,
    Sopes,
    Flautas,
    Enchiladas,
    AguaFresca,
    Refresco,
    Cafe,
    Flan,
    Churros,
    Pastel,
    ArrozConLeche,
};

/// What one photo shows: the dish, its main colour (meat, sauce, drink), a second colour
/// (garnish, label) and the colour of the wall behind the table.
struct Dibujo {
    Estilo estilo = Estilo::Tacos;
    QRgb principal = 0xB5562B;
    QRgb secundario = 0x3F8F3A;
    QRgb fondo = 0xF4A261;
    int piezas = 3; ///< how many pieces are on the plate (tacos, flautas, churros...)
};

/// Draws stylised food illustrations for the sample menu's photos: a table, a plate and the dish,
/// made from shapes and gradients only (no text, no pictures from elsewhere). The same Dibujo
/// always gives the same picture.
namespace PhotoPainter {

inline constexpr QSize kSize{400, 300};

[[nodiscard]] QImage dibuja(const Dibujo &dibujo, QSize size = kSize);

} // namespace PhotoPainter
