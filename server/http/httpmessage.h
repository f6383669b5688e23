#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>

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
