/*
 * Builds a whole menu in memory from the requested sizes, with no randomness, so equal sizes give
 * equal menus. Families, heat levels, sauces and extras come first, because the dishes refer to
 * families and extras by code and key. Names, prices and pictures come from running numbers by
 * remainder, which lets short word lists serve long menus, while a padded number keeps repeated
 * names apart. The dish key and the next free extra are counters that run on from one family to
 * the next.
 */
#include "menugrande.h"

#include <QColor>
#include <QStringList>

namespace MenuGrande {
namespace {

// 19 foods and 6 styles give 114 pairs before a pair of words comes round again.
const QStringList kComidas = {
    QStringLiteral("Tacos"),
    QStringLiteral("Burrito"),
    QStringLiteral("Quesadilla"),
    QStringLiteral("Alambre"),
    QStringLiteral("Torta"),
    QStringLiteral("Sopa"),
    QStringLiteral("Nachos"),
    QStringLiteral("Guacamole"),
    QStringLiteral("Elote"),
    QStringLiteral("Sopes"),
    QStringLiteral("Flautas"),
    QStringLiteral("Enchiladas"),
    QStringLiteral("Agua"),
    QStringLiteral("Refresco"),
    QStringLiteral("Café"),
    QStringLiteral("Flan"),
    QStringLiteral("Churros"),
    QStringLiteral("Pastel"),
    QStringLiteral("Arroz con leche"),
};
const QStringList kEstilos = {
    QStringLiteral("de la casa"), QStringLiteral("norteño"),     QStringLiteral("especial"),
    QStringLiteral("al carbón"),  QStringLiteral("tradicional"), QStringLiteral("de temporada"),
};
const QStringList kSalsas = {
    QStringLiteral("Verde"),    QStringLiteral("Roja"),     QStringLiteral("Habanero"),
    QStringLiteral("Chipotle"), QStringLiteral("Pasilla"),  QStringLiteral("Morita"),
    QStringLiteral("Mango"),    QStringLiteral("Tatemada"),
};
// Correct only while ArrozConLeche is the last value of Estilo and the values run from 0 without
// gaps; a value added after it would never be picked.
constexpr int kEstilosDibujo = static_cast<int>(Estilo::ArrozConLeche) + 1;

QRgb tono(int semilla)
{
    // A spread of warm and fresh colours, always the same for the same seed.
    const int h = (semilla * 47) % 360;
    // Saturation stays within 150 to 229 and brightness within 170 to 239, so no colour turns grey
    // or dark. The mask drops the alpha byte that rgb() sets.
    return QColor::fromHsv(h, 150 + semilla % 80, 170 + semilla % 70).rgb() & 0xFFFFFF;
}

// The three colours use seeds spread apart so that they differ: seed 1 gives seeds 1, 10 and 18,
// that is hues 47, 110 and 126, with 2 pieces.
Dibujo dibujo(int semilla)
{
    Dibujo d;
    d.estilo = static_cast<Estilo>(semilla % kEstilosDibujo);
    d.principal = tono(semilla);
    d.secundario = tono(semilla * 7 + 3);
    d.fondo = tono(semilla * 13 + 5);
    d.piezas = 1 + semilla % 4;
    return d;
}

// Pads with zeros but never cuts: numero(7, 3) is "007", numero(1234, 3) is "1234".
QString numero(int n, int ancho)
{
    return QStringLiteral("%1").arg(n, ancho, 10, QLatin1Char('0'));
}

} // namespace

SampleMenu::Menu genera(const Tamanos &t)
{
    SampleMenu::Menu m;
    m.tasa_IVA = 0.16;
    for (int f = 0; f < t.familias; ++f) {
        SampleMenu::Familia familia;
        familia.familia = QStringLiteral("FAM") + numero(f, 3);
        familia.nombre_familia = kComidas.at(f % kComidas.size()) + QLatin1Char(' ') +
                                 kEstilos.at(f % kEstilos.size()) + QLatin1Char(' ') + numero(f, 3);
        familia.dibujo = dibujo(f);
        m.familias.append(familia);
    }

    m.picores = {
        {1, QStringLiteral("Suave"), QStringLiteral("#3FA34D")},
        {2, QStringLiteral("Medio"), QStringLiteral("#D99A00")},
        {3, QStringLiteral("Picante"), QStringLiteral("#E8671C")},
        {4, QStringLiteral("Muy picante"), QStringLiteral("#C51414")},
        {5, QStringLiteral("Extremo"), QStringLiteral("#6E0F1F")},
    };
    // The heat levels must be filled in by now, as the remainder by an empty list's size would
    // divide by zero. The seventh sauce (s = 6) gets key 7, level 2, "Salsa Mango 0007" and
    // "S0007".
    for (int s = 0; s < t.salsas; ++s)
        m.salsas.append({s + 1, 1 + s % m.picores.size(),
                         QStringLiteral("Salsa ") + kSalsas.at(s % kSalsas.size()) +
                             QLatin1Char(' ') + numero(s + 1, 4),
                         QStringLiteral("S") + numero(s + 1, 4)});

    for (int e = 0; e < t.extras; ++e) {
        SampleMenu::Extra extra;
        // Dishes refer to an extra by this key, so the 50000 here and in the dish loop must stay
        // equal.
        extra.platillo_extra = 50000 + e;
        extra.articulo =
            e == 0 ? QStringLiteral("SALSA_EXTRA") : QStringLiteral("EXT") + numero(e, 4);
        extra.nombre_articulo =
            e == 0 ? QStringLiteral("Salsa Extra") : QStringLiteral("Extra ") + numero(e, 4);
        extra.precio = 5.0 + (e % 20) * 2.5;
        extra.es_salsa = e == 0 ? 1 : 0;
        m.extras.append(extra);
    }

    // Dishes per family: the first family its own count, the rest evenly, the remainder to the
    // first of them.
    const int resto = qMax(0, t.platillos - t.platillosPrimera);
    // With a single family this keeps the divisions below from dividing by zero.
    const int otras = qMax(1, t.familias - 1);
    // Starts past the extras reserved for the first dish, so that no extra is offered by two
    // dishes.
    int siguienteExtra = qMin(t.extrasPrimero, t.extras);
    int clave = 10000;
    for (int f = 0; f < t.familias; ++f) {
        // With the defaults, 4800 dishes over 299 families give 16 each and 16 left over, so
        // families 1 to 16 hold 17 dishes.
        const int cuantos = f == 0 ? qMin(t.platillosPrimera, t.platillos)
                                   : resto / otras + ((f - 1) < resto % otras ? 1 : 0);
        for (int i = 0; i < cuantos; ++i, ++clave) {
            // Counts across families, which keeps codes and names unique. The first dish of the
            // second family has n = 200 by default: "PL0200", "Flautas tradicional 0200".
            const int n = clave - 10000;
            SampleMenu::Articulo a;
            a.clave_articulo = clave;
            a.articulo = QStringLiteral("PL") + numero(n, 4);
            a.nombre_articulo = kComidas.at(n % kComidas.size()) + QLatin1Char(' ') +
                                kEstilos.at((n / kComidas.size()) % kEstilos.size()) +
                                QLatin1Char(' ') + numero(n, 4);
            a.familia = m.familias.at(f).familia;
            a.precio = 20.0 + (n % 50) * 3.5;
            a.dibujo = dibujo(n + 7);
            if (f == 0 && i == 0) {
                a.numero_salsas = 1;
                for (int e = 0; e < qMin(t.extrasPrimero, t.extras); ++e)
                    a.extras.append({50000 + e, 3});
            } else if (f == 0 && i % 2 == 1) {
                a.numero_salsas = 0;
            } else {
                a.numero_salsas = n % 4;
                // Extras are handed out only while a full pair is left. By default the 1800 beyond
                // the first dish's go to 900 dishes, and later ones get none.
                if (a.numero_salsas > 0 && siguienteExtra + 1 < t.extras) {
                    a.extras.append({50000 + siguienteExtra++, 2});
                    a.extras.append({50000 + siguienteExtra++, 2});
                }
            }
            // Derived from the finished list, so the flag and the list cannot disagree.
            a.lleva_extras = a.extras.isEmpty() ? 0 : 1;
            m.articulos.append(a);
        }
    }
    return m;
}

} // namespace MenuGrande
