#pragma once

#include "http/httpmessage.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QTimer>

#include <functional>
#include <list>
#include <memory>
#include <vector>

class QTcpServer;
class SocketChannel;

/// What the HTTP layer allows each client, so that no client can hold the server's memory,
/// descriptors or time away from the others.
struct HttpLimits {
    qint64 maxBody = 1024 * 1024;  ///< larger bodies are refused from their declared length
    qint64 maxHead = 16 * 1024;    ///< request line and headers together
    int maxHeaders = 100;
    int idleMs = 5000;             ///< a connection waiting for its (next) request
    int requestMs = 10000;         ///< from a request's first byte to its last
    int writeMs = 30000;           ///< to hand a whole answer over to a slow reader
    int lingerMs = 2000;           ///< after a refusal, reading and discarding before closing
    int maxConnections = 512;      ///< lowered to what the descriptor limit allows
    int maxPerClient = 128;        ///< open connections from one address
    qint64 maxStreamBacklog = 1024 * 1024; ///< a live stream's reader this far behind is dropped
    int maxStreams = 256;          ///< live streams open at once, all clients together
    int maxStreamsPerClient = 16;  ///< live streams from one address; its oldest gives way
    qint64 maxStreamMemory = 64 * 1024 * 1024; ///< what all streams' readers have yet to take
    /// Bodies being received, all connections together. A body over kSmallBody that would pass
    /// it is refused with 503; smaller ones (every kiosk request) always get in.
    qint64 maxBodiesInFlight = 32 * 1024 * 1024;
    static constexpr qint64 kSmallBody = 64 * 1024;
};

/// A small HTTP/1.1 server over QTcpServer that enforces HttpLimits: every request must arrive
/// whole within its time, idle connections are closed, a client over its share of connections
/// loses its oldest one (never the newcomer, so a kiosk beside a crowd of idle sockets from its
/// own address still gets through), and running out of descriptors pauses accepting instead of
/// spinning. Connections are served in turn, one request each per turn of the event loop, so a
/// client that pipelines thousands of requests holds nobody up; a connection's requests are read
/// no further ahead than one read of 64 KiB, the rest waiting in the system's buffers. The
/// handler runs on this thread and answers at once, or takes a ticket with defer() and answers
/// later with answer(), for instance from a timer.
class HttpServer : public QObject {
    Q_OBJECT
public:
    /// Names a request whose answer comes later; 0 is no request.
    using Ticket = quint64;
    /// Names a live stream (an answer whose body goes on until either side closes); 0 is none.
    using Stream = quint64;

    using Handler = std::function<HttpResponse(const HttpRequest &)>;
    /// Told of every request the layer refuses itself (malformed, too large, too slow): the
    /// client's address, the reason and the status sent (0 when the connection was only closed).
    using RefusalLog = std::function<void(const QHostAddress &, const QString &, int)>;
    /// The largest body a request may bring, decided from its head (the body is still empty).
    using BodyLimit = std::function<qint64(const HttpRequest &)>;

    HttpServer(Handler handler, HttpLimits limits, QObject *parent = nullptr);
    ~HttpServer() override;

    /// Starts listening; false with a reason when the address or port cannot be used.
    bool listen(const QHostAddress &address, quint16 port, QString &error);
    [[nodiscard]] quint16 port() const;
    [[nodiscard]] int connectionCount() const { return m_live; }
    [[nodiscard]] const HttpLimits &limits() const { return m_limits; }
    void setRefusalLog(RefusalLog log) { m_refusalLog = std::move(log); }
    /// Without one, every request may bring HttpLimits::maxBody.
    void setBodyLimit(BodyLimit limit) { m_bodyLimit = std::move(limit); }

    /// Called from inside the handler: the request being handled is answered later, by
    /// answer(), and whatever the handler returns is ignored. Meanwhile nothing more is read
    /// from that connection; unanswered within the write time, the client gets 503.
    [[nodiscard]] Ticket defer();
    /// Sends the answer of a deferred request; false when its client has gone meanwhile (or the
    /// ticket was answered already), and the answer is dropped.
    bool answer(Ticket ticket, const HttpResponse &response);

    /// Called from inside the handler: answers the request being handled with `head` (status,
    /// type and headers, its body sent first, then `more`, shared rather than copied) and a body
    /// without end, which push() continues. The connection is kept while the client reads;
    /// whatever the handler returns is ignored. 0 when the server holds as many streams as it
    /// allows (or as much of their memory): the client then gets 503 and tries again later.
    [[nodiscard]] Stream openStream(const HttpResponse &head, const QByteArray &more = {});
    /// Sends more of a stream's body; false when the stream has ended. A reader that falls
    /// further behind than HttpLimits::maxStreamBacklog is dropped.
    bool push(Stream stream, const QByteArray &bytes);
    /// Ends a stream once what was pushed has gone out.
    void closeStream(Stream stream);
    [[nodiscard]] int streamCount() const { return int(m_streams.size()); }
    /// What the streams' readers have yet to take, all together (shared bytes counted for each).
    [[nodiscard]] qint64 streamBacklog() const { return m_streamBacklog; }
    /// What every connection's answers and streams have yet to hand to the system, summed over
    /// the connections (bytes shared between readers counted for each).
    [[nodiscard]] qint64 queuedBytes() const;
    /// Bytes of the bodies being received now.
    [[nodiscard]] qint64 bodiesInFlight() const { return m_bodiesInFlight; }

signals:
    /// A stream ended, by either side.
    void streamClosed(HttpServer::Stream stream);

private:
    struct Connection;
    using ConnectionList = std::list<std::unique_ptr<Connection>>;

    void adopt(qintptr descriptor);
    void onAcceptError();
    void readFrom(Connection &c);
    bool process(Connection &c);
    void enqueue(Connection &c);
    void turn();
    void releaseBody(Connection &c);
    void countBacklog(Connection &c);
    bool tooFarBehind(Connection &c, qint64 more);
    bool parseHead(Connection &c);
    void send(Connection &c, const HttpResponse &response, bool keepAlive, bool headOnly);
    void written(Connection &c);
    void finishAnswer(Connection &c);
    void startStream(Connection &c);
    void refuse(Connection &c, int status, const QString &reason, bool retryLater = false);
    void close(Connection &c);
    void sweep();
    void forget(Connection &c);
    void drop(Connection &c);
    void evictOldest(const QString &clientKey);
    void enter(Connection &c, int phase, int ms);
    void reap();

    Handler m_handler;
    HttpLimits m_limits;
    RefusalLog m_refusalLog;
    BodyLimit m_bodyLimit;
    QTcpServer *m_server = nullptr;
    ConnectionList m_connections; ///< oldest first
    int m_live = 0; ///< connections not yet closed
    QHash<QString, int> m_perClient;
    bool m_reapQueued = false;
    qint64 m_evicted = 0;
    qint64 m_lastEvictLog = -1;
    QTimer m_sweep;
    QElapsedTimer m_clock;
    bool m_acceptTrouble = false; ///< an accept error was logged and not yet cleared
    Connection *m_handling = nullptr; ///< the connection whose request the handler is given
    Ticket m_lastTicket = 0;
    QHash<Stream, Connection *> m_streams;
    QHash<QString, int> m_streamsPerClient;
    Stream m_lastStream = 0;
    qint64 m_streamBacklog = 0;
    qint64 m_bodiesInFlight = 0;
    std::vector<Connection *> m_ready; ///< connections with more to serve at the next turn
    bool m_turnQueued = false;
};
