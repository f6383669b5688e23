/*
 * Converts one extra between its JSON object and the struct, covering the catalogue fields and
 * leaving the ordering state at its defaults.
 */
#include "catalog/extras.h"

using namespace JsonFields;

extras extras::fromJson(const Json &o)
{
    requireObject(o, "un extra");
    extras e;
    e.articulo_platillo = integer(o, "articulo_platillo");
    e.platillo_extra = integer(o, "platillo_extra");
    e.limite = integer(o, "limite");
    e.es_salsa = integer(o, "es_salsa");
    // Required, as a number or a number text: "12.50" is read as 12.5 and toJson then writes the
    // number.
    e.precio = real(o, "precio");
    e.articulo = text(o, "articulo");
    e.nombre_articulo = text(o, "nombre_articulo");
    return e;
}

Json extras::toJson() const
{
    // cantidad, importe and salsas_extra are not written, so an order in progress never reaches
    // this form.
    Json o = Json::object();
    o["articulo_platillo"] = JsonFields::toJson(articulo_platillo);
    o["platillo_extra"] = JsonFields::toJson(platillo_extra);
    o["limite"] = JsonFields::toJson(limite);
    o["es_salsa"] = JsonFields::toJson(es_salsa);
    o["precio"] = precio;
    o["articulo"] = JsonFields::toJson(articulo);
    o["nombre_articulo"] = JsonFields::toJson(nombre_articulo);
    return o;
}
