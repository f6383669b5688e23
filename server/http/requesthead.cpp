/*
 * Turns the bytes received so far into a verdict and keeps nothing between calls, so a caller
 * holding a partial head calls again with the longer buffer. parse() finds where the head ends,
 * then checks the request line, then each header line, and last the rules that span several
 * headers. The first check that fails decides the status. The character tests work on views and
 * copy nothing; refused() builds the failing results, whose head stays empty.
 */
#include "http/requesthead.h"

namespace RequestHead {

namespace {

bool isTokenChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool isToken(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (char c : text)
        if (!isTokenChar(c))
            return false;
    return true;
}

/// No control characters but the tab: a bare CR or a NUL in a header is an attack, not a typo.
bool isFieldValue(QByteArrayView text)
{
    for (char c : text) {
        // Plain char may be signed, and a UTF-8 byte such as 0xC3 would then be negative and count
        // as below 0x20. The cast lets bytes from 0x80 up through.
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t') || u == 0x7F)
            return false;
    }
    return true;
}

bool isTarget(QByteArrayView text)
{
    if (!text.startsWith('/'))
        return false;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F)
            return false;
    }
    return true;
}

Result refused(qsizetype consumed, int status, const QString &reason)
{
    Result r;
    r.outcome = Result::Outcome::Refused;
    r.consumed = consumed;
    r.status = status;
    r.reason = reason;
    return r;
}

} // namespace

QByteArray Head::header(const QByteArray &lowerName) const
{
    for (const auto &h : headers)
        if (h.first == lowerName)
            return h.second;
    return {};
}

QByteArray sizeText(qint64 bytes)
{
    // A larger unit is used only when it divides evenly, so nothing is rounded: 1572864 gives
    // "1536 KiB".
    constexpr qint64 kMiB = 1024 * 1024;
    if (bytes % kMiB == 0)
        return QByteArray::number(bytes / kMiB) + " MiB";
    if (bytes % 1024 == 0)
        return QByteArray::number(bytes / 1024) + " KiB";
    return QByteArray::number(bytes) + " bytes";
}

Result parse(QByteArrayView bytes, const Limits &limits)
{
    qsizetype end = bytes.indexOf(QByteArrayView("\r\n\r\n"));
    qsizetype separator = 4;
    const qsizetype bare = bytes.indexOf(QByteArrayView("\n\n"));
    // Whichever blank line comes first ends the head, so a CRLF pair further on, in a body, cannot
    // extend one that ended with bare LFs.
    if (bare >= 0 && (end < 0 || bare < end)) {
        end = bare;
        separator = 2;
    }
    // With maxHead at 16384, an unterminated 16384 bytes still wait for more, while 16385 are
    // refused, which bounds what a caller has to buffer.
    if (end < 0 || end > limits.maxHead) {
        if (end >= 0 || bytes.size() > limits.maxHead)
            return refused(0, 431,
                           QStringLiteral("request head larger than %1")
                               .arg(QString::fromLatin1(sizeText(limits.maxHead))));
        return {};
    }
    const qsizetype consumed = end + separator;

    QList<QByteArray> lines = bytes.first(end).toByteArray().split('\n');
    for (QByteArray &line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    // Each single space splits, so a doubled space yields an empty fourth part and is refused. An
    // empty head still gives one empty line, so first() has something to return.
    const QList<QByteArray> parts = lines.first().split(' ');
    if (parts.size() != 3 || parts[0].size() > 16 || !isToken(parts[0]) || !isTarget(parts[1]))
        return refused(consumed, 400, QStringLiteral("malformed request line"));
    if (parts[2] != "HTTP/1.1" && parts[2] != "HTTP/1.0")
        return refused(consumed, 505, QStringLiteral("HTTP version not supported"));
    if (lines.size() - 1 > limits.maxHeaders)
        return refused(consumed, 431,
                       QStringLiteral("more than %1 headers").arg(limits.maxHeaders));

    Result result;
    Head &h = result.head;
    h.method = parts[0];
    const qsizetype question = parts[1].indexOf('?');
    h.path = question < 0 ? parts[1] : parts[1].left(question);
    h.query = question < 0 ? QByteArray() : parts[1].mid(question + 1);
    h.version = parts[2];
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        const qsizetype colon = line.indexOf(':');
        // The raw value is tested before trimmed() below, which would strip a stray CR at its end
        // and hide it. A space before the colon fails as part of the name.
        if (colon <= 0 || !isToken(QByteArrayView(line).first(colon)) ||
            !isFieldValue(QByteArrayView(line).sliced(colon + 1)))
            return refused(consumed, 400, QStringLiteral("malformed header"));
        h.headers.append({line.left(colon).toLower(), line.mid(colon + 1).trimmed()});
    }

    if (!h.header("transfer-encoding").isNull())
        return refused(consumed, 501, QStringLiteral("request bodies must have a Content-Length"));
    QByteArray length;
    int hosts = 0;
    for (const auto &field : std::as_const(h.headers)) {
        if (field.first == "host")
            ++hosts;
        if (field.first != "content-length")
            continue;
        // Fifteen digits at most keep toLongLong() below from overflowing; signs and lists such as
        // "5, 5" fail the digit test.
        bool digits = !field.second.isEmpty() && field.second.size() <= 15;
        for (char ch : field.second)
            digits = digits && ch >= '0' && ch <= '9';
        // Repeats are compared as text: "5" twice is accepted, "5" and "05" are refused.
        if (!digits || (!length.isNull() && length != field.second))
            return refused(consumed, 400, QStringLiteral("malformed Content-Length"));
        length = field.second;
    }
    if (!length.isNull())
        h.contentLength = length.toLongLong();
    // The server answers one site, whatever the Host says; it is still required of HTTP/1.1, and
    // two of them are refused, so that no proxy in front reads the request otherwise.
    if (hosts > 1 || (hosts == 0 && h.version == "HTTP/1.1"))
        return refused(consumed, 400, QStringLiteral("missing or repeated Host header"));
    result.outcome = Result::Outcome::Accepted;
    result.consumed = consumed;
    return result;
}

} // namespace RequestHead
