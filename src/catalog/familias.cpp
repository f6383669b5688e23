/*
 * Converts one menu category between its JSON object and the struct, with absent members written
 * as null.
 */
#include "catalog/familias.h"

using namespace JsonFields;

familias familias::fromJson(const Json &o)
{
    requireObject(o, "una familia");
    familias f;
    f.familia = text(o, "familia");
    f.nombre_familia = text(o, "nombre_familia");
    f.archivo_imagen = text(o, "archivo_imagen");
    return f;
}

Json familias::toJson() const
{
    // ubicacion_imagen is left out, so it must be set again after reading.
    Json o = Json::object();
    o["familia"] = JsonFields::toJson(familia);
    o["nombre_familia"] = JsonFields::toJson(nombre_familia);
    o["archivo_imagen"] = JsonFields::toJson(archivo_imagen);
    return o;
}
