#pragma once

// HTTP/1.1 by hand over a socket of its own, for tests of the server's own HTTP surface: every
// header is the test's to choose, and the answer is read as it came.

#include <QByteArray>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTest>

#include <source_location>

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
/// body as `contentType`. A connection not made within 5 s, or an answer not whole (the server
/// closes the connection after it) within `ms`, fails the calling test with the reason and
/// gives an answer of status 0.
inline Answer request(quint16 port, const QByteArray &method, const QByteArray &target,
                      const QByteArray &headers = {}, const QByteArray &body = {}, int ms = 20000,
                      const QByteArray &contentType = "application/x-www-form-urlencoded",
                      const std::source_location &where = std::source_location::current())
{
    const auto fails = [&](const QString &why) {
        QTest::qFail(qPrintable(QStringLiteral("%1 %2 on port %3: %4")
                                    .arg(QString::fromLatin1(method), QString::fromLatin1(target))
                                    .arg(port)
                                    .arg(why)),
                     where.file_name(), int(where.line()));
        return Answer{};
    };
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 5000))
        return fails(QStringLiteral("no connection within 5 s (%1)").arg(socket.errorString()));
    QByteArray out = method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1:" +
                     QByteArray::number(port) + "\r\nConnection: close\r\n" + headers;
    if (method == "POST")
        out += "Content-Type: " + contentType + "\r\nContent-Length: " +
               QByteArray::number(body.size()) + "\r\n";
    socket.write(out + "\r\n" + body);
    QByteArray got;
    const bool closed = QTest::qWaitFor(
        [&] {
            got += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        },
        ms);
    got += socket.readAll();
    if (!closed)
        return fails(QStringLiteral("the connection was still open after %1 ms, %2 bytes come: %3")
                         .arg(ms)
                         .arg(got.size())
                         .arg(QString::fromLatin1(got.left(200))));
    const qsizetype end = got.indexOf("\r\n\r\n");
    if (!got.startsWith("HTTP/1.1 ") || end < 0)
        return fails(QStringLiteral("no whole answer before the connection closed: \"%1\"")
                         .arg(QString::fromLatin1(got.left(200))));
    Answer a;
    a.head = got.left(end);
    a.body = got.mid(end + 4);
    a.status = got.mid(9, 3).toInt();
    return a;
}

} // namespace RawHttp
