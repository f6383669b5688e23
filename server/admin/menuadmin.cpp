#include "admin/menuadmin.h"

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
#include <QSaveFile>
#include <QTemporaryFile>
#include <QUrl>

#include <algorithm>
#include <cmath>

using AdminPages::esc;
using Json = MenuAdmin::Json;

namespace {

enum class Tipo { Texto, Entero, Id, Precio, Logico, Color, Familia, Picor, Foto, Ofertas };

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
    QList<Campo> campos;
};

const QList<Lista> &listas()
{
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
          {"extras", "Extras que ofrece (CÓDIGO:límite, separados por comas)", Tipo::Ofertas}}},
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

const Lista *lista(const QString &nombre)
{
    for (const Lista &l : listas())
        if (nombre == QLatin1String(l.nombre))
            return &l;
    return nullptr;
}

QString u(const char *texto)
{
    return QString::fromUtf8(texto);
}

QString texto(const Json &v)
{
    if (v.is_string())
        return QString::fromStdString(v.get<std::string>());
    if (v.is_null())
        return {};
    if (v.is_number_float())
        return QString::number(v.get<double>(), 'f', 2);
    return QString::fromStdString(v.dump());
}

/// The index of the record whose key member reads `clave`; -1 when there is none.
qsizetype busca(const Json &registros, const Lista &l, const QString &clave)
{
    for (qsizetype i = 0; i < qsizetype(registros.size()); ++i)
        if (texto(registros[size_t(i)].at(l.clave)) == clave)
            return i;
    return -1;
}

/// "Tacos al Pastor (TACOS_PASTOR)"
QString nombreDe(const Json &r, const Lista &l)
{
    const QString clave = texto(r.value(l.clave, Json()));
    const QString nombre = texto(r.value(l.rotulo, Json()));
    return nombre.isEmpty() || nombre == clave ? clave : QStringLiteral("%1 (%2)").arg(nombre, clave);
}

QString ofertas(const Json &extras)
{
    QStringList partes;
    for (const Json &o : extras)
        partes.append(QStringLiteral("%1:%2").arg(texto(o.value("articulo", Json())),
                                                  texto(o.value("limite", Json()))));
    return partes.join(QStringLiteral(", "));
}

/// A number typed in a form; what cannot be read stays text, for the checks to name.
Json numero(const QString &valor, bool decimal)
{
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
    return valor.toStdString();
}

qint64 siguiente(const Json &registros, const char *miembro)
{
    qint64 maximo = 0;
    for (const Json &r : registros)
        if (r.contains(miembro) && r.at(miembro).is_number_integer())
            maximo = std::max(maximo, r.at(miembro).get<qint64>());
    return maximo + 1;
}

/// Puts a form's fields into a record (new or existing); errors of what no check could read.
QStringList rellena(Json &r, const Lista &l, const Json &registros, const Formulario &form)
{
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
            r[c.miembro] = valor.trimmed().isEmpty() ? Json(nullptr) : Json(valor.trimmed().toStdString());
            break;
        case Tipo::Id:
            r[c.miembro] = valor.trimmed().isEmpty() ? Json(siguiente(registros, c.miembro))
                                                     : numero(valor, false);
            break;
        case Tipo::Entero:
        case Tipo::Picor:
            r[c.miembro] = valor.trimmed().isEmpty() && QLatin1String(c.miembro) == "orden"
                               ? Json(siguiente(registros, c.miembro) * 10)
                               : numero(valor, false);
            break;
        case Tipo::Precio:
            r[c.miembro] = numero(valor, true);
            break;
        case Tipo::Logico:
            r[c.miembro] = form.tiene(QString::fromLatin1(c.miembro));
            break;
        case Tipo::Ofertas: {
            Json lista = Json::array();
            for (const QString &parte : valor.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const QStringList par = parte.trimmed().split(QLatin1Char(':'));
                if (parte.trimmed().isEmpty())
                    continue;
                if (par.size() != 2) {
                    errores.append(QStringLiteral("%1: «%2» debe escribirse CÓDIGO:límite.")
                                       .arg(u(c.etiqueta), parte.trimmed()));
                    continue;
                }
                lista.push_back({{"articulo", par[0].trimmed().toStdString()},
                                 {"limite", numero(par[1], false)}});
            }
            r[c.miembro] = lista;
            break;
        }
        }
    }
    return errores;
}

/// Swaps a record with its neighbour in the order the kiosks show (dishes within their family).
bool mueve(Json &registros, qsizetype i, int paso, bool porFamilia)
{
    QList<qsizetype> orden;
    for (qsizetype j = 0; j < qsizetype(registros.size()); ++j)
        if (!porFamilia || registros[size_t(j)].at("familia") == registros[size_t(i)].at("familia"))
            orden.append(j);
    std::stable_sort(orden.begin(), orden.end(), [&](qsizetype a, qsizetype b) {
        return registros[size_t(a)].at("orden").get<qint64>() <
               registros[size_t(b)].at("orden").get<qint64>();
    });
    const qsizetype at = orden.indexOf(i);
    const qsizetype otro = at + paso;
    if (otro < 0 || otro >= orden.size())
        return false;
    // Renumbered in steps of ten, so equal orders become distinct and the swap shows.
    std::swap(orden[at], orden[otro]);
    qint64 base = porFamilia ? registros[size_t(orden.first())].at("orden").get<qint64>() : 0;
    for (qsizetype j : orden)
        base = std::min(base, registros[size_t(j)].at("orden").get<qint64>());
    for (qsizetype k = 0; k < orden.size(); ++k)
        registros[size_t(orden[k])]["orden"] = std::min<qint64>(base + 10 * (k + 1), 1'000'000'000);
    return true;
}

QString botonAccion(const QByteArray &csrf, const QString &lista, const QString &clave,
                    const char *accion, const QString &rotulo, const QString &clase = {},
                    const QString &nombreAccesible = {})
{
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
    return QStringLiteral("<td class=\"ocultable\"><img class=\"foto\" alt=\"\" "
                          "src=\"/admin/menu/miniatura?lista=%1&amp;archivo=%2\"></td>")
        .arg(esc(lista), esc(QString::fromUtf8(QUrl::toPercentEncoding(texto(archivo)))));
}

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

QStringList MenuAdmin::explica(const Json &carta, const QString &lugar, const QString &error) const
{
    // "/platillos/12/extras/1/limite" → "Platillo Tacos al Pastor (TACOS_PASTOR), Extras que
    // ofrece (2.º), límite: ..."
    const QStringList partes = lugar.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (partes.isEmpty())
        return {QStringLiteral("El menú: %1.").arg(error)};
    if (partes[0] == QLatin1String("tasa_IVA"))
        return {QStringLiteral("Tasa de IVA: %1.").arg(error)};
    const Lista *l = lista(partes[0]);
    bool ok = false;
    const qsizetype i = partes.value(1).toLongLong(&ok);
    if (!l || !ok || i < 0 || i >= qsizetype(carta.at(l->nombre).size()))
        return {QStringLiteral("%1: %2.").arg(lugar, error)};
    const Json &r = carta.at(l->nombre)[size_t(i)];
    QString campo;
    for (const Campo &c : l->campos)
        if (partes.value(2) == QLatin1String(c.miembro))
            campo = u(c.etiqueta);
    if (partes.size() > 3) {
        const QString dato = partes.value(4) == QLatin1String("limite") ? QStringLiteral("límite")
                                                                        : QStringLiteral("código");
        campo += QStringLiteral(", el %1.º, %2").arg(partes[3].toLongLong() + 1).arg(dato);
    }
    return {QStringLiteral("%1 %2%3: %4.")
                .arg(u(l->singular), nombreDe(r, *l),
                     campo.isEmpty() ? QString() : QStringLiteral(", «%1»").arg(campo), error)};
}

MenuAdmin::Resultado MenuAdmin::guarda(const Json &carta, const QString &aviso)
{
    Resultado r;
    for (const MenuFile::Error &e : MenuFile::revisa(carta))
        r.errores += explica(carta, e.lugar, e.texto);
    if (!r.errores.isEmpty())
        return r;
    QString error;
    if (!m_db.reemplazaCatalogo(carta, error)) {
        qCCritical(lcServer).noquote() << "back office: cannot replace the catalogue:" << error;
        r.errores.append(QStringLiteral("La base de datos no pudo guardar el cambio."));
        return r;
    }
    r.hecho = true;
    r.aviso = aviso;
    return r;
}

MenuAdmin::Resultado MenuAdmin::cambia(const Formulario &form)
{
    const QString accion = form.valor(QStringLiteral("accion"));
    Json carta = m_db.carta();
    if (accion == QLatin1String("iva")) {
        QString valor = form.valor(QStringLiteral("tasa")).trimmed();
        valor.remove(QLatin1Char('%'));
        const Json tasa = numero(valor, true);
        if (!tasa.is_number())
            return {false, {}, {QStringLiteral("Tasa de IVA: escriba un porcentaje, como 16.")}};
        carta["tasa_IVA"] = std::round(tasa.get<double>() * 100.0) / 10000.0;
        return guarda(carta, QStringLiteral("Tasa de IVA guardada: %1 %.").arg(valor));
    }
    const Lista *l = lista(form.valor(QStringLiteral("lista")));
    if (!l)
        return {false, {}, {QStringLiteral("No existe esa lista del menú.")}};
    Json &registros = carta[l->nombre];
    const QString clave = form.valor(QStringLiteral("clave"));
    const qsizetype i = clave.isEmpty() ? -1 : busca(registros, *l, clave);
    if (!clave.isEmpty() && i < 0)
        return {false, {}, {QStringLiteral("%1 %2 ya no existe.").arg(u(l->singular), clave)}};

    if (accion == QLatin1String("guarda")) {
        Json r = i >= 0 ? registros[size_t(i)] : Json::object();
        const QStringList errores = rellena(r, *l, registros, form);
        if (!errores.isEmpty())
            return {false, {}, errores};
        const QString nuevo = texto(r.at(l->clave));
        if (busca(registros, *l, nuevo) >= 0 && nuevo != clave)
            return {false, {}, {QStringLiteral("Ya hay un registro con «%1» %2.")
                                    .arg(u(l->campos.first().etiqueta), nuevo)}};
        if (i >= 0)
            registros[size_t(i)] = r;
        else
            registros.push_back(r);
        return guarda(carta, QStringLiteral("%1 %2 guardado.").arg(u(l->singular), nombreDe(r, *l)));
    }
    if (i < 0)
        return {false, {}, {QStringLiteral("Falta el registro que cambiar.")}};
    const QString nombre = nombreDe(registros[size_t(i)], *l);
    if (accion == QLatin1String("quita")) {
        registros.erase(registros.begin() + i);
        return guarda(carta, QStringLiteral("%1 %2 quitado.").arg(u(l->singular), nombre));
    }
    if ((accion == QLatin1String("sube") || accion == QLatin1String("baja")) && l->ordenable) {
        if (!mueve(registros, i, accion == QLatin1String("sube") ? -1 : 1,
                   QLatin1String(l->nombre) == "platillos"))
            return {false, {}, {QStringLiteral("%1 ya está en ese extremo.").arg(nombre)}};
        return guarda(carta, QStringLiteral("%1 %2 movido.").arg(u(l->singular), nombre));
    }
    if (accion == QLatin1String("agotado") && QLatin1String(l->nombre) == "platillos") {
        Json &r = registros[size_t(i)];
        const bool disponible = !r.value("disponible", true);
        r["disponible"] = disponible;
        return guarda(carta, disponible ? QStringLiteral("%1 vuelve a estar disponible.").arg(nombre)
                                        : QStringLiteral("%1 marcado como agotado.").arg(nombre));
    }
    return {false, {}, {QStringLiteral("No existe esa acción.")}};
}

MenuAdmin::Resultado MenuAdmin::foto(const Formulario &form)
{
    const QString nombreLista = form.valor(QStringLiteral("lista"));
    const bool familia = nombreLista == QLatin1String("familias");
    if (!familia && nombreLista != QLatin1String("platillos"))
        return {false, {}, {QStringLiteral("Solo los platillos y las familias llevan foto.")}};
    const Lista &l = *lista(nombreLista);
    const Formulario::Archivo *archivo = form.archivo(QStringLiteral("foto"));
    if (!archivo || archivo->contenido.isEmpty())
        return {false, {}, {QStringLiteral("Elija un archivo PNG o JPEG.")}};
    Json carta = m_db.carta();
    Json &registros = carta[l.nombre];
    const qsizetype i = busca(registros, l, form.valor(QStringLiteral("clave")));
    if (i < 0)
        return {false, {}, {QStringLiteral("Ese registro ya no existe.")}};
    Json &r = registros[size_t(i)];
    const QString nombre = nombreDe(r, l);

    // Checked as the import checks a photo: from a file beside the photos, decoded.
    const auto tipo = familia ? PhotoStore::Tipo::Familia : PhotoStore::Tipo::Articulo;
    QTemporaryFile subida(QDir(m_photos.carpeta(tipo)).filePath(QStringLiteral(".subida-XXXXXX")));
    if (!subida.open() || subida.write(archivo->contenido) != archivo->contenido.size() ||
        !subida.flush())
        return {false, {}, {QStringLiteral("No se pudo escribir la foto en el servidor.")}};
    const QString problema = MenuFile::revisaFoto(subida.fileName());
    if (!problema.isEmpty())
        return {false, {}, {QStringLiteral("La foto de %1 %2: %3.").arg(u(l.singular), nombre, problema)}};

    // Stored under the name the record gives, in that name's format; a record without a photo
    // gets one named after its code.
    const bool sinNombre = !r.value("archivo_imagen", Json()).is_string();
    QImageReader reader(subida.fileName());
    const QByteArray formato = reader.format();
    QString destino = sinNombre ? texto(r.at(l.clave)) + (formato == "png" ? QStringLiteral(".png")
                                                                           : QStringLiteral(".jpg"))
                                : texto(r.at("archivo_imagen"));
    // The checks allow only plain file names; this write must never leave the photo folder.
    if (destino.isEmpty() || destino.startsWith(QLatin1Char('.')) ||
        destino.contains(QLatin1Char('/')) || destino.contains(QLatin1Char('\\')))
        return {false, {}, {QStringLiteral("La foto de %1 tiene un nombre de archivo no válido.")
                                .arg(nombre)}};
    const QString extension = QFileInfo(destino).suffix().toLower();
    const QByteArray formatoDestino = extension == QLatin1String("png") ? "png" : "jpeg";
    QSaveFile salida(QDir(m_photos.carpeta(tipo)).filePath(destino));
    bool escrito = false;
    if (formatoDestino == formato) {
        escrito = salida.open(QIODevice::WriteOnly) &&
                  salida.write(archivo->contenido) == archivo->contenido.size() && salida.commit();
    } else {
        const QImage imagen = reader.read();
        escrito = !imagen.isNull() && salida.open(QIODevice::WriteOnly) &&
                  imagen.save(&salida, formatoDestino.constData(), 90) && salida.commit();
    }
    if (!escrito)
        return {false, {}, {QStringLiteral("No se pudo guardar la foto de %1.").arg(nombre)}};
    qCInfo(lcServer).noquote() << "back office: new photo" << logText(destino) << "for"
                               << logText(nombre);
    if (sinNombre) {
        r["archivo_imagen"] = destino.toStdString();
        return guarda(carta, QStringLiteral("Foto de %1 guardada como %2.").arg(nombre, destino));
    }
    return {true, QStringLiteral("Foto de %1 guardada como %2.").arg(nombre, destino), {}};
}

MenuAdmin::Resultado MenuAdmin::importa(const QByteArray &bytes)
{
    return aplica(revisaArchivo(bytes, m_db));
}

MenuAdmin::Revision MenuAdmin::revisaArchivo(const QByteArray &bytes, Database &lectura) const
{
    Revision r;
    for (const MenuFile::Error &e : MenuFile::revisa(bytes, &r.carta))
        r.errores.append(QStringLiteral("%1: %2").arg(e.lugar.isEmpty() ? QStringLiteral("/") : e.lugar,
                                                      e.texto));
    if (!r.errores.isEmpty())
        return r;
    for (const MenuFile::Foto &f : MenuFile::fotos(r.carta)) {
        const auto tipo = f.familia ? PhotoStore::Tipo::Familia : PhotoStore::Tipo::Articulo;
        const QString path = QDir(m_photos.carpeta(tipo)).filePath(f.archivo);
        const QString problema = MenuFile::revisaFoto(path);
        if (!problema.isEmpty())
            r.errores.append(QStringLiteral("%1: la foto %2 %3").arg(f.lugar, f.archivo, problema));
    }
    if (r.errores.isEmpty()) {
        r.version = lectura.versionCatalogo();
        r.cambios = MenuFile::compara(lectura.carta(), r.carta);
    }
    return r;
}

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
                .arg(cambios.cambiados.size()),
            {}};
}

QByteArray MenuAdmin::exporta()
{
    return MenuFile::escribe(m_db.carta());
}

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
    if (!nombrado || archivo.isEmpty())
        return std::nullopt;
    const auto tipo = QLatin1String(l->nombre) == "familias" ? PhotoStore::Tipo::Familia
                                                             : PhotoStore::Tipo::Articulo;
    QFile file(QDir(m_photos.carpeta(tipo)).filePath(archivo));
    if (!file.open(QIODevice::ReadOnly) || file.size() > MenuFile::kMaxFotoBytes)
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    return QPair<QByteArray, QByteArray>{bytes, bytes.startsWith("\x89PNG") ? "image/png" : "image/jpeg"};
}

QByteArray MenuAdmin::pagina(const AdminPages::Marco &marco, const Resultado &ultimo)
{
    const Json carta = m_db.carta();
    const QByteArray &csrf = marco.csrf;
    QString html = QStringLiteral("<h2>Men&uacute;</h2>") +
                   AdminPages::mensaje(QStringLiteral("aviso"),
                                       QStringLiteral("Los kioscos muestran los cambios desde su "
                                                      "próximo arranque.")) +
                   resultado(ultimo);
    html += QStringLiteral("<nav class=\"tarjeta fila\" aria-label=\"Partes del menú\">"
                           "<a class=\"boton secundario\" href=\"#familias\">Familias</a>"
                           "<a class=\"boton secundario\" href=\"#platillos\">Platillos</a>"
                           "<a class=\"boton secundario\" href=\"#extras\">Extras</a>"
                           "<a class=\"boton secundario\" href=\"#salsas\">Salsas</a>"
                           "<a class=\"boton secundario\" href=\"#picores\">Picores</a>"
                           "<a class=\"boton secundario\" href=\"#archivo\">Archivo del men&uacute;</a>"
                           "</nav>\n");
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
        const bool conFoto = platillos || nombre == QLatin1String("familias");
        html += QStringLiteral("<section class=\"tarjeta\" id=\"%1\"><h3>%2</h3>"
                               "<p><a class=\"boton\" href=\"/admin/menu/editar?lista=%1\">"
                               "A&ntilde;adir %3</a></p><table><thead><tr>%4<th>Nombre</th>"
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
            html += botonAccion(csrf, nombre, clave, "quita", QStringLiteral("Quitar"),
                                QStringLiteral("peligro"), QStringLiteral("Quitar %1").arg(rotulo));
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
    const Json r = i >= 0 ? registros[size_t(i)] : Json::object();
    QString html = QStringLiteral("<h2>%1</h2>")
                       .arg(esc(i >= 0 ? QStringLiteral("%1 %2").arg(u(l->singular), nombreDe(r, *l))
                                       : QStringLiteral("%1 nuevo").arg(u(l->singular)))) +
                   AdminPages::mensaje(QStringLiteral("aviso"),
                                       QStringLiteral("Los kioscos muestran los cambios desde su "
                                                      "próximo arranque.")) +
                   resultado(ultimo);
    html += QStringLiteral("<form class=\"tarjeta\" method=\"post\" action=\"/admin/menu/cambia\">"
                           "%1<input type=\"hidden\" name=\"lista\" value=\"%2\">"
                           "<input type=\"hidden\" name=\"clave\" value=\"%3\">")
                .arg(AdminPages::campoCsrf(marco.csrf), esc(nombre), esc(clave));
    for (const Campo &c : l->campos) {
        const QString id = QString::fromLatin1(c.miembro);
        QString valor = enviado ? enviado->valor(id) : texto(r.value(c.miembro, Json()));
        if (!enviado && c.tipo == Tipo::Ofertas)
            valor = ofertas(r.value(c.miembro, Json::array()));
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
                const QString v = texto(o.at(familia ? "familia" : "picor"));
                html += QStringLiteral("<option value=\"%1\"%2>%3</option>")
                            .arg(esc(v), v == valor ? QStringLiteral(" selected") : QString(),
                                 esc(texto(o.at(familia ? "nombre_familia" : "nombre_picor"))));
            }
            html += QStringLiteral("</select>");
            continue;
        }
        const bool numerico = c.tipo == Tipo::Entero || c.tipo == Tipo::Id || c.tipo == Tipo::Precio;
        html += QStringLiteral("<input id=\"%1\" name=\"%1\" value=\"%2\"%3%4>")
                    .arg(id, esc(valor),
                         numerico ? QStringLiteral(" class=\"corto\" inputmode=\"decimal\"") : QString(),
                         c.tipo == Tipo::Id ? QStringLiteral(" placeholder=\"(siguiente)\"") : QString());
    }
    html += QStringLiteral("<p class=\"fila\"><button type=\"submit\" name=\"accion\" value=\"guarda\">"
                           "Guardar</button><a class=\"boton secundario\" href=\"/admin/menu#%1\">"
                           "Volver</a></p></form>\n")
                .arg(nombre);
    return AdminPages::pagina(marco, html);
}
