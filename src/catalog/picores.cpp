/*
 * Converts one heat level between its JSON object and the struct, working out its colour on the
 * way in.
 */
#include "catalog/picores.h"

#include "catalog/errors.h"

using namespace JsonFields;

picores picores::fromJson(const Json &o)
{
    requireObject(o, "un picor");
    picores p;
    p.picor = integer(o, "picor");
    const std::optional<QString> hex = text(o, "color_hex");
    if (!hex)
        throw FormatError(QStringLiteral("Error de formato: \"color_hex\" falta o es null"));
    // Throws on a bad colour text, so the record fails as a whole. "#FF0000" gives 0xFFFF0000,
    // opaque red; the text itself is kept for toJson.
    p.color = HexColor(*hex);
    p.color_hex = text(o, "color_hex");
    p.nombre_picor = text(o, "nombre_picor");
    return p;
}

Json picores::toJson() const
{
    Json o = Json::object();
    o["picor"] = JsonFields::toJson(picor);
    o["color_hex"] = JsonFields::toJson(color_hex);
    o["nombre_picor"] = JsonFields::toJson(nombre_picor);
    return o;
}
