/*
 * Converts one sauce between its JSON object and the struct, with the selection written out but
 * not read back.
 */
#include "catalog/salsas.h"

using namespace JsonFields;

salsas salsas::fromJson(const Json &o)
{
    requireObject(o, "una salsa");
    salsas s;
    s.salsa = integer(o, "salsa");
    s.picor = integer(o, "picor");
    s.nombre_salsa = text(o, "nombre_salsa");
    s.clave = text(o, "clave");
    // Any "seleccionada" in the input is ignored, so a list restored from its text starts with
    // nothing chosen.
    s.seleccionada = false;
    return s;
}

Json salsas::toJson() const
{
    Json o = Json::object();
    o["salsa"] = JsonFields::toJson(salsa);
    o["picor"] = JsonFields::toJson(picor);
    o["nombre_salsa"] = JsonFields::toJson(nombre_salsa);
    o["clave"] = JsonFields::toJson(clave);
    o["seleccionada"] = seleccionada;
    return o;
}
