/*
 * Sits between an HTTP client and a local server and spoils chosen exchanges. Bytes from an
 * accepted client gather in a per-socket buffer until one request is whole; its JSON "action" then
 * picks the fault. Two faults are settled without contacting the server, while the others send the
 * request upstream, collect the reply, run the hook and then alter, delay or drop it. Everything
 * is driven by socket signals, so the owner's event loop must run. The in-flight counter rises
 * once per parsed request.
 */
#include "faultproxy.h"

#include "catalog/catalogo.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#endif

namespace {

/// The end of the headers and the Content-Length of a request or an answer.
bool headersEnd(const QByteArray &raw, qsizetype &bodyStart, qsizetype &length)
{
    const qsizetype end = raw.indexOf("\r\n\r\n");
    if (end < 0)
        return false;
    bodyStart = end + 4;
    // -1 means no Content-Length was found, which callers must tell apart from a real length of 0.
    // If the header is repeated, the last one wins.
    length = -1;
    for (const QByteArray &line : raw.left(end).split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
            length = line.mid(colon + 1).trimmed().toLongLong();
    }
    return true;
}

/// Closes the connection with a reset (RST), not an orderly close.
void reset(QTcpSocket *socket)
{
#ifdef Q_OS_UNIX
    // A linger time of zero makes closing the socket discard unsent data and send RST. On other
    // platforms only the abort below applies.
    const linger now{1, 0};
    ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
#endif
    socket->abort();
}

} // namespace

HttpAnswer HttpAnswer::parse(const QByteArray &raw)
{
    HttpAnswer a;
    qsizetype bodyStart = 0;
    qsizetype length = -1;
    if (!headersEnd(raw, bodyStart, length))
        return a;
    const QList<QByteArray> lines = raw.left(bodyStart - 4).split('\n');
    const QList<QByteArray> status = lines.first().trimmed().split(' ');
    a.status = status.size() > 1 ? status.at(1).toInt() : 0;
    // The reason may contain spaces, so it is cut from the line rather than taken from the split:
    // for "HTTP/1.1 404 Not Found" it starts at 8 + 3 + 2 = 13.
    a.reason = status.size() > 2
                   ? lines.first().trimmed().mid(status.at(0).size() + status.at(1).size() + 2)
                   : QByteArray();
    for (const QByteArray &line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "content-type")
            a.contentType = line.mid(colon + 1).trimmed();
    }
    a.body = raw.mid(bodyStart);
    // Without a Content-Length an answer never counts as complete; its body is then whatever has
    // arrived so far.
    a.complete = length >= 0 && a.body.size() >= length;
    if (a.complete)
        a.body.truncate(length);
    return a;
}

QByteArray HttpAnswer::bytes() const
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    if (!contentType.isEmpty())
        out += "Content-Type: " + contentType + "\r\n";
    // The length is taken from the current body, so an altered body still makes a well-formed HTTP
    // answer. Of the server's headers only Content-Type survives.
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
    return out + body;
}

FaultProxy::FaultProxy(quint16 upstreamPort, QObject *parent)
    : QObject(parent), m_upstream(upstreamPort)
{
    connect(&m_server, &QTcpServer::newConnection, this, &FaultProxy::accept);
}

FaultProxy::~FaultProxy() = default;

bool FaultProxy::listen()
{
    if (m_server.isListening())
        return true;
    // The first call passes port 0 and the system picks a free one; later calls ask for that same
    // port, so hostValue() stays valid across close() and listen().
    if (!m_server.listen(QHostAddress::LocalHost, m_port))
        return false;
    m_port = m_server.serverPort();
    return true;
}

void FaultProxy::close()
{
    m_server.close();
}

QString FaultProxy::hostValue() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

void FaultProxy::setDefaultFault(Fault fault)
{
    m_faults.clear();
    m_default = fault;
}

void FaultProxy::accept()
{
    while (QTcpSocket *client = m_server.nextPendingConnection()) {
        client->setParent(this);
        connect(client, &QTcpSocket::readyRead, this, [this, client] { readRequest(client); });
        connect(client, &QTcpSocket::disconnected, this, [this, client] {
            // The buffers are keyed by socket address, so the entry must go before the socket
            // does, or a later socket at the same address could inherit old bytes.
            m_buffers.remove(client);
            client->deleteLater();
        });
    }
}

void FaultProxy::readRequest(QTcpSocket *client)
{
    QByteArray &buffer = m_buffers[client];
    buffer += client->readAll();
    qsizetype bodyStart = 0;
    qsizetype length = -1;
    // A request without Content-Length ends at its headers. With the body starting at byte 120 and
    // a length of 30, nothing happens until 150 bytes are in.
    if (!headersEnd(buffer, bodyStart, length) ||
        buffer.size() < bodyStart + qMax<qsizetype>(length, 0))
        return;
    // Copied first, because buffer refers into the hash and dangles once the entry is removed.
    const QByteArray request = buffer;
    m_buffers.remove(client);
    disconnect(client, &QTcpSocket::readyRead, this, nullptr);
    // With exceptions off, invalid JSON yields a discarded value that is not an object, so the
    // action stays empty and is treated like the connection test.
    const Json body = Json::parse(request.mid(bodyStart).toStdString(), nullptr, false);
    QString action;
    if (body.is_object() && body.contains("action") && body["action"].is_string())
        action = QString::fromStdString(body["action"].get<std::string>());
    m_actions.append(action);
    ++m_inFlight;
    handle(client, request, action);
}

void FaultProxy::handle(QTcpSocket *client, const QByteArray &request, const QString &action)
{
    const Fault fault = m_faults.value(action, m_default);
    switch (fault) {
    case Fault::Status500: {
        HttpAnswer a;
        a.status = 500;
        a.reason = "Internal Server Error";
        a.contentType = "text/plain";
        a.body = "Error interno del servidor";
        client->write(a.bytes());
        client->disconnectFromHost();
        --m_inFlight;
        return;
    }
    case Fault::Hang:
        return; // the connection stays open and silent until the kiosk gives up
    default:
        forward(client, request, action, fault);
    }
}

void FaultProxy::forward(QTcpSocket *client, const QByteArray &request, const QString &action,
                         Fault fault)
{
    auto *upstream = new QTcpSocket(client);
    // Lives on the heap because the slots below share it across several signals; done() frees it.
    auto *received = new QByteArray;
    const QPointer<QTcpSocket> guard(client);
    auto done = [=, this] {
        const QByteArray raw = *received;
        delete received;
        // Cuts the slots below, so a close following a complete answer cannot run done() again on
        // the freed buffer.
        upstream->disconnect(this);
        upstream->deleteLater();
        --m_inFlight;
        if (!guard)
            return;
        if (raw.isEmpty()) { // the server is not there
            guard->abort();
            return;
        }
        // The request has already left inFlight() here, and the client has not yet received
        // anything.
        if (m_hook)
            m_hook(action);
        answer(guard, raw, action, fault);
    };
    connect(upstream, &QTcpSocket::connected, this,
            [upstream, request] { upstream->write(request); });
    connect(upstream, &QTcpSocket::readyRead, this, [=] {
        *received += upstream->readAll();
        if (HttpAnswer::parse(*received).complete)
            done();
    });
    // The server closing the connection also arrives as an error, which is how replies without
    // Content-Length end. A refused connection leaves the buffer empty, and done() aborts the
    // client.
    connect(upstream, &QTcpSocket::errorOccurred, this, [=] {
        *received += upstream->readAll();
        done();
    });
    upstream->connectToHost(QHostAddress::LocalHost, m_upstream);
}

void FaultProxy::answer(QTcpSocket *client, const QByteArray &upstreamReply, const QString &action,
                        Fault fault)
{
    Q_UNUSED(action)
    HttpAnswer a = HttpAnswer::parse(upstreamReply);
    // Cases that break only edit the answer, which is rebuilt and sent after the switch; cases
    // that return have dealt with the client themselves.
    switch (fault) {
    case Fault::LostAnswer:
        client->abort();
        return;
    case Fault::ResetHalfway: {
        const QByteArray whole = a.bytes();
        const qsizetype headers = whole.size() - a.body.size();
        // With 80 bytes of headers and a body of 100, 130 bytes go out although the headers
        // promise 100 of body. An empty body has no half, so the headers are cut instead.
        const QByteArray half =
            a.body.isEmpty() ? whole.left(headers / 2) : whole.left(headers + a.body.size() / 2);
        client->write(half);
        client->flush();
        const QPointer<QTcpSocket> guard(client);
        // The pause lets the flushed half reach the client before the reset, which could otherwise
        // discard it. The client may be gone by then, hence the guard.
        QTimer::singleShot(100, this, [guard] {
            if (guard)
                reset(guard);
        });
        return;
    }
    case Fault::Garbage:
        a.status = 200;
        a.body = "<html><body>Fatal error: Uncaught PDOException</body></html>";
        break;
    case Fault::Truncated:
        a.body.truncate(a.body.size() / 2);
        break;
    case Fault::WrongType: {
        Json j = Json::parse(a.body.toStdString(), nullptr, false);
        if (j.is_object()) {
            // Keys stay and only values change: {"a":"x","b":[1]} becomes {"a":42,"b":42}.
            for (auto &member : j.items())
                member.value() = 42;
            a.body = QByteArray::fromStdString(j.dump());
        } else {
            a.body = "42";
        }
        break;
    }
    case Fault::WrongCharset:
        // An "é" shrinks from the two bytes C3 A9 to the single byte E9, which is malformed under
        // the UTF-8 charset announced below.
        a.body = QString::fromUtf8(a.body).toLatin1();
        a.contentType = "application/json; charset=utf-8";
        break;
    case Fault::DeepNesting: {
        const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
        // Dropping the opening brace lets the new member go in front: {"a":1} becomes
        // {"z":[...],"a":1}. For {} only "}" remains, and no comma may follow the new member.
        const QByteArray members = a.body.trimmed().mid(1);
        a.status = 200;
        a.body = !a.body.trimmed().startsWith('{') ? deep
                 : members.trimmed() == "}"        ? "{\"z\":" + deep + '}'
                                                   : "{\"z\":" + deep + ',' + members;
        break;
    }
    case Fault::Trickle: {
        // Never silent for long, never done in time: the headers, then a byte every 250 ms.
        const QByteArray whole = a.bytes();
        const qsizetype headers = whole.size() - a.body.size();
        client->write(whole.left(headers));
        auto *timer = new QTimer(client);
        // The timer belongs to the client and dies with it. A body of 40 bytes takes 10 seconds;
        // an empty one closes on the first tick.
        connect(timer, &QTimer::timeout, client,
                [client, timer, body = a.body, sent = qsizetype(0)]() mutable {
                    if (sent < body.size())
                        client->write(body.mid(sent++, 1));
                    if (sent == body.size()) {
                        timer->stop();
                        client->disconnectFromHost();
                    }
                });
        timer->start(250);
        return;
    }
    case Fault::Oversize: {
        // The length is left out, so only the bytes received tell the answer's size.
        QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + ' ' + a.reason + "\r\n";
        if (!a.contentType.isEmpty())
            out += "Content-Type: " + a.contentType + "\r\n";
        client->write(out + "Connection: close\r\n\r\n" + a.body + QByteArray(1024 * 1024, ' '));
        // Pending bytes are still written before the connection closes, and that close marks the
        // end of the body.
        client->disconnectFromHost();
        return;
    }
    default:
        break;
    }
    client->write(a.bytes());
    client->disconnectFromHost();
}
