/*
 * Checks, reads, writes and compares the menu's JSON file. Incoming bytes pass size, depth and
 * syntax tests, then a check of the tree driven by tables of expected members. Revision gathers
 * errors with their places instead of stopping at the first, so one run can report many. Lists
 * that others refer to are checked first, because their keys are collected in hashes that the
 * later lists look up. fotos, escribe and compara expect a valid tree and do not repeat the
 * checks, while revisaFoto works separately on an image file on disk.
 */
#include "menufile.h"

#include "menu/menuindex.h"
#include "protocol/ordertext.h"
#include "startup/nombrefoto.h"

#include "platform/jsonlimits.h"

#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QRegularExpression>

#include <functional>

namespace MenuFile {
namespace {

// Each value selects a test in Revision::valor. Texto may be empty but Nombre may not, Foto also
// accepts null, and Lista only asks for an array: its elements are checked elsewhere.
enum class Tipo { Entero, Id, Real, Precio, Texto, Nombre, Codigo, Foto, Logico, Color, Lista };

// One expected member. A table of these is both the required set and the allowed set, so adding an
// entry makes every menu file without that member invalid.
struct Miembro {
    const char *nombre;
    Tipo tipo;
};

const Miembro kPicor[] = {{"picor", Tipo::Id}, {"nombre_picor", Tipo::Nombre}, {"color_hex", Tipo::Color}};
const Miembro kSalsa[] = {{"salsa", Tipo::Id},
                          {"nombre_salsa", Tipo::Nombre},
                          {"clave", Tipo::Texto},
                          {"picor", Tipo::Id}};
const Miembro kFamilia[] = {{"familia", Tipo::Codigo},
                            {"nombre_familia", Tipo::Nombre},
                            {"orden", Tipo::Entero},
                            {"archivo_imagen", Tipo::Foto}};
const Miembro kExtra[] = {{"platillo_extra", Tipo::Id},
                          {"articulo", Tipo::Codigo},
                          {"nombre_articulo", Tipo::Nombre},
                          {"precio", Tipo::Precio},
                          {"es_salsa", Tipo::Logico}};
// The extras entry is checked here only as being a list; revisa goes through its elements with
// kOferta.
const Miembro kPlatillo[] = {{"clave_articulo", Tipo::Id},    {"articulo", Tipo::Codigo},
                             {"nombre_articulo", Tipo::Nombre}, {"familia", Tipo::Codigo},
                             {"precio", Tipo::Precio},         {"numero_salsas", Tipo::Entero},
                             {"lleva_extras", Tipo::Logico},   {"orden", Tipo::Entero},
                             {"archivo_imagen", Tipo::Foto},   {"disponible", Tipo::Logico},
                             {"extras", Tipo::Lista}};
const Miembro kOferta[] = {{"articulo", Tipo::Codigo}, {"limite", Tipo::Entero}};
const Miembro kRaiz[] = {{"formato", Tipo::Entero},  {"tasa_IVA", Tipo::Real},
                         {"picores", Tipo::Lista},   {"salsas", Tipo::Lista},
                         {"familias", Tipo::Lista},  {"extras", Tipo::Lista},
                         {"platillos", Tipo::Lista}};

// Fifteen nines lie below 2^53, about 9.007 * 10^15, so every accepted id is also exact as a
// double.
constexpr qint64 kMaxId = 999'999'999'999'999LL;
// Compared with QString::size, which counts UTF-16 units: a character outside the basic plane,
// such as an emoji, counts as two.
constexpr qsizetype kMaxNombre = 200;

// get throws when the value is not a string, so callers must know the type first, from valor or
// from is_string.
QString texto(const Json &v)
{
    return QString::fromStdString(v.get<std::string>());
}

/// The checks, gathering every error with its place.
class Revision {
public:
    // Errors stay in the order they were found. The checking methods add their own entries here,
    // and a false result tells the caller that the error is already recorded.
    QList<Error> errores;

    void error(const QString &lugar, const QString &que) { errores.append({lugar, que}); }

    /// Checks an object's members against `miembros`; true when all are there and of their type.
    template <std::size_t N>
    bool objeto(const Json &o, const QString &lugar, const Miembro (&miembros)[N])
    {
        // Stops here for a non-object, since the loops below would otherwise report every member
        // as missing.
        if (!o.is_object()) {
            error(lugar, QStringLiteral("debe ser un objeto { }"));
            return false;
        }
        bool bien = true;
        // Two passes are needed: this one finds members the table does not know, such as a
        // misspelt name, and the next finds those that are absent. A misspelt member therefore
        // gives two errors, one for each name.
        for (auto it = o.begin(); it != o.end(); ++it) {
            const bool conocido = std::any_of(std::begin(miembros), std::end(miembros),
                                              [&](const Miembro &m) { return it.key() == m.nombre; });
            if (!conocido) {
                error(lugar + QLatin1Char('/') + puntero(it.key()), QStringLiteral("miembro desconocido"));
                bien = false;
            }
        }
        for (const Miembro &m : miembros) {
            // The root passes an empty lugar, so its members' places start with a single slash, as
            // in /picores. Table names contain neither ~ nor /, so they need no escaping.
            const QString aqui = lugar + QLatin1Char('/') + QLatin1String(m.nombre);
            const auto it = o.find(m.nombre);
            if (it == o.end()) {
                error(aqui, QStringLiteral("falta este miembro"));
                bien = false;
            } else if (!valor(*it, m.tipo, aqui)) {
                bien = false;
            }
        }
        return bien;
    }

    /// A JSON Pointer step: "~" and "/" escaped.
    static QString puntero(const std::string &clave)
    {
        QString s = QString::fromStdString(clave);
        // The tilde must be replaced first: a/b becomes a~1b, but in the other order the new tilde
        // would be escaped again, giving a~01b.
        s.replace(QLatin1Char('~'), QStringLiteral("~0"));
        s.replace(QLatin1Char('/'), QStringLiteral("~1"));
        return s;
    }

    // Works in two stages: the first switch settles the types that are not plain strings and
    // returns, and the second runs once the value is known to be a string. Each failing path
    // records one error before returning false.
    bool valor(const Json &v, Tipo tipo, const QString &lugar)
    {
        switch (tipo) {
        case Tipo::Entero:
            // Written as 5.0 a number is a floating-point value and fails. One too large for
            // qint64 but held as unsigned, such as 18446744073709551615, converts to -1 and is
            // caught by the lower bound.
            if (v.is_number_integer() && v.get<qint64>() >= 0 && v.get<qint64>() <= 1'000'000'000)
                return true;
            error(lugar, QStringLiteral("debe ser un número entero de 0 a 1,000,000,000"));
            return false;
        case Tipo::Id:
            if (v.is_number_integer() && v.get<qint64>() >= 0 && v.get<qint64>() <= kMaxId)
                return true;
            error(lugar, QStringLiteral("debe ser un número entero de 0 a 999,999,999,999,999"));
            return false;
        case Tipo::Real:
            // Accepts any number; the range of tasa_IVA, the one member of this type, is tested in
            // revisa.
            if (v.is_number())
                return true;
            error(lugar, QStringLiteral("debe ser un número"));
            return false;
        case Tipo::Precio:
            if (v.is_number() && MenuIndex::centavos(v.get<double>()))
                return true;
            error(lugar, QStringLiteral("debe ser un precio de 0 a 10,000,000"));
            return false;
        case Tipo::Logico:
            if (v.is_boolean())
                return true;
            error(lugar, QStringLiteral("debe ser true o false"));
            return false;
        case Tipo::Lista:
            if (v.is_array())
                return true;
            error(lugar, QStringLiteral("debe ser una lista [ ]"));
            return false;
        case Tipo::Foto:
            // null means the record has no photo, and fotos later skips it.
            return v.is_null() || foto(v, lugar);
        default:
            break;
        }
        // Texto, Nombre, Codigo and Color arrive here, and texto below would throw on anything but
        // a string.
        if (!v.is_string()) {
            error(lugar, QStringLiteral("debe ser un texto"));
            return false;
        }
        const QString s = texto(v);
        switch (tipo) {
        case Tipo::Nombre:
            // Trimming is only for the test: a name of nothing but spaces fails, while spaces
            // around other text are kept and count towards the length.
            if (s.trimmed().isEmpty() || s.size() > kMaxNombre || controles(s)) {
                error(lugar, QStringLiteral("debe ser un nombre de 1 a %1 caracteres, sin "
                                            "caracteres de control")
                                 .arg(kMaxNombre));
                return false;
            }
            return true;
        case Tipo::Codigo:
            if (!OrderText::codigoValido(s)) {
                error(lugar, QStringLiteral("el código debe tener de 1 a %1 caracteres, sin "
                                            "espacios al principio o al final, sin | - , ; Ç ni "
                                            "caracteres de control")
                                 .arg(OrderText::kMaxCodigo));
                return false;
            }
            return true;
        case Tipo::Color: {
            // Static, so the pattern is compiled once and not for every color.
            static const QRegularExpression color(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
            if (color.match(s).hasMatch())
                return true;
            error(lugar, QStringLiteral("debe ser un color #RRGGBB"));
            return false;
        }
        // Only Texto gets here, and an empty string passes.
        default:
            if (s.size() <= kMaxNombre && !controles(s))
                return true;
            error(lugar, QStringLiteral("debe ser un texto de hasta %1 caracteres, sin caracteres "
                                        "de control")
                             .arg(kMaxNombre));
            return false;
        }
    }

    // Format characters are refused along with control characters. They include the zero-width
    // joiner and the marks that reverse text direction, which are invisible but can make two
    // equal-looking names differ.
    static bool controles(const QString &s)
    {
        return std::any_of(s.cbegin(), s.cend(), [](QChar c) {
            return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
        });
    }

    // The name is split at its first dot, so taco.png gives taco and png, while taco.v2.png gives
    // the extension v2.png and is refused. A name that nombreArchivo would alter is refused too,
    // not corrected, because the photo is later looked up under the name as written.
    bool foto(const Json &v, const QString &lugar)
    {
        if (!v.is_string()) {
            error(lugar, QStringLiteral("debe ser el nombre de un archivo o null"));
            return false;
        }
        const QString nombre = texto(v);
        const qsizetype punto = nombre.indexOf(QLatin1Char('.'));
        QString motivo;
        // Without a dot there is nothing to split, and the empty result alone refuses the name: a
        // file called just png would pass the extension test below.
        const auto limpio = punto < 0 ? std::nullopt
                                      : FotosCarpeta::nombreArchivo(nombre.left(punto),
                                                                    nombre.mid(punto + 1), &motivo);
        const QString extension = nombre.mid(punto + 1).toLower();
        if (!limpio || *limpio != nombre ||
            !(extension == QLatin1String("png") || extension == QLatin1String("jpg") ||
              extension == QLatin1String("jpeg"))) {
            error(lugar, QStringLiteral("debe ser un nombre de archivo sencillo terminado en .png, "
                                        ".jpg o .jpeg%1")
                             .arg(motivo.isEmpty() ? QString() : QStringLiteral(" (") + motivo + QLatin1Char(')')));
            return false;
        }
        return true;
    }

    /// Each element of a list checked by `cada`; duplicates of `clave` reported.
    template <std::size_t N>
    void lista(const Json &raiz, const char *nombre, const Miembro (&miembros)[N],
               const char *clave, QHash<QString, QString> &vistos,
               const std::function<void(const Json &, const QString &)> &mas = {})
    {
        // vistos belongs to the caller and maps each key to the place where it first appeared. It
        // outlives the call so that later lists can look up their references in it.
        const auto it = raiz.find(nombre);
        if (it == raiz.end() || !it->is_array())
            return; // already reported
        for (std::size_t i = 0; i < it->size(); ++i) {
            const QString lugar = QStringLiteral("/%1/%2").arg(QLatin1String(nombre)).arg(i);
            const Json &e = (*it)[i];
            const bool bien = objeto(e, lugar, miembros);
            // The key counts even when another member is wrong, so one mistake is reported once
            // and not again at every record that refers to this one.
            if (e.is_object() && e.contains(clave)) {
                // The key is kept as JSON text, so the number 5 and the string "5" remain
                // different keys.
                const QString valor = QString::fromStdString(e.at(clave).dump());
                const QString aqui = lugar + QLatin1Char('/') + QLatin1String(clave);
                if (vistos.contains(valor))
                    error(aqui, QStringLiteral("repetido: ya está en %1").arg(vistos.value(valor)));
                else
                    vistos.insert(valor, aqui);
            }
            // mas runs only on records whose members are all present and of the right type, so it
            // can use at and get without testing again.
            if (bien && mas)
                mas(e, lugar);
        }
    }
};

// Has to give the same text as the keys stored by Revision::lista, or no reference would be found.
// For a code, that includes the quotes.
QString clave(const Json &v)
{
    return QString::fromStdString(v.dump());
}

} // namespace

QList<Error> revisa(const Json &carta)
{
    Revision r;
    // Only a root that is not an object ends the check. One with missing or wrong members goes on,
    // so errors in its lists are reported in the same run.
    if (!r.objeto(carta, QString(), kRaiz) && !carta.is_object())
        return r.errores;
    // The type is tested again because objeto may have failed: a missing or non-integer formato is
    // already reported and must not be read as a number.
    if (const auto f = carta.find("formato"); f != carta.end() && f->is_number_integer() &&
                                                 f->get<qint64>() != kFormato)
        r.error(QStringLiteral("/formato"), QStringLiteral("debe ser %1").arg(kFormato));
    // The rate is a fraction: 0.16 passes, while 16 is refused.
    if (const auto t = carta.find("tasa_IVA"); t != carta.end() && t->is_number() &&
                                                  !(t->get<double>() >= 0.0 && t->get<double>() <= 1.0))
        r.error(QStringLiteral("/tasa_IVA"), QStringLiteral("debe ser un número de 0 a 1 (0.16 es 16 %)"));

    // The calls below depend on their order: picores is filled before salsas refers to it, and
    // familias and extras before platillos. extraIds and claves hold the second unique key of
    // extras and platillos, as lista follows only one.
    QHash<QString, QString> picores, salsas, familias, extras, extraIds, platillos, claves;
    r.lista(carta, "picores", kPicor, "picor", picores);
    r.lista(carta, "salsas", kSalsa, "salsa", salsas, [&](const Json &s, const QString &lugar) {
        if (!picores.contains(clave(s.at("picor"))))
            r.error(lugar + QStringLiteral("/picor"),
                    QStringLiteral("no hay un picor %1 en /picores").arg(clave(s.at("picor"))));
    });
    r.lista(carta, "familias", kFamilia, "familia", familias);
    // An extra must be unique by articulo, which lista tests, and also by platillo_extra, tested
    // here.
    r.lista(carta, "extras", kExtra, "articulo", extras, [&](const Json &e, const QString &lugar) {
        const QString id = clave(e.at("platillo_extra"));
        if (extraIds.contains(id))
            r.error(lugar + QStringLiteral("/platillo_extra"),
                    QStringLiteral("repetido: ya está en %1").arg(extraIds.value(id)));
        else
            extraIds.insert(id, lugar + QStringLiteral("/platillo_extra"));
    });
    r.lista(carta, "platillos", kPlatillo, "articulo", platillos,
            [&](const Json &p, const QString &lugar) {
                const QString c = clave(p.at("clave_articulo"));
                if (claves.contains(c))
                    r.error(lugar + QStringLiteral("/clave_articulo"),
                            QStringLiteral("repetido: ya está en %1").arg(claves.value(c)));
                else
                    claves.insert(c, lugar + QStringLiteral("/clave_articulo"));
                if (!familias.contains(clave(p.at("familia"))))
                    r.error(lugar + QStringLiteral("/familia"),
                            QStringLiteral("no hay una familia %1 en /familias").arg(clave(p.at("familia"))));
                // Narrows the Entero range, which alone would let through up to 1,000,000,000.
                if (p.at("numero_salsas").get<qint64>() > 99)
                    r.error(lugar + QStringLiteral("/numero_salsas"),
                            QStringLiteral("debe ser de 0 a 99"));
                const Json &ofertas = p.at("extras");
                QHash<QString, QString> ofrecidos;
                // An offer with wrong members is skipped after being reported, and the others are
                // still checked.
                for (std::size_t i = 0; i < ofertas.size(); ++i) {
                    const QString aqui = lugar + QStringLiteral("/extras/%1").arg(i);
                    if (!r.objeto(ofertas[i], aqui, kOferta))
                        continue;
                    const QString x = clave(ofertas[i].at("articulo"));
                    if (!extras.contains(x))
                        r.error(aqui + QStringLiteral("/articulo"),
                                QStringLiteral("no hay un extra %1 en /extras").arg(x));
                    else if (ofrecidos.contains(x))
                        r.error(aqui + QStringLiteral("/articulo"),
                                QStringLiteral("repetido: ya está en %1").arg(ofrecidos.value(x)));
                    // Inserting replaces the earlier place, so with the same extra at positions 0,
                    // 2 and 5, the error at 5 points to 2. An unknown extra is reported as unknown
                    // each time, not as repeated.
                    ofrecidos.insert(x, aqui);
                }
            });
    return r.errores;
}

// The tests run from cheapest to dearest, and each of the first three returns alone, since without
// a parsed tree there is nothing more to check.
QList<Error> revisa(const QByteArray &bytes, Json *carta)
{
    if (bytes.size() > kMaxBytes)
        return {{QStringLiteral("/"), QStringLiteral("el archivo pesa más de 16 MiB")}};
    // Depth is measured on the raw text, before a tree of that depth is built.
    if (!JsonLimits::withinDepth(std::string_view(bytes.constData(), size_t(bytes.size()))))
        return {{QStringLiteral("/"), QStringLiteral("el JSON anida más de %1 niveles")
                                          .arg(JsonLimits::kMaxDepth)}};
    Json leida;
    try {
        leida = Json::parse(bytes.cbegin(), bytes.cend());
    } catch (const Json::exception &e) {
        return {{QStringLiteral("/"),
                 QStringLiteral("no es JSON válido en UTF-8 (%1)").arg(QString::fromUtf8(e.what()))}};
    }
    QList<Error> errores = revisa(leida);
    // The caller's carta is left untouched on any error, and may be null when only the errors are
    // wanted.
    if (errores.isEmpty() && carta)
        *carta = std::move(leida);
    return errores;
}

// Needs a menu that passed revisa, because at throws on a missing member. A photo shared by two
// dishes is listed twice, each time with its own lugar, so an error can name each record.
QList<Foto> fotos(const Json &carta)
{
    QList<Foto> out;
    const auto recoge = [&](const char *lista, bool familia) {
        for (std::size_t i = 0; i < carta.at(lista).size(); ++i) {
            const Json &a = carta.at(lista)[i].at("archivo_imagen");
            if (a.is_string())
                out.append({familia, texto(a),
                            QStringLiteral("/%1/%2/archivo_imagen").arg(QLatin1String(lista)).arg(i)});
        }
    };
    recoge("familias", true);
    recoge("platillos", false);
    return out;
}

// An empty result means the photo is accepted; otherwise it is the reason, worded to follow the
// file name in the caller's message.
QString revisaFoto(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return QStringLiteral("no se encuentra el archivo");
    if (info.size() > kMaxFotoBytes)
        return QStringLiteral("pesa más de 8 MiB");
    QImageReader reader(path);
    // The format comes from the file's content, not its extension, so a text file renamed to .png
    // is refused while a JPEG named .png passes.
    reader.setDecideFormatFromContent(true);
    const QByteArray formato = reader.format();
    if (formato != "png" && formato != "jpeg")
        return QStringLiteral("no es una imagen PNG ni JPEG");
    // The dimensions are tested before read, so an oversized image is turned away without decoding
    // all its pixels.
    const QSize lado = reader.size();
    if (!lado.isValid() || lado.width() > kMaxFotoLado || lado.height() > kMaxFotoLado)
        return QStringLiteral("mide más de %1 píxeles de lado").arg(kMaxFotoLado);
    // Decoding the whole image finds damage past the header, such as a file cut short.
    if (reader.read().isNull())
        return QStringLiteral("no se puede leer la imagen (%1)").arg(reader.errorString());
    return {};
}

// Indents by two spaces and leaves letters such as ñ as UTF-8 instead of escaping them. With the
// strict handler, dump throws on invalid UTF-8 rather than replacing it.
QByteArray escribe(const Json &carta)
{
    return QByteArray::fromStdString(carta.dump(2, ' ', false, Json::error_handler_t::strict)) + '\n';
}

// Dishes are matched by articulo. From A, B, C to a changed B, the same C and a new D, the result
// is D in nuevos, B in cambiados and A in quitados. A dish given another code therefore counts as
// one removed and one new.
Cambios compara(const Json &antes, const Json &despues)
{
    QHash<QString, std::string> viejos;
    // Keeps the old menu's order for quitados, since a QHash has none of its own.
    QStringList orden;
    for (const Json &p : antes.at("platillos")) {
        viejos.insert(texto(p.at("articulo")), p.dump());
        orden.append(texto(p.at("articulo")));
    }
    Cambios c;
    for (const Json &p : despues.at("platillos")) {
        const QString codigo = texto(p.at("articulo"));
        const auto it = viejos.constFind(codigo);
        // Whole records are compared as text, so a change in the dish's extras list counts, but
        // new contents in a photo file of the same name do not.
        if (it == viejos.cend())
            c.nuevos.append(codigo);
        else if (*it != p.dump())
            c.cambiados.append(codigo);
        // What is left in viejos after this loop are the dishes that the new menu lacks.
        viejos.remove(codigo);
    }
    for (const QString &codigo : orden)
        if (viejos.contains(codigo))
            c.quitados.append(codigo);
    return c;
}

} // namespace MenuFile
