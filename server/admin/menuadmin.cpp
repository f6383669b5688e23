/*
 * Shows, edits, imports and exports the kiosks' menu, which the database hands over and takes back
 * as one JSON document. A table of lists and fields drives both the forms that are drawn and the
 * reading of what they post. A change loads the whole menu, alters that copy, has it checked and
 * stores it whole, so a refused change leaves the stored menu as it was. A photo is written to its
 * folder first, and the record that names it is saved after. An imported file is checked and then
 * applied in two steps, and thumbnails stay in memory between requests.
 */
#include "admin/menuadmin.h"

#include "menu/fotokiosco.h"
#include "menu/menufile.h"
#include "menu/ordercheck.h"
#include "menu/menuindex.h"
#include "serverlog.h"
#include "store/database.h"
#include "store/photostore.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QUrl>

#include <algorithm>
#include <cmath>

using AdminPages::esc;
using Json = MenuAdmin::Json;

namespace {

/// Said after every change: a running kiosk reads the menu again between two customers.
const QString kRecogen =
    QStringLiteral(" Los kioscos en marcha lo toman al terminar con su cliente actual.");

// The kind of a field decides two things that must agree: the control the editor draws for it and
// the way rellena() reads the posted value back. A new kind needs a branch in both places, or its
// value is shown but not stored.
enum class Tipo { Texto, Entero, Id, Precio, Logico, Color, Familia, Picor, Foto, Ofertas };

// One member of a record. `miembro` serves as the JSON member, as the name of the form input and
// as the last part of the path in a check's error, so all three stay in step through this one
// string. `etiqueta` is UTF-8 and goes through u() before it is shown.
struct Campo {
    const char *miembro;
    const char *etiqueta;
    Tipo tipo;
};

/// One list of the menu file as the pages show and edit it.
struct Lista {
    const char *nombre;   ///< its member in the menu file
    const char *titulo;   ///< "Platillos"
    const char *singular; ///< "Platillo"
    const char *clave;    ///< the member that names a record
    const char *rotulo;   ///< the member shown as its name
    bool ordenable;       ///< has an "orden" member
    // The editor draws the fields in this order and rellena() reads them in it. A member of a
    // stored record that is not listed here survives an edit, because the edit starts from a copy
    // of the record.
    QList<Campo> campos;
};

// The table is built on the first call and lives until the program ends, so the pointers that
// lista() gives out stay valid. Its order is the order of the sections on the menu page.
const QList<Lista> &listas()
{
    // The member that names a record is not the same as its number. A dish is found by its code in
    // "articulo" and has its number in "clave_articulo", while a sauce or a heat level is found by
    // its number, which is why keys are compared as text.
    static const QList<Lista> kListas = {
        {"familias", "Familias", "Familia", "familia", "nombre_familia", true,
         {{"familia", "Código", Tipo::Texto},
          {"nombre_familia", "Nombre", Tipo::Texto},
          {"orden", "Orden", Tipo::Entero},
          {"archivo_imagen", "Foto (nombre del archivo)", Tipo::Foto}}},
        {"platillos", "Platillos", "Platillo", "articulo", "nombre_articulo", true,
         {{"clave_articulo", "Número", Tipo::Id},
          {"articulo", "Código", Tipo::Texto},
          {"nombre_articulo", "Nombre", Tipo::Texto},
          {"familia", "Familia", Tipo::Familia},
          {"precio", "Precio", Tipo::Precio},
          {"numero_salsas", "Salsas que se eligen", Tipo::Entero},
          {"lleva_extras", "Lleva extras", Tipo::Logico},
          {"orden", "Orden", Tipo::Entero},
          {"archivo_imagen", "Foto (nombre del archivo)", Tipo::Foto},
          {"disponible", "Disponible (sin marcar: agotado)", Tipo::Logico},
          {"extras", "Extras que ofrece", Tipo::Ofertas}}},
        {"picores", "Picores", "Picor", "picor", "nombre_picor", false,
         {{"picor", "Número", Tipo::Id},
          {"nombre_picor", "Nombre", Tipo::Texto},
          {"color_hex", "Color", Tipo::Color}}},
        {"salsas", "Salsas", "Salsa", "salsa", "nombre_salsa", false,
         {{"salsa", "Número", Tipo::Id},
          {"nombre_salsa", "Nombre", Tipo::Texto},
          {"clave", "Clave", Tipo::Texto},
          {"picor", "Picor", Tipo::Picor}}},
        {"extras", "Extras", "Extra", "articulo", "nombre_articulo", false,
         {{"platillo_extra", "Número", Tipo::Id},
          {"articulo", "Código", Tipo::Texto},
          {"nombre_articulo", "Nombre", Tipo::Texto},
          {"precio", "Precio", Tipo::Precio},
          {"es_salsa", "Es «Salsa Extra» (cada unidad elige una salsa)", Tipo::Logico}}},
    };
    return kListas;
}

// Turns a list name from a form or a link into its description. Names outside the table give
// nullptr, so a posted name cannot reach some other member of the menu; callers that take the name
// from a request test for it before using the result.
const Lista *lista(const QString &nombre)
{
    for (const Lista &l : listas())
        if (nombre == QLatin1String(l.nombre))
            return &l;
    return nullptr;
}

// The labels in the table hold accents as UTF-8 bytes. Reading them as Latin-1 would show two
// wrong characters for each accented letter.
QString u(const char *texto)
{
    return QString::fromUtf8(texto);
}

// Gives one text form to a JSON value of any type, so keys, codes and names can be compared with
// what a form posted. Null becomes empty text, the integer 7 becomes "7" and a missing photo thus
// looks the same as an empty name, which miniatura() has to allow for.
QString texto(const Json &v)
{
    if (v.is_string())
        return QString::fromStdString(v.get<std::string>());
    if (v.is_null())
        return {};
    // Decimal numbers get two places, so a price of 45.5 reads "45.50" in the editor. Left to
    // dump(), the same price would read "45.5".
    if (v.is_number_float())
        return QString::number(v.get<double>(), 'f', 2);
    return QString::fromStdString(v.dump());
}

/// The index of the record whose key member reads `clave`; -1 when there is none.
qsizetype busca(const Json &registros, const Lista &l, const QString &clave)
{
    // The first match wins, and a record without its key member makes at() throw, so the lists
    // handed in must have that member in each record.
    for (qsizetype i = 0; i < qsizetype(registros.size()); ++i)
        if (texto(registros[size_t(i)].at(l.clave)) == clave)
            return i;
    return -1;
}

/// "Tacos al Pastor (TACOS_PASTOR)"
QString nombreDe(const Json &r, const Lista &l)
{
    // value() with a null default copes with a record that is only half filled in, such as a new
    // one whose checks failed; at() would throw there.
    const QString clave = texto(r.value(l.clave, Json()));
    const QString nombre = texto(r.value(l.rotulo, Json()));
    return nombre.isEmpty() || nombre == clave ? clave : QStringLiteral("%1 (%2)").arg(nombre, clave);
}

/// The id of a dish's row on the menu page, which a change comes back to.
QString anclaDe(const Lista &l, const Json &r)
{
    // The id is built on the dish's number and not on its code, so it stays the same when the code
    // is edited. It is empty for the other lists, and also for a dish whose number was typed as
    // something unreadable and is still text.
    if (QLatin1String(l.nombre) != "platillos" || !r.value("clave_articulo", Json()).is_number_integer())
        return {};
    return QStringLiteral("platillo-%1").arg(r.at("clave_articulo").get<qint64>());
}

/// What the search box compares: name and code, in lower case and without accents.
QString plano(const QString &texto)
{
    // Decomposing splits "ñ" into "n" and a combining mark, and dropping the mark leaves the bare
    // letter: "Jalapeño" becomes "jalapeno". Both sides of a comparison must pass through here, or
    // an accent typed on one side alone would hide a match.
    QString out;
    for (const QChar c : texto.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            out += c.toLower();
    return out;
}

/// A number typed in a form; what cannot be read stays text, for the checks to name.
Json numero(const QString &valor, bool decimal)
{
    // The currency sign goes first, and in decimals a comma counts as the decimal point. "$45,50"
    // is read as 45.5, while "1,234.50" ends up with two points, cannot be read and comes back as
    // the text that was typed.
    QString t = valor.trimmed();
    t.remove(QLatin1Char('$'));
    if (decimal)
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    if (decimal) {
        const double d = t.toDouble(&ok);
        if (ok && std::isfinite(d))
            return std::round(d * 100.0) / 100.0;
    } else {
        const qint64 n = t.toLongLong(&ok);
        if (ok)
            return n;
    }
    // The untouched text is returned as a JSON string. It has the wrong type for the member on
    // purpose: the check of the whole menu can then report the field, where a silent zero would
    // have been stored.
    return valor.toStdString();
}

// One more than the largest integer in that member. Gaps are not filled, so 1, 2 and 7 give 8; an
// empty list gives 1, and values that are not integers are passed over.
qint64 siguiente(const Json &registros, const char *miembro)
{
    qint64 maximo = 0;
    for (const Json &r : registros)
        if (r.contains(miembro) && r.at(miembro).is_number_integer())
            maximo = std::max(maximo, r.at(miembro).get<qint64>());
    return maximo + 1;
}

/// Puts a form's fields into a record (new or existing); errors of what no check could read.
QStringList rellena(Json &r, const Lista &l, const Json &registros, const Formulario &form,
                    const Json &extras)
{
    // Errors do not stop the loop, so the user sees them together. The record may then be half
    // changed, which is why the caller works on a copy and drops it when this list is not empty.
    QStringList errores;
    for (const Campo &c : l.campos) {
        const QString valor = form.valor(QString::fromLatin1(c.miembro));
        switch (c.tipo) {
        case Tipo::Texto:
        case Tipo::Color:
        case Tipo::Familia:
            r[c.miembro] = valor.trimmed().toStdString();
            break;
        case Tipo::Foto:
            // A photo field left empty is stored as null and not as empty text, because the code
            // that draws photos takes a string there to mean that a photo exists.
            r[c.miembro] = valor.trimmed().isEmpty() ? Json(nullptr) : Json(valor.trimmed().toStdString());
            break;
        case Tipo::Id:
            // An empty number asks for the next free one. `registros` must not yet contain the new
            // record, which holds in cambia(), where it is added only after this call.
            r[c.miembro] = valor.trimmed().isEmpty() ? Json(siguiente(registros, c.miembro))
                                                     : numero(valor, false);
            break;
        case Tipo::Entero:
        case Tipo::Picor:
            // Only an empty "orden" is filled in, with a number above those in the list, so the
            // new record comes last. Another empty whole number stays as empty text, which
            // guarda() then has checked.
            r[c.miembro] = valor.trimmed().isEmpty() && QLatin1String(c.miembro) == "orden"
                               ? Json(siguiente(registros, c.miembro) * 10)
                               : numero(valor, false);
            break;
        case Tipo::Precio:
            r[c.miembro] = numero(valor, true);
            break;
        case Tipo::Logico:
            // A browser sends nothing for a box that is not ticked, so the presence of the field
            // is its value. A form that leaves such a field out therefore switches it off.
            r[c.miembro] = form.tiene(QString::fromLatin1(c.miembro));
            break;
        // The offers can arrive in two shapes. A field with the member's own name holds them as
        // text, "CODE:limit" with commas between; without it, as in the form editor() draws, each
        // extra has a tick box and a limit of its own.
        case Tipo::Ofertas: {
            Json lista = Json::array();
            if (!form.tiene(QString::fromLatin1(c.miembro))) {
                // The form's list of extras: a mark and a limit for each one the menu has.
                for (const Json &e : extras) {
                    // The loop runs over the extras the menu has now, not over what the form sent,
                    // so only existing codes can enter the record. A ticked extra whose limit was
                    // left blank gets a limit of 1.
                    const QString codigo = texto(e.at("articulo"));
                    if (form.tiene(QStringLiteral("ofrece-") + codigo))
                        lista.push_back({{"articulo", codigo.toStdString()},
                                         {"limite", numero(form.valor(QStringLiteral("limite-") + codigo)
                                                               .trimmed()
                                                               .isEmpty()
                                                           ? QStringLiteral("1")
                                                           : form.valor(QStringLiteral("limite-") + codigo),
                                                       false)}});
                }
                // One the form offered that is gone from the menu meanwhile.
                const QString ofrecidos = form.valor(QStringLiteral("ofrecidos"));
                // `ofrecidos` lists the codes that were on the form when it was drawn. Without
                // this second pass, an extra that was ticked but has since left the menu would
                // simply drop out of the dish, and the user would be told the save went well.
                for (const QString &codigo : ofrecidos.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                    const bool existe = std::any_of(extras.begin(), extras.end(), [&](const Json &e) {
                        return texto(e.at("articulo")) == codigo;
                    });
                    if (!existe && form.tiene(QStringLiteral("ofrece-") + codigo))
                        errores.append(QStringLiteral("El extra %1 no existe en el menú.")
                                           .arg(form.valor(QStringLiteral("nombre-") + codigo)));
                }
                r[c.miembro] = lista;
                break;
            }
            // "QUESO:1, TOCINO:2" gives two offers, with limits 1 and 2.
            for (const QString &parte : valor.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const QStringList par = parte.trimmed().split(QLatin1Char(':'));
                // SkipEmptyParts drops only parts with no characters at all, so "A:1, ,B:2" still
                // yields a part made of one space, which is skipped here.
                if (parte.trimmed().isEmpty())
                    continue;
                // A code without a limit, or with two colons, is reported and left out. The loop
                // goes on to the next part, so one call names each badly written one.
                if (par.size() != 2) {
                    errores.append(QStringLiteral("%1: «%2» debe escribirse CÓDIGO:límite.")
                                       .arg(u(c.etiqueta), parte.trimmed()));
                    continue;
                }
                lista.push_back({{"articulo", par[0].trimmed().toStdString()},
                                 {"limite", numero(par[1], false)}});
            }
            // The list is replaced as a whole, so the offers the form did not send are removed
            // from the dish.
            r[c.miembro] = lista;
            break;
        }
        }
    }
    // Only what could not be put into the record is reported here. Wrong types and values are left
    // to the check of the whole menu in guarda().
    return errores;
}

/// Swaps a record with its neighbour in the order the kiosks show (dishes within their family).
bool mueve(Json &registros, qsizetype i, int paso, bool porFamilia)
{
    // `orden` holds indexes into `registros`. The records stay where they are in the array and
    // only their "orden" numbers change, so index i still means the same record after the call.
    QList<qsizetype> orden;
    for (qsizetype j = 0; j < qsizetype(registros.size()); ++j)
        if (!porFamilia || registros[size_t(j)].at("familia") == registros[size_t(i)].at("familia"))
            orden.append(j);
    // The sort must be stable, so that dishes with equal numbers keep the order of the array. The
    // page sorts its cards in the same way, and the neighbour found here is the one the user sees.
    std::stable_sort(orden.begin(), orden.end(), [&](qsizetype a, qsizetype b) {
        return registros[size_t(a)].at("orden").get<qint64>() <
               registros[size_t(b)].at("orden").get<qint64>();
    });
    const qsizetype at = orden.indexOf(i);
    const qsizetype otro = at + paso;
    // The first record cannot go up nor the last one down. Nothing has been changed at this point,
    // so the caller can report it and drop the copy.
    if (otro < 0 || otro >= orden.size())
        return false;
    // Renumbered in steps of ten, so equal orders become distinct and the swap shows.
    std::swap(orden[at], orden[otro]);
    // For dishes the numbering starts from the smallest number of the family, and after the swap
    // that need not belong to the first entry, hence the loop. With 30, 30 and 50 the base is 30
    // and the new numbers are 40, 50 and 60; the same values among families start from 0 and give
    // 10, 20 and 30.
    qint64 base = porFamilia ? registros[size_t(orden.first())].at("orden").get<qint64>() : 0;
    for (qsizetype j : orden)
        base = std::min(base, registros[size_t(j)].at("orden").get<qint64>());
    // The numbers are handed out in the swapped order, each ten above the one before, and are held
    // at 1'000'000'000 at most.
    for (qsizetype k = 0; k < orden.size(); ++k)
        registros[size_t(orden[k])]["orden"] = std::min<qint64>(base + 10 * (k + 1), 1'000'000'000);
    return true;
}

// Each button is a form of its own, so it works without any script and carries its own token.
// `rotulo` and `clase` go in as they are, because labels such as "&uarr;" are already HTML; text
// that comes from a record must be escaped before it is passed as either. The other texts are
// escaped here.
QString botonAccion(const QByteArray &csrf, const QString &lista, const QString &clave,
                    const char *accion, const QString &rotulo, const QString &clase = {},
                    const QString &nombreAccesible = {})
{
    // The values go in through a single arg() call, which fills the places in one pass. With
    // chained calls, a "%4" inside a record's code would be taken for a place and filled by the
    // next value.
    return QStringLiteral("<form method=\"post\" action=\"/admin/menu/cambia\">%1"
                          "<input type=\"hidden\" name=\"lista\" value=\"%2\">"
                          "<input type=\"hidden\" name=\"clave\" value=\"%3\">"
                          "<button type=\"submit\" name=\"accion\" value=\"%4\"%5%6>%7</button></form>")
        .arg(AdminPages::campoCsrf(csrf), esc(lista), esc(clave), QLatin1String(accion),
             clase.isEmpty() ? QString() : QStringLiteral(" class=\"%1\"").arg(clase),
             nombreAccesible.isEmpty() ? QString()
                                       : QStringLiteral(" aria-label=\"%1\"").arg(esc(nombreAccesible)),
             rotulo);
}

QString fotoCelda(const QString &lista, const Json &r)
{
    const Json &archivo = r.value("archivo_imagen", Json());
    if (!archivo.is_string())
        return QStringLiteral("<td class=\"ocultable\"></td>");
    // The name is encoded twice for two readers: percent signs for the address, then HTML escaping
    // for the attribute. The opening and closing cell tags are also cut out word for word in
    // tarjetasPlatillos(), so a change to them here must be made there too.
    return QStringLiteral("<td class=\"ocultable\"><img class=\"foto\" alt=\"\" "
                          "src=\"/admin/menu/miniatura?lista=%1&amp;archivo=%2\"></td>")
        .arg(esc(lista), esc(QString::fromUtf8(QUrl::toPercentEncoding(texto(archivo)))));
}

// A file is sent only by a multipart form; with the default encoding the browser would send just
// its name. The three field names are those that foto(form) reads.
QString subeFoto(const QByteArray &csrf, const QString &lista, const QString &clave,
                 const QString &nombre)
{
    return QStringLiteral("<form method=\"post\" action=\"/admin/menu/foto\" "
                          "enctype=\"multipart/form-data\">%1"
                          "<input type=\"hidden\" name=\"lista\" value=\"%2\">"
                          "<input type=\"hidden\" name=\"clave\" value=\"%3\">"
                          "<input type=\"file\" name=\"foto\" accept=\"image/png,image/jpeg\" "
                          "required aria-label=\"Foto de %4\">"
                          "<button type=\"submit\" class=\"secundario\">Subir foto</button></form>")
        .arg(AdminPages::campoCsrf(csrf), esc(lista), esc(clave), esc(nombre));
}

// A result with neither notice nor errors gives empty text, so pages can add it without asking
// whether there was a change. Errors are escaped because they quote what the user typed.
QString resultado(const MenuAdmin::Resultado &r)
{
    QString html;
    if (!r.aviso.isEmpty())
        html += AdminPages::mensaje(QStringLiteral("hecho"), r.aviso);
    if (!r.errores.isEmpty()) {
        html += QStringLiteral("<div class=\"error\" role=\"alert\"><strong>No se guard&oacute; "
                               "nada:</strong><ul>");
        for (const QString &e : r.errores)
            html += QStringLiteral("<li>%1</li>").arg(esc(e));
        html += QStringLiteral("</ul></div>\n");
    }
    return html;
}

} // namespace

MenuAdmin::MenuAdmin(Database &db, PhotoStore &photos) : m_db(db), m_photos(photos) {}

QString MenuAdmin::enSusPalabras(const Json &carta, QString error) const
{
    // The checks name places by JSON Pointer; the owner knows records by their names.
    static const QRegularExpression extra(QStringLiteral("^no hay un extra (.+) en /extras$"));
    static const QRegularExpression lista(QStringLiteral(" en /(familias|picores|extras)$"));
    static const QRegularExpression repetido(QStringLiteral("^repetido: ya está en /(\\w+)/(\\d+)"));
    // This replacement has to come before the next one. The pattern below also matches " en
    // /extras" at the end, and would rewrite it so that this one no longer found its sentence. In
    // this order "no hay un extra QUESO en /extras" becomes "el extra QUESO no existe en el menú".
    error.replace(extra, QStringLiteral("el extra \\1 no existe en el menú"));
    error.replace(lista, QStringLiteral(" en el menú"));
    const auto m = repetido.match(error);
    // "repetido: ya está en /platillos/3" points at the fourth dish, as positions count from zero,
    // and becomes "repetido: ya lo tiene platillo" with that dish's name and code. The double
    // colon is needed because a local expression is also called `lista`.
    if (m.hasMatch()) {
        const Lista *l = ::lista(m.captured(1));
        const qsizetype i = m.captured(2).toLongLong();
        // A list that is not in the table, or a position beyond its end, leaves the sentence as
        // the check wrote it.
        if (l && i >= 0 && i < qsizetype(carta.at(l->nombre).size()))
            error = QStringLiteral("repetido: ya lo tiene %1 %2")
                        .arg(u(l->singular).toLower(), nombreDe(carta.at(l->nombre)[size_t(i)], *l));
    }
    return error;
}

// Turns one error of the check into a sentence with names in place of positions. `carta` must be
// the very document that was checked, since the path counts records by their place in it.
QStringList MenuAdmin::explica(const Json &carta, const QString &lugar, const QString &crudo) const
{
    const QString error = enSusPalabras(carta, crudo);
    // "/platillos/12/extras/1/limite" → "Platillo Tacos al Pastor (TACOS_PASTOR), Extras que
    // ofrece (2.º), límite: ..."
    const QStringList partes = lugar.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // An empty path means the error concerns the document as a whole, and the tax rate below
    // stands outside the lists, so both are answered before a record is looked for.
    if (partes.isEmpty())
        return {QStringLiteral("El menú: %1.").arg(error)};
    if (partes[0] == QLatin1String("tasa_IVA"))
        return {QStringLiteral("Tasa de IVA: %1.").arg(error)};
    const Lista *l = lista(partes[0]);
    bool ok = false;
    const qsizetype i = partes.value(1).toLongLong(&ok);
    // A path that leads to no known record is shown raw, so the error still reaches the user. The
    // test on `ok` also covers a path with only one part, where value(1) is empty text.
    if (!l || !ok || i < 0 || i >= qsizetype(carta.at(l->nombre).size()))
        return {QStringLiteral("%1: %2.").arg(lugar, error)};
    const Json &r = carta.at(l->nombre)[size_t(i)];
    QString campo;
    // The third part of the path is matched with the table to find the label. If there is none,
    // `campo` stays empty and the sentence names just the record.
    for (const Campo &c : l->campos)
        if (partes.value(2) == QLatin1String(c.miembro))
            campo = u(c.etiqueta);
    // A path this long points inside the list of extras of a dish. The position counts from zero
    // and people count from one, hence the added 1.
    if (partes.size() > 3) {
        const QString dato = partes.value(4) == QLatin1String("limite") ? QStringLiteral("límite")
                                                                        : QStringLiteral("código");
        campo += QStringLiteral(", el %1.º, %2").arg(partes[3].toLongLong() + 1).arg(dato);
    }
    return {QStringLiteral("%1 %2%3: %4.")
                .arg(u(l->singular), nombreDe(r, *l),
                     campo.isEmpty() ? QString() : QStringLiteral(", «%1»").arg(campo), error)};
}

// The common way out for changes to single records and to the tax rate. The whole menu is checked,
// not only the changed record, because records refer to each other: a family that is removed may
// still be named by dishes. `hecho` becomes true only after the database has taken the menu.
MenuAdmin::Resultado MenuAdmin::guarda(const Json &carta, const QString &aviso)
{
    Resultado r;
    for (const MenuFile::Error &e : MenuFile::revisa(carta))
        r.errores += explica(carta, e.lugar, e.texto);
    if (!r.errores.isEmpty())
        return r;
    QString error;
    // The database's own message goes to the log, where it helps whoever runs the server; the page
    // gets a plain sentence.
    if (!m_db.reemplazaCatalogo(carta, error)) {
        qCCritical(lcServer).noquote() << "back office: cannot replace the catalogue:" << error;
        r.errores.append(QStringLiteral("La base de datos no pudo guardar el cambio."));
        return r;
    }
    r.hecho = true;
    r.aviso = aviso + kRecogen;
    return r;
}

// Carries out one posted button press. `accion` chooses the branch, `lista` and `clave` choose the
// record, and an empty `clave` means a new one. The branches work on a copy of the menu, so
// returning early at any point changes nothing that is stored.
MenuAdmin::Resultado MenuAdmin::cambia(const Formulario &form)
{
    const QString accion = form.valor(QStringLiteral("accion"));
    Json carta = m_db.carta();
    // The tax form sends no list, so it has to be handled before the list is looked up.
    if (accion == QLatin1String("iva")) {
        QString valor = form.valor(QStringLiteral("tasa")).trimmed();
        valor.remove(QLatin1Char('%'));
        const Json tasa = numero(valor, true);
        if (!tasa.is_number())
            return {false, {}, {QStringLiteral("Tasa de IVA: escriba un porcentaje, como 16.")}};
        // The form takes a percentage and the menu stores a fraction with four places. "16" gives
        // 1600 / 10000 = 0.16 and "8,25" gives 825 / 10000 = 0.0825.
        carta["tasa_IVA"] = std::round(tasa.get<double>() * 100.0) / 10000.0;
        return guarda(carta, QStringLiteral("Tasa de IVA guardada: %1 %.").arg(valor));
    }
    const Lista *l = lista(form.valor(QStringLiteral("lista")));
    if (!l)
        return {false, {}, {QStringLiteral("No existe esa lista del menú.")}};
    // A reference into `carta`, so what is added, erased or altered through it is part of the
    // document that guarda() receives.
    Json &registros = carta[l->nombre];
    const QString clave = form.valor(QStringLiteral("clave"));
    const qsizetype i = clave.isEmpty() ? -1 : busca(registros, *l, clave);
    // The page may have been drawn before someone else removed or renamed the record. Going on
    // with index -1 would add it again as a new one.
    if (!clave.isEmpty() && i < 0)
        return {false, {}, {QStringLiteral("%1 %2 ya no existe.").arg(u(l->singular), clave)}};

    if (accion == QLatin1String("guarda")) {
        // Editing starts from a copy of the stored record, so members the form does not show are
        // kept, and errors from rellena() leave the list untouched.
        Json r = i >= 0 ? registros[size_t(i)] : Json::object();
        const QStringList errores = rellena(r, *l, registros, form, carta.at("extras"));
        if (!errores.isEmpty())
            return {false, {}, errores};
        const bool platillos = QLatin1String(l->nombre) == "platillos";
        // A new dish without a code gets one made from its name.
        if (platillos && i < 0 && texto(r.at("articulo")).isEmpty())
            r["articulo"] = propuestaCodigo(texto(r.at("nombre_articulo")), registros).toStdString();
        // Read after the form was put in, so this is the key the record will have, which differs
        // from `clave` when the user renamed it.
        const QString nuevo = texto(r.at(l->clave));
        // The key must be unique in its list. Finding it is fine only when it is the record's own
        // unchanged key; for a new record `clave` is empty, so any match is a clash.
        if (busca(registros, *l, nuevo) >= 0 && nuevo != clave)
            return {false, {}, {QStringLiteral("Ya hay %1 con el código %2: elija otro.")
                                    .arg(platillos ? QStringLiteral("un platillo")
                                                   : QStringLiteral("un registro de %1")
                                                         .arg(u(l->titulo).toLower()),
                                         nuevo)}};
        // A new dish must not take the number of another. A number left empty was already set
        // above the largest one, so this catches numbers typed by hand.
        if (platillos && i < 0) {
            const QString numero = texto(r.at("clave_articulo"));
            for (const Json &otro : registros)
                if (texto(otro.at("clave_articulo")) == numero)
                    return {false, {}, {QStringLiteral("Ya hay un platillo con el número %1: "
                                                       "elija otro o déjelo vacío.").arg(numero)}};
        }
        if (i >= 0)
            registros[size_t(i)] = r;
        else
            registros.push_back(r);
        Resultado hecho =
            guarda(carta, QStringLiteral("%1 %2 guardado.").arg(u(l->singular), nombreDe(r, *l)));
        // The anchor comes from the edited record, whose number may just have changed, so that it
        // matches the card the next page will draw.
        hecho.ancla = anclaDe(*l, r);
        // The photo chosen in the same form.
        const Formulario::Archivo *foto = form.archivo(QStringLiteral("foto"));
        // The photo can follow only after a successful save: foto() loads the menu again from the
        // database and looks the record up by `nuevo`, which for a new or renamed record is not
        // there before.
        if (hecho.hecho && foto && !foto->contenido.isEmpty()) {
            // The photo's notice loses its closing sentence about the kiosks because the notice of
            // the save already ends with it. If the photo fails, `hecho` stays true, since the
            // record itself is stored, and the photo's errors are added.
            const Resultado conFoto = this->foto(l->nombre, nuevo, foto->contenido);
            hecho.aviso += conFoto.hecho ? QLatin1Char(' ') + QString(conFoto.aviso).remove(kRecogen)
                                         : QString();
            hecho.errores += conFoto.errores;
        }
        return hecho;
    }
    // The remaining actions change an existing record, so an empty key ends here.
    if (i < 0)
        return {false, {}, {QStringLiteral("Falta el registro que cambiar.")}};
    // Name and anchor are taken now, because removing the record leaves nothing to read them from,
    // and index i then belongs to the next one.
    const QString nombre = nombreDe(registros[size_t(i)], *l);
    const QString ancla = anclaDe(*l, registros[size_t(i)]);
    // Adds the row's anchor, so the message appears at the dish the user touched. Removal does
    // without it, as its row is gone.
    const auto enSuFila = [&ancla](Resultado r) {
        r.ancla = ancla;
        return r;
    };
    if (accion == QLatin1String("quita")) {
        // Only the copy loses the record here. If the check then refuses the menu, the stored one
        // still has it.
        registros.erase(registros.begin() + i);
        return guarda(carta, QStringLiteral("%1 %2 quitado.").arg(u(l->singular), nombre));
    }
    if ((accion == QLatin1String("sube") || accion == QLatin1String("baja")) && l->ordenable) {
        // Up is one step towards the start of the order. Dishes swap only within their family,
        // families among all families.
        if (!mueve(registros, i, accion == QLatin1String("sube") ? -1 : 1,
                   QLatin1String(l->nombre) == "platillos"))
            return {false, {}, {QStringLiteral("%1 ya está en ese extremo.").arg(nombre)}};
        return enSuFila(guarda(carta, QStringLiteral("%1 %2 movido.").arg(u(l->singular), nombre)));
    }
    if (accion == QLatin1String("agotado") && QLatin1String(l->nombre) == "platillos") {
        Json &r = registros[size_t(i)];
        // The button is a switch: it stores the opposite of the present state. A dish without the
        // member counts as available, so the first press marks it as sold out.
        const bool disponible = !r.value("disponible", true);
        r["disponible"] = disponible;
        return enSuFila(guarda(carta, disponible
                                          ? QStringLiteral("%1 vuelve a estar disponible.").arg(nombre)
                                          : QStringLiteral("%1 marcado como agotado.").arg(nombre)));
    }
    // Also reached when a known action does not fit the list, such as moving a sauce, which has no
    // order.
    return {false, {}, {QStringLiteral("No existe esa acción.")}};
}

// The upload button of a row ends here. It settles what needs only the form, the list and a file
// with content, and leaves the record and the image to the overload below.
MenuAdmin::Resultado MenuAdmin::foto(const Formulario &form)
{
    const QString nombreLista = form.valor(QStringLiteral("lista"));
    if (nombreLista != QLatin1String("familias") && nombreLista != QLatin1String("platillos"))
        return {false, {}, {QStringLiteral("Solo los platillos y las familias llevan foto.")}};
    const Formulario::Archivo *archivo = form.archivo(QStringLiteral("foto"));
    if (!archivo || archivo->contenido.isEmpty())
        return {false, {}, {QStringLiteral("Elija un archivo PNG o JPEG.")}};
    Resultado r = foto(form.valor(QStringLiteral("lista")), form.valor(QStringLiteral("clave")),
                       archivo->contenido);
    return r;
}

MenuAdmin::Resultado MenuAdmin::foto(const QString &nombreLista, const QString &clave,
                                     const QByteArray &contenido)
{
    const bool familia = nombreLista == QLatin1String("familias");
    if (!familia && nombreLista != QLatin1String("platillos"))
        return {false, {}, {QStringLiteral("Solo los platillos y las familias llevan foto.")}};
    // The test above leaves only two names and both are in the table, so the pointer can be used
    // without another test.
    const Lista &l = *lista(nombreLista);
    const Formulario::Archivo original{{}, contenido};
    const Formulario::Archivo *archivo = &original;
    Json carta = m_db.carta();
    Json &registros = carta[l.nombre];
    const qsizetype i = busca(registros, l, clave);
    if (i < 0)
        return {false, {}, {QStringLiteral("Ese registro ya no existe.")}};
    // A reference into `carta`: the new file name written to it further down is what guarda()
    // stores.
    Json &r = registros[size_t(i)];
    const QString nombre = nombreDe(r, l);

    // Checked as the import checks a photo: from a file beside the photos, decoded.
    const auto tipo = familia ? PhotoStore::Tipo::Familia : PhotoStore::Tipo::Articulo;
    // The check takes a file path, so the upload needs a file of its own. The object deletes it
    // when the function ends, whichever return is taken.
    QTemporaryFile subida(QDir(m_photos.carpeta(tipo)).filePath(QStringLiteral(".subida-XXXXXX")));
    // The flush matters because the check opens the file by its name while this object still holds
    // it open; bytes left in the buffer would be missing and a good picture would look cut short.
    if (!subida.open() || subida.write(archivo->contenido) != archivo->contenido.size() ||
        !subida.flush())
        return {false, {}, {QStringLiteral("No se pudo escribir la foto en el servidor.")}};
    const QString problema = MenuFile::revisaFoto(subida.fileName());
    if (!problema.isEmpty())
        return {false, {}, {QStringLiteral("La foto de %1 %2: %3.").arg(u(l.singular), nombre, problema)}};

    // Made fit for kiosks (FotoKiosco): a photograph becomes a JPEG, a picture with
    // transparency a PNG. It keeps the name the record gives, with the extension of what it
    // became, so the name always tells its format; a record without a photo gets one named
    // after its code.
    const auto tratada = FotoKiosco::trata(archivo->contenido);
    if (!tratada)
        return {false, {}, {QStringLiteral("La foto de %1 %2: no se puede leer la imagen.")
                                .arg(u(l.singular), nombre)}};
    const QString anterior = texto(r.value("archivo_imagen", Json()));
    const QString base = anterior.isEmpty()
                             ? texto(r.at(l.clave))
                             : anterior.left(anterior.size() - QFileInfo(anterior).suffix().size() - 1);
    // Only the last extension is replaced: "pastor.v2.png" has 13 characters, loses 3 for the
    // suffix and 1 for the dot, and "pastor.v2" gets the extension of the new format.
    const QString destino = base + QLatin1Char('.') + tratada->extension();
    // The checks allow only plain file names; this write must never leave the photo folder.
    if (base.isEmpty() || destino.startsWith(QLatin1Char('.')) ||
        destino.contains(QLatin1Char('/')) || destino.contains(QLatin1Char('\\')))
        return {false, {}, {QStringLiteral("La foto de %1 tiene un nombre de archivo no válido.")
                                .arg(nombre)}};
    const QDir carpeta(m_photos.carpeta(tipo));
    // QSaveFile writes to a temporary file and puts it under the final name in commit(). Until
    // then a photo that already has this name stays whole, and a failed write leaves it in place.
    QSaveFile salida(carpeta.filePath(destino));
    if (!salida.open(QIODevice::WriteOnly) || salida.write(tratada->bytes) != tratada->bytes.size() ||
        !salida.commit())
        return {false, {}, {QStringLiteral("No se pudo guardar la foto de %1.").arg(nombre)}};
    qCInfo(lcServer).noquote() << "back office: new photo" << logText(destino) << "for"
                               << logText(nombre) << "-" << archivo->contenido.size() << "bytes became"
                               << tratada->bytes.size() << "at" << tratada->tamano.width() << "x"
                               << tratada->tamano.height();
    // The picture under a name may just have changed. Thumbnails are found by path, time and size,
    // so those of the former file would otherwise stay in memory until the cache is next emptied.
    m_miniaturas.clear();
    const QString aviso = QStringLiteral("Foto de %1 guardada como %2 (%3 × %4).")
                              .arg(nombre, destino)
                              .arg(tratada->tamano.width())
                              .arg(tratada->tamano.height());
    const QString ancla = anclaDe(l, r);
    // The file was replaced under the name the record already gives, so the menu does not change
    // and the database need not be written.
    if (destino == anterior)
        return {true, aviso + kRecogen, {}, ancla};
    r["archivo_imagen"] = destino.toStdString();
    // The file is in place before the record names it, so the stored menu does not point to a
    // photo that has yet to be written.
    Resultado hecho = guarda(carta, aviso);
    hecho.ancla = ancla;
    // The file under the former name is dropped once no record names it any more.
    if (hecho.hecho && !anterior.isEmpty()) {
        // Several records may share one photo. The menu is read again after the save, and the old
        // file goes only if no record of this list still names it.
        bool nombrada = false;
        const Json ahora = m_db.carta();
        for (const Json &otro : ahora.at(l.nombre))
            nombrada = nombrada || texto(otro.value("archivo_imagen", Json())) == anterior;
        if (!nombrada)
            QFile::remove(carpeta.filePath(anterior));
    }
    return hecho;
}

// Check and replacement in one call. Errors travel inside the Revision, so aplica() returns them
// and stores nothing.
MenuAdmin::Resultado MenuAdmin::importa(const QByteArray &bytes)
{
    return aplica(revisaArchivo(bytes, m_db));
}

// The checking half of an import; it changes nothing in the catalogue. The current menu is read
// through `lectura` and not through m_db, so the caller decides which Database is used. The result
// is meant for aplica().
MenuAdmin::Revision MenuAdmin::revisaArchivo(const QByteArray &bytes, Database &lectura) const
{
    Revision r;
    // Errors keep their JSON path here, unlike those of guarda(), because the user is correcting a
    // file and needs the place in it. An empty path, the whole document, is shown as "/".
    for (const MenuFile::Error &e : MenuFile::revisa(bytes, &r.carta))
        r.errores.append(QStringLiteral("%1: %2").arg(e.lugar.isEmpty() ? QStringLiteral("/") : e.lugar,
                                                      e.texto));
    // The photos are looked up by walking the parsed menu, so that waits until the document itself
    // has no errors.
    if (!r.errores.isEmpty())
        return r;
    for (const MenuFile::Foto &f : MenuFile::fotos(r.carta)) {
        const auto tipo = f.familia ? PhotoStore::Tipo::Familia : PhotoStore::Tipo::Articulo;
        const QString path = QDir(m_photos.carpeta(tipo)).filePath(f.archivo);
        // The file carries only the names of photos. Each one must already be in its folder on the
        // server and pass the same check as an upload.
        const QString problema = MenuFile::revisaFoto(path);
        if (!problema.isEmpty())
            r.errores.append(QStringLiteral("%1: la foto %2 %3").arg(f.lugar, f.archivo, problema));
    }
    if (r.errores.isEmpty()) {
        // The version is read before the menu. If a change slips in between the two, the stored
        // version is the older one, and aplica() sees the difference and compares again; in the
        // reverse order an outdated comparison could pass as current.
        r.version = lectura.versionCatalogo();
        r.cambios = MenuFile::compara(lectura.carta(), r.carta);
    }
    return r;
}

// The storing half of an import. It does not check the menu again, so the Revision has to come
// from revisaArchivo(). The differences only feed the counts in the notice; what gets stored is
// the whole document.
MenuAdmin::Resultado MenuAdmin::aplica(const Revision &revision)
{
    if (!revision.errores.isEmpty())
        return {false, {}, revision.errores};
    const Json &carta = revision.carta;
    // Found against the catalogue as it was checked, unless it changed since.
    const MenuFile::Cambios cambios = m_db.versionCatalogo() == revision.version
                                          ? revision.cambios
                                          : MenuFile::compara(m_db.carta(), carta);
    QString error;
    if (!m_db.reemplazaCatalogo(carta, error)) {
        qCCritical(lcServer).noquote() << "back office: cannot replace the catalogue:" << error;
        return {false, {}, {QStringLiteral("La base de datos no pudo guardar el menú.")}};
    }
    return {true,
            QStringLiteral("Menú cargado: %1 platillos nuevos, %2 quitados, %3 cambiados.")
                .arg(cambios.nuevos.size())
                .arg(cambios.quitados.size())
                .arg(cambios.cambiados.size()) + kRecogen,
            {}};
}

QByteArray MenuAdmin::exporta()
{
    return MenuFile::escribe(m_db.carta());
}

// Gives the bytes of a small picture and their media type, or nothing when the list has no photos,
// no record names the file, or it cannot be read as an image.
std::optional<QPair<QByteArray, QByteArray>> MenuAdmin::miniatura(const QString &nombreLista,
                                                                  const QString &archivo)
{
    // Only a name the menu gives a record is served, so no path can be asked for.
    const Lista *l = lista(nombreLista);
    if (!l || (QLatin1String(l->nombre) != "familias" && QLatin1String(l->nombre) != "platillos"))
        return std::nullopt;
    const Json carta = m_db.carta();
    bool nombrado = false;
    for (const Json &r : carta.at(l->nombre))
        nombrado = nombrado || texto(r.value("archivo_imagen", Json())) == archivo;
    // A record without a photo reads as empty text, so an empty name would count as named by the
    // menu. It is refused separately for that reason.
    if (!nombrado || archivo.isEmpty())
        return std::nullopt;
    const auto tipo = QLatin1String(l->nombre) == "familias" ? PhotoStore::Tipo::Familia
                                                             : PhotoStore::Tipo::Articulo;
    // A thumbnail of 128 px, made once per version of the file: the menu page shows dozens.
    const QFileInfo info(QDir(m_photos.carpeta(tipo)).filePath(archivo));
    // Time and size are part of the key, so a photo replaced on disk under the same name gets a
    // new thumbnail without anyone clearing the cache.
    const QString clave = QStringLiteral("%1|%2|%3")
                              .arg(info.filePath())
                              .arg(info.lastModified().toMSecsSinceEpoch())
                              .arg(info.size());
    if (const auto it = m_miniaturas.constFind(clave); it != m_miniaturas.cend())
        return *it;
    QFile file(info.filePath());
    // The size is tested before reading, so an oversized file is not loaded into memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > MenuFile::kMaxFotoBytes)
        return std::nullopt;
    const auto foto = FotoKiosco::trata(file.readAll(), std::nullopt, FotoKiosco::kLadoMiniatura);
    if (!foto)
        return std::nullopt;
    // A full cache is emptied at once instead of dropping single entries. Nothing is lost but
    // time, as the thumbnails are made again when asked for.
    if (m_miniaturas.size() >= kMaxMiniaturas)
        m_miniaturas.clear();
    const QPair<QByteArray, QByteArray> miniatura{
        foto->bytes, foto->formato == FotoKiosco::Formato::Png ? "image/png" : "image/jpeg"};
    m_miniaturas.insert(clave, miniatura);
    return miniatura;
}

// Builds a dish code from its name: capitals and digits stay, and each run of other characters
// becomes one "_". "¡Piña & Queso!" gives "PINA_QUESO": nothing is put in front, accents go first
// in plano(), and the mark at the end is cut off.
QString MenuAdmin::propuestaCodigo(const QString &nombre, const Json &platillos)
{
    QString codigo;
    for (const QChar c : plano(nombre).toUpper()) {
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            codigo += c;
        else if (!codigo.isEmpty() && !codigo.endsWith(QLatin1Char('_')))
            codigo += QLatin1Char('_');
    }
    while (codigo.endsWith(QLatin1Char('_')))
        codigo.chop(1);
    // The cut to 30 characters comes before the number that makes the code unique, so a numbered
    // code can be a little longer.
    codigo = codigo.left(30);
    // A name without a single Latin letter or digit leaves nothing to build on, so a fixed word
    // stands in.
    if (codigo.isEmpty())
        codigo = QStringLiteral("PLATILLO");
    const auto usado = [&platillos](const QString &c) {
        return std::any_of(platillos.begin(), platillos.end(),
                           [&c](const Json &p) { return texto(p.at("articulo")) == c; });
    };
    QString propuesta = codigo;
    // Numbers start at 2: with TACOS and TACOS_2 taken, the result is TACOS_3. The loop ends
    // because the list is finite and each try is a different code.
    for (int n = 2; usado(propuesta); ++n)
        propuesta = QStringLiteral("%1_%2").arg(codigo).arg(n);
    return propuesta;
}

// Draws the question that comes before a removal and changes nothing itself; its button posts
// "quita" to cambia(). Without a result the list or the record does not exist, for example because
// it was removed meanwhile.
std::optional<QByteArray> MenuAdmin::confirmaQuitar(const AdminPages::Marco &marco,
                                                    const QString &nombreLista, const QString &clave)
{
    const Lista *l = lista(nombreLista);
    if (!l)
        return std::nullopt;
    const Json carta = m_db.carta();
    const qsizetype i = busca(carta.at(l->nombre), *l, clave);
    if (i < 0)
        return std::nullopt;
    const Json &r = carta.at(l->nombre)[size_t(i)];
    const QString rotulo = texto(r.at(l->rotulo));
    // The way back leads to the dish's card, or for the other lists to their section, whose id is
    // the list's name.
    const QString volver = anclaDe(*l, r).isEmpty() ? QString::fromLatin1(l->nombre) : anclaDe(*l, r);
    const QString html =
        QStringLiteral("<h2>¿Quitar %1?</h2><section class=\"tarjeta\"><p>%2 <strong>%3</strong> "
                       "sale del men&uacute;. Los pedidos guardados no cambian.%8</p>"
                       "<form class=\"fila\" method=\"post\" action=\"/admin/menu/cambia\">%4"
                       "<input type=\"hidden\" name=\"lista\" value=\"%5\">"
                       "<input type=\"hidden\" name=\"clave\" value=\"%6\">"
                       "<button type=\"submit\" name=\"accion\" value=\"quita\" class=\"peligro\">"
                       "S&iacute;, quitar %3</button><a class=\"boton secundario\" "
                       "href=\"/admin/menu#%7\">No, volver</a></form></section>\n")
            .arg(esc(rotulo), esc(u(l->singular)), esc(rotulo), AdminPages::campoCsrf(marco.csrf),
                 esc(nombreLista), esc(clave), esc(volver),
                 QStringList{QStringLiteral("platillos"), QStringLiteral("extras"),
                             QStringLiteral("salsas")}
                         .contains(nombreLista)
                     ? QStringLiteral(" Un kiosco que a&uacute;n lo muestra puede pedirlo durante "
                                      "un d&iacute;a.")
                     : QString());
    return AdminPages::pagina(marco, html);
}

// Draws the dishes family by family. A search narrows the cards here on the server, and the
// message about the last change is placed inside the card it belongs to.
QString MenuAdmin::tarjetasPlatillos(const Json &carta, const QByteArray &csrf,
                                     const Resultado &ultimo, const QString &buscar)
{
    // One card per dish, in its family: photo, name, price and the sold-out switch together,
    // the rest of its actions below; nothing wider than a phone.
    const QString filtro = plano(buscar.trimmed());
    QString html = QStringLiteral(
                       "<section class=\"tarjeta\" id=\"platillos\"><h3>Platillos</h3>"
                       "<p><a class=\"boton\" href=\"/admin/menu/editar?lista=platillos\">"
                       "A&ntilde;adir platillo</a></p>"
                       "<form class=\"buscador\" method=\"get\" action=\"/admin/menu#platillos\" "
                       "role=\"search\"><label for=\"buscar\">Buscar un platillo</label>"
                       "<div class=\"fila\"><input id=\"buscar\" name=\"buscar\" type=\"search\" "
                       "value=\"%1\" placeholder=\"Nombre o c&oacute;digo\" autocomplete=\"off\">"
                       "<button type=\"submit\" class=\"secundario\">Buscar</button>%2</div>"
                       "<p class=\"ayuda\" id=\"resultado-busqueda\" aria-live=\"polite\"></p></form>\n")
                       .arg(esc(buscar),
                            buscar.isEmpty() ? QString()
                                             : QStringLiteral("<a class=\"boton secundario\" "
                                                              "href=\"/admin/menu#platillos\">Todos</a>"));
    for (const Json &f : carta.at("familias")) {
        const QString familia = texto(f.at("familia"));
        // Pointers into `carta` avoid copying each dish. They hold because the document is
        // constant and outlives this function.
        QList<const Json *> platillos;
        for (const Json &p : carta.at("platillos"))
            if (texto(p.at("familia")) == familia)
                platillos.append(&p);
        // The same order that mueve() works out, ties included, so the arrows swap a card with the
        // one shown next to it.
        std::stable_sort(platillos.begin(), platillos.end(), [](const Json *a, const Json *b) {
            return a->at("orden").get<qint64>() < b->at("orden").get<qint64>();
        });
        QString tarjetas;
        for (const Json *p : platillos) {
            const QString clave = texto(p->at("articulo"));
            const QString rotulo = texto(p->at("nombre_articulo"));
            // Name and code are searched as one plain text, such as "tacos al pastor
            // tacos_pastor", so "PASTÓR" finds it by either.
            const QString busca = plano(rotulo + QLatin1Char(' ') + clave);
            if (!filtro.isEmpty() && !busca.contains(filtro))
                continue;
            const bool agotado = !p->value("disponible", true);
            const QString id = anclaDe(*lista(QStringLiteral("platillos")), *p);
            // The photo is drawn as a table cell for the tables, so the cell's tags are taken off
            // for use in a card. A dish without a photo is left with empty text, and an empty
            // frame takes its place below.
            const QString foto = fotoCelda(QStringLiteral("platillos"), *p)
                                     .replace(QStringLiteral("<td class=\"ocultable\">"), QString())
                                     .replace(QStringLiteral("</td>"), QString());
            const QString enlace = esc(QString::fromUtf8(QUrl::toPercentEncoding(clave)));
            // The price becomes whole cents by rounding, not by cutting: 0.29 * 100 gives
            // 28.999999999999996, which must count as 29.
            tarjetas += QStringLiteral(
                            "<li class=\"platillo%1\" id=\"%2\" data-buscar=\"%3\">"
                            "<div class=\"principal\">%4<div class=\"datos\"><span class=\"nombre\">"
                            "%5</span> <code>%6</code><span class=\"precio\">%7</span></div>")
                            .arg(agotado ? QStringLiteral(" agotado") : QString(), id, esc(busca),
                                 foto.isEmpty() ? QStringLiteral("<span class=\"foto\"></span>") : foto,
                                 esc(rotulo), esc(clave),
                                 OrderCheck::dinero(std::llround(p->at("precio").get<double>() * 100.0)));
            tarjetas += QStringLiteral(
                            "<form method=\"post\" action=\"/admin/menu/cambia\" class=\"interruptor\">%1"
                            "<input type=\"hidden\" name=\"lista\" value=\"platillos\">"
                            "<input type=\"hidden\" name=\"clave\" value=\"%2\">"
                            "<button type=\"submit\" name=\"accion\" value=\"agotado\" role=\"switch\" "
                            "aria-checked=\"%3\" aria-label=\"%4\"><span class=\"pista\"></span>"
                            "Agotado</button></form></div>")
                            .arg(AdminPages::campoCsrf(csrf), esc(clave),
                                 agotado ? QStringLiteral("true") : QStringLiteral("false"),
                                 esc(QStringLiteral("%1: %2").arg(rotulo, agotado ? QStringLiteral("disponible")
                                                                                  : QStringLiteral("agotado"))));
            // The message shows in the dish's own card, where the user pressed the button.
            // pagina() repeats it at the top only if it holds errors.
            if (!ultimo.ancla.isEmpty() && ultimo.ancla == id)
                tarjetas += resultado(ultimo);
            tarjetas += QStringLiteral("<div class=\"acciones\"><a class=\"boton secundario\" "
                                       "href=\"/admin/menu/editar?lista=platillos&amp;clave=%1\" "
                                       "aria-label=\"Cambiar %2\">Cambiar</a>")
                            .arg(enlace, esc(rotulo));
            tarjetas += botonAccion(csrf, QStringLiteral("platillos"), clave, "sube", QStringLiteral("&uarr;"),
                                    QStringLiteral("secundario"), QStringLiteral("Subir %1").arg(rotulo));
            tarjetas += botonAccion(csrf, QStringLiteral("platillos"), clave, "baja", QStringLiteral("&darr;"),
                                    QStringLiteral("secundario"), QStringLiteral("Bajar %1").arg(rotulo));
            tarjetas += subeFoto(csrf, QStringLiteral("platillos"), clave, rotulo);
            tarjetas += QStringLiteral("<a class=\"boton peligro\" href=\"/admin/menu/quitar?"
                                       "lista=platillos&amp;clave=%1\" aria-label=\"Quitar %2\">"
                                       "Quitar</a></div></li>\n")
                            .arg(enlace, esc(rotulo));
        }
        // With a search, families without a match are left out. Without one, a family that has no
        // dishes is still drawn, so the user can see that it exists.
        if (tarjetas.isEmpty() && (!filtro.isEmpty() || !platillos.isEmpty()))
            continue;
        // The cards go in last because their links contain percent escapes such as "%20", which a
        // later arg() would take for places to fill. The count is that of the whole family, not of
        // the matches.
        html += QStringLiteral("<details class=\"familia\" open><summary>%1 <span class=\"ayuda\">"
                               "(%2)</span></summary><ul class=\"platillos\">%3</ul></details>\n")
                    .arg(esc(texto(f.at("nombre_familia"))))
                    .arg(platillos.size())
                    .arg(tarjetas);
    }
    if (!filtro.isEmpty() && !html.contains(QStringLiteral("<li")))
        html += QStringLiteral("<p>Ning&uacute;n platillo tiene &laquo;%1&raquo; en su nombre o "
                               "c&oacute;digo.</p>").arg(esc(buscar));
    return html + QStringLiteral("</section>\n");
}

// Draws the whole menu page from the stored menu. After a change `ultimo` carries its outcome, and
// with the default, empty one no message is shown.
QByteArray MenuAdmin::pagina(const AdminPages::Marco &marco, const Resultado &ultimo,
                             const QString &buscar)
{
    const Json carta = m_db.carta();
    const QByteArray &csrf = marco.csrf;
    // A notice with an anchor is left to the dish's card. Errors are shown up here as well, so
    // they are seen even when the card is far down the page.
    QString html = QStringLiteral("<h2>Men&uacute;</h2>") +
                   AdminPages::mensaje(QStringLiteral("aviso"),
                                       QStringLiteral("Cada cambio llega a los kioscos en marcha "
                                                      "al terminar con su cliente actual.")) +
                   (ultimo.ancla.isEmpty() || !ultimo.errores.isEmpty() ? resultado(ultimo) : QString());
    html += QStringLiteral("<nav class=\"tarjeta fila\" aria-label=\"Partes del menú\">"
                           "<a class=\"boton secundario\" href=\"#familias\">Familias</a>"
                           "<a class=\"boton secundario\" href=\"#platillos\">Platillos</a>"
                           "<a class=\"boton secundario\" href=\"#extras\">Extras</a>"
                           "<a class=\"boton secundario\" href=\"#salsas\">Salsas</a>"
                           "<a class=\"boton secundario\" href=\"#picores\">Picores</a>"
                           "<a class=\"boton secundario\" href=\"#archivo\">Archivo del men&uacute;</a>"
                           "</nav>\n");
    // The stored fraction is shown as a percentage. Six significant digits hide the tail of binary
    // arithmetic: 0.07 * 100 gives 7.000000000000001 and reads "7", while 0.0825 reads "8.25".
    html += QStringLiteral("<section class=\"tarjeta\"><form class=\"fila\" method=\"post\" "
                           "action=\"/admin/menu/cambia\">%1<div><label for=\"tasa\">Tasa de IVA "
                           "(%)</label><input id=\"tasa\" name=\"tasa\" class=\"corto\" "
                           "inputmode=\"decimal\" value=\"%2\"></div><button type=\"submit\" "
                           "name=\"accion\" value=\"iva\">Guardar IVA</button></form></section>\n")
                .arg(AdminPages::campoCsrf(csrf),
                     QString::number(carta.at("tasa_IVA").get<double>() * 100.0, 'g', 6));

    QHash<QString, QString> familias;
    for (const Json &f : carta.at("familias"))
        familias.insert(texto(f.at("familia")), texto(f.at("nombre_familia")));

    for (const Lista &l : listas()) {
        const QString nombre = QLatin1String(l.nombre);
        const bool platillos = nombre == QLatin1String("platillos");
        // Dishes have their own layout of cards; the other lists share the table below.
        if (platillos) {
            html += tarjetasPlatillos(carta, csrf, ultimo, buscar);
            continue;
        }
        const bool conFoto = platillos || nombre == QLatin1String("familias");
        // The section takes the list's name as its id, which the links at the top of the page and
        // the way back from the editor and the removal question rely on.
        html += QStringLiteral("<section class=\"tarjeta\" id=\"%1\"><h3>%2</h3>"
                               "<p><a class=\"boton\" href=\"/admin/menu/editar?lista=%1\">"
                               "A&ntilde;adir %3</a></p><table class=\"registros\"><thead><tr>%4<th>Nombre</th>"
                               "%5<th>Acciones</th></tr></thead><tbody>\n")
                    .arg(nombre, u(l.titulo), u(l.singular).toLower(),
                         conFoto ? QStringLiteral("<th class=\"ocultable\">Foto</th>") : QString(),
                         platillos ? QStringLiteral("<th>Familia</th><th class=\"num\">Precio</th>")
                                   : QString());
        QList<const Json *> orden;
        for (const Json &r : carta.at(l.nombre))
            orden.append(&r);
        if (platillos)
            std::stable_sort(orden.begin(), orden.end(), [&](const Json *a, const Json *b) {
                const auto fa = texto(a->at("familia")), fb = texto(b->at("familia"));
                return fa != fb ? fa < fb : a->at("orden").get<qint64>() < b->at("orden").get<qint64>();
            });
        for (const Json *r : orden) {
            const QString clave = texto(r->at(l.clave));
            const QString rotulo = texto(r->at(l.rotulo));
            const bool agotado = platillos && !r->value("disponible", true);
            html += QStringLiteral("<tr>");
            if (conFoto)
                html += fotoCelda(nombre, *r);
            html += QStringLiteral("<td>%1 <code class=\"ocultable\">%2</code>%3</td>")
                        .arg(esc(rotulo), esc(clave),
                             agotado ? QStringLiteral(" <span class=\"agotado\">Agotado</span>")
                                     : QString());
            if (platillos)
                html += QStringLiteral("<td>%1</td><td class=\"num\">%2</td>")
                            .arg(esc(familias.value(texto(r->at("familia")), texto(r->at("familia")))),
                                 esc(texto(r->at("precio"))));
            html += QStringLiteral("<td><a class=\"boton secundario\" href=\"/admin/menu/editar?"
                                   "lista=%1&amp;clave=%2\" aria-label=\"Cambiar %3\">Cambiar</a>")
                        .arg(nombre, esc(QString::fromUtf8(QUrl::toPercentEncoding(clave))),
                             esc(rotulo));
            // Arrows appear only for lists with an order, the same condition cambia() sets for the
            // two moves.
            if (l.ordenable) {
                html += botonAccion(csrf, nombre, clave, "sube", QStringLiteral("&uarr;"),
                                    QStringLiteral("secundario"), QStringLiteral("Subir %1").arg(rotulo));
                html += botonAccion(csrf, nombre, clave, "baja", QStringLiteral("&darr;"),
                                    QStringLiteral("secundario"), QStringLiteral("Bajar %1").arg(rotulo));
            }
            if (platillos)
                html += botonAccion(csrf, nombre, clave, "agotado",
                                    agotado ? QStringLiteral("Disponible") : QStringLiteral("Agotado"),
                                    QStringLiteral("secundario"),
                                    QStringLiteral("%1: %2").arg(rotulo, agotado ? QStringLiteral("disponible")
                                                                                 : QStringLiteral("agotado")));
            if (conFoto)
                html += subeFoto(csrf, nombre, clave, rotulo);
            html += QStringLiteral("<a class=\"boton peligro\" href=\"/admin/menu/quitar?lista=%1&amp;"
                                   "clave=%2\" aria-label=\"Quitar %3\">Quitar</a>")
                        .arg(nombre, esc(QString::fromUtf8(QUrl::toPercentEncoding(clave))), esc(rotulo));
            html += QStringLiteral("</td></tr>\n");
        }
        html += QStringLiteral("</tbody></table></section>\n");
    }
    html += QStringLiteral(
                "<section class=\"tarjeta\" id=\"archivo\"><h3>Archivo del men&uacute;</h3>"
                "<p>Todo el men&uacute; en un archivo JSON, para guardarlo o cambiarlo fuera de "
                "aqu&iacute;. Al cargarlo se revisa entero: si algo est&aacute; mal no se cambia "
                "nada y se dice qu&eacute; y d&oacute;nde. Las fotos que nombra deben estar ya en "
                "el servidor.</p><p><a class=\"boton secundario\" href=\"/admin/menu/archivo\" "
                "download>Descargar el men&uacute;</a></p><form class=\"fila\" method=\"post\" "
                "action=\"/admin/menu/archivo\" enctype=\"multipart/form-data\">%1"
                "<div><label for=\"archivo-menu\">Cargar un men&uacute;</label><input "
                "id=\"archivo-menu\" type=\"file\" name=\"archivo\" accept=\"application/json,.json\" "
                "required></div><button type=\"submit\">Cargar y reemplazar</button></form>"
                "</section>\n")
                .arg(AdminPages::campoCsrf(csrf));
    return AdminPages::pagina(marco, html);
}

// Draws the form for one record, or for a new one when `clave` is empty. `enviado` is the form as
// it was posted: when given, its values win over the stored ones, so a refused save does not cost
// the user what was typed. An unknown list or a record that is gone gives no page.
std::optional<QByteArray> MenuAdmin::editor(const AdminPages::Marco &marco, const QString &nombre,
                                            const QString &clave, const Resultado &ultimo,
                                            const Formulario *enviado)
{
    const Lista *l = lista(nombre);
    if (!l)
        return std::nullopt;
    const Json carta = m_db.carta();
    const Json &registros = carta.at(l->nombre);
    const qsizetype i = clave.isEmpty() ? -1 : busca(registros, *l, clave);
    if (!clave.isEmpty() && i < 0)
        return std::nullopt;
    // A new record starts as an empty object, so the fields below are read with value() and a
    // default instead of at().
    const Json r = i >= 0 ? registros[size_t(i)] : Json::object();
    QString html = QStringLiteral("<h2>%1</h2>")
                       .arg(esc(i >= 0 ? QStringLiteral("%1 %2").arg(u(l->singular), nombreDe(r, *l))
                                       : QStringLiteral("%1 nuevo").arg(u(l->singular)))) +
                   AdminPages::mensaje(QStringLiteral("aviso"),
                                       QStringLiteral("Cada cambio llega a los kioscos en marcha "
                                                      "al terminar con su cliente actual.")) +
                   resultado(ultimo);
    const bool platillo = nombre == QLatin1String("platillos");
    // Dishes need the multipart form because their editor also sends a photo. The hidden key is
    // the one the record had when the page was drawn, which lets cambia() tell a rename from a new
    // record.
    html += QStringLiteral("<form class=\"tarjeta editor\" method=\"post\" action=\"/admin/menu/cambia\"%4>"
                           "%1<input type=\"hidden\" name=\"lista\" value=\"%2\">"
                           "<input type=\"hidden\" name=\"clave\" value=\"%3\">")
                .arg(AdminPages::campoCsrf(marco.csrf), esc(nombre), esc(clave),
                     platillo ? QStringLiteral(" enctype=\"multipart/form-data\"") : QString());
    for (const Campo &c : l->campos) {
        const QString id = QString::fromLatin1(c.miembro);
        QString valor = enviado ? enviado->valor(id) : texto(r.value(c.miembro, Json()));
        if (c.tipo == Tipo::Ofertas) {
            // Every extra of the menu, to tick with its limit.
            QHash<QString, qint64> ofrecidos;
            for (const Json &o : r.value(c.miembro, Json::array()))
                ofrecidos.insert(texto(o.at("articulo")), o.value("limite", Json(1)).is_number_integer()
                                                              ? o.at("limite").get<qint64>()
                                                              : 1);
            QStringList codigos;
            html += QStringLiteral("<fieldset class=\"ofertas\"><legend>Extras que ofrece, con "
                                   "cu&aacute;ntos de cada uno como m&aacute;ximo</legend>");
            // Each extra is listed, not just those on offer, so one can be added by ticking it.
            // The names "ofrece-", "limite-" and "nombre-" followed by the code are what rellena()
            // looks for.
            for (const Json &e : carta.at("extras")) {
                const QString codigo = texto(e.at("articulo"));
                const QString nombreExtra = texto(e.at("nombre_articulo"));
                codigos.append(codigo);
                const bool marcado = enviado ? enviado->tiene(QStringLiteral("ofrece-") + codigo)
                                             : ofrecidos.contains(codigo);
                // An extra that is not on offer yet is shown with a limit of 1, the same value
                // rellena() uses for a blank limit.
                const QString limite = enviado ? enviado->valor(QStringLiteral("limite-") + codigo)
                                               : QString::number(ofrecidos.value(codigo, 1));
                html += QStringLiteral(
                            "<div class=\"oferta\"><label class=\"marca\"><input type=\"checkbox\" "
                            "name=\"ofrece-%1\" value=\"1\"%2> %3 <span class=\"ayuda\">%4</span></label>"
                            "<label class=\"limite\"><span>Hasta</span><input name=\"limite-%1\" "
                            "type=\"number\" min=\"0\" max=\"99\" class=\"corto\" value=\"%5\" "
                            "aria-label=\"Límite de %3\"></label>"
                            "<input type=\"hidden\" name=\"nombre-%1\" value=\"%3\"></div>")
                            .arg(esc(codigo), marcado ? QStringLiteral(" checked") : QString(),
                                 esc(nombreExtra),
                                 esc(OrderCheck::dinero(std::llround(e.at("precio").get<double>() * 100.0))),
                                 esc(limite));
            }
            // Records which extras this form showed, so that rellena() can tell if a ticked one
            // has left the menu since. The codes are joined and split again by commas, so a code
            // must not contain one.
            html += QStringLiteral("<input type=\"hidden\" name=\"ofrecidos\" value=\"%1\"></fieldset>")
                        .arg(esc(codigos.join(QLatin1Char(','))));
            continue;
        }
        if (c.tipo == Tipo::Logico) {
            // A new dish is offered until it is marked sold out; nothing else starts ticked.
            const bool marcado = enviado ? enviado->tiene(id)
                                         : r.value(c.miembro, i < 0 && id == QLatin1String("disponible"));
            html += QStringLiteral("<label class=\"marca\"><input type=\"checkbox\" name=\"%1\" "
                                   "value=\"1\"%2> %3</label>")
                        .arg(id, marcado ? QStringLiteral(" checked") : QString(), esc(u(c.etiqueta)));
            continue;
        }
        html += QStringLiteral("<label for=\"%1\">%2</label>").arg(id, esc(u(c.etiqueta)));
        if (c.tipo == Tipo::Familia || c.tipo == Tipo::Picor) {
            const bool familia = c.tipo == Tipo::Familia;
            html += QStringLiteral("<select id=\"%1\" name=\"%1\">").arg(id);
            for (const Json &o : carta.at(familia ? "familias" : "picores")) {
                // The options are compared as text because the key is a string for families and
                // may be a number for heat levels.
                const QString v = texto(o.at(familia ? "familia" : "picor"));
                html += QStringLiteral("<option value=\"%1\"%2>%3</option>")
                            .arg(esc(v), v == valor ? QStringLiteral(" selected") : QString(),
                                 esc(texto(o.at(familia ? "nombre_familia" : "nombre_picor"))));
            }
            html += QStringLiteral("</select>");
            continue;
        }
        // These stay text inputs with a numeric keypad instead of number inputs, so a price typed
        // with "$" or a comma still arrives as written and numero() can read it.
        const bool numerico = c.tipo == Tipo::Entero || c.tipo == Tipo::Id || c.tipo == Tipo::Precio;
        // Only the code of a new dish may be left blank, since cambia() then makes one from the
        // name; hence the hint appears in that case alone.
        const bool codigoNuevo = platillo && i < 0 && id == QLatin1String("articulo");
        html += QStringLiteral("<input id=\"%1\" name=\"%1\" value=\"%2\"%3%4>")
                    .arg(id, esc(valor),
                         numerico ? QStringLiteral(" class=\"corto\" inputmode=\"decimal\"") : QString(),
                         c.tipo == Tipo::Id ? QStringLiteral(" placeholder=\"(siguiente)\"")
                         : codigoNuevo      ? QStringLiteral(" placeholder=\"(se propone del nombre)\" "
                                                             "data-propone=\"nombre_articulo\" "
                                                             "aria-describedby=\"ayuda-codigo\"")
                                            : QString());
        if (codigoNuevo)
            html += QStringLiteral("<p class=\"ayuda\" id=\"ayuda-codigo\">El c&oacute;digo que "
                                   "escriben los kioscos: may&uacute;sculas, cifras y &laquo;_&raquo;. "
                                   "Vac&iacute;o, se hace del nombre; no puede repetirse ni llevar "
                                   "&laquo;| - , ;&raquo;.</p>");
    }
    // This is the file itself, apart from the text field above that holds the file's name.
    // cambia() picks it up under "foto" once the record is saved.
    if (platillo)
        html += QStringLiteral("<label for=\"foto\">Foto (PNG o JPEG; opcional)</label>"
                               "<input id=\"foto\" name=\"foto\" type=\"file\" "
                               "accept=\"image/png,image/jpeg\">");
    // An existing dish leads back to its card; a new dish and the other lists lead back to the
    // section of the list.
    html += QStringLiteral("<p class=\"fila\"><button type=\"submit\" name=\"accion\" value=\"guarda\">"
                           "Guardar</button><a class=\"boton secundario\" href=\"/admin/menu#%1\">"
                           "Volver</a></p></form>\n")
                .arg(i >= 0 && platillo ? anclaDe(*l, r) : nombre);
    return AdminPages::pagina(marco, html);
}
