// Answer decoding: the first line of the input is the Content-Type header, the rest the answer's
// bytes; they go through the charset decoding, the kiosk's depth-checked JSON decoding and every
// parse helper.
#include "backend/charset.h"
#include "catalog/catalogo.h"
#include "catalog/errors.h"

#include <QByteArray>

#include <cstdint>

namespace {
const Json &member(const Json &answer, const char *name)
{
    static const Json missing;
    const auto it = answer.find(name);
    return it == answer.end() ? missing : *it;
}

template <class T>
void list(const Json &answer, const char *name)
{
    try {
        (void)Catalogo::fromJsonArray<T>(member(answer, name), name);
    } catch (const ConversionError &) {
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const qsizetype newline = input.indexOf('\n');
    const QByteArray contentType = newline < 0 ? QByteArray() : input.left(newline);
    const QByteArray body = newline < 0 ? input : input.mid(newline + 1);
    Json answer;
    try {
        answer = JsonFields::decode(Charset::decodeAnswer(body, contentType));
    } catch (const ConversionError &) {
        return 0;
    }
    if (!answer.is_object())
        return 0;
    list<familias>(answer, "familias");
    list<articulos>(answer, "articulos");
    list<extras>(answer, "extras");
    list<salsas>(answer, "salsas");
    list<picores>(answer, "picores");
    list<imagenes>(answer, "imagenes");
    try {
        (void)JsonFields::real(answer, "tasa_IVA");
        (void)JsonFields::text(answer, "pedido");
    } catch (const ConversionError &) {
    }
    return 0;
}
