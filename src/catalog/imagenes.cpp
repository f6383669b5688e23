/*
 * Reads one photo entry, whose members may be absent but not of a wrong type.
 */
#include "catalog/imagenes.h"

using namespace JsonFields;

imagenes imagenes::fromJson(const Json &o)
{
    requireObject(o, "una imagen");
    imagenes i;
    i.foto = integer(o, "foto");
    i.articulo = text(o, "articulo");
    i.familia = text(o, "familia");
    i.extension = text(o, "extension");
    return i;
}
