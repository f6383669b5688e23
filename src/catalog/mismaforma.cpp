/*
 * Compares two records of one type on their persisted fields, so differences in runtime state do
 * not count as a change, except for the sauce selection, which is persisted too.
 */
#include "catalog/mismaforma.h"

// Each comparison names the fields that the record's toJson writes, in its order; the catalogue
// tests hold the two together.
namespace Catalogo {

bool mismaForma(const articulos &a, const articulos &b)
{
    // Two absent values are equal, but an absent one differs from an empty text, as null differs
    // from "" in JSON. precio is compared exactly, with no tolerance.
    return a.articulo == b.articulo && a.nombre_articulo == b.nombre_articulo &&
           a.familia == b.familia && a.archivo_imagen == b.archivo_imagen &&
           a.ubicacion_URL == b.ubicacion_URL && a.precio == b.precio &&
           a.clave_articulo == b.clave_articulo && a.numero_salsas == b.numero_salsas &&
           a.lleva_extras == b.lleva_extras;
}

bool mismaForma(const familias &a, const familias &b)
{
    return a.familia == b.familia && a.nombre_familia == b.nombre_familia &&
           a.archivo_imagen == b.archivo_imagen;
}

bool mismaForma(const extras &a, const extras &b)
{
    return a.articulo_platillo == b.articulo_platillo && a.platillo_extra == b.platillo_extra &&
           a.limite == b.limite && a.es_salsa == b.es_salsa && a.precio == b.precio &&
           a.articulo == b.articulo && a.nombre_articulo == b.nombre_articulo;
}

bool mismaForma(const salsas &a, const salsas &b)
{
    // seleccionada counts because salsas::toJson writes it: a sauce chosen on screen differs from
    // the same sauce freshly read, where it is false.
    return a.salsa == b.salsa && a.picor == b.picor && a.nombre_salsa == b.nombre_salsa &&
           a.clave == b.clave && a.seleccionada == b.seleccionada;
}

bool mismaForma(const picores &a, const picores &b)
{
    // color is skipped because it derives from color_hex; "#FF0000" and "FF0000" give one colour
    // but still differ here.
    return a.picor == b.picor && a.color_hex == b.color_hex && a.nombre_picor == b.nombre_picor;
}

} // namespace Catalogo
