// Catalogue records from arbitrary JSON, decoded as the kiosk decodes answers and its cache (depth
// checked first): a conversion either fails with a conversion error or gives a record whose
// written form reads back to the same written form.
#include "catalog/catalogo.h"
#include "catalog/errors.h"

#include <cstdint>
#include <cstdlib>

namespace {
template <class T>
void roundTrip(const Json &value)
{
    try {
        const T record = T::fromJson(value);
        const Json written = record.toJson();
        const Json again = T::fromJson(Json::parse(written.dump())).toJson();
        if (written.dump() != again.dump())
            std::abort();
    } catch (const ConversionError &) {
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    Json value;
    try {
        value = JsonFields::decode(text);
    } catch (const ConversionError &) {
        return 0;
    }
    roundTrip<articulos>(value);
    roundTrip<familias>(value);
    roundTrip<picores>(value);
    roundTrip<salsas>(value);
    roundTrip<extras>(value);
    try {
        (void)imagenes::fromJson(value);
    } catch (const ConversionError &) {
    }
    try {
        (void)getColorFromHex(text);
    } catch (const ConversionError &) {
    }
    return 0;
}
