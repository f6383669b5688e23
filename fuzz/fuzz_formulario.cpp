// The back office's form decoders. The input is a Content-Type line and a body. Whatever fields a
// URL-encoded text gives, written back percent-encoded, decode again to the same fields; a valid
// multipart body's fields and files, written back with a boundary none of them holds, decode
// again to the same fields and files.
#include "admin/formulario.h"
#include "propiedad.h"

#include <cstdint>
#include <cstdlib>

namespace {

QByteArray urlWritten(const Formulario &f)
{
    QByteArray out;
    for (auto it = f.campos().cbegin(); it != f.campos().cend(); ++it)
        out += it.key().toUtf8().toPercentEncoding() + '=' + it.value().toUtf8().toPercentEncoding() +
               '&';
    return out;
}

bool plainName(const QString &name)
{
    return !name.contains(QLatin1Char('"')) && !name.contains(QLatin1Char(';')) &&
           !name.contains(QLatin1Char('\r')) && !name.contains(QLatin1Char('\n')) &&
           name == name.trimmed();
}

/// Empty when a name cannot be written plainly or a content holds the boundary.
QByteArray multipartWritten(const Formulario &f, const QByteArray &boundary)
{
    QByteArray out;
    for (auto it = f.campos().cbegin(); it != f.campos().cend(); ++it) {
        const QByteArray value = it.value().toUtf8();
        if (!plainName(it.key()) || value.contains(boundary))
            return {};
        out += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + it.key().toUtf8() +
               "\"\r\n\r\n" + value + "\r\n";
    }
    for (auto it = f.archivos().cbegin(); it != f.archivos().cend(); ++it) {
        if (!plainName(it.key()) || !plainName(it->nombre) || it->contenido.contains(boundary))
            return {};
        out += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + it.key().toUtf8() +
               "\"; filename=\"" + it->nombre.toUtf8() + "\"\r\n\r\n" + it->contenido + "\r\n";
    }
    return out + "--" + boundary + "--\r\n";
}

bool sameFiles(const Formulario &a, const Formulario &b)
{
    if (a.archivos().size() != b.archivos().size())
        return false;
    for (auto it = a.archivos().cbegin(); it != a.archivos().cend(); ++it) {
        const Formulario::Archivo *other = b.archivo(it.key());
        if (!other || other->nombre != it->nombre || other->contenido != it->contenido)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    const Formulario url = Formulario::deUrl(input);
    check(url.valido() && url.archivos().isEmpty());
    const Formulario urlAgain = Formulario::deUrl(urlWritten(url));
    check(urlAgain.campos() == url.campos());

    const qsizetype newline = input.indexOf('\n');
    const QByteArray type = newline < 0 ? input : input.left(newline);
    const QByteArray body = newline < 0 ? QByteArray() : input.mid(newline + 1);
    const Formulario form = Formulario::deCuerpo(type, body);
    if (!form.valido() || !type.trimmed().toLower().startsWith("multipart/form-data"))
        return 0;
    for (const QByteArray &boundary : {QByteArray("b0undary"), QByteArray("----9f3c2a")}) {
        const QByteArray again = multipartWritten(form, boundary);
        if (again.isEmpty())
            continue;
        const Formulario back =
            Formulario::deCuerpo("multipart/form-data; boundary=" + boundary, again);
        check(back.valido() && back.campos() == form.campos() && sameFiles(form, back));
        break;
    }
    return 0;
}
