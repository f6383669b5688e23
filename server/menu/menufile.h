#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

/// The menu file: one JSON document (UTF-8) with the whole catalogue the kiosks read, which the
/// restaurant exports, edits and imports. Its members, in this order:
///
///   formato     1
///   tasa_IVA    the tax rate, a number from 0 to 1
///   picores     [{picor, nombre_picor, color_hex "#RRGGBB"}]
///   salsas      [{salsa, nombre_salsa, clave, picor}]
///   familias    [{familia, nombre_familia, orden, archivo_imagen}]
///   extras      [{platillo_extra, articulo, nombre_articulo, precio, es_salsa}]
///   platillos   [{clave_articulo, articulo, nombre_articulo, familia, precio, numero_salsas,
///                 lleva_extras, orden, archivo_imagen, disponible, extras: [{articulo, limite}]}]
///
/// archivo_imagen is a photo's file name (or null for none); the extras of a dish name extras by
/// their code. Every member must be present and of its type; unknown members are refused.
namespace MenuFile {

using Json = nlohmann::ordered_json;

/// The version of the format written and read.
inline constexpr int kFormato = 1;
/// The largest menu file accepted.
inline constexpr qint64 kMaxBytes = 16 * 1024 * 1024;
/// The largest photo file accepted, and its largest side in pixels.
inline constexpr qint64 kMaxFotoBytes = 8 * 1024 * 1024;
inline constexpr int kMaxFotoLado = 8192;

/// One thing wrong with a menu file: where (a JSON Pointer such as /platillos/12/precio) and
/// what, in plain words.
struct Error {
    QString lugar;
    QString texto;
};

/// A photo that a menu names: the dish's or family's file name.
struct Foto {
    bool familia = false;
    QString archivo;
    QString lugar; ///< where the menu names it
};

/// Checks a whole menu file and gives every error found, in file order; with none, `carta` (when
/// given) receives the menu.
[[nodiscard]] QList<Error> revisa(const QByteArray &bytes, Json *carta = nullptr);
/// Checks a menu already read as JSON (the same checks, without the size and syntax ones).
[[nodiscard]] QList<Error> revisa(const Json &carta);
/// The photos a valid menu names.
[[nodiscard]] QList<Foto> fotos(const Json &carta);
/// Checks one photo file: decoded as PNG or JPEG, within the size limits. Empty when it is good,
/// else what is wrong.
[[nodiscard]] QString revisaFoto(const QString &path);
/// The file's bytes: the members in their order, two blanks of indent, a final line break.
[[nodiscard]] QByteArray escribe(const Json &carta);

/// What an import changes among the dishes, by code.
struct Cambios {
    QStringList nuevos;
    QStringList quitados;
    QStringList cambiados;
};
[[nodiscard]] Cambios compara(const Json &antes, const Json &despues);

} // namespace MenuFile
