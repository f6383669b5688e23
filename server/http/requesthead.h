#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>

/// The request line and headers of one HTTP/1.x request, read from the bytes a connection has
/// received so far. A pure function of those bytes: the connection keeps the limits that depend
/// on the server's state (the body's size, the bodies in flight, Expect).
namespace RequestHead {

/// What a head may take before it is refused with 431.
struct Limits {
    qint64 maxHead = 16 * 1024; ///< request line and headers together
    int maxHeaders = 100;
};

struct Head {
    QByteArray method;  ///< "GET", "POST", ...
    QByteArray path;    ///< the target up to any "?", as sent (not decoded)
    QByteArray query;   ///< what follows the "?", empty without one
    QByteArray version; ///< "HTTP/1.1" or "HTTP/1.0"
    QList<QPair<QByteArray, QByteArray>> headers; ///< names in lower case, values trimmed
    qint64 contentLength = 0;                     ///< 0 without a Content-Length

    /// The value of the first header with this lower-case name; a null array when absent.
    [[nodiscard]] QByteArray header(const QByteArray &lowerName) const;
};

struct Result {
    enum class Outcome {
        Incomplete, ///< no whole head yet, and still within the limit: wait for more bytes
        Accepted,
        Refused,
    };
    Outcome outcome = Outcome::Incomplete;
    qsizetype consumed = 0; ///< bytes of the head and the blank line that ends it
    Head head;              ///< when accepted
    int status = 0;         ///< when refused: 400, 431, 501 or 505
    QString reason;         ///< when refused, for the log and the answer
};

/// Reads the head at the start of `bytes`. Lines may end in CRLF or a bare LF; the head ends at
/// the first blank line. Refused: a malformed request line (400) or version (505), a header line
/// that is not a token, a colon and a value without control characters but the tab (400: this
/// covers a bare CR, a NUL and an obsolete folded line), a Transfer-Encoding (501: bodies must
/// have a Content-Length), a Content-Length that is not all digits or differs from another
/// (400), an HTTP/1.1 request without a Host or any request with more than one (400), and a head
/// over the limits (431).
[[nodiscard]] Result parse(QByteArrayView bytes, const Limits &limits);

/// "1 MiB", "16 KiB" or "1000 bytes", as the server's refusals name their limits.
[[nodiscard]] QByteArray sizeText(qint64 bytes);

} // namespace RequestHead
