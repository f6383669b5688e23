// The reader of a Cookie header. The input is a cookie name, a newline and a header. A value it
// finds stands in the header after the name and "=", holds no ";", and is found again in a
// header that puts another cookie before it; a cookie it does not find is not in the header.
#include "admin/formulario.h"
#include "propiedad.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const qsizetype newline = input.indexOf('\n');
    if (newline <= 0)
        return 0;
    const QByteArray name = input.left(newline);
    const QByteArray header = input.mid(newline + 1);
    const QByteArray value = cookie(header, name);
    // A name with a separator, or with blanks before it, can never be a cookie's name.
    const bool plain = !name.contains(';') && !name.contains('=') &&
                       name.trimmed().size() > 0 && name.startsWith(name.trimmed().first(1));
    if (value.isNull()) {
        check(!plain || !header.startsWith(name + '='));
        return 0;
    }
    check(plain && !value.contains(';') && header.contains(name + '=' + value));
    const QByteArray other = name == "x" ? "y" : "x";
    check(cookie(other + "=1; " + header, name) == value);
    check(cookie(name + '=' + value + "; " + other + "=2", name) == value);
    return 0;
}
