#include "http/httpserver.h"

#include "http/requesthead.h"
#include "http/socketchannel.h"

#include "serverlog.h"

#include <QTcpServer>

#include <algorithm>
#include <limits>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

struct HttpServer::Connection {
    enum class Phase {
        Idle,      ///< waiting for the first byte of a request
        Head,      ///< reading the request line and headers
        Body,      ///< reading a body of known length
        Waiting,   ///< the handler answers later (a ticket); later requests wait
        Writing,   ///< the answer is on its way; later requests wait
        Lingering, ///< refused: reading and discarding until the client hangs up
        Closing,   ///< closed on our side, waiting for the last bytes to leave
        Streaming, ///< a body without end goes out as it comes; nothing more is read
    };

    SocketChannel *channel = nullptr;
    QHostAddress peer;
    QString clientKey;
    Phase phase = Phase::Idle;
    qint64 deadline = 0; ///< on the server's clock, for the phase the connection is in
    qint64 since = 0;    ///< when the connection entered its phase (a request: its first byte)
    QByteArray buffer;
    HttpRequest request;
    qint64 contentLength = 0;
    bool keepAlive = false;
    bool headOnly = false;
    HttpServer::Ticket ticket = 0; ///< while Waiting
    HttpServer::Stream stream = 0; ///< opened by the handler: the connection streams
    HttpResponse streamHead;
    QByteArray streamMore;
    bool streamRefused = false; ///< the handler asked for a stream the server could not give
    qint64 bodyCounted = 0;     ///< of HttpServer::m_bodiesInFlight
    qint64 backlogCounted = 0;  ///< of HttpServer::m_streamBacklog
    bool queued = false;        ///< in the server's list for the next turn
    bool pending = false;       ///< the buffer may hold another whole request
    bool dead = false;
};

namespace {

constexpr int kSweepMs = 250;
constexpr int kReadBuffer = 64 * 1024;
constexpr int kAcceptRetryMs = 250;
constexpr int kEvictLogMs = 10000;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 415: return "Unsupported Media Type";
    case 417: return "Expectation Failed";
    case 422: return "Unprocessable Content";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Status";
    }
}

QByteArray jsonError(const QString &reason)
{
    QByteArray escaped;
    for (char c : reason.toUtf8()) {
        if (c == '"' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return "{\"error\":\"" + escaped + "\"}";
}

QByteArray statusAndHeaders(const HttpResponse &r)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + reasonPhrase(r.status) +
                     "\r\n";
    if (!r.contentType.isEmpty())
        out += "Content-Type: " + r.contentType + "\r\n";
    for (const auto &h : r.headers)
        out += h.first + ": " + h.second + "\r\n";
    return out;
}

/// The status line and headers of an answer; its body goes after them, as it is.
QByteArray headOf(const HttpResponse &r, bool keepAlive)
{
    QByteArray out = statusAndHeaders(r);
    out += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    return out;
}

/// A connection idle for less than this is taken for one whose request is on its way.
constexpr qint64 kFreshMs = 1000;

/// Hands each accepted descriptor to the HTTP server, which wraps it in a SocketChannel.
class DescriptorServer : public QTcpServer {
public:
    DescriptorServer(std::function<void(qintptr)> take, QObject *parent)
        : QTcpServer(parent), m_take(std::move(take))
    {
    }

protected:
    void incomingConnection(qintptr descriptor) override { m_take(descriptor); }

private:
    std::function<void(qintptr)> m_take;
};

int descriptorRoom(int wanted)
{
#ifdef Q_OS_UNIX
    rlimit rl{};
    if (getrlimit(RLIMIT_NOFILE, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY) {
        // Room is left for the database, the photos being read and the log.
        const qint64 room = qint64(rl.rlim_cur) - 64;
        return int(std::clamp<qint64>(room, 8, wanted));
    }
#endif
    return wanted;
}

} // namespace

HttpServer::HttpServer(Handler handler, HttpLimits limits, QObject *parent)
    : QObject(parent), m_handler(std::move(handler)), m_limits(limits)
{
    m_limits.maxConnections = descriptorRoom(m_limits.maxConnections);
    // Streams never hold more than half the connections: the kiosks keep the rest.
    m_limits.maxStreams = std::min(m_limits.maxStreams, std::max(1, m_limits.maxConnections / 2));
    m_clock.start();
    m_sweep.setInterval(kSweepMs);
    connect(&m_sweep, &QTimer::timeout, this, &HttpServer::sweep);
}

HttpServer::~HttpServer()
{
    for (const auto &c : m_connections)
        c->channel->disconnect(this);
}

bool HttpServer::listen(const QHostAddress &address, quint16 port, QString &error)
{
    auto *server = new DescriptorServer([this](qintptr d) { adopt(d); }, this);
    server->setListenBacklogSize(128);
    if (!server->listen(address, port)) {
        error = server->errorString();
        delete server;
        return false;
    }
    m_server = server;
    connect(server, &QTcpServer::acceptError, this, &HttpServer::onAcceptError);
    m_sweep.start();
    return true;
}

qint64 HttpServer::queuedBytes() const
{
    qint64 sum = 0;
    for (const auto &c : m_connections)
        if (!c->dead)
            sum += c->channel->bytesToWrite();
    return sum;
}

quint16 HttpServer::port() const
{
    return m_server ? m_server->serverPort() : 0;
}

void HttpServer::adopt(qintptr descriptor)
{
    if (m_acceptTrouble) {
        m_acceptTrouble = false;
        qCInfo(lcServer).noquote() << "accepting connections again";
    }
    auto *channel = new SocketChannel(descriptor, this);
    const QString key = clientAddress(channel->peerAddress());
    // The newcomer always gets in: a kiosk must not be locked out by a crowd of connections
    // that somebody else holds open, so the oldest one makes room.
    if (m_perClient.value(key) >= m_limits.maxPerClient)
        evictOldest(key);
    if (m_live >= m_limits.maxConnections)
        evictOldest(QString());

    auto owned = std::make_unique<Connection>();
    Connection *c = owned.get();
    c->channel = channel;
    c->peer = channel->peerAddress();
    c->clientKey = key;
    c->since = m_clock.elapsed();
    c->deadline = c->since + m_limits.idleMs;
    connect(channel, &SocketChannel::readyRead, this, [this, c] { readFrom(*c); });
    connect(channel, &SocketChannel::bytesWritten, this, [this, c] { written(*c); });
    connect(channel, &SocketChannel::closed, this, [this, c] { forget(*c); });
    m_connections.push_back(std::move(owned));
    ++m_live;
    ++m_perClient[key];
}

void HttpServer::onAcceptError()
{
    // Qt has stopped accepting. Usually the process is out of descriptors: give some back by
    // closing the oldest connections, and accept again shortly, so nothing spins.
    if (!m_acceptTrouble) {
        m_acceptTrouble = true;
        qCWarning(lcServer).noquote()
            << "cannot accept connections:" << m_server->errorString()
            << "- closing the oldest connections and trying again";
    }
    for (int i = 0; i < 8 && m_live > 0; ++i)
        evictOldest(QString());
    QTimer::singleShot(kAcceptRetryMs, this, [this] {
        if (m_server)
            m_server->resumeAccepting();
    });
}

void HttpServer::readFrom(Connection &c)
{
    using Phase = Connection::Phase;
    if (c.dead)
        return;
    if (c.phase == Phase::Lingering || c.phase == Phase::Closing) {
        c.channel->read(kReadBuffer);
        return;
    }
    if (c.phase == Phase::Streaming) {
        // A stream's client has nothing more to say; its hanging up ends the stream.
        c.channel->read(kReadBuffer);
        if (c.channel->atEnd())
            close(c);
        return;
    }
    // While an answer is pending or on its way, nothing more is read: the next request waits in
    // the system's buffer (a client that sends without reading is slowed down instead of filling
    // the memory), and a client that has closed its sending side still gets the whole answer.
    if (c.phase == Phase::Writing || c.phase == Phase::Waiting)
        return;
    // A connection with a turn to come is served then, not now.
    if (c.queued)
        return;
    // More is read only when what was read holds no whole request: requests sent ahead wait in
    // the system's buffers rather than in this process.
    bool readNow = !c.pending;
    c.pending = false;
    for (;;) {
        if (readNow)
            c.buffer += c.channel->read(kReadBuffer);
        if (process(c) || c.dead)
            return;
        if (readNow || (c.phase != Phase::Idle && c.phase != Phase::Head && c.phase != Phase::Body))
            break;
        readNow = true;
    }
    // A client that has finished sending gets the answer to what it sent; after that, or
    // with a request it never completed, there is nothing left to wait for.
    if (c.channel->atEnd() && (c.phase == Phase::Idle || c.phase == Phase::Head ||
                               c.phase == Phase::Body))
        close(c);
}

void HttpServer::enqueue(Connection &c)
{
    if (!c.queued) {
        c.queued = true;
        m_ready.push_back(&c);
    }
    if (!m_turnQueued) {
        m_turnQueued = true;
        QMetaObject::invokeMethod(this, &HttpServer::turn, Qt::QueuedConnection);
    }
}

void HttpServer::turn()
{
    // Every connection with more to serve gets one request; those that still have more come
    // again at the next turn, after the event loop has seen to everybody else.
    m_turnQueued = false;
    std::vector<Connection *> batch;
    batch.swap(m_ready);
    for (Connection *c : batch)
        c->queued = false;
    for (Connection *c : batch)
        readFrom(*c);
}

bool HttpServer::process(Connection &c)
{
    using Phase = Connection::Phase;
    if (c.dead)
        return false;
    if (c.phase == Phase::Idle) {
        // Blank lines between requests are allowed and ignored.
        qsizetype skip = 0;
        while (skip < c.buffer.size() && (c.buffer[skip] == '\r' || c.buffer[skip] == '\n'))
            ++skip;
        c.buffer.remove(0, skip);
        if (c.buffer.isEmpty())
            return false;
        enter(c, int(Phase::Head), m_limits.requestMs);
    }
    if (c.phase == Phase::Head && !parseHead(c))
        return false;
    if (c.phase != Phase::Body || c.buffer.size() < c.contentLength)
        return false;
    c.request.body = c.buffer.left(c.contentLength);
    c.buffer.remove(0, c.contentLength);
    releaseBody(c);
    c.request.peer = c.peer;
    c.headOnly = c.request.method == "HEAD";
    c.ticket = 0;
    m_handling = &c;
    const HttpResponse response = m_handler(c.request);
    m_handling = nullptr;
    c.request = HttpRequest();
    if (c.streamRefused) {
        c.streamRefused = false;
        refuse(c, 503, QStringLiteral("too many live streams"), true);
        return true;
    }
    if (c.stream != 0) {
        startStream(c);
        return true;
    }
    if (c.ticket != 0) {
        enter(c, int(Phase::Waiting), m_limits.writeMs);
        return true;
    }
    send(c, response, c.keepAlive, c.headOnly);
    return true;
}

void HttpServer::releaseBody(Connection &c)
{
    m_bodiesInFlight -= c.bodyCounted;
    c.bodyCounted = 0;
}

bool HttpServer::parseHead(Connection &c)
{
    RequestHead::Result parsed =
        RequestHead::parse(c.buffer, {m_limits.maxHead, m_limits.maxHeaders});
    if (parsed.outcome == RequestHead::Result::Outcome::Incomplete)
        return false;
    if (parsed.outcome == RequestHead::Result::Outcome::Refused) {
        refuse(c, parsed.status, parsed.reason);
        return false;
    }
    c.buffer.remove(0, parsed.consumed);
    HttpRequest &r = c.request;
    r = HttpRequest();
    r.method = std::move(parsed.head.method);
    r.path = std::move(parsed.head.path);
    r.query = std::move(parsed.head.query);
    r.version = std::move(parsed.head.version);
    r.headers = std::move(parsed.head.headers);
    c.contentLength = parsed.head.contentLength;
    r.peer = c.peer;
    const qint64 maxBody = m_bodyLimit ? m_bodyLimit(r) : m_limits.maxBody;
    if (c.contentLength > maxBody) {
        refuse(c, 400, QStringLiteral("body larger than %1")
                           .arg(QString::fromLatin1(RequestHead::sizeText(maxBody))));
        return false;
    }
    // The bodies being received share one budget, so that many connections each holding most
    // of a large body cannot take the memory. Small bodies always get in.
    if (c.contentLength > HttpLimits::kSmallBody &&
        m_bodiesInFlight + c.contentLength > m_limits.maxBodiesInFlight) {
        refuse(c, 503, QStringLiteral("too many large bodies being received"), true);
        return false;
    }
    c.bodyCounted = c.contentLength;
    m_bodiesInFlight += c.contentLength;
    const QByteArray connection = r.header("connection").toLower();
    c.keepAlive = r.version == "HTTP/1.1" ? !connection.contains("close")
                                          : connection.contains("keep-alive");
    // An HTTP/1.0 client knows no interim answers: its expectation is ignored.
    const QByteArray expect = r.header("expect").toLower();
    if (r.version == "HTTP/1.0") {
    } else if (expect == "100-continue") {
        c.channel->write("HTTP/1.1 100 Continue\r\n\r\n");
    } else if (!expect.isNull()) {
        refuse(c, 417, QStringLiteral("unsupported Expect header"));
        return false;
    }
    c.phase = Connection::Phase::Body;
    return true;
}

void HttpServer::send(Connection &c, const HttpResponse &response, bool keepAlive, bool headOnly)
{
    c.keepAlive = keepAlive;
    c.channel->write(headOf(response, keepAlive), headOnly ? QByteArray() : response.body);
    if (c.dead)
        return;
    if (c.channel->bytesToWrite() > 0) {
        enter(c, int(Connection::Phase::Writing), m_limits.writeMs);
        return;
    }
    finishAnswer(c);
}

HttpServer::Ticket HttpServer::defer()
{
    Q_ASSERT(m_handling);
    if (!m_handling)
        return 0;
    m_handling->ticket = ++m_lastTicket;
    return m_handling->ticket;
}

HttpServer::Stream HttpServer::openStream(const HttpResponse &head, const QByteArray &more)
{
    Q_ASSERT(m_handling);
    if (!m_handling)
        return 0;
    Connection &c = *m_handling;
    // One address may hold a few screens; its oldest stream makes room for its newest (a screen
    // that reconnects before its old stream is seen to have gone). In total the streams may hold
    // only part of the connections and of the memory, so the kiosks always have room.
    if (m_streamsPerClient.value(c.clientKey) >= m_limits.maxStreamsPerClient) {
        Connection *oldest = nullptr;
        for (Connection *s : std::as_const(m_streams))
            if (s->clientKey == c.clientKey && !s->dead && (!oldest || s->stream < oldest->stream))
                oldest = s;
        if (oldest) {
            if (m_refusalLog)
                m_refusalLog(oldest->peer,
                             QStringLiteral("more than %1 live streams from one address")
                                 .arg(m_limits.maxStreamsPerClient),
                             0);
            drop(*oldest);
        }
    }
    const qint64 first = head.body.size() + more.size();
    if (int(m_streams.size()) >= m_limits.maxStreams ||
        m_streamBacklog + first > m_limits.maxStreamMemory || first > m_limits.maxStreamBacklog) {
        c.streamRefused = true;
        return 0;
    }
    c.stream = ++m_lastStream;
    c.streamHead = head;
    c.streamMore = more;
    m_streams.insert(m_lastStream, &c);
    ++m_streamsPerClient[c.clientKey];
    return m_lastStream;
}

void HttpServer::startStream(Connection &c)
{
    // No length: the body ends when the connection does. Requests behind this one are never
    // read, so the connection is closed at the end rather than kept.
    c.keepAlive = false;
    c.buffer.clear();
    QByteArray head = statusAndHeaders(c.streamHead) + "Connection: close\r\n\r\n";
    QByteArray more;
    if (!c.headOnly) {
        head += c.streamHead.body;
        more = c.streamMore;
    }
    c.streamHead = HttpResponse();
    c.streamMore = QByteArray();
    enter(c, int(Connection::Phase::Streaming), std::numeric_limits<int>::max());
    c.channel->write(head, more);
    if (c.dead)
        return;
    // The first send counts as what follows does: what the reader has not taken of it is its
    // backlog.
    countBacklog(c);
    if (c.headOnly)
        close(c);
}

void HttpServer::countBacklog(Connection &c)
{
    const qint64 now = c.dead ? 0 : c.channel->bytesToWrite();
    m_streamBacklog += now - c.backlogCounted;
    c.backlogCounted = now;
}

bool HttpServer::tooFarBehind(Connection &c, qint64 more)
{
    const qint64 behind = c.channel->bytesToWrite();
    QString reason;
    if (behind + more > m_limits.maxStreamBacklog)
        reason = QStringLiteral("stream reader more than %1 behind")
                     .arg(QString::fromLatin1(RequestHead::sizeText(m_limits.maxStreamBacklog)));
    else if (behind > 0 && m_streamBacklog + more > m_limits.maxStreamMemory)
        reason = QStringLiteral("live streams' readers more than %1 behind together")
                     .arg(QString::fromLatin1(RequestHead::sizeText(m_limits.maxStreamMemory)));
    if (reason.isEmpty())
        return false;
    if (m_refusalLog)
        m_refusalLog(c.peer, reason, 0);
    drop(c);
    return true;
}

bool HttpServer::push(Stream stream, const QByteArray &bytes)
{
    Connection *c = m_streams.value(stream);
    if (!c || c->dead || c->phase != Connection::Phase::Streaming)
        return false;
    if (tooFarBehind(*c, bytes.size()))
        return false;
    if (c->channel->bytesToWrite() == 0)
        c->since = m_clock.elapsed(); // the time to take this starts now
    c->channel->write(bytes);
    countBacklog(*c);
    return !c->dead;
}

void HttpServer::closeStream(Stream stream)
{
    Connection *c = m_streams.value(stream);
    if (c && !c->dead && c->phase == Connection::Phase::Streaming)
        close(*c);
}

bool HttpServer::answer(Ticket ticket, const HttpResponse &response)
{
    for (const auto &owned : m_connections) {
        Connection &c = *owned;
        if (c.dead || ticket == 0 || c.ticket != ticket || c.phase != Connection::Phase::Waiting)
            continue;
        c.ticket = 0;
        send(c, response, c.keepAlive, c.headOnly);
        return true;
    }
    return false;
}

void HttpServer::written(Connection &c)
{
    if (!c.dead && c.stream != 0)
        countBacklog(c);
    if (c.dead || c.channel->bytesToWrite() > 0)
        return;
    if (c.phase == Connection::Phase::Writing)
        finishAnswer(c);
    else if (c.phase == Connection::Phase::Streaming)
        c.since = m_clock.elapsed(); // caught up: the time to take what follows starts again
}

void HttpServer::finishAnswer(Connection &c)
{
    if (!c.keepAlive) {
        close(c);
        return;
    }
    enter(c, int(Connection::Phase::Idle), m_limits.idleMs);
    // Whatever came behind the last request (another request, or the end of the client's
    // sending side) is served at the next turn, after every other connection's.
    c.pending = !c.buffer.isEmpty();
    enqueue(c);
}

void HttpServer::refuse(Connection &c, int status, const QString &reason, bool retryLater)
{
    if (m_refusalLog)
        m_refusalLog(c.peer, reason, status);
    HttpResponse r;
    r.status = status;
    r.contentType = "application/json; charset=utf-8";
    r.body = jsonError(reason);
    if (retryLater)
        r.headers.append(qMakePair(QByteArray("Retry-After"), QByteArray("1")));
    releaseBody(c);
    c.buffer.clear();
    c.request = HttpRequest();
    c.keepAlive = false;
    c.channel->write(headOf(r, false), r.body);
    if (c.dead)
        return;
    // Whatever else the client sends is read and thrown away for a moment, so that it can read
    // the answer instead of meeting a reset.
    enter(c, int(Connection::Phase::Lingering), m_limits.lingerMs);
    c.channel->read(kReadBuffer);
}

void HttpServer::close(Connection &c)
{
    enter(c, int(Connection::Phase::Closing), m_limits.lingerMs);
    c.channel->closeAfterWriting();
}

void HttpServer::sweep()
{
    using Phase = Connection::Phase;
    const qint64 now = m_clock.elapsed();
    for (const auto &owned : m_connections) {
        Connection &c = *owned;
        if (c.dead || (now < c.deadline && c.phase != Phase::Streaming))
            continue;
        switch (c.phase) {
        case Phase::Idle:
            close(c);
            break;
        case Phase::Head:
        case Phase::Body:
            refuse(c, 408,
                   QStringLiteral("request not complete within %1 s").arg(m_limits.requestMs / 1000));
            break;
        case Phase::Waiting:
            c.ticket = 0;
            refuse(c, 503, QStringLiteral("no answer within %1 s").arg(m_limits.writeMs / 1000));
            break;
        case Phase::Writing:
            if (m_refusalLog)
                m_refusalLog(c.peer,
                             QStringLiteral("answer not taken within %1 s").arg(m_limits.writeMs / 1000),
                             0);
            drop(c);
            break;
        case Phase::Lingering:
            close(c);
            break;
        case Phase::Closing:
            drop(c);
            break;
        case Phase::Streaming:
            break;
        }
        // A stream's reader that has not taken what was pushed within the write time is gone
        // or stuck; its connection goes rather than its backlog growing.
        if (c.phase == Phase::Streaming && !c.dead && c.channel->bytesToWrite() > 0 &&
            now - c.since > m_limits.writeMs) {
            if (m_refusalLog)
                m_refusalLog(c.peer,
                             QStringLiteral("stream not read within %1 s").arg(m_limits.writeMs / 1000),
                             0);
            drop(c);
        }
    }
    reap();
}

void HttpServer::forget(Connection &c)
{
    if (c.dead)
        return;
    c.dead = true;
    --m_live;
    releaseBody(c);
    if (c.stream != 0) {
        m_streamBacklog -= c.backlogCounted;
        c.backlogCounted = 0;
        m_streams.remove(c.stream);
        if (--m_streamsPerClient[c.clientKey] <= 0)
            m_streamsPerClient.remove(c.clientKey);
        emit streamClosed(c.stream);
    }
    if (--m_perClient[c.clientKey] <= 0)
        m_perClient.remove(c.clientKey);
    if (!m_reapQueued) {
        m_reapQueued = true;
        QTimer::singleShot(0, this, &HttpServer::reap);
    }
}

void HttpServer::drop(Connection &c)
{
    forget(c);
    c.channel->abort();
}

void HttpServer::enter(Connection &c, int phase, int ms)
{
    c.phase = Connection::Phase(phase);
    c.since = m_clock.elapsed();
    c.deadline = c.since + ms;
}

void HttpServer::evictOldest(const QString &clientKey)
{
    using Phase = Connection::Phase;
    // Which connection gives way: one already refused or closing, else a kept connection idle
    // for a while, else a live stream (its screen reconnects by itself), and a request on its
    // way (a fresh connection, a head or body arriving, an answer pending or going out) only
    // when nothing else is left; within each, the one that has waited longest in its phase.
    // A kiosk's connection brings its request at once and is answered at once, so it is among
    // the last to go, and never for a stream.
    const qint64 now = m_clock.elapsed();
    const auto rank = [now](const Connection &c) {
        switch (c.phase) {
        case Phase::Lingering:
        case Phase::Closing:
            return 0;
        case Phase::Idle:
            return now - c.since >= kFreshMs ? 1 : 3;
        case Phase::Streaming:
            return 2;
        default:
            return 3;
        }
    };
    Connection *victim = nullptr;
    for (const auto &owned : m_connections) {
        Connection &c = *owned;
        if (c.dead || (!clientKey.isEmpty() && c.clientKey != clientKey))
            continue;
        if (!victim || rank(c) < rank(*victim) ||
            (rank(c) == rank(*victim) && c.since < victim->since))
            victim = &c;
    }
    if (!victim)
        return;
    ++m_evicted;
    if (m_lastEvictLog < 0 || now - m_lastEvictLog >= kEvictLogMs) {
        qCWarning(lcServer).noquote()
            << "too many connections" << (clientKey.isEmpty() ? QString() : "from " + clientKey)
            << "- closing the longest waiting (" << m_evicted << "so far)";
        m_lastEvictLog = now;
    }
    drop(*victim);
}

void HttpServer::reap()
{
    m_reapQueued = false;
    for (auto it = m_connections.begin(); it != m_connections.end();) {
        if (!(*it)->dead || (*it)->queued) {
            ++it;
            continue;
        }
        SocketChannel *channel = (*it)->channel;
        channel->disconnect(this);
        channel->deleteLater();
        it = m_connections.erase(it);
    }
}
