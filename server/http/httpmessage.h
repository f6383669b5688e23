#pragma once

#include <QByteArray>
#include <QFile>
#include <QHostAddress>
#include <QList>
#include <QPair>

#include <optional>

/// One request as the HTTP layer hands it to the server's pages and its script.
struct HttpRequest {
    QByteArray method;  ///< "GET", "POST", ...
    QByteArray path;    ///< the target up to any "?", as sent (not decoded)
    QByteArray query;   ///< what follows the "?", empty without one
    QByteArray version; ///< "HTTP/1.1" or "HTTP/1.0"
    QList<QPair<QByteArray, QByteArray>> headers; ///< names in lower case, values trimmed
    QByteArray body;
    QHostAddress peer;

    /// The value of the first header with this lower-case name; a null array when absent.
    [[nodiscard]] QByteArray header(const QByteArray &lowerName) const
    {
        for (const auto &h : headers)
            if (h.first == lowerName)
                return h.second;
        return {};
    }
};

/// One answer. Content-Length, Connection and Date are added by the HTTP layer.
struct HttpResponse {
    int status = 200;
    QByteArray contentType;
    QList<QPair<QByteArray, QByteArray>> headers; ///< further headers, written as given
    QByteArray body;
};

/// The client's address as text, IPv4 addresses written plainly even on an IPv6 socket.
[[nodiscard]] inline QString clientAddress(const QHostAddress &address)
{
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    return ok ? QHostAddress(v4).toString() : address.toString();
}

/// An answer for a browser: kept by no cache, under this Content-Security-Policy, and with no
/// type guessing, no framing and no address leaking beyond this server.
[[nodiscard]] inline HttpResponse browserResponse(int status, const QByteArray &type,
                                                  const QByteArray &body,
                                                  const QByteArray &policy)
{
    HttpResponse r;
    r.status = status;
    r.contentType = type;
    r.body = body;
    r.headers = {{"Cache-Control", "no-store"},
                 {"Content-Security-Policy", policy},
                 {"X-Content-Type-Options", "nosniff"},
                 {"X-Frame-Options", "DENY"},
                 {"Referrer-Policy", "same-origin"}};
    return r;
}

/// A file of the program's own resources for a browser, which may keep it for an hour (a page's
/// style sheet, script or font); nothing when the resource is missing.
[[nodiscard]] inline std::optional<HttpResponse> resourceResponse(const QString &resource,
                                                                  const QByteArray &type,
                                                                  const QByteArray &policy)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    HttpResponse r = browserResponse(200, type, file.readAll(), policy);
    r.headers[0].second = "max-age=3600";
    return r;
}
