/*
 * Listens on the loopback address and plays out scripted HTTP answers. Each accepted socket gets
 * its own buffer; every arrival of bytes is appended to it and handed to serve(), which waits for
 * a complete request, records it, announces it and only then looks up the reply. All of this runs
 * from the event loop of the server's thread, so a test has to keep that loop running while it
 * waits.
 */
#include "scriptedserver.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <memory>

ScriptedServer::ScriptedServer(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &ScriptedServer::onConnection);
    m_server.listen(QHostAddress::LocalHost, 0);
    // Kept because serverPort() returns 0 once the server is closed, and restart() must listen on
    // the same port.
    m_port = m_server.serverPort();
}

QString ScriptedServer::hostValue() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

void ScriptedServer::on(const QString &action, const ScriptedReply &reply)
{
    m_script[action] = [reply](const RecordedRequest &) { return reply; };
}

void ScriptedServer::on(const QString &action,
                        std::function<ScriptedReply(const RecordedRequest &)> handler)
{
    m_script[action] = std::move(handler);
}

QList<RecordedRequest> ScriptedServer::requestsFor(const QString &action) const
{
    QList<RecordedRequest> out;
    for (const RecordedRequest &r : m_requests)
        if (r.action == action)
            out.append(r);
    return out;
}

bool ScriptedServer::waitForRequests(int count, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // qWait runs the event loop, which is what lets requests be accepted and recorded during the
    // wait; a plain sleep would block them.
    while (m_requests.size() < count && timer.elapsed() < timeoutMs)
        QTest::qWait(10);
    return m_requests.size() >= count;
}

void ScriptedServer::stop()
{
    m_server.close();
}

bool ScriptedServer::restart()
{
    if (m_server.isListening())
        return true;
    return m_server.listen(QHostAddress::LocalHost, m_port);
}

void ScriptedServer::onConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            serve(socket, *buffer);
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void ScriptedServer::serve(QTcpSocket *socket, QByteArray &buffer)
{
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    RecordedRequest request;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    // The body may arrive in later pieces: with the blank line at offset 100 and a length of 20,
    // nothing is served before 124 bytes are buffered.
    if (buffer.size() < headerEnd + 4 + length)
        return;
    request.body = buffer.mid(headerEnd + 4, length);
    request.raw = buffer.left(headerEnd + 4 + length);
    buffer.remove(0, headerEnd + 4 + length);
    const QJsonDocument doc = QJsonDocument::fromJson(request.body);
    if (doc.isObject())
        request.action = doc.object().value(QStringLiteral("action")).toString();
    m_requests.append(request);
    // Emitted before the script lookup, so a directly connected slot can still change this
    // request's reply with on().
    emit requestReceived(request);

    // An unknown action yields an empty function and so the default reply. A body that is not a
    // JSON object leaves the action empty and gets the empty action's script, if one is set.
    const auto handler = m_script.value(request.action);
    const ScriptedReply reply = handler ? handler(request) : m_default;
    if (reply.hang)
        return;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Scripted\r\n";
    if (!reply.contentType.isEmpty())
        out += "Content-Type: " + reply.contentType + "\r\n";
    if (reply.contentLength != -2)
        out += "Content-Length: " +
               QByteArray::number(reply.contentLength == -1 ? reply.body.size()
                                                            : reply.contentLength) +
               "\r\n";
    out += reply.headers + "Connection: close\r\n\r\n";
    if (reply.resetHalfway) {
        out += reply.body.left(reply.body.size() / 2);
        socket->write(out);
        // abort() discards unsent data, so the half body must be flushed first.
        socket->flush();
        socket->abort();
        return;
    }
    out += reply.body;
    if (reply.trickleMs > 0) {
        // Steady but slow: never silent for long, and never done in time.
        auto *timer = new QTimer(socket);
        // The headers trickle too: 200 bytes at 50 ms take about 10 seconds. The socket owns the
        // timer, so a client that hangs up early ends both.
        connect(timer, &QTimer::timeout, socket,
                [socket, timer, out, sent = qsizetype(0)]() mutable {
                    socket->write(out.mid(sent++, 1));
                    if (sent == out.size()) {
                        timer->stop();
                        socket->disconnectFromHost();
                    }
                });
        timer->start(reply.trickleMs);
        return;
    }
    socket->write(out);
    socket->disconnectFromHost();
}
