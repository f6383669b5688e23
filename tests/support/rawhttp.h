#pragma once

// HTTP/1.1 by hand over a socket of its own, for tests of the server's own HTTP surface: every
// header is the test's to choose, and the answer is read as it came.

#include <QByteArray>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTest>

namespace RawHttp {

struct Answer {
    int status = 0;
    QByteArray head;
    QByteArray body;

    [[nodiscard]] QByteArray header(const QByteArray &name) const
    {
        for (const QByteArray &line : head.split('\n'))
            if (line.toLower().startsWith(name.toLower() + ':'))
                return line.mid(name.size() + 1).trimmed();
        return {};
    }
};

/// One request on its own connection, waited for with the event loop running (the server
/// answers on this thread). `headers` are whole lines, each ending in CRLF; a POST carries its
/// body as `contentType`.
inline Answer request(quint16 port, const QByteArray &method, const QByteArray &target,
                      const QByteArray &headers = {}, const QByteArray &body = {}, int ms = 20000,
                      const QByteArray &contentType = "application/x-www-form-urlencoded")
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 5000))
        return {};
    QByteArray out = method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1:" +
                     QByteArray::number(port) + "\r\nConnection: close\r\n" + headers;
    if (method == "POST")
        out += "Content-Type: " + contentType + "\r\nContent-Length: " +
               QByteArray::number(body.size()) + "\r\n";
    socket.write(out + "\r\n" + body);
    QByteArray got;
    (void)QTest::qWaitFor(
        [&] {
            got += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        },
        ms);
    got += socket.readAll();
    Answer a;
    const qsizetype end = got.indexOf("\r\n\r\n");
    a.head = got.left(end);
    a.body = got.mid(end + 4);
    a.status = got.mid(9, 3).toInt();
    return a;
}

} // namespace RawHttp
