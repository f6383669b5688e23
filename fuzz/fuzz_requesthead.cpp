// The server's reader of a request's line and headers. A head it accepts never frames its body
// two ways (no Transfer-Encoding, one Content-Length value), keeps no control character in a
// name or value, and, written back, reads again to the same head and length; a refusal carries
// a status and a reason.
#include "http/requesthead.h"
#include "propiedad.h"

#include <cstdint>
#include <cstdlib>

namespace {

bool cleanValue(const QByteArray &value)
{
    for (char c : value) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t') || u == 0x7F)
            return false;
    }
    return value == value.trimmed();
}

QByteArray written(const RequestHead::Head &h)
{
    QByteArray out = h.method + ' ' + h.path;
    if (!h.query.isEmpty())
        out += '?' + h.query;
    out += ' ' + h.version + "\r\n";
    for (const auto &field : h.headers)
        out += field.first + ": " + field.second + "\r\n";
    return out + "\r\n";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const RequestHead::Limits limits;
    const RequestHead::Result r = RequestHead::parse(bytes, limits);
    using Outcome = RequestHead::Result::Outcome;
    check(r.consumed >= 0 && r.consumed <= bytes.size());
    if (r.outcome == Outcome::Incomplete) {
        check(r.consumed == 0 && bytes.size() <= limits.maxHead);
        return 0;
    }
    if (r.outcome == Outcome::Refused) {
        check((r.status == 400 || r.status == 431 || r.status == 501 || r.status == 505) &&
              !r.reason.isEmpty());
        return 0;
    }
    const RequestHead::Head &h = r.head;
    check(r.consumed > 0 && r.consumed <= limits.maxHead + 4);
    check(h.version == "HTTP/1.1" || h.version == "HTTP/1.0");
    check(h.header("transfer-encoding").isNull());
    check(h.contentLength >= 0);
    int hosts = 0;
    for (const auto &field : h.headers) {
        check(!field.first.isEmpty() && field.first == field.first.toLower() &&
              !field.first.contains(':') && cleanValue(field.first) && cleanValue(field.second));
        if (field.first == "host")
            ++hosts;
        if (field.first == "content-length")
            check(field.second.toLongLong() == h.contentLength);
    }
    check(hosts == 1 || (hosts == 0 && h.version == "HTTP/1.0"));
    if (h.header("content-length").isNull())
        check(h.contentLength == 0);

    const QByteArray again = written(h);
    const RequestHead::Result back = RequestHead::parse(again, {again.size(), limits.maxHeaders});
    check(back.outcome == Outcome::Accepted && back.consumed == again.size());
    check(back.head.method == h.method && back.head.path == h.path &&
          back.head.query == h.query && back.head.version == h.version &&
          back.head.headers == h.headers && back.head.contentLength == h.contentLength);
    return 0;
}
