/*
 * Paints dish pictures from code instead of loading them, using a Dibujo's three colours, its
 * style and its piece count. dibuja makes the image, scales the painter to the canvas and hands
 * both to a Scene, whose draw paints the backdrop, one dish method chosen by style, and a
 * vignette. There are no layers, so whatever is painted later covers what came before and the
 * order of calls is the depth order. The methods share one painter, so a pen, brush or clip set by
 * one stays in force for the next unless save and restore enclose it. They also share one random
 * generator seeded from the Dibujo, so the same input repeats the same picture within one build.
 */
#include "sample/photopainter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <cmath>
#include <functional>

// Every picture is drawn on a 400 x 300 canvas (scaled to the requested size): a wall with a
// string of paper flags, a wooden table, and the dish in front, lit from the top left.

namespace {

constexpr double W = 400.0;
constexpr double H = 300.0;
// Height where wall and table meet. background() and table() both build on it, but the plank lines
// and the dishes use fixed heights chosen for 150, so moving this line alone would leave them
// behind.
constexpr double kTableTop = 150.0;

const QColor kTortilla(0xF0D08A);
const QColor kTortillaDark(0xD9A552);
const QColor kCilantro(0x3F8F3A);
const QColor kOnion(0xF7F3E8);
const QColor kCream(0xFBF6EA);
const QColor kCheese(0xF7F1DC);
const QColor kLettuce(0x7DBA3C);
const QColor kTomato(0xD6382B);
const QColor kBean(0x4E2E22);

// Brightness in percent: 100 keeps the colour, more goes through lighter, less through darker.
// QColor::darker divides, so the factor is inverted first: 80 becomes 10000 / 80 = 125, which
// leaves 80% of the brightness. The factor must stay above zero, because it is the divisor.
QColor shade(const QColor &c, int factor)
{
    return factor >= 100 ? c.lighter(factor) : c.darker(10000 / factor);
}

// Takes the colour by value, so the shared constants and the scene's own colours keep their
// opacity. The second argument runs from 0 (clear) to 255 (solid).
QColor alpha(QColor c, int a)
{
    c.setAlpha(a);
    return c;
}

// Paints one picture. It keeps references to the painter and the Dibujo, so both must outlive it;
// dibuja creates it as a temporary that lasts for a single draw().
class Scene {
public:
    // The initialisers read the constructor's parameters, which hide the members of the same name.
    // The seed mixes the three colours, the style and the piece count, so two dishes that differ
    // in just one of these normally get different random details, while repainting the same dish
    // gives the same ones.
    Scene(QPainter &p, const Dibujo &d)
        : p(p), d(d), main(d.principal), second(d.secundario), wall(d.fondo),
          rng(quint32(d.principal * 31u + d.secundario * 17u + d.fondo * 7u +
                      quint32(d.estilo) * 1013u + quint32(d.piezas)))
    {
    }

    void draw();

private:
    // Even random number from a up to, but not including, b. Each call moves the shared generator
    // on, so adding, removing or reordering one call changes the random details painted after it.
    double r(double a, double b) { return a + (b - a) * rng.generateDouble(); }
    // Varies the brightness at random by up to spread percent. The cast drops the fraction, so a
    // spread of 20 gives factors from 80 to 119. The spread must stay below 100, or the factor
    // could reach zero and shade would divide by it.
    QColor jitter(const QColor &c, int spread) { return shade(c, 100 + int(r(-spread, spread))); }

    // Scenery.
    void background();
    void banner();
    void table();
    void shadow(QPointF c, double rx, double ry, int strength = 70);
    void plate(QPointF c, double rx, double ry);

    // Small garnish.
    void blob(QPointF c, double rad, const QColor &color, int points = 7, double rough = 0.25);
    void cubes(QRectF area, int n, const QColor &color, double size);
    void leaves(QRectF area, int n);
    void crumbs(QRectF area, int n, const QColor &color, double size);
    void drizzle(QPointF from, QPointF to, const QColor &color, double width, int waves);
    void limeWedge(QPointF c, double size, double angle);
    void scatterInEllipse(QPointF c, double rx, double ry, int n,
                          const std::function<void(QPointF)> &each);

    // Dishes.
    void tacos();
    void taco(QPointF base, double radius, double angle);
    void burrito();
    void burritoHalf(QPointF c, double angle, bool cutRight);
    void quesadilla();
    void alambre();
    void torta();
    void sopa();
    void clayBowl(QPointF c, double rx, double ry, double depth, const QColor &clay);
    void nachos();
    void chip(QPointF c, double size, double angle);
    void guacamole();
    void elote();
    void sopes();
    void flautas();
    void enchiladas();
    void aguaFresca();
    void glass(QRectF box, const QColor &drink, bool straw);
    void refresco();
    void cafe();
    void flan();
    void churros();
    void pastel();
    void arrozConLeche();

    // References to the caller's objects. The painter already carries the scale from canvas units
    // to pixels, so the methods below work purely in canvas units.
    QPainter &p;
    const Dibujo &d;
    QColor main;
    QColor second;
    QColor wall;
    // The order of draws from this generator is part of the picture, just as the seed is.
    QRandomGenerator rng;
};

// ---------------------------------------------------------------------------------------------
// Scenery

void Scene::background()
{
    QLinearGradient g(0, 0, 0, kTableTop);
    g.setColorAt(0, shade(wall, 118));
    g.setColorAt(1, shade(wall, 96));
    // Reaches two units below the table's edge, so that no strip of the white image shows at the
    // seam; table() then paints over the excess.
    p.fillRect(QRectF(0, 0, W, kTableTop + 2), g);
    // Soft light from the upper left: white at alpha 70 in the centre, fading to nothing 260 units
    // away.
    QRadialGradient glow(QPointF(110, 30), 260);
    glow.setColorAt(0, QColor(255, 255, 255, 70));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(0, 0, W, kTableTop), glow);
    banner();
    table();
}

void Scene::banner()
{
    // A string of papel picado flags across the top.
    const QColor colors[] = {QColor(0xE63946), QColor(0xF4A261), QColor(0x2A9D8F),
                             QColor(0xE9C46A), QColor(0x8E44AD), QColor(0x3A86FF)};
    QPainterPath string;
    string.moveTo(-10, 14);
    // The ends lie 10 units outside the canvas so that the string seems to go on. The control
    // point at height 34 pulls the curve only halfway there: its lowest point is (14 + 2 * 34 +
    // 14) / 4 = 24.
    string.quadTo(W / 2, 34, W + 10, 14);
    p.setPen(QPen(QColor(90, 70, 50, 160), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(string);
    const int flags = 9;
    for (int i = 0; i < flags; ++i) {
        // Puts each flag in the middle of its own ninth of the string. The first centre is near x
        // = 13 and the next ones follow about 47 units apart, which leaves some 17 units between
        // flags 30 wide.
        const double t = (i + 0.5) / flags;
        const QPointF top = string.pointAtPercent(t);
        QPainterPath flag;
        flag.addRect(QRectF(top.x() - 15, top.y(), 30, 26));
        QPainterPath cut;
        for (int k = 0; k < 3; ++k)
            cut.addEllipse(QPointF(top.x() - 8 + 8 * k, top.y() + 10), 2.2, 2.2);
        // Five triangles, each 6 wide and 5 high, span the whole 30 units of the lower edge and
        // give it a zigzag once they are taken away.
        QPainterPath fringe;
        for (int k = 0; k < 5; ++k) {
            const double x = top.x() - 15 + 6 * k;
            fringe.moveTo(x, top.y() + 26);
            fringe.lineTo(x + 3, top.y() + 21);
            fringe.lineTo(x + 6, top.y() + 26);
            fringe.closeSubpath();
        }
        p.setPen(Qt::NoPen);
        // Nine flags share six colours, so the last three repeat the first three.
        p.setBrush(alpha(colors[i % 6], 225));
        // The holes and the fringe are cut out of the shape rather than painted on it, so the wall
        // shows through them.
        p.drawPath(flag.subtracted(cut).subtracted(fringe));
    }
}

void Scene::table()
{
    QLinearGradient wood(0, kTableTop, 0, H);
    wood.setColorAt(0, QColor(0x9C6236));
    wood.setColorAt(1, QColor(0x6E4124));
    // Hides the two units by which the wall reached below the edge.
    p.fillRect(QRectF(0, kTableTop, W, H - kTableTop), wood);
    p.setPen(QPen(QColor(0x4A2A14), 1.5));
    p.drawLine(QPointF(0, kTableTop), QPointF(W, kTableTop));
    // Planks, closer together towards the back.
    for (double y : {168.0, 192.0, 224.0, 264.0}) {
        p.setPen(QPen(QColor(60, 34, 16, 120), 1.2));
        p.drawLine(QPointF(0, y), QPointF(W, y));
    }
    p.setPen(QPen(QColor(255, 230, 200, 28), 1.0));
    p.setBrush(Qt::NoBrush);
    // Faint strokes of wood grain. They may start up to 40 units left of the canvas, so that not
    // all of them begin inside the picture.
    for (int i = 0; i < 26; ++i) {
        const double y = r(kTableTop + 4, H - 4);
        const double x = r(-40, W);
        QPainterPath grain;
        grain.moveTo(x, y);
        grain.cubicTo(x + 40, y - 3, x + 80, y + 3, x + r(90, 160), y);
        p.drawPath(grain);
    }
    // Warms the wood around (170, 170) and darkens it gradually away from there. It goes over
    // planks and grain alike, so it has to come last.
    QRadialGradient light(QPointF(170, 170), 240);
    light.setColorAt(0, QColor(255, 240, 210, 50));
    light.setColorAt(1, QColor(0, 0, 0, 40));
    p.fillRect(QRectF(0, kTableTop, W, H - kTableTop), light);
}

// Fakes a blurred edge with six ellipses, each 4% larger than the one before, up to 1.2 times the
// size. Each gets a sixth of the strength in whole numbers: 70 gives alpha 11, which adds up to
// about 59 in the middle and stays 11 at the outer ring. A strength below 6 would paint nothing.
// It must be called before the object that casts it.
void Scene::shadow(QPointF c, double rx, double ry, int strength)
{
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 6; ++i) {
        const double grow = 1.0 + i * 0.04;
        p.setBrush(QColor(20, 10, 0, strength / 6));
        p.drawEllipse(c, rx * grow, ry * grow);
    }
}

// Paints its own shadow, then the plate from the outside in, so callers only need to add food
// afterwards. The flat middle reaches 0.78 of rx and 0.76 of ry; food kept inside that leaves the
// painted rim visible. On return there is no pen, and the brush holds the colour of the middle.
void Scene::plate(QPointF c, double rx, double ry)
{
    shadow(c + QPointF(8, 10), rx, ry);
    QRadialGradient body(c - QPointF(rx * 0.3, ry * 0.5), rx * 1.3);
    body.setColorAt(0, QColor(0xFFFFFF));
    body.setColorAt(1, QColor(0xE6E0D4));
    p.setPen(QPen(QColor(0xC9C0B0), 1.2));
    p.setBrush(body);
    p.drawEllipse(c, rx, ry);
    // Talavera rim: a cobalt line and a ring of dots.
    const QColor cobalt(0x1D4E89);
    p.setPen(QPen(alpha(cobalt, 200), 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, rx * 0.9, ry * 0.9);
    p.setPen(Qt::NoPen);
    p.setBrush(alpha(cobalt, 210));
    // One dot every 10 degrees, at 0.955 of the radii, which is between the blue line at 0.9 and
    // the plate's edge.
    for (int i = 0; i < 36; ++i) {
        const double a = i * 2 * M_PI / 36;
        p.drawEllipse(c + QPointF(std::cos(a) * rx * 0.955, std::sin(a) * ry * 0.955), 2.6, 1.8);
    }
    p.setBrush(QColor(0xF3EEE4));
    p.drawEllipse(c, rx * 0.78, ry * 0.76);
}

// ---------------------------------------------------------------------------------------------
// Garnish

void Scene::blob(QPointF c, double rad, const QColor &color, int points, double rough)
{
    // Random radii around the centre would give a jagged polygon. Here those points only steer the
    // curve, which passes through the midpoints between neighbours and so has no corners. The
    // points argument must be at least 1, since first and last are read from the list.
    QPainterPath path;
    QList<QPointF> pts;
    for (int i = 0; i < points; ++i) {
        const double a = i * 2 * M_PI / points;
        // With the default rough of 0.25, each radius falls between 75% and 125% of rad.
        const double k = rad * (1.0 + r(-rough, rough));
        pts.append(c + QPointF(std::cos(a) * k, std::sin(a) * k));
    }
    // Starts midway between the last and the first point. The loop's last step wraps round to the
    // first point and ends at the same place, which closes the outline.
    path.moveTo((pts.last() + pts.first()) / 2);
    for (int i = 0; i < points; ++i) {
        const QPointF next = pts[(i + 1) % points];
        path.quadTo(pts[i], (pts[i] + next) / 2);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(path);
}

// Scatters n small rounded squares. The area limits their centres only, so an edge may stick out
// of it. The size is the edge length, varied from 0.7 to 1.2 times. The outline pen stays set
// afterwards, while the brush returns to what it was.
void Scene::cubes(QRectF area, int n, const QColor &color, double size)
{
    p.setPen(QPen(shade(color, 75), 0.6));
    for (int i = 0; i < n; ++i) {
        const QPointF c(r(area.left(), area.right()), r(area.top(), area.bottom()));
        p.save();
        p.translate(c);
        p.rotate(r(0, 90));
        p.setBrush(jitter(color, 10));
        const double s = size * r(0.7, 1.2);
        p.drawRoundedRect(QRectF(-s / 2, -s / 2, s, s), s * 0.2, s * 0.2);
        p.restore();
    }
}

// Each leaf is three overlapping ellipses turned at random. Pen and brush are set between save and
// restore, so the caller's painter state is unchanged.
void Scene::leaves(QRectF area, int n)
{
    for (int i = 0; i < n; ++i) {
        const QPointF c(r(area.left(), area.right()), r(area.top(), area.bottom()));
        p.save();
        p.translate(c);
        p.rotate(r(0, 360));
        p.setPen(Qt::NoPen);
        p.setBrush(jitter(kCilantro, 15));
        const double s = r(2.5, 4.5);
        p.drawEllipse(QPointF(-s * 0.6, 0), s, s * 0.7);
        p.drawEllipse(QPointF(s * 0.6, 0), s, s * 0.7);
        p.drawEllipse(QPointF(0, -s * 0.6), s * 0.9, s * 0.7);
        p.restore();
    }
}

// Scatters n flat specks. Unlike in cubes, the size is a radius, so a speck is up to about twice
// as wide as the number suggests. Centres stay in the area but edges may pass it, so callers that
// need a sharp border set a clip first. It leaves no pen and the last speck's brush.
void Scene::crumbs(QRectF area, int n, const QColor &color, double size)
{
    p.setPen(Qt::NoPen);
    for (int i = 0; i < n; ++i) {
        p.setBrush(jitter(color, 6));
        const double s = size * r(0.5, 1.1);
        p.drawEllipse(QPointF(r(area.left(), area.right()), r(area.top(), area.bottom())), s,
                      s * 0.8);
    }
}

// Draws a wavy line made of one curve per wave, bulging to alternate sides. normal is the step
// turned by a right angle and just as long, so fewer waves over the same distance also swing
// wider. A step 20 long swings about 0.75 * 0.9 * 20 = 13.5 to each side. waves must not be zero,
// as it divides the distance.
void Scene::drizzle(QPointF from, QPointF to, const QColor &color, double width, int waves)
{
    QPainterPath path;
    path.moveTo(from);
    const QPointF step = (to - from) / waves;
    const QPointF normal(-step.y(), step.x());
    for (int i = 0; i < waves; ++i) {
        const QPointF a = from + step * i;
        const double side = (i % 2 == 0 ? 1.0 : -1.0) * 0.9;
        path.cubicTo(a + step * 0.25 + normal * side, a + step * 0.75 + normal * side, a + step);
    }
    p.setBrush(Qt::NoBrush);
    // A darker, slightly thicker copy goes underneath, shifted down and right, to give the line
    // some body.
    p.setPen(QPen(shade(color, 85), width + 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(path.translated(0.8, 1.2));
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(path);
}

// Half a disc hanging below its straight edge, which is centred on c before the turn. Qt counts
// arc angles counter-clockwise, so 180 degrees starting at 180 runs from the left end through the
// bottom to the right end. The peel is painted first and the flesh covers all but its margin.
void Scene::limeWedge(QPointF c, double size, double angle)
{
    p.save();
    p.translate(c);
    p.rotate(angle);
    QPainterPath wedge;
    wedge.moveTo(-size, 0);
    wedge.arcTo(QRectF(-size, -size, 2 * size, 2 * size), 180, 180);
    wedge.closeSubpath();
    p.setPen(QPen(QColor(0x3E7A1E), 1.2));
    p.setBrush(QColor(0x5DA130));
    p.drawPath(wedge);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xD8EC9A));
    QPainterPath flesh;
    const double s = size * 0.82;
    flesh.moveTo(-s, 1);
    flesh.arcTo(QRectF(-s, -s + 1, 2 * s, 2 * s), 180, 180);
    flesh.closeSubpath();
    p.drawPath(flesh);
    p.setPen(QPen(QColor(255, 255, 255, 160), 1.0));
    // Four lines at 36, 72, 108 and 144 degrees split the half disc into five equal segments.
    for (int i = 1; i < 5; ++i) {
        const double a = M_PI * i / 5;
        p.drawLine(QPointF(0, 1), QPointF(-std::cos(a) * s * 0.9, std::sin(a) * s * 0.9 + 1));
    }
    p.restore();
}

// Calls each for n random points in the ellipse, one after another and before returning. Callbacks
// may draw random numbers too, and these interleave with the ones used for the positions.
void Scene::scatterInEllipse(QPointF c, double rx, double ry, int n,
                             const std::function<void(QPointF)> &each)
{
    for (int i = 0; i < n; ++i) {
        const double a = r(0, 2 * M_PI);
        // The square root spreads the points evenly over the area. Half the radius encloses a
        // quarter of the area, and k falls below 0.5 just when the random number is below 0.25.
        // Without the root, half the points would crowd into that quarter.
        const double k = std::sqrt(r(0, 1));
        each(c + QPointF(std::cos(a) * rx * k, std::sin(a) * ry * k));
    }
}

// ---------------------------------------------------------------------------------------------
// Tacos

void Scene::taco(QPointF base, double radius, double angle)
{
    // Moves the origin to the fold's centre, so every measure below is a share of the radius and
    // the taco can be scaled and tilted as a whole. The painting order of back, filling and front
    // makes the filling look tucked in.
    p.save();
    p.translate(base);
    p.rotate(angle);
    // The back of the folded tortilla rises behind the filling.
    QPainterPath back;
    back.moveTo(-radius * 0.92, 0);
    // The negative sweep runs clockwise, from the left over the top to the right, which gives the
    // upper half of the ellipse.
    back.arcTo(QRectF(-radius * 0.92, -radius * 0.7, radius * 1.84, radius * 1.4), 180, -180);
    back.closeSubpath();
    p.setPen(QPen(kTortillaDark, 1.2));
    p.setBrush(shade(kTortilla, 90));
    p.drawPath(back);
    // Filling heaped above the fold.
    for (int i = 0; i < 30; ++i) {
        // Goes slightly below the fold on purpose: the front, painted later, hides the lower
        // pieces, so no gap shows between filling and tortilla.
        const QPointF c(r(-radius * 0.82, radius * 0.82), r(-radius * 0.48, radius * 0.02));
        blob(c, r(radius * 0.1, radius * 0.19), jitter(main, 20), 6, 0.3);
    }
    cubes(QRectF(-radius * 0.7, -radius * 0.56, radius * 1.4, radius * 0.3), 7, second,
          radius * 0.13);
    cubes(QRectF(-radius * 0.7, -radius * 0.54, radius * 1.4, radius * 0.3), 8, kOnion,
          radius * 0.09);
    leaves(QRectF(-radius * 0.72, -radius * 0.58, radius * 1.44, radius * 0.32), 10);
    // Front of the tortilla.
    QPainterPath front;
    front.moveTo(-radius, -radius * 0.05);
    // The lower half of an ellipse whose centre is at -0.05 of the radius, the height where the
    // path starts. It reaches down to 0.7 of the radius.
    front.arcTo(QRectF(-radius, -radius * 0.8, 2 * radius, radius * 1.5), 180, 180);
    front.closeSubpath();
    QLinearGradient g(0, 0, 0, radius * 0.7);
    g.setColorAt(0, shade(kTortilla, 108));
    g.setColorAt(1, kTortillaDark);
    p.setPen(QPen(shade(kTortillaDark, 85), 1.4));
    p.setBrush(g);
    p.drawPath(front);
    // Keeps the toasted spots on the front of the tortilla. The restore below lifts this clip
    // again; otherwise whatever is drawn after this taco would be cut to its shape.
    p.setClipPath(front);
    for (int i = 0; i < 14; ++i)
        blob(QPointF(r(-radius, radius), r(radius * 0.05, radius * 0.7)), r(1.5, 4),
             QColor(140, 80, 30, 90), 5, 0.3);
    p.restore();
}

void Scene::tacos()
{
    const QPointF c(200, 215);
    plate(c, 170, 62);
    // Counts outside 2 to 4 are pulled into that range, since the plate's layout is planned for
    // these.
    const int n = qBound(2, d.piezas, 4);
    // Four tacos are made smaller and set closer. In both layouts the width exceeds the spacing
    // (92 against 78, 108 against 96), so neighbours overlap a little and the right one lies in
    // front.
    const double radius = n >= 4 ? 46 : 54;
    const double spacing = n >= 4 ? 78 : 96;
    for (int i = 0; i < n; ++i) {
        // Centres the row whatever the count: with three tacos the offsets are -96, 0 and 96 and
        // the tilts -6, 0 and 6 degrees, so the row opens like a fan.
        const double x = c.x() + (i - (n - 1) / 2.0) * spacing;
        taco(QPointF(x, c.y() - 4), radius, (i - (n - 1) / 2.0) * 6);
    }
    limeWedge(QPointF(c.x() + 128, c.y() + 28), 16, -20);
    limeWedge(QPointF(c.x() - 135, c.y() + 26), 14, 15);
}

// ---------------------------------------------------------------------------------------------
// Burritos, quesadillas, alambre

void Scene::burritoHalf(QPointF c, double angle, bool cutRight)
{
    // Both ends are built alike around the origin, and cutRight only decides which one shows the
    // filling. Burritos of another length need changes here, since the fold and the grill marks
    // use fixed distances.
    const double len = 140;
    const double thick = 70;
    p.save();
    p.translate(c);
    p.rotate(angle);
    QLinearGradient g(0, -thick / 2, 0, thick / 2);
    g.setColorAt(0, QColor(0xF7E8C4));
    g.setColorAt(1, QColor(0xD4B27A));
    p.setPen(QPen(QColor(0xB8955C), 1.4));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(-len / 2, -thick / 2, len, thick), thick / 2, thick / 2);
    // Grill marks and the fold of the tortilla.
    p.setPen(QPen(QColor(120, 70, 30, 110), 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 4; ++i) {
        const double x = -len / 2 + 30 + i * 26;
        p.drawLine(QPointF(x, -thick / 2 + 10), QPointF(x + 16, thick / 2 - 12));
    }
    p.setPen(QPen(QColor(0xB8955C), 1.2));
    // drawArc counts in sixteenths of a degree, hence the factor 16: the curve starts at 100
    // degrees and covers 160, along the left end.
    p.drawArc(QRectF(-len / 2 + 6, -thick / 2 + 4, 60, thick - 8), 100 * 16, 160 * 16);
    // The cut end shows the filling.
    const double x = cutRight ? len / 2 - 20 : -len / 2 + 20;
    // The cut face is centred 20 units in from the end and is 44 wide. On the right that is 28 to
    // 72, two units past the end at 70, so the face hides the rounded tip completely.
    const QRectF face(x - 22, -thick / 2 + 2, 44, thick - 4);
    p.setPen(QPen(QColor(0xC9A56B), 2));
    p.setBrush(QColor(0xEBD3A0));
    p.drawEllipse(face);
    QPainterPath inner;
    inner.addEllipse(face.adjusted(5, 5, -5, -5));
    // The pieces of filling are placed in the face's bounding rectangle, whose corners lie outside
    // the ellipse. The clip removes what falls there and leaves a margin of tortilla around the
    // filling.
    p.setClipPath(inner);
    p.fillPath(inner, shade(main, 95));
    for (int i = 0; i < 10; ++i)
        blob(QPointF(r(face.left(), face.right()), r(face.top(), face.bottom())), r(3, 6),
             jitter(main, 25), 6, 0.3);
    crumbs(face, 18, QColor(0xF6F1E4), 1.8);
    crumbs(face, 8, kBean, 2.4);
    crumbs(face, 7, second, 2.4);
    crumbs(face, 5, kTomato, 2.0);
    p.restore();
}

void Scene::burrito()
{
    const QPointF c(200, 215);
    plate(c, 175, 64);
    // The cut ends face each other: the left half shows its right end and the right half its left
    // end. The opposite tilts make them look casually laid down.
    burritoHalf(QPointF(118, 202), -10, true);
    burritoHalf(QPointF(284, 206), 12, false);
    // A little pot of salsa in front.
    const QPointF pot(200, 252);
    shadow(pot + QPointF(3, 4), 24, 9, 60);
    p.setPen(QPen(QColor(0x8A3B1A), 1.2));
    p.setBrush(QColor(0xB5562B));
    p.drawEllipse(pot, 24, 10);
    // The outline pen set for the pot still applies here, so the salsa gets the same brown edge.
    p.setBrush(kTomato.darker(110));
    p.drawEllipse(pot + QPointF(0, -1), 19, 7);
    crumbs(QRectF(pot.x() - 14, pot.y() - 5, 28, 8), 8, kOnion, 1.4);
}

void Scene::quesadilla()
{
    const QPointF c(200, 215);
    plate(c, 170, 62);
    // Two or three wedges; other counts are limited to these.
    const int n = qBound(2, d.piezas, 3);
    const double radius = 124;
    for (int i = 0; i < n; ++i) {
        // Direction of the wedge's middle, with -90 pointing away from the viewer. Two wedges lie
        // at -121 and -59, three at -152, -90 and -28. The 62 degrees between them exceed the 50
        // of a wedge, so gaps remain.
        const double mid = -90 + (i - (n - 1) / 2.0) * 62;
        const double rad = mid * M_PI / 180;
        p.save();
        // Pushes each wedge slightly outwards from the shared tip, which sits 44 units below the
        // plate's centre so that the fan covers the plate.
        p.translate(c + QPointF(std::cos(rad) * 12, 44 + std::sin(rad) * 6));
        // Squashes the circle sectors to 60% of their height, so they appear to lie flat like the
        // plate.
        p.scale(1, 0.6);
        // Melted filling peeking out of the straight edges.
        QPainterPath ooze;
        ooze.moveTo(0, 0);
        // Angles measured with y pointing down must change sign for arcTo. For the middle wedge
        // the filling spans 61 to 119 degrees and the tortilla 65 to 115, so 4 degrees of filling
        // peek out on each straight side. The slightly smaller radius hides it along the round
        // edge.
        ooze.arcTo(QRectF(-radius * 0.98, -radius * 0.98, radius * 1.96, radius * 1.96), -mid - 29,
                   58);
        ooze.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(main);
        p.drawPath(ooze);
        QPainterPath wedge;
        wedge.moveTo(0, 0);
        wedge.arcTo(QRectF(-radius, -radius, 2 * radius, 2 * radius), -mid - 25, 50);
        wedge.closeSubpath();
        QRadialGradient g(QPointF(0, 0), radius);
        g.setColorAt(0, QColor(0xF2D797));
        g.setColorAt(1, QColor(0xD9A04A));
        p.setPen(QPen(QColor(0xB07A30), 1.4));
        p.setBrush(g);
        p.drawPath(wedge);
        p.setClipPath(wedge);
        p.setPen(QPen(QColor(130, 75, 25, 110), 5, Qt::SolidLine, Qt::RoundCap));
        // Seven slanted griddle marks run across the full width, and the clip trims them to the
        // wedge.
        for (int k = -3; k <= 3; ++k)
            p.drawLine(QPointF(-radius, k * 24 - radius * 0.3),
                       QPointF(radius, k * 24 + radius * 0.3));
        p.restore();
    }
    // Pico de gallo in front.
    leaves(QRectF(150, 244, 100, 16), 8);
    cubes(QRectF(155, 244, 90, 14), 7, kTomato, 5);
    cubes(QRectF(155, 244, 90, 14), 5, kOnion, 4);
}

void Scene::alambre()
{
    const QPointF c(195, 212);
    shadow(c + QPointF(8, 10), 160, 62);
    // Cast-iron pan with a handle.
    p.setPen(QPen(QColor(0x111111), 1.5));
    p.setBrush(QColor(0x2E2E2E));
    // The handle is painted before the pan, which covers its inner end. It runs from x = 330 to
    // 400, the right edge of the canvas, so shifting the pan also shifts where the handle is cut
    // off.
    p.drawRoundedRect(QRectF(c.x() + 135, c.y() - 12, 70, 22), 8, 8);
    p.setBrush(QColor(0x3C3C3C));
    p.drawEllipse(c, 158, 62);
    p.setBrush(QColor(0x1E1E1E));
    p.drawEllipse(c + QPointF(0, 3), 144, 54);
    // Chopped meat, peppers, onion and bacon, then melted cheese.
    scatterInEllipse(c + QPointF(0, 3), 125, 44, 60, [this](QPointF at) {
        // The callback moves and turns the painter for one piece, so the state must be restored
        // before the next point, or the shifts would add up.
        p.save();
        p.translate(at);
        p.rotate(r(0, 180));
        p.setPen(QPen(shade(main, 70), 0.8));
        p.setBrush(jitter(main, 20));
        const double s = r(8, 14);
        p.drawRoundedRect(QRectF(-s / 2, -s / 3, s, s * 0.66), 3, 3);
        p.restore();
    });
    scatterInEllipse(c + QPointF(0, 3), 120, 42, 16, [this](QPointF at) {
        // Asks for one cube in a 4 by 4 square around the point, which borrows the random turn and
        // colour of cubes while scatterInEllipse decides the position.
        cubes(QRectF(at.x() - 2, at.y() - 2, 4, 4), 1, QColor(0x4E9A2E), 11);
    });
    scatterInEllipse(c + QPointF(0, 3), 120, 42, 14, [this](QPointF at) {
        cubes(QRectF(at.x() - 2, at.y() - 2, 4, 4), 1, second, 10);
    });
    scatterInEllipse(c + QPointF(0, 3), 118, 40, 12, [this](QPointF at) {
        p.setPen(QPen(QColor(255, 250, 235, 220), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // The start angle is cut to whole degrees before the factor 16, and each onion strip is an
        // open arc of 150 degrees.
        p.drawArc(QRectF(at.x() - 8, at.y() - 5, 16, 10), int(r(0, 180)) * 16, 150 * 16);
    });
    // Strands of melted cheese.
    scatterInEllipse(c + QPointF(0, 3), 100, 30, 9, [this](QPointF at) {
        // The strands start in a narrower ellipse than the meat, because each one runs on 35 to 50
        // units to the right.
        QPainterPath strand;
        strand.moveTo(at);
        strand.cubicTo(at + QPointF(r(10, 20), r(-10, 0)), at + QPointF(r(20, 35), r(0, 10)),
                       at + QPointF(r(35, 50), r(-5, 5)));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(250, 226, 150, 200), r(4, 7), Qt::SolidLine, Qt::RoundCap));
        p.drawPath(strand);
    });
}

// ---------------------------------------------------------------------------------------------
// Tortas

void Scene::torta()
{
    const QPointF c(200, 200);
    plate(QPointF(200, 222), 175, 58);
    // Here piezas is a switch and not a count: from 2 on, the torta is served covered in sauce.
    const bool ahogada = d.piezas >= 2;
    // Bottom bun.
    QLinearGradient bun(0, c.y() + 14, 0, c.y() + 44);
    bun.setColorAt(0, QColor(0xE8B46A));
    bun.setColorAt(1, QColor(0xB87333));
    p.setPen(QPen(QColor(0x8E5422), 1.4));
    p.setBrush(bun);
    // The layers are built from the bottom up, each overlapping the one below, so their order
    // cannot be changed without uncovering edges.
    p.drawRoundedRect(QRectF(c.x() - 112, c.y() + 12, 224, 32), 16, 16);
    // Lettuce, wavy and sticking out.
    QPainterPath lettuce;
    lettuce.moveTo(c.x() - 122, c.y() + 8);
    for (int i = 0; i <= 16; ++i)
        lettuce.lineTo(c.x() - 122 + i * 15.25, c.y() + 8 + ((i % 2) ? 12 : 2));
    // The 17 points above step 15.25 units, from -122 to 122, alternating between two heights for
    // the frilled lower edge. These two points add a straight upper edge, which the filling hides.
    lettuce.lineTo(c.x() + 122, c.y() - 6);
    lettuce.lineTo(c.x() - 122, c.y() - 6);
    lettuce.closeSubpath();
    p.setPen(QPen(QColor(0x4F8A22), 1.2));
    p.setBrush(kLettuce);
    p.drawPath(lettuce);
    // Filling layer (meat, ham...).
    p.setPen(QPen(shade(main, 70), 1.2));
    p.setBrush(main);
    p.drawRoundedRect(QRectF(c.x() - 116, c.y() - 16, 232, 22), 10, 10);
    for (int i = 0; i < 14; ++i)
        blob(QPointF(r(c.x() - 105, c.x() + 105), r(c.y() - 12, c.y() + 2)), r(3, 6),
             jitter(main, 20), 6, 0.3);
    // Tomato and avocado slices, cheese.
    for (int i = 0; i < 4; ++i) {
        const double x = c.x() - 90 + i * 60;
        p.setPen(QPen(QColor(0xA82418), 1));
        p.setBrush(kTomato);
        // Draws the upper half of an ellipse, closed by a straight line. The top bun covers most
        // of it later.
        p.drawChord(QRectF(x - 22, c.y() - 30, 44, 30), 0, 180 * 16);
    }
    for (int i = 0; i < 3; ++i) {
        const double x = c.x() - 60 + i * 60;
        p.setPen(QPen(QColor(0x3E6B1F), 1));
        p.setBrush(QColor(0xB5D67A));
        p.drawChord(QRectF(x - 20, c.y() - 30, 40, 22), 0, 180 * 16);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(second);
    QPainterPath cheese;
    cheese.moveTo(c.x() - 110, c.y() - 22);
    for (int i = 0; i <= 10; ++i)
        cheese.lineTo(c.x() - 110 + i * 22, c.y() - 22 + ((i % 2) ? 12 : 0));
    // Closes the shape above the zigzag of melted cheese. The path needs no explicit closing, as
    // it is only filled and has no outline.
    cheese.lineTo(c.x() + 110, c.y() - 26);
    cheese.lineTo(c.x() - 110, c.y() - 26);
    p.drawPath(cheese);
    // Top bun: a telera with its two grooves and a dusting of flour.
    QPainterPath top;
    top.moveTo(c.x() - 118, c.y() - 20);
    // Both control points lie 92 units above the bun's base, but the curve rises to just three
    // quarters of that, 69 units, so the top of the bun is near y = 111.
    top.cubicTo(c.x() - 118, c.y() - 112, c.x() + 118, c.y() - 112, c.x() + 118, c.y() - 20);
    top.closeSubpath();
    QLinearGradient crust(c.x() - 60, c.y() - 100, c.x() + 40, c.y() - 10);
    crust.setColorAt(0, QColor(0xEDB867));
    crust.setColorAt(1, QColor(0xA8622A));
    p.setPen(QPen(QColor(0x8E5422), 1.6));
    p.setBrush(crust);
    p.drawPath(top);
    p.setPen(QPen(QColor(0x9A5A24), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(c.x() - 40, c.y() - 84), QPointF(c.x() - 50, c.y() - 26));
    p.drawLine(QPointF(c.x() + 40, c.y() - 84), QPointF(c.x() + 50, c.y() - 26));
    crumbs(QRectF(c.x() - 90, c.y() - 86, 180, 50), 40, QColor(255, 245, 225, 120), 1.3);
    QRadialGradient shine(QPointF(c.x() - 50, c.y() - 78), 50);
    shine.setColorAt(0, QColor(255, 255, 255, 90));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shine);
    // Paints the same shape again with a mostly clear gradient, which keeps the shine within the
    // bun's outline.
    p.drawPath(top);
    if (ahogada) {
        // Drowned in red sauce.
        QPainterPath sauce;
        sauce.moveTo(c.x() - 112, c.y() - 40);
        sauce.cubicTo(c.x() - 100, c.y() - 104, c.x() + 100, c.y() - 104, c.x() + 112, c.y() - 40);
        for (int i = 0; i <= 8; ++i) {
            const double x = c.x() + 112 - i * 28;
            // Runs back from right to left in eight steps of 28 units, alternating between short
            // and long drops, so the sauce's lower edge looks like it is running down.
            sauce.lineTo(x, c.y() - 40 + ((i % 2) ? 26 : 4));
        }
        sauce.closeSubpath();
        // The sauce has no outline because the pen was switched off for the shine above.
        p.setBrush(alpha(second, 235));
        p.drawPath(sauce);
        QPainterPath pool;
        pool.addEllipse(QPointF(c.x(), c.y() + 44), 140, 14);
        p.setBrush(alpha(second, 200));
        p.drawPath(pool);
        cubes(QRectF(c.x() - 80, c.y() - 80, 160, 30), 10, kOnion, 4);
    }
}

// ---------------------------------------------------------------------------------------------
// Soups and bowls

void Scene::clayBowl(QPointF c, double rx, double ry, double depth, const QColor &clay)
{
    // c is the centre of the opening, rx and ry are its half width and half height, and depth is
    // the distance down to the bottom. The opening is painted last as a plain clay ellipse, so
    // callers must put the contents on it afterwards.
    shadow(QPointF(c.x() + 8, c.y() + depth + 6), rx * 0.85, ry * 0.8);
    QPainterPath body;
    body.moveTo(c.x() - rx, c.y());
    body.cubicTo(c.x() - rx, c.y() + depth * 0.9, c.x() - rx * 0.45, c.y() + depth, c.x(),
                 c.y() + depth);
    body.cubicTo(c.x() + rx * 0.45, c.y() + depth, c.x() + rx, c.y() + depth * 0.9, c.x() + rx,
                 c.y());
    body.closeSubpath();
    QLinearGradient g(c.x() - rx, 0, c.x() + rx, 0);
    g.setColorAt(0, shade(clay, 115));
    g.setColorAt(0.6, clay);
    g.setColorAt(1, shade(clay, 70));
    p.setPen(QPen(shade(clay, 60), 1.4));
    p.setBrush(g);
    p.drawPath(body);
    // Painted band of the pottery.
    p.setPen(QPen(QColor(250, 240, 220, 200), 2.2));
    p.setBrush(Qt::NoBrush);
    // From 200 to 340 degrees, the lower part of the ellipse, so the band curves around the front
    // of the bowl.
    p.drawArc(QRectF(c.x() - rx * 0.97, c.y() - depth * 0.5, rx * 1.94, depth * 1.2), 200 * 16,
              140 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 240, 220, 220));
    for (int i = 0; i < 9; ++i) {
        // Nine dots from 215 to 323 degrees, within the span of the band. The sine is negative
        // there and is subtracted below, since y grows downwards; that puts the dots on the front.
        const double a = (200 + 15 + i * 13.5) * M_PI / 180;
        p.drawEllipse(QPointF(c.x() + std::cos(a) * rx * 0.9,
                              c.y() + depth * 0.1 - std::sin(a) * depth * 0.46),
                      2.5, 2.5);
    }
    p.setPen(QPen(shade(clay, 60), 1.4));
    p.setBrush(shade(clay, 108));
    p.drawEllipse(c, rx, ry);
}

void Scene::sopa()
{
    const QPointF c(200, 168);
    clayBowl(c, 140, 40, 96, QColor(0xB5562B));
    QRadialGradient soup(c - QPointF(30, 8), 130);
    soup.setColorAt(0, shade(main, 118));
    soup.setColorAt(1, shade(main, 88));
    p.setPen(Qt::NoPen);
    p.setBrush(soup);
    // The soup is smaller than the opening of 140 by 40, which leaves a rim of clay all round.
    p.drawEllipse(c + QPointF(0, 2), 127, 33);
    QPainterPath surface;
    surface.addEllipse(c + QPointF(0, 2), 125, 32);
    p.save();
    // Slightly smaller than the soup's surface, so that anything floating near the edge is cut off
    // at the soup and does not spill over the rim.
    p.setClipPath(surface);
    // Oil shine, then what floats: the dish's own garnish, onion, cilantro, avocado.
    for (int i = 0; i < 10; ++i)
        blob(QPointF(r(c.x() - 110, c.x() + 110), r(c.y() - 24, c.y() + 26)), r(3, 7),
             QColor(255, 220, 160, 60), 6, 0.2);
    scatterInEllipse(c + QPointF(0, 2), 110, 26, 22,
                     [this](QPointF at) { blob(at, r(3.5, 6), jitter(second, 8), 6, 0.25); });
    scatterInEllipse(c + QPointF(0, 2), 110, 26, 10, [this](QPointF at) {
        cubes(QRectF(at.x(), at.y(), 1, 1), 1, QColor(0x8DBF4A), 7);
    });
    for (int i = 0; i < 4; ++i) {
        // Radish slices.
        const QPointF at(r(c.x() - 90, c.x() + 90), r(c.y() - 18, c.y() + 20));
        p.setPen(QPen(QColor(0xC2185B), 2));
        p.setBrush(QColor(0xFDF0F4));
        p.drawEllipse(at, 8, 4.5);
    }
    leaves(QRectF(c.x() - 100, c.y() - 20, 200, 40), 16);
    p.restore();
    // Lime and tostada lie on the table, so they come after the restore; under the soup's clip
    // they would be invisible.
    limeWedge(QPointF(c.x() + 135, c.y() + 100), 18, -15);
    // Tostadas on the side.
    p.setPen(QPen(QColor(0xC98A2E), 1.2));
    p.setBrush(QColor(0xF0C35A));
    p.drawEllipse(QPointF(c.x() - 150, c.y() + 108), 36, 12);
}

// ---------------------------------------------------------------------------------------------
// Antojitos

void Scene::chip(QPointF c, double size, double angle)
{
    // Draws a triangle around the origin whose two upper sides curve inwards and whose base
    // bulges, like a bent tortilla chip. Position and turn come from the painter, which is
    // restored at the end.
    p.save();
    p.translate(c);
    p.rotate(angle);
    QPainterPath tri;
    tri.moveTo(0, -size * 0.6);
    tri.quadTo(size * 0.1, 0, size * 0.55, size * 0.4);
    tri.quadTo(0, size * 0.5, -size * 0.55, size * 0.4);
    tri.quadTo(-size * 0.1, 0, 0, -size * 0.6);
    QLinearGradient g(0, -size * 0.6, 0, size * 0.5);
    g.setColorAt(0, QColor(0xF6D27A));
    g.setColorAt(1, QColor(0xDFA542));
    p.setPen(QPen(QColor(0xB9822E), 1.0));
    p.setBrush(g);
    p.drawPath(tri);
    crumbs(QRectF(-size * 0.3, -size * 0.2, size * 0.6, size * 0.5), 3, QColor(190, 130, 50, 120),
           1.2);
    p.restore();
}

void Scene::nachos()
{
    const QPointF c(200, 212);
    plate(c, 172, 64);
    for (int i = 0; i < 34; ++i) {
        // The same even spread as in scatterInEllipse, here over 110 by 40 units and lifted by 6,
        // so the pile sits slightly above the plate's centre. Later chips land on top of earlier
        // ones.
        const double a = r(0, 2 * M_PI);
        const double k = std::sqrt(r(0, 1));
        chip(c + QPointF(std::cos(a) * 110 * k, std::sin(a) * 40 * k - 6), r(40, 52), r(0, 360));
    }
    // Cheese sauce poured over the pile.
    for (int i = 0; i < 9; ++i)
        blob(QPointF(r(c.x() - 80, c.x() + 80), r(c.y() - 30, c.y() + 14)), r(14, 24),
             alpha(main, 235), 8, 0.35);
    // Beans, pico de gallo, jalapeño rings and cream.
    crumbs(QRectF(c.x() - 80, c.y() - 26, 160, 40), 14, kBean, 3.2);
    cubes(QRectF(c.x() - 85, c.y() - 28, 170, 40), 14, kTomato, 5);
    cubes(QRectF(c.x() - 85, c.y() - 28, 170, 40), 10, kOnion, 4);
    for (int i = 0; i < 9; ++i) {
        const QPointF at(r(c.x() - 90, c.x() + 90), r(c.y() - 30, c.y() + 16));
        p.setPen(QPen(second, 3));
        p.setBrush(QColor(0xC9E29A));
        // A ring of colour around a pale slice; the smaller ellipse after it is the centre.
        p.drawEllipse(at, 7, 5.5);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xF2F0D8));
        p.drawEllipse(at, 2.2, 1.8);
    }
    drizzle(QPointF(c.x() - 70, c.y() - 20), QPointF(c.x() + 70, c.y() + 4), kCream, 3, 7);
    leaves(QRectF(c.x() - 70, c.y() - 25, 140, 35), 10);
}

void Scene::guacamole()
{
    const QPointF c(200, 178);
    // Chips lying on the table in front.
    for (int i = 0; i < 7; ++i)
        chip(QPointF(95 + i * 36 + r(-6, 6), 262 + r(-6, 6)), r(38, 46),
             r(-40, 40) + (i % 2) * 180);
    // The molcajete: a basalt bowl on three short legs.
    shadow(QPointF(c.x() + 8, c.y() + 74), 110, 22);
    p.setPen(QPen(QColor(0x1C1C1C), 1.2));
    p.setBrush(QColor(0x3A3A3A));
    // The legs run from 48 to 78 below the centre, while the bowl painted next ends at 66. The
    // bowl therefore hides where they are joined, and only their feet show.
    for (double x : {-70.0, 0.0, 70.0}) {
        QPainterPath leg;
        leg.moveTo(c.x() + x - 16, c.y() + 48);
        leg.lineTo(c.x() + x + 16, c.y() + 48);
        leg.lineTo(c.x() + x + 10, c.y() + 78);
        leg.lineTo(c.x() + x - 10, c.y() + 78);
        leg.closeSubpath();
        p.drawPath(leg);
    }
    clayBowl(c, 125, 36, 66, QColor(0x454545));
    p.save();
    QPainterPath rim;
    rim.addEllipse(c, 125, 36);
    // Limits the stone's speckles to the opening; the rectangle they are scattered in is larger
    // than the ellipse.
    p.setClipPath(rim);
    crumbs(QRectF(c.x() - 125, c.y() - 36, 250, 72), 40, QColor(120, 120, 120, 120), 1.4);
    p.restore();
    // The guacamole, heaped.
    QRadialGradient guac(c - QPointF(30, 14), 120);
    guac.setColorAt(0, shade(main, 120));
    guac.setColorAt(1, shade(main, 85));
    p.setPen(Qt::NoPen);
    p.setBrush(guac);
    QPainterPath heap;
    heap.moveTo(c.x() - 112, c.y() + 4);
    // The upper curve rises to three quarters of its control points' height, about 36 units above
    // the centre, and the next one closes the heap with a rounded front.
    heap.cubicTo(c.x() - 100, c.y() - 50, c.x() + 100, c.y() - 50, c.x() + 112, c.y() + 4);
    heap.cubicTo(c.x() + 60, c.y() + 26, c.x() - 60, c.y() + 26, c.x() - 112, c.y() + 4);
    p.drawPath(heap);
    p.save();
    // Keeps the lumps and garnish on the heap. It has to end before the chips below, which rise
    // above the outline.
    p.setClipPath(heap);
    for (int i = 0; i < 30; ++i)
        blob(QPointF(r(c.x() - 100, c.x() + 100), r(c.y() - 36, c.y() + 14)), r(4, 9),
             jitter(main, 18), 6, 0.3);
    cubes(QRectF(c.x() - 80, c.y() - 30, 160, 36), 16, second, 6);
    cubes(QRectF(c.x() - 80, c.y() - 30, 160, 36), 12, kOnion, 4.5);
    leaves(QRectF(c.x() - 80, c.y() - 32, 160, 36), 12);
    p.restore();
    // Chips stuck in the guacamole.
    chip(QPointF(c.x() - 40, c.y() - 44), 52, -20);
    chip(QPointF(c.x() + 35, c.y() - 46), 50, 15);
    chip(QPointF(c.x() + 2, c.y() - 54), 48, 2);
    limeWedge(QPointF(c.x() + 100, c.y() - 6), 17, -25);
}

void Scene::elote()
{
    const QPointF c(200, 212);
    plate(c, 172, 62);
    for (int k = 0; k < 2; ++k) {
        p.save();
        // The first cob lies further back and up, the second in front and lower, and the second
        // partly covers the first.
        p.translate(c + QPointF(k == 0 ? -10 : 14, k == 0 ? -18 : 14));
        p.rotate(k == 0 ? -12 : -6);
        const double len = 210, th = 54;
        // The stick.
        p.setPen(QPen(QColor(0x9C7A4A), 1));
        p.setBrush(QColor(0xD9B98A));
        // Starts 10 units inside the cob, which is painted over it, so no gap opens at the rounded
        // end.
        p.drawRoundedRect(QRectF(len / 2 - 10, -5, 60, 10), 4, 4);
        QPainterPath cob;
        cob.addRoundedRect(QRectF(-len / 2, -th / 2, len, th), th / 2, th / 2);
        p.setPen(QPen(QColor(0xC9961E), 1.2));
        p.setBrush(QColor(0xE8B523));
        p.drawPath(cob);
        p.setClipPath(cob);
        // Kernels in rows.
        for (int row = 0; row < 6; ++row) {
            const double y = -th / 2 + 6 + row * 8.6;
            // Every other row starts 5 units later, half the distance between kernels, so the rows
            // interlock. The kernels at the ends go past the cob and are cut by the clip.
            for (double x = -len / 2 + 4 + (row % 2) * 5; x < len / 2; x += 10) {
                QRadialGradient kg(QPointF(x - 1.5, y - 1.5), 6);
                kg.setColorAt(0, QColor(0xFFF0A0));
                kg.setColorAt(1, main);
                p.setPen(Qt::NoPen);
                p.setBrush(kg);
                p.drawEllipse(QPointF(x, y), 4.6, 3.9);
            }
        }
        // Mayonnaise, cheese and chili powder.
        for (int i = 0; i < 10; ++i)
            blob(QPointF(r(-len / 2 + 10, len / 2 - 10), r(-th / 2 + 4, -2)), r(6, 11),
                 QColor(255, 252, 240, 200), 7, 0.35);
        // Cheese and chili stop short of the lower edge, so plain kernels stay visible there.
        crumbs(QRectF(-len / 2, -th / 2, len, th * 0.7), 70, kCheese, 2.0);
        crumbs(QRectF(-len / 2, -th / 2, len, th * 0.8), 90, alpha(second, 200), 1.1);
        p.restore();
    }
    limeWedge(QPointF(c.x() - 130, c.y() + 26), 17, 20);
}

void Scene::sopes()
{
    const QPointF c(200, 214);
    plate(c, 172, 62);
    const int n = qBound(2, d.piezas, 4);
    for (int i = 0; i < n; ++i) {
        // Spreads the sopes evenly around the plate's centre. At 78 units apart and 76 wide they
        // just miss each other, and every other one is set lower to break up the row.
        const double x = c.x() + (i - (n - 1) / 2.0) * 78;
        const double y = c.y() + ((i % 2) ? 8 : -8);
        const QPointF s(x, y);
        // Masa base with its raised rim.
        p.setPen(QPen(QColor(0xA77B3A), 1.2));
        p.setBrush(QColor(0xCFA25A));
        // The same ellipse drawn 9 units lower in a darker tone serves as the side of the base and
        // gives it thickness.
        p.drawEllipse(s + QPointF(0, 9), 38, 16);
        p.setBrush(QColor(0xE8C98A));
        p.drawEllipse(s, 38, 16);
        p.setBrush(kBean);
        p.setPen(Qt::NoPen);
        p.drawEllipse(s, 31, 12);
        for (int k = 0; k < 7; ++k)
            blob(s + QPointF(r(-22, 22), r(-9, 5)), r(4, 7), jitter(main, 20), 6, 0.3);
        p.setPen(QPen(kLettuce, 2.2, Qt::SolidLine, Qt::RoundCap));
        for (int k = 0; k < 7; ++k) {
            // The start points keep away from the right edge, because each shred of lettuce runs 6
            // to 12 units to the right.
            const QPointF a = s + QPointF(r(-24, 20), r(-12, 4));
            p.drawLine(a, a + QPointF(r(6, 12), r(-3, 3)));
        }
        drizzle(s + QPointF(-20, -4), s + QPointF(20, -2), kCream, 2.2, 4);
        crumbs(QRectF(s.x() - 22, s.y() - 11, 44, 16), 14, kCheese, 1.8);
        crumbs(QRectF(s.x() - 20, s.y() - 10, 40, 14), 5, alpha(second, 230), 2.4);
    }
}

void Scene::flautas()
{
    const QPointF c(200, 212);
    plate(c, 172, 62);
    const int n = qBound(3, d.piezas, 5);
    for (int i = 0; i < n; ++i) {
        p.save();
        // Each flauta lies 14 units right of and 16 below the one before, with the group centred
        // whatever the count. As they are 30 thick, each covers about half of the one behind it.
        p.translate(c + QPointF((i - (n - 1) / 2.0) * 14, (i - (n - 1) / 2.0) * 16 - 6));
        p.rotate(-10);
        const double len = 230, th = 30;
        QLinearGradient g(0, -th / 2, 0, th / 2);
        g.setColorAt(0, QColor(0xF2C46C));
        g.setColorAt(1, QColor(0xB97A2A));
        p.setPen(QPen(QColor(0x9A6222), 1.2));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(-len / 2, -th / 2, len, th), th / 2, th / 2);
        p.setBrush(shade(main, 90));
        // The open right end, showing the filling inside the rolled tortilla.
        p.drawEllipse(QPointF(len / 2 - 8, 0), 7, th / 2 - 3);
        crumbs(QRectF(-len / 2 + 10, -th / 2 + 3, len - 20, th - 6), 18, QColor(150, 90, 30, 110),
               2);
        p.restore();
    }
    // Lettuce across, cream, cheese and salsa.
    p.setPen(QPen(kLettuce, 2.4, Qt::SolidLine, Qt::RoundCap));
    // From here on the toppings use canvas coordinates and run across all the flautas, so they
    // must come after the loop and its restore.
    for (int k = 0; k < 28; ++k) {
        const QPointF a(r(110, 270), r(180, 230));
        p.drawLine(a, a + QPointF(r(8, 16), r(-4, 4)));
    }
    drizzle(QPointF(100, 205), QPointF(300, 185), kCream, 4, 9);
    crumbs(QRectF(110, 178, 180, 50), 40, kCheese, 2.2);
    for (int k = 0; k < 4; ++k)
        blob(QPointF(r(130, 270), r(185, 225)), r(7, 10), alpha(second, 230), 7, 0.3);
}

void Scene::enchiladas()
{
    const QPointF c(200, 214);
    plate(c, 174, 64);
    // Rice on the side.
    blob(QPointF(318, 214), 32, QColor(0xE3A857), 9, 0.15);
    crumbs(QRectF(295, 198, 46, 30), 40, QColor(0xF6D9A0), 1.8);
    cubes(QRectF(298, 200, 38, 26), 6, QColor(0x5DA130), 3.5);
    // Rolled tortillas lying side by side, back to front, covered with sauce in the middle.
    const int n = qBound(2, d.piezas, 4);
    for (int i = 0; i < n; ++i) {
        // Rolls are 20 units apart and 32 thick, so each overlaps the one behind. Four of them
        // reach down to a centre at y = 246.
        const QPointF at(165, 186 + i * 20);
        const double len = 200, th = 32;
        p.save();
        p.translate(at);
        p.rotate(-4);
        QLinearGradient g(0, -th / 2, 0, th / 2);
        g.setColorAt(0, shade(kTortilla, 108));
        g.setColorAt(1, kTortillaDark);
        p.setPen(QPen(shade(kTortillaDark, 85), 1.2));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(-len / 2, -th / 2, len, th), th / 2, th / 2);
        QPainterPath sauce;
        sauce.moveTo(-len * 0.36, -th / 2 - 3);
        for (int k = 0; k <= 6; ++k)
            sauce.lineTo(-len * 0.36 + k * len * 0.12, -th / 2 - 3 + ((k % 2) ? 3 : -1));
        // The upper edge of the sauce runs left to right, then the lower edge runs back, both
        // wavy. It covers the middle, from about -72 to 76 of a roll 200 long, and leaves the
        // tortilla's ends bare.
        sauce.lineTo(len * 0.38, th / 2 + 2);
        for (int k = 0; k <= 6; ++k)
            sauce.lineTo(len * 0.38 - k * len * 0.124, th / 2 + 2 + ((k % 2) ? 5 : 0));
        sauce.closeSubpath();
        QLinearGradient sg(0, -th / 2, 0, th / 2);
        sg.setColorAt(0, shade(main, 122));
        sg.setColorAt(1, shade(main, 85));
        p.setPen(Qt::NoPen);
        p.setBrush(sg);
        p.drawPath(sauce);
        p.setBrush(QColor(255, 255, 255, 60));
        p.drawRoundedRect(QRectF(-len * 0.3, -th / 2 + 3, len * 0.5, 4), 2, 2);
        p.restore();
        // Drawn after the restore, hence relative to the roll's centre but not turned; the 6 units
        // of rise roughly follow the roll's tilt.
        drizzle(at + QPointF(-60, -2), at + QPointF(60, -8), second, 3, 6);
    }
    // Onion rings, cheese and cilantro on top.
    p.setPen(QPen(QColor(0xF3E6F0), 2));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 5; ++i)
        p.drawEllipse(QPointF(r(110, 220), r(180, 180 + n * 20)), 8, 4);
    // The area grows by 20 units per roll, the distance between them, so the toppings always reach
    // the front one.
    crumbs(QRectF(100, 176, 130, n * 20 + 10), 36, kCheese, 2.2);
    leaves(QRectF(100, 176, 130, n * 20 + 10), 9);
}

// ---------------------------------------------------------------------------------------------
// Drinks

void Scene::glass(QRectF box, const QColor &drink, bool straw)
{
    // box is the glass from its rim to its base. The order below is drink, ice, surface, straw and
    // finally the glass, whose translucent fill must lie over everything inside it.
    shadow(QPointF(box.center().x() + 6, box.bottom() + 2), box.width() * 0.55, 10, 80);
    // The base is narrower by a tenth of the width on each side.
    const double inset = box.width() * 0.1;
    QPainterPath body;
    body.moveTo(box.topLeft());
    body.lineTo(box.topRight());
    body.lineTo(box.right() - inset, box.bottom());
    body.lineTo(box.left() + inset, box.bottom());
    body.closeSubpath();
    // Drink inside.
    const double level = box.top() + box.height() * 0.16;
    QPainterPath inside;
    inside.moveTo(box.left() + 3, level);
    // The drink starts 16% below the rim: in a glass 170 high that is about 27 units. Its sides
    // keep a small distance from the glass walls.
    inside.lineTo(box.right() - 3, level);
    inside.lineTo(box.right() - inset - 2, box.bottom() - 6);
    inside.lineTo(box.left() + inset + 2, box.bottom() - 6);
    inside.closeSubpath();
    QLinearGradient dg(box.left(), 0, box.right(), 0);
    dg.setColorAt(0, shade(drink, 112));
    dg.setColorAt(0.55, drink);
    dg.setColorAt(1, shade(drink, 80));
    p.setPen(Qt::NoPen);
    p.setBrush(dg);
    p.drawPath(inside);
    // Ice.
    p.save();
    // Cuts off ice that would stick out of the drink. The outer save holds this clip, and the
    // inner pair in the loop undoes the position and turn of each cube.
    p.setClipPath(inside);
    for (int i = 0; i < 5; ++i) {
        const QPointF at(box.left() + box.width() * r(0.2, 0.8), level + r(4, 40));
        p.save();
        p.translate(at);
        p.rotate(r(-30, 30));
        p.setPen(QPen(QColor(255, 255, 255, 160), 1.2));
        p.setBrush(QColor(255, 255, 255, 70));
        p.drawRoundedRect(QRectF(-13, -11, 26, 22), 5, 5);
        p.restore();
    }
    p.restore();
    p.setBrush(shade(drink, 115));
    // An ellipse for the liquid's surface, which softens the flat upper edge and covers the ice's
    // upper parts.
    p.drawEllipse(QPointF(box.center().x(), level), box.width() / 2 - 3, 6);
    if (straw) {
        p.save();
        p.translate(box.center().x() + box.width() * 0.15, level);
        p.rotate(18);
        // The origin is where the straw meets the surface, so 95 units stand above it and 45 go
        // into the drink.
        const QRectF s(-5, -95, 10, 140);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFFFFFF));
        p.drawRect(s);
        p.setBrush(QColor(0xE63946));
        // Seven stripes at every 20 units divide the whole length of 140.
        for (int i = 0; i < 7; ++i)
            p.drawRect(QRectF(-5, -95 + i * 20, 10, 9));
        p.restore();
    }
    // The glass itself: a light outline, a highlight and droplets.
    p.setPen(QPen(QColor(255, 255, 255, 200), 2));
    p.setBrush(QColor(255, 255, 255, 35));
    p.drawPath(body);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 80));
    p.drawRoundedRect(QRectF(box.left() + 10, box.top() + 12, 8, box.height() * 0.7), 4, 4);
    p.setPen(QPen(QColor(255, 255, 255, 150), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(box.center().x(), box.top()), box.width() / 2, 7);
    crumbs(QRectF(box.left() + 15, box.top() + 30, box.width() - 30, box.height() - 50), 18,
           QColor(255, 255, 255, 120), 1.6);
}

void Scene::aguaFresca()
{
    // A vitrolero (the big barrel jar of aguas frescas) behind, a glass in front.
    const QRectF jar(30, 55, 150, 200);
    shadow(QPointF(jar.center().x() + 6, jar.bottom()), 80, 12, 70);
    QPainterPath barrel;
    barrel.addRoundedRect(jar, 40, 40);
    QLinearGradient jg(jar.left(), 0, jar.right(), 0);
    jg.setColorAt(0, shade(main, 108));
    jg.setColorAt(1, shade(main, 78));
    p.setPen(Qt::NoPen);
    p.setBrush(jg);
    // Intersecting the jar with a rectangle that starts 40 units below its top gives a level
    // surface while keeping the rounded bottom.
    p.drawPath(barrel.intersected([&] {
        QPainterPath level;
        level.addRect(QRectF(jar.left(), jar.top() + 40, jar.width(), jar.height()));
        return level;
    }()));
    p.setPen(QPen(QColor(255, 255, 255, 190), 2.2));
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawPath(barrel);
    p.setPen(QPen(QColor(0x9E9E9E), 1.5));
    p.setBrush(QColor(0xC9C9C9));
    p.drawRoundedRect(QRectF(jar.left() + 20, jar.top() - 14, jar.width() - 40, 20), 6, 6);
    p.setBrush(QColor(0xB0B0B0));
    p.drawRoundedRect(QRectF(jar.left() + 55, jar.top() - 26, jar.width() - 110, 14), 5, 5);
    crumbs(QRectF(jar.left() + 20, jar.top() + 60, jar.width() - 40, 120), 14, alpha(second, 160),
           3);
    // The glass gets the same drink and colour as the jar, and overlaps nothing of it as it starts
    // 15 units to the right.
    glass(QRectF(195, 95, 120, 170), main, true);
    // Garnish on the table: a lime or cinnamon sticks.
    if (second.green() > second.red())
        limeWedge(QPointF(345, 262), 20, -10);
    else {
        // Reached when the second colour is not more green than red. A green such as 0x3F8F3A gets
        // the lime, a brown or red gets these two sticks in its own colour, and equal values also
        // end here.
        p.setPen(QPen(shade(second, 70), 1));
        p.setBrush(second);
        p.drawRoundedRect(QRectF(320, 250, 62, 10), 4, 4);
        p.drawRoundedRect(QRectF(326, 262, 56, 9), 4, 4);
    }
}

void Scene::refresco()
{
    // A glass bottle of soda with a glass of it and half a grapefruit.
    const QPointF base(130, 262);
    shadow(base + QPointF(6, 0), 46, 10, 80);
    QPainterPath bottle;
    // Widths are relative to base, but apart from the bottom edge the heights are fixed on the
    // canvas. Moving base sideways moves the whole bottle; moving it down would only stretch it.
    bottle.moveTo(base.x() - 38, base.y());
    bottle.lineTo(base.x() - 38, 130);
    bottle.cubicTo(base.x() - 38, 100, base.x() - 14, 90, base.x() - 12, 60);
    bottle.lineTo(base.x() - 12, 36);
    bottle.lineTo(base.x() + 12, 36);
    bottle.lineTo(base.x() + 12, 60);
    bottle.cubicTo(base.x() + 14, 90, base.x() + 38, 100, base.x() + 38, 130);
    bottle.lineTo(base.x() + 38, base.y());
    bottle.closeSubpath();
    QLinearGradient bg(base.x() - 38, 0, base.x() + 38, 0);
    bg.setColorAt(0, shade(main, 112));
    bg.setColorAt(0.5, main);
    bg.setColorAt(1, shade(main, 78));
    p.setPen(QPen(shade(main, 60), 1.4));
    p.setBrush(bg);
    p.drawPath(bottle);
    p.setPen(Qt::NoPen);
    p.setBrush(second);
    p.drawRect(QRectF(base.x() - 38, 160, 76, 56));
    p.setBrush(QColor(0xFFFFFF));
    p.drawEllipse(QPointF(base.x(), 188), 24, 17);
    p.setBrush(second);
    p.drawEllipse(QPointF(base.x(), 188), 10, 7);
    p.setBrush(QColor(255, 255, 255, 90));
    p.drawRoundedRect(QRectF(base.x() - 28, 120, 8, 120), 4, 4);
    p.setPen(QPen(QColor(0x8A8A8A), 1));
    p.setBrush(QColor(0xC0C0C0));
    p.drawRoundedRect(QRectF(base.x() - 14, 26, 28, 12), 2, 2);
    glass(QRectF(205, 120, 100, 145), main, true);
    // Half a grapefruit.
    const QPointF g(340, 255);
    p.setPen(QPen(QColor(0xE08A2E), 2));
    p.setBrush(QColor(0xF6B26B));
    p.drawEllipse(g, 34, 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF47C7C));
    p.drawEllipse(g, 29, 13);
    p.setPen(QPen(QColor(255, 220, 220, 200), 1.2));
    // Eight spokes, one every 45 degrees, flattened like the fruit's cut face.
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        p.drawLine(g, g + QPointF(std::cos(a) * 27, std::sin(a) * 12));
    }
}

void Scene::cafe()
{
    const QPointF c(200, 175);
    // Saucer.
    shadow(QPointF(c.x() + 8, 262), 120, 18, 70);
    p.setPen(QPen(QColor(0x8A3B1A), 1.2));
    p.setBrush(QColor(0xB5562B));
    p.drawEllipse(QPointF(c.x(), 255), 120, 22);
    // Clay mug (jarrito) with its handle.
    p.setPen(QPen(QColor(0x6E2E12), 6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // The handle comes before the mug, which hides both of its ends.
    p.drawArc(QRectF(c.x() + 50, c.y() - 15, 60, 70), -80 * 16, 170 * 16);
    // A clay bowl that is deep and narrow serves as the mug: the opening is at y = 135 and, 120
    // units deep, it ends at 255, the centre of the saucer.
    clayBowl(QPointF(c.x(), c.y() - 40), 80, 22, 120, QColor(0xA0522D));
    QRadialGradient coffee(QPointF(c.x() - 20, c.y() - 46), 80);
    coffee.setColorAt(0, shade(main, 130));
    coffee.setColorAt(1, main);
    p.setPen(Qt::NoPen);
    p.setBrush(coffee);
    p.drawEllipse(QPointF(c.x(), c.y() - 38), 70, 17);
    // Cinnamon stick and steam.
    p.setPen(QPen(shade(second, 70), 1));
    p.setBrush(second);
    p.save();
    // Puts the stick's lower end in the coffee as origin, so the turn makes it lean up over the
    // rim.
    p.translate(c.x() + 20, c.y() - 50);
    p.rotate(-60);
    p.drawRoundedRect(QRectF(-6, -5, 90, 12), 5, 5);
    p.restore();
    p.setPen(QPen(QColor(255, 255, 255, 130), 5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
        QPainterPath steam;
        const double x = c.x() - 36 + i * 30;
        steam.moveTo(x, c.y() - 62);
        steam.cubicTo(x - 18, c.y() - 85, x + 18, c.y() - 105, x, c.y() - 130);
        p.drawPath(steam);
    }
    // A cone of piloncillo.
    QPainterPath cone;
    cone.moveTo(300, 262);
    cone.lineTo(360, 262);
    cone.lineTo(330, 205);
    cone.closeSubpath();
    QLinearGradient pg(300, 0, 360, 0);
    pg.setColorAt(0, QColor(0xA0601C));
    pg.setColorAt(1, QColor(0x6B3A0E));
    p.setPen(QPen(QColor(0x5A300C), 1));
    p.setBrush(pg);
    p.drawPath(cone);
}

// ---------------------------------------------------------------------------------------------
// Desserts

void Scene::flan()
{
    const QPointF c(200, 212);
    plate(c, 160, 58);
    p.setPen(Qt::NoPen);
    p.setBrush(alpha(second, 200));
    p.drawEllipse(c + QPointF(0, 4), 112, 30);
    // The flan: a wide short cone, caramel on top running down the sides.
    QPainterPath body;
    body.moveTo(c.x() - 85, c.y());
    body.lineTo(c.x() - 62, c.y() - 80);
    body.lineTo(c.x() + 62, c.y() - 80);
    body.lineTo(c.x() + 85, c.y());
    // A clockwise half turn from the right through the bottom to the left, which rounds the base
    // and ends where the path began.
    body.arcTo(QRectF(c.x() - 85, c.y() - 20, 170, 40), 0, -180);
    body.closeSubpath();
    QLinearGradient g(c.x() - 85, 0, c.x() + 85, 0);
    g.setColorAt(0, shade(main, 115));
    g.setColorAt(0.5, main);
    g.setColorAt(1, shade(main, 82));
    p.setPen(QPen(shade(main, 70), 1.2));
    p.setBrush(g);
    p.drawPath(body);
    p.setPen(Qt::NoPen);
    p.setBrush(second);
    // Seven drips 18 units apart, with a little random shift and random lengths. Their upper ends
    // vanish under the caramel ellipse painted next, whose half width of 62 matches the flan's
    // top.
    for (int i = 0; i < 7; ++i) {
        const double x = c.x() - 55 + i * 18 + r(-3, 3);
        p.drawRoundedRect(QRectF(x - 5, c.y() - 82, 10, r(18, 46)), 5, 5);
    }
    p.setBrush(shade(second, 112));
    p.drawEllipse(QPointF(c.x(), c.y() - 80), 62, 15);
    p.setBrush(QColor(255, 255, 255, 110));
    p.drawEllipse(QPointF(c.x() - 24, c.y() - 84), 18, 4);
    // A cherry and a mint leaf.
    p.setBrush(QColor(0xC1121F));
    p.drawEllipse(QPointF(c.x() + 6, c.y() - 90), 10, 10);
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawEllipse(QPointF(c.x() + 3, c.y() - 93), 3, 2);
    p.setBrush(QColor(0x4CAF50));
    p.drawEllipse(QPointF(c.x() - 12, c.y() - 92), 11, 5);
}

void Scene::churros()
{
    const QPointF c(185, 214);
    plate(c, 150, 56);
    const int n = qBound(3, d.piezas, 6);
    for (int i = 0; i < n; ++i) {
        p.save();
        // Each churro moves 10 units right and 6 up and turns 9 degrees further, so they fan out
        // from -28 degrees. The last one painted lies on top.
        p.translate(c + QPointF(-20 + i * 10, 8 - i * 6));
        p.rotate(-28 + i * 9);
        const double len = 190, th = 22;
        QLinearGradient g(0, -th / 2, 0, th / 2);
        g.setColorAt(0, shade(main, 125));
        g.setColorAt(1, shade(main, 80));
        p.setPen(QPen(shade(main, 60), 1.2));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(-len / 2, -th / 2, len, th), 8, 8);
        p.setPen(QPen(shade(main, 70), 1.4));
        p.drawLine(QPointF(-len / 2 + 6, -4), QPointF(len / 2 - 6, -4));
        p.drawLine(QPointF(-len / 2 + 6, 3), QPointF(len / 2 - 6, 3));
        crumbs(QRectF(-len / 2 + 4, -th / 2 + 2, len - 8, th - 4), 40, QColor(255, 250, 240, 220),
               1.3);
        p.restore();
    }
    // A cup of hot chocolate.
    const QPointF cup(330, 200);
    shadow(cup + QPointF(6, 58), 46, 10, 80);
    p.setPen(QPen(QColor(0x1D4E89), 5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Half a circle to the right of the cup; the cup's body, painted next, covers where it is
    // attached.
    p.drawArc(QRectF(cup.x() + 28, cup.y() + 4, 36, 36), -90 * 16, 180 * 16);
    p.setPen(QPen(QColor(0xB8B0A0), 1.2));
    p.setBrush(QColor(0xF5F0E6));
    p.drawRoundedRect(QRectF(cup.x() - 40, cup.y(), 80, 60), 14, 14);
    p.setPen(QPen(QColor(0x1D4E89), 3));
    p.drawLine(QPointF(cup.x() - 38, cup.y() + 20), QPointF(cup.x() + 38, cup.y() + 20));
    p.setPen(Qt::NoPen);
    p.setBrush(second);
    p.drawEllipse(QPointF(cup.x(), cup.y() + 2), 38, 9);
    p.setBrush(QColor(0xC8A27A));
    p.drawEllipse(QPointF(cup.x() - 6, cup.y() + 1), 20, 4);
}

void Scene::pastel()
{
    const QPointF c(200, 214);
    plate(c, 160, 58);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 248, 225, 200));
    p.drawEllipse(c + QPointF(0, 6), 120, 30);
    // A slice seen from the front: a sponge with cream between the layers.
    const QPointF a(110, 180), b(260, 200), tip(300, 150), back(150, 135);
    const double hgt = 70;
    QPainterPath front;
    front.moveTo(a);
    front.lineTo(b);
    front.lineTo(b + QPointF(0, -hgt));
    front.lineTo(a + QPointF(0, -hgt));
    front.closeSubpath();
    QPainterPath side;
    side.moveTo(b);
    // The side's far edge goes from 20 below tip to 50 above it. That is 70 again, the height of
    // the front, so the slice is equally tall all round.
    side.lineTo(tip + QPointF(0, hgt - 50));
    side.lineTo(tip + QPointF(0, -50));
    side.lineTo(b + QPointF(0, -hgt));
    side.closeSubpath();
    p.setPen(QPen(shade(main, 75), 1.2));
    p.setBrush(shade(main, 90));
    p.drawPath(side);
    p.setBrush(main);
    p.drawPath(front);
    p.setPen(Qt::NoPen);
    p.setBrush(kCream);
    // Two bands of cream 10 units thick, centred about 24 and 48 units above the base. They follow
    // the slope of the front because they are built from its corners.
    for (double k : {0.34, 0.68}) {
        QPainterPath layer;
        layer.moveTo(a + QPointF(0, -hgt * k - 5));
        layer.lineTo(b + QPointF(0, -hgt * k - 5));
        layer.lineTo(b + QPointF(0, -hgt * k + 5));
        layer.lineTo(a + QPointF(0, -hgt * k + 5));
        p.drawPath(layer);
    }
    // This rectangle ignores the front's slope, so some crumbs fall above its right side. The top
    // is painted next and covers them.
    crumbs(QRectF(a.x() + 5, a.y() - hgt + 4, b.x() - a.x() - 10, hgt - 6), 50,
           QColor(200, 150, 70, 110), 1.3);
    QPainterPath top;
    top.moveTo(a + QPointF(0, -hgt));
    top.lineTo(b + QPointF(0, -hgt));
    top.lineTo(tip + QPointF(0, -50));
    top.lineTo(back + QPointF(0, -hgt + 20));
    top.closeSubpath();
    p.setPen(QPen(QColor(0xE8DCC4), 1.2));
    p.setBrush(QColor(0xFFFBF0));
    p.drawPath(top);
    crumbs(QRectF(140, 115, 130, 20), 40, QColor(160, 100, 50, 150), 1.0);
    // Strawberry with its seeds and leaves.
    const QPointF s(205, 112);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3E8E2F));
    p.drawEllipse(s + QPointF(-8, -16), 9, 4);
    p.drawEllipse(s + QPointF(8, -16), 9, 4);
    QPainterPath berry;
    berry.moveTo(s + QPointF(-18, -12));
    berry.cubicTo(s + QPointF(-20, 10), s + QPointF(-4, 20), s + QPointF(0, 22));
    berry.cubicTo(s + QPointF(4, 20), s + QPointF(20, 10), s + QPointF(18, -12));
    berry.closeSubpath();
    // The berry covers the inner ends of the leaves drawn before it.
    p.setBrush(second);
    p.drawPath(berry);
    crumbs(QRectF(s.x() - 12, s.y() - 8, 24, 24), 14, QColor(0xF6E27A), 0.9);
}

void Scene::arrozConLeche()
{
    const QPointF c(200, 170);
    clayBowl(c, 125, 36, 90, QColor(0x1D4E89));
    QRadialGradient milk(c - QPointF(30, 8), 120);
    milk.setColorAt(0, QColor(0xFFFFFF));
    milk.setColorAt(1, main);
    p.setPen(Qt::NoPen);
    p.setBrush(milk);
    p.drawEllipse(c + QPointF(0, 2), 113, 29);
    p.save();
    QPainterPath surface;
    surface.addEllipse(c + QPointF(0, 2), 111, 28);
    // Holds the rice and cinnamon inside the milk; the restore below ends it so that the stick can
    // reach beyond the surface.
    p.setClipPath(surface);
    scatterInEllipse(c + QPointF(0, 2), 108, 26, 120, [this](QPointF at) {
        p.setPen(QPen(QColor(220, 210, 190, 160), 0.8));
        p.setBrush(QColor(0xFFFDF7));
        p.drawEllipse(at, 3.2, 1.6);
    });
    crumbs(QRectF(c.x() - 60, c.y() - 14, 120, 26), 90, alpha(second, 200), 1.1);
    scatterInEllipse(c + QPointF(0, 2), 95, 22, 9, [this](QPointF at) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x4A1C2C));
        p.drawEllipse(at, 4, 3);
    });
    p.restore();
    p.setPen(QPen(shade(second, 70), 1));
    p.setBrush(second);
    p.save();
    // Pen and brush were set before this save, so they still apply here and remain set afterwards.
    p.translate(c.x() + 30, c.y() - 4);
    p.rotate(-35);
    p.drawRoundedRect(QRectF(-10, -5, 100, 11), 5, 5);
    p.restore();
}

void Scene::draw()
{
    p.setRenderHint(QPainter::Antialiasing);
    background();
    // There is no default: a style without a case paints just the wall and the table. A new style
    // needs its method declared above and a case here.
    switch (d.estilo) {
    case Estilo::Tacos:
        tacos();
        break;
    case Estilo::Burrito:
        burrito();
        break;
    case Estilo::Quesadilla:
        quesadilla();
        break;
    case Estilo::Alambre:
        alambre();
        break;
    case Estilo::Torta:
        torta();
        break;
    case Estilo::Sopa:
        sopa();
        break;
    case Estilo::Nachos:
        nachos();
        break;
    case Estilo::Guacamole:
        guacamole();
        break;
    case Estilo::Elote:
        elote();
        break;
    case Estilo::Sopes:
        sopes();
        break;
    case Estilo::Flautas:
        flautas();
        break;
    case Estilo::Enchiladas:
        enchiladas();
        break;
    case Estilo::AguaFresca:
        aguaFresca();
        break;
    case Estilo::Refresco:
        refresco();
        break;
    case Estilo::Cafe:
        cafe();
        break;
    case Estilo::Flan:
        flan();
        break;
    case Estilo::Churros:
        churros();
        break;
    case Estilo::Pastel:
        pastel();
        break;
    case Estilo::ArrozConLeche:
        arrozConLeche();
        break;
    }
    // A soft vignette.
    QRadialGradient v(QPointF(W / 2, H / 2), W * 0.75);
    // Nothing is darkened within 60% of the radius of 300, that is 180 units from the centre. The
    // corners are 250 away, where the black reaches an alpha of about 41. It goes over the
    // finished dish, so it must come last.
    v.setColorAt(0.6, QColor(0, 0, 0, 0));
    v.setColorAt(1, QColor(0, 0, 0, 70));
    p.fillRect(QRectF(0, 0, W, H), v);
}

} // namespace

namespace PhotoPainter {

// Width and height are scaled separately, so 800 by 600 doubles everything, while a size that is
// not 4 to 3 stretches the picture. With an empty size the image is null, the painter cannot
// start, and the null image is returned.
QImage dibuja(const Dibujo &dibujo, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it is filled before anything translucent is blended
    // onto it.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(size.width() / W, size.height() / H);
    Scene(painter, dibujo).draw();
    // Finishes painting before the image is returned; the painter's destructor would only run
    // after the return value had been taken.
    painter.end();
    return image;
}

} // namespace PhotoPainter
