/*
 * Builds one in-memory Menu from literals: families, dishes, heat levels, salsas, extras and a tax
 * rate. The first call of menu() runs build(), which makes each dish through articulo(), and later
 * calls return the same const object. Records refer to each other by value and not by pointer: a
 * dish holds its family's code and the ids of its extras, and a salsa holds the number of its heat
 * level. Nothing here checks these links, so a code or id changed in one list must be changed in
 * the others too.
 */
#include "sample/samplemenu.h"

namespace SampleMenu {
namespace {

// Extras that dishes may offer (platillo_extra ids).
constexpr qint64 kSalsaExtra = 901;
// These ids join two lists in build(): the offers of a dish, and the m.extras rows that carry
// code, name and price. An id that is offered but has no row in m.extras would leave the offer
// without a name or price, and two equal ids could not be told apart.
constexpr qint64 kQueso = 902;
constexpr qint64 kAguacate = 903;
constexpr qint64 kCebollitas = 904;
constexpr qint64 kTortillas = 905;
constexpr qint64 kNopal = 906;
constexpr qint64 kFrijoles = 907;
constexpr qint64 kChicharron = 908;
constexpr qint64 kCrema = 909;

// Colours used by several drawings.
constexpr QRgb kPastor = 0xC2512A;
// Colours are 0xRRGGBB with a zero top byte: 0x7A4025 is red 122, green 64, blue 37. The alpha of
// such a QRgb is therefore 0. QColor's QRgb constructor ignores that, but code that used the
// number as a raw ARGB pixel would get a fully transparent one.
constexpr QRgb kAsada = 0x7A4025;
constexpr QRgb kPollo = 0xD9A05B;
constexpr QRgb kChorizo = 0xA8321E;
constexpr QRgb kVerde = 0x4E8F2E;
constexpr QRgb kRojo = 0xB3261E;
constexpr QRgb kPina = 0xF2C94C;
constexpr QRgb kCilantro = 0x3F8F3A;

// Turns one row of literals into an Articulo. The family is stored as plain text, so it must be
// spelled exactly like a code in m.familias. Leaving out the last argument makes a dish without
// extras.
Articulo articulo(qint64 clave, const char *codigo, const char *nombre, const char *familia,
                  double precio, qint64 salsas, Dibujo dibujo, QList<ExtraOfrecido> extras = {})
{
    Articulo a;
    a.clave_articulo = clave;
    a.articulo = QString::fromLatin1(codigo);
    // Names need fromUtf8 because some hold accented letters: the "ó" of "Torta de Jamón" is two
    // bytes, which fromLatin1 would turn into two wrong characters. The codes are plain ASCII,
    // where both give the same result.
    a.nombre_articulo = QString::fromUtf8(nombre);
    a.familia = QString::fromLatin1(familia);
    a.precio = precio;
    a.numero_salsas = salsas;
    // Derived from the list, so the flag and the list cannot disagree: three offers give 1, an
    // omitted list gives 0. It has to be read before the move below, after which the content of
    // the parameter can no longer be relied on.
    a.lleva_extras = extras.isEmpty() ? 0 : 1;
    a.dibujo = dibujo;
    // The parameter is the function's own copy, so moving from it leaves a list shared by several
    // dishes, such as taquero, unchanged.
    a.extras = std::move(extras);
    return a;
}

// Returns the finished menu by value. The shared offer lists must be set up before m.articulos,
// which reads them; the other blocks do not depend on each other's order.
Menu build()
{
    Menu m;
    // Each row is code, shown name and drawing. A drawing lists style, main colour, second colour,
    // wall colour and pieces, so the TACOS row asks for three tacos in kPastor and kPina before a
    // 0xF4A261 wall. The values are matched to struct fields by position: swapping two colours
    // here, or two colour fields in Dibujo, still compiles and draws the wrong picture.
    m.familias = {
        {QStringLiteral("TACOS"),
         QStringLiteral("Tacos"),
         {Estilo::Tacos, kPastor, kPina, 0xF4A261, 3}},
        {QStringLiteral("BURRITOS"),
         QStringLiteral("Burritos y Quesadillas"),
         {Estilo::Burrito, kAsada, kVerde, 0x2A9D8F, 2}},
        {QStringLiteral("TORTAS"),
         QStringLiteral("Tortas"),
         {Estilo::Torta, 0xC98A4B, kVerde, 0xE9C46A, 1}},
        {QStringLiteral("ANTOJITOS"),
         QStringLiteral("Antojitos"),
         {Estilo::Nachos, 0xF2A93B, 0x3E8E2F, 0xE76F51, 1}},
        {QStringLiteral("SOPAS"),
         QStringLiteral("Sopas y Caldos"),
         {Estilo::Sopa, kRojo, 0xF1F1E6, 0x8AB17D, 1}},
        {QStringLiteral("BEBIDAS"),
         QStringLiteral("Bebidas"),
         {Estilo::AguaFresca, 0x9B1B30, 0x7CB342, 0x48CAE4, 1}},
        {QStringLiteral("POSTRES"),
         QStringLiteral("Postres"),
         {Estilo::Flan, 0xF3C969, 0x8C3B0B, 0xF7B2BD, 1}},
    };

    // Pairs of extra id and limite, so {kSalsaExtra, 2} offers extra 901 with a limit of 2. An
    // edit here reaches every dish that names the list; a dish with its own selection writes it
    // inline instead.
    const QList<ExtraOfrecido> taquero = {{kSalsaExtra, 2}, {kQueso, 2}, {kCebollitas, 2}};
    // Shared by the asada and chicken burritos. The vegetarian one names no list, so its
    // lleva_extras becomes 0.
    const QList<ExtraOfrecido> burrito = {
        {kSalsaExtra, 2}, {kQueso, 2}, {kAguacate, 1}, {kFrijoles, 1}};
    const QList<ExtraOfrecido> torta = {{kSalsaExtra, 2}, {kAguacate, 1}, {kQueso, 1}};
    // In each row the first number is the key, and its hundreds digit follows the order of the
    // families: 1xx for TACOS up to 7xx for POSTRES. The family decides this, not the drawing, so
    // 206 belongs to BURRITOS although its style is Alambre. After the family come price and
    // numero_salsas: dish 101 costs 45.0 with 2 salsas. Keys and codes must stay unique; two
    // dishes with one code would also share a photo name.
    m.articulos = {
        articulo(101, "TACOS_PASTOR", "Tacos al Pastor", "TACOS", 45.0, 2,
                 {Estilo::Tacos, kPastor, kPina, 0xF4A261, 3}, taquero),
        articulo(102, "TACOS_BISTEC", "Tacos de Bistec", "TACOS", 48.0, 1,
                 {Estilo::Tacos, kAsada, kCilantro, 0xE9C46A, 3},
                 {{kSalsaExtra, 2}, {kCebollitas, 2}, {kNopal, 1}}),
        articulo(103, "TACOS_SUADERO", "Tacos de Suadero", "TACOS", 46.0, 2,
                 {Estilo::Tacos, 0x8E4A2F, kCilantro, 0x90BE6D, 3}, taquero),
        articulo(104, "TACOS_CARNITAS", "Tacos de Carnitas", "TACOS", 50.0, 3,
                 {Estilo::Tacos, 0xC8843E, kCilantro, 0xF6BD60, 4},
                 {{kSalsaExtra, 2}, {kChicharron, 1}, {kAguacate, 1}}),
        articulo(105, "TACOS_POLLO", "Tacos de Pollo", "TACOS", 42.0, 1,
                 {Estilo::Tacos, kPollo, 0xE9E4D0, 0x84A59D, 3}),
        articulo(106, "TACOS_CAMPECHANOS", "Tacos Campechanos", "TACOS", 52.5, 4,
                 {Estilo::Tacos, 0x9C4A28, kChorizo, 0xF28482, 4},
                 {{kSalsaExtra, 2}, {kQueso, 2}, {kNopal, 2}, {kTortillas, 3}}),
        articulo(107, "TACOS_CHORIZO", "Tacos de Chorizo", "TACOS", 44.0, 2,
                 {Estilo::Tacos, kChorizo, 0xF1F1E6, 0xF5CAC3, 3}),

        articulo(201, "BURRITO_ASADA", "Burrito de Asada", "BURRITOS", 89.0, 2,
                 {Estilo::Burrito, kAsada, kVerde, 0x2A9D8F, 2}, burrito),
        articulo(202, "BURRITO_POLLO", "Burrito de Pollo", "BURRITOS", 82.0, 1,
                 {Estilo::Burrito, kPollo, kRojo, 0xE9C46A, 2}, burrito),
        articulo(203, "BURRITO_VEGETARIANO", "Burrito Vegetariano", "BURRITOS", 75.0, 2,
                 {Estilo::Burrito, 0x5B3A29, 0x6A994E, 0xA7C957, 2}),
        articulo(204, "QUESADILLA_QUESO", "Quesadilla de Queso", "BURRITOS", 38.0, 1,
                 {Estilo::Quesadilla, 0xF6E7A1, kVerde, 0xF4A261, 3},
                 {{kSalsaExtra, 2}, {kAguacate, 1}, {kChicharron, 1}}),
        articulo(205, "GRINGA_PASTOR", "Gringa al Pastor", "BURRITOS", 65.0, 2,
                 {Estilo::Quesadilla, kPastor, kPina, 0xE76F51, 2},
                 {{kSalsaExtra, 2}, {kQueso, 1}, {kAguacate, 1}}),
        articulo(206, "ALAMBRE_RES", "Alambre de Res", "BURRITOS", 115.0, 3,
                 {Estilo::Alambre, kAsada, kRojo, 0x457B9D, 1},
                 {{kSalsaExtra, 2}, {kTortillas, 3}, {kQueso, 2}, {kNopal, 1}}),

        articulo(301, "TORTA_MILANESA", "Torta de Milanesa", "TORTAS", 78.0, 1,
                 {Estilo::Torta, 0xC98A4B, kVerde, 0xE9C46A, 1}, torta),
        articulo(302, "TORTA_CUBANA", "Torta Cubana", "TORTAS", 95.0, 2,
                 {Estilo::Torta, 0xD98C8C, 0xF2C94C, 0x2A9D8F, 1}, torta),
        articulo(303, "TORTA_AHOGADA", "Torta Ahogada", "TORTAS", 85.0, 1,
                 {Estilo::Torta, 0xC8843E, kRojo, 0xF4A261, 2}),
        articulo(304, "TORTA_JAMON", "Torta de Jamón", "TORTAS", 62.0, 0,
                 {Estilo::Torta, 0xF2A6A6, 0xF6E7A1, 0x90BE6D, 1}),

        articulo(401, "NACHOS_QUESO", "Nachos con Queso", "ANTOJITOS", 69.0, 1,
                 {Estilo::Nachos, 0xF2A93B, 0x3E8E2F, 0xE76F51, 1},
                 {{kSalsaExtra, 2}, {kFrijoles, 1}, {kAguacate, 1}, {kCrema, 2}}),
        articulo(402, "GUACAMOLE", "Guacamole con Totopos", "ANTOJITOS", 79.0, 0,
                 {Estilo::Guacamole, 0x7CB342, kRojo, 0xF4A261, 1}),
        articulo(403, "ELOTE_PREPARADO", "Elote Preparado", "ANTOJITOS", 35.0, 0,
                 {Estilo::Elote, 0xF6C945, kRojo, 0x48CAE4, 1}),
        articulo(404, "SOPES_CHORIZO", "Sopes de Chorizo", "ANTOJITOS", 58.0, 4,
                 {Estilo::Sopes, kChorizo, kVerde, 0xF6BD60, 4},
                 {{kSalsaExtra, 2}, {kCrema, 2}, {kQueso, 2}}),
        articulo(405, "FLAUTAS_POLLO", "Flautas de Pollo", "ANTOJITOS", 64.0, 2,
                 {Estilo::Flautas, 0xE0A548, kVerde, 0xF28482, 4}),
        articulo(406, "ENCHILADAS_VERDES", "Enchiladas Verdes", "ANTOJITOS", 92.0, 0,
                 {Estilo::Enchiladas, kVerde, 0xF1F1E6, 0xE9C46A, 3}),
        articulo(407, "ENCHILADAS_ROJAS", "Enchiladas Rojas", "ANTOJITOS", 92.0, 0,
                 {Estilo::Enchiladas, kRojo, 0xF1F1E6, 0x84A59D, 3}),

        articulo(501, "POZOLE_ROJO", "Pozole Rojo", "SOPAS", 110.0, 1,
                 {Estilo::Sopa, kRojo, 0xF1F1E6, 0x8AB17D, 1},
                 {{kSalsaExtra, 2}, {kAguacate, 1}, {kChicharron, 1}}),
        articulo(502, "SOPA_TORTILLA", "Sopa de Tortilla", "SOPAS", 72.0, 0,
                 {Estilo::Sopa, 0xC4451C, 0xF2B134, 0xF6BD60, 1}),
        articulo(503, "CALDO_TLALPENO", "Caldo Tlalpeño", "SOPAS", 85.0, 1,
                 {Estilo::Sopa, 0xD9822B, 0x6A994E, 0x457B9D, 1}),
        articulo(504, "CONSOME_BORREGO", "Consomé de Borrego", "SOPAS", 68.0, 0,
                 {Estilo::Sopa, 0x9A4C24, 0xF1F1E6, 0xE9C46A, 1}),

        articulo(601, "AGUA_HORCHATA", "Agua de Horchata", "BEBIDAS", 30.0, 0,
                 {Estilo::AguaFresca, 0xF3EBDD, 0x8B5A2B, 0x48CAE4, 1}),
        articulo(602, "AGUA_JAMAICA", "Agua de Jamaica", "BEBIDAS", 30.0, 0,
                 {Estilo::AguaFresca, 0x9B1B30, 0x7CB342, 0xF4A261, 1}),
        articulo(603, "AGUA_TAMARINDO", "Agua de Tamarindo", "BEBIDAS", 30.0, 0,
                 {Estilo::AguaFresca, 0x8D5524, 0x7CB342, 0x90BE6D, 1}),
        articulo(604, "LIMONADA", "Limonada Natural", "BEBIDAS", 32.0, 0,
                 {Estilo::AguaFresca, 0xDDEB8A, 0x7CB342, 0xF28482, 1}),
        articulo(605, "REFRESCO_TORONJA", "Refresco de Toronja", "BEBIDAS", 28.0, 0,
                 {Estilo::Refresco, 0xF7A1A8, 0x2A9D8F, 0xE9C46A, 1}),
        articulo(606, "CAFE_OLLA", "Café de Olla", "BEBIDAS", 34.0, 0,
                 {Estilo::Cafe, 0x4A2A16, 0x8B5A2B, 0x84A59D, 1}),

        articulo(701, "FLAN_NAPOLITANO", "Flan Napolitano", "POSTRES", 45.0, 0,
                 {Estilo::Flan, 0xF3C969, 0x8C3B0B, 0xF7B2BD, 1}),
        articulo(702, "CHURROS", "Churros con Chocolate", "POSTRES", 55.0, 0,
                 {Estilo::Churros, 0xC98A3E, 0x4A2A16, 0x48CAE4, 5}),
        articulo(703, "PASTEL_TRES_LECHES", "Pastel Tres Leches", "POSTRES", 58.0, 0,
                 {Estilo::Pastel, 0xF6E3B4, 0xD62828, 0x90BE6D, 1}),
        articulo(704, "ARROZ_CON_LECHE", "Arroz con Leche", "POSTRES", 38.0, 0,
                 {Estilo::ArrozConLeche, 0xF5F0E1, 0x8B5A2B, 0xE76F51, 1}),
    };

    // The numbers 1 to 5 are what the second field of each salsa below refers to, rising from mild
    // to extreme. The colours here are text, unlike the numeric QRgb values of the drawings.
    m.picores = {
        {1, QStringLiteral("Suave"), QStringLiteral("#3FA34D")},
        {2, QStringLiteral("Medio"), QStringLiteral("#D99A00")},
        {3, QStringLiteral("Picante"), QStringLiteral("#E8671C")},
        {4, QStringLiteral("Muy picante"), QStringLiteral("#C51414")},
        {5, QStringLiteral("Extremo"), QStringLiteral("#6E0F1F")},
    };

    // Each row starts with the salsa's own id and then its heat level: {4, 2, ...} is salsa 4 at
    // level 2, "Medio". Both are qint64, so swapping them compiles but assigns another level.
    // Every level has at least two salsas.
    m.salsas = {
        {1, 1, QStringLiteral("Pico de Gallo"), QStringLiteral("PICO")},
        {2, 1, QStringLiteral("Salsa de Aguacate"), QStringLiteral("AGUACATE")},
        {3, 1, QStringLiteral("Crema de Cilantro"), QStringLiteral("CILANTRO")},
        {4, 2, QStringLiteral("Salsa Verde"), QStringLiteral("VERDE")},
        {5, 2, QStringLiteral("Salsa Roja"), QStringLiteral("ROJA")},
        {6, 2, QStringLiteral("Chipotle"), QStringLiteral("CHIPOTLE")},
        {7, 2, QStringLiteral("Pasilla"), QStringLiteral("PASILLA")},
        {8, 3, QStringLiteral("Salsa Taquera"), QStringLiteral("TAQUERA")},
        {9, 3, QString::fromUtf8("Chile de Árbol"), QStringLiteral("ARBOL")},
        {10, 3, QStringLiteral("Morita"), QStringLiteral("MORITA")},
        {11, 4, QStringLiteral("Habanero"), QStringLiteral("HABANERO")},
        {12, 4, QStringLiteral("Salsa Macha"), QStringLiteral("MACHA")},
        {13, 5, QStringLiteral("Xnipec"), QStringLiteral("XNIPEC")},
        {14, 5, QStringLiteral("Salsa del Diablo"), QStringLiteral("DIABLO")},
    };

    // One row for each id declared at the top. The price stands only here, since an offer holds
    // just id and limit, so a new price applies to every dish that offers the extra. The last
    // field is es_salsa, which is 1 for kSalsaExtra alone.
    m.extras = {
        {kSalsaExtra, QStringLiteral("SALSA_EXTRA"), QStringLiteral("Salsa Extra"), 10.0, 1},
        {kQueso, QStringLiteral("QUESO_EXTRA"), QStringLiteral("Queso Extra"), 15.0, 0},
        {kAguacate, QStringLiteral("AGUACATE_EXTRA"), QStringLiteral("Aguacate"), 20.0, 0},
        {kCebollitas, QStringLiteral("CEBOLLITAS"), QStringLiteral("Cebollitas Asadas"), 12.0, 0},
        {kTortillas, QStringLiteral("TORTILLAS_EXTRA"), QStringLiteral("Tortillas Extra"), 8.0, 0},
        {kNopal, QStringLiteral("NOPAL_ASADO"), QStringLiteral("Nopal Asado"), 12.0, 0},
        {kFrijoles, QStringLiteral("FRIJOLES_CHARROS"), QStringLiteral("Frijoles Charros"), 25.0,
         0},
        {kChicharron, QStringLiteral("CHICHARRON_QUESO"), QString::fromUtf8("Chicharrón de Queso"),
         28.0, 0},
        {kCrema, QStringLiteral("CREMA_EXTRA"), QStringLiteral("Crema"), 8.0, 0},
    };
    // A fraction and not a percentage: 0.16 is 16 %. The field's default is the same number, so
    // changing only this line leaves a default-constructed Menu at the old rate.
    m.tasa_IVA = 0.16;
    return m;
}

} // namespace

// The returned reference stays valid until static objects are destroyed at program exit, so
// callers may keep it instead of copying the lists.
const Menu &menu()
{
    // A local static is initialised on the first call, and C++ makes other threads that arrive
    // meanwhile wait for build() to finish. This also keeps it clear of the initialisation order
    // of globals in other source files.
    static const Menu m = build();
    return m;
}

} // namespace SampleMenu
