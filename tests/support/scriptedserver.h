#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTcpServer>

#include <functional>

/// A canned answer of the scripted server.
struct ScriptedReply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json; charset=utf-8"; ///< empty: no Content-Type header
    bool hang = false;      ///< accept the request and never answer
    bool resetHalfway = false; ///< send the headers and half the body, then drop the connection
    /// The Content-Length sent: -1 the body's size; -2 none, the body ends when the connection
    /// closes; any other value is sent as it is, whatever the body's size.
    qint64 contentLength = -1;
    QByteArray headers = {}; ///< further header lines, each ending in "\r\n"
    int trickleMs = 0;       ///< send the answer one byte at a time, this many milliseconds apart
};

/// One request as it arrived.
struct RecordedRequest {
    QByteArray raw;     ///< the whole request: request line, headers and body, byte for byte
    QByteArray method;
    QByteArray path;
    QMap<QByteArray, QByteArray> headers; ///< names in lower case
    QByteArray body;
    QString action;     ///< the body's "action" member, when the body is a JSON object
};

/// What two starts must send alike: the request line and the body. The headers are left out,
/// as they may carry values of the terminal's own.
inline QByteArray lineaYCuerpo(const RecordedRequest &r)
{
    return r.raw.left(r.raw.indexOf("\r\n")) + "\r\n\r\n" + r.body;
}

/// An HTTP server in the test process on 127.0.0.1: it records the raw bytes of every request
/// and answers from a script chosen by the request's "action" (or a default reply).
class ScriptedServer : public QObject {
    Q_OBJECT
public:
    explicit ScriptedServer(QObject *parent = nullptr);

    [[nodiscard]] quint16 port() const { return m_server.serverPort(); }
    /// "127.0.0.1:<port>", the value of the "host" preference that reaches this server.
    [[nodiscard]] QString hostValue() const;

    /// The reply for an action (the empty action is the connection test); replaces earlier ones.
    void on(const QString &action, const ScriptedReply &reply);
    /// A reply computed from the request.
    void on(const QString &action, std::function<ScriptedReply(const RecordedRequest &)> handler);
    /// The reply for actions without their own script (starts as status 200, empty body).
    void setDefault(const ScriptedReply &reply) { m_default = reply; }

    [[nodiscard]] const QList<RecordedRequest> &requests() const { return m_requests; }
    [[nodiscard]] QList<RecordedRequest> requestsFor(const QString &action) const;
    void clearRequests() { m_requests.clear(); }

    /// Waits until `count` requests have arrived in all (or `timeoutMs` passes).
    bool waitForRequests(int count, int timeoutMs = 5000);

    /// Stops listening (later connections are refused) / listens again on the same port.
    void stop();
    bool restart();

signals:
    void requestReceived(const RecordedRequest &request);

private:
    void onConnection();
    void serve(QTcpSocket *socket, QByteArray &buffer);

    QTcpServer m_server;
    quint16 m_port = 0;
    QMap<QString, std::function<ScriptedReply(const RecordedRequest &)>> m_script;
    ScriptedReply m_default;
    QList<RecordedRequest> m_requests;
};
