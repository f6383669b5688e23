/*
 * Builds an article from a decoded JSON object and writes it back, leaving type checks to the
 * JsonFields readers, whose first failure throws before a record is returned.
 */
#include "catalog/articulos.h"

using namespace JsonFields;

articulos articulos::fromJson(const Json &o)
{
    requireObject(o, "un artículo");
    articulos a;
    a.articulo = text(o, "articulo");
    a.nombre_articulo = text(o, "nombre_articulo");
    a.familia = text(o, "familia");
    a.archivo_imagen = text(o, "archivo_imagen");
    a.ubicacion_URL = text(o, "ubicacion_URL");
    // Unlike the other members, precio may not be missing or null: real throws then, where text
    // and integer give an absent value.
    a.precio = real(o, "precio");
    a.clave_articulo = integer(o, "clave_articulo");
    a.numero_salsas = integer(o, "numero_salsas");
    a.lleva_extras = integer(o, "lleva_extras");
    return a;
}

Json articulos::toJson() const
{
    Json o = Json::object();
    // The qualifier is needed: inside this member function a bare toJson finds the member, which
    // hides the namespace's writers.
    o["articulo"] = JsonFields::toJson(articulo);
    o["nombre_articulo"] = JsonFields::toJson(nombre_articulo);
    o["familia"] = JsonFields::toJson(familia);
    o["archivo_imagen"] = JsonFields::toJson(archivo_imagen);
    o["ubicacion_URL"] = JsonFields::toJson(ubicacion_URL);
    o["precio"] = precio;
    o["clave_articulo"] = JsonFields::toJson(clave_articulo);
    o["numero_salsas"] = JsonFields::toJson(numero_salsas);
    o["lleva_extras"] = JsonFields::toJson(lleva_extras);
    return o;
}
