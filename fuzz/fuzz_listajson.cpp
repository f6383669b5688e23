// The cache's quick list reader against the reference path (JsonFields::decode, then
// fromJsonArray), for every record type: a list read by the quick reader is the reference's list,
// field by field (reals by their bits); a text it refuses the reference refuses; a text it leaves
// to the reference is given to it by listaDeJson, as is any other.
#include "catalog/errors.h"
#include "catalog/listajson.h"
#include "camposregistro.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

template <class T> void compara(std::string_view texto)
{
    const Catalogo::ListaJson<T> rapida = Catalogo::leeListaJson<T>(texto);
    std::optional<QStringList> referencia;
    QString error;
    try {
        referencia = CamposRegistro::campos(
            Catalogo::fromJsonArray<T>(JsonFields::decode(texto), "lista"));
    } catch (const ConversionError &e) {
        error = e.text();
    }
    switch (rapida.lectura) {
    case Catalogo::LecturaJson::Leida:
        if (!referencia || *referencia != CamposRegistro::campos(rapida.lista)) {
            std::fprintf(stderr, "read differently: %s\n", qPrintable(error));
            std::abort();
        }
        break;
    case Catalogo::LecturaJson::Rechazada:
        if (referencia || !rapida.lista.isEmpty()) {
            std::fprintf(stderr, "refused what the reference takes\n");
            std::abort();
        }
        break;
    case Catalogo::LecturaJson::Dudosa:
        break;
    }
    try {
        const QStringList combinada = CamposRegistro::campos(Catalogo::listaDeJson<T>(texto, "lista"));
        if (!referencia || combinada != *referencia)
            std::abort();
    } catch (const ConversionError &e) {
        if (referencia || e.text() != error)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view texto(reinterpret_cast<const char *>(data), size);
    compara<articulos>(texto);
    compara<familias>(texto);
    compara<extras>(texto);
    compara<salsas>(texto);
    compara<picores>(texto);
    return 0;
}
