#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

#include <functional>

class QTcpSocket;

/// What the proxy does to the requests of an action.
enum class Fault {
    None,         ///< forward to the server and pass its answer back unchanged
    Status500,    ///< answer 500 at once; the server never sees the request
    Hang,         ///< accept the request and never answer; the server never sees it
    ResetHalfway, ///< forward, then send the headers and half the answer and reset the connection
    Garbage,      ///< forward, then answer 200 with a body that is not JSON
    Truncated,    ///< forward, then answer 200 with the first half of the server's body
    WrongType,    ///< forward, then answer 200 with every member of the answer turned into 42
    WrongCharset, ///< forward, then send the body in ISO-8859-1 while the header says UTF-8
    LostAnswer,   ///< forward, let the server answer, then close without passing the answer on
    Trickle,      ///< forward, then pass the headers on at once and the body one byte every 250 ms
    Oversize,     ///< forward, then pass the answer on with 1 MiB of blanks after its body and no
                  ///< Content-Length (still valid JSON, only too large)
    DeepNesting,  ///< forward, then answer 200 with a member nested 100,000 levels deep put first
                  ///< in the server's answer (the whole body when it is not an object)
};

/// A small HTTP proxy on 127.0.0.1 between the kiosk and the server, which injects faults per
/// server action. Each request is read whole (headers and Content-Length body), its JSON body's
/// "action" chooses the fault, and the answer is forwarded, changed, delayed or dropped.
class FaultProxy : public QObject {
    Q_OBJECT
public:
    explicit FaultProxy(quint16 upstreamPort, QObject *parent = nullptr);
    ~FaultProxy() override;

    /// Starts listening (on the same port as before, once it had one). False when it cannot.
    bool listen();
    /// Stops listening: new connections are refused, as with a server that is down.
    void close();
    [[nodiscard]] quint16 port() const { return m_port; }
    /// "127.0.0.1:<port>", the kiosk's "host" value for this proxy.
    [[nodiscard]] QString hostValue() const;
    void setUpstreamPort(quint16 port) { m_upstream = port; }

    /// The fault for one action ("" is the connection test); replaces the default for it.
    void setFault(const QString &action, Fault fault) { m_faults.insert(action, fault); }
    /// The fault for actions without their own; clears the per-action faults.
    void setDefaultFault(Fault fault);

    /// Called after the server has answered a forwarded request and before the answer is passed on
    /// or dropped (tests kill the server here).
    void setForwardedHook(std::function<void(const QString &action)> hook)
    {
        m_hook = std::move(hook);
    }

    /// The actions of the requests received so far, in order of arrival.
    [[nodiscard]] const QStringList &actions() const { return m_actions; }
    [[nodiscard]] int count(const QString &action) const
    {
        return static_cast<int>(m_actions.count(action));
    }
    void clearActions() { m_actions.clear(); }
    /// Requests received whose answer (or fault) has not been given yet; hung ones stay counted.
    [[nodiscard]] int inFlight() const { return m_inFlight; }

private:
    void accept();
    void readRequest(QTcpSocket *client);
    void handle(QTcpSocket *client, const QByteArray &request, const QString &action);
    void forward(QTcpSocket *client, const QByteArray &request, const QString &action, Fault fault);
    void answer(QTcpSocket *client, const QByteArray &upstreamReply, const QString &action,
                Fault fault);

    QTcpServer m_server;
    quint16 m_port = 0;
    quint16 m_upstream = 0;
    QHash<QString, Fault> m_faults;
    Fault m_default = Fault::None;
    std::function<void(const QString &)> m_hook;
    QStringList m_actions;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    int m_inFlight = 0;
};

/// An HTTP answer taken apart.
struct HttpAnswer {
    int status = 0;
    QByteArray reason;
    QByteArray contentType;
    QByteArray body;
    bool complete = false; ///< the whole body (by Content-Length) has arrived

    static HttpAnswer parse(const QByteArray &raw);
    /// The answer as bytes with Content-Length and "Connection: close".
    [[nodiscard]] QByteArray bytes() const;
};
