/*
 * Passes POST bodies to the API handler and serves an HTML page at the root through Qt's HTTP
 * server, with a byte count in front. listen() creates the guarded TCP server and binds it, so the
 * bytes of each accepted socket are counted before the HTTP parser takes them, and a socket that
 * brings too many is answered and drained here. Requests that pass reach handleRequest(), which
 * picks the API, the page or an error by path and method, sends the answer and logs one line.
 */
#include "httpfrontend.h"

#include "apihandler.h"
#include "database.h"
#include "kitchenpage.h"
#include "serverlog.h"

#include <QElapsedTimer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpSocket>
#include <QTimer>

#include <cctype>

namespace {

const QByteArray kJson = "application/json; charset=utf-8";
const QByteArray kHtml = "text/html; charset=utf-8";

/// Room for the request line and headers on top of the largest body.
constexpr qint64 kHeaderRoom = 64 * 1024;
/// How long a refused connection is kept open, discarding what arrives, before it is closed.
constexpr int kLingerMs = 5000;

// Gives "-" when the key is absent and "?" when the value has no closing quote, exceeds 40
// characters or holds anything but letters, digits and underscores. For {"action":"list"} the key
// is at 1, the colon at 9 and the value's quotes at 10 and 15, so bytes 11 to 14 are returned.
QByteArray actionOf(const QByteArray &body)
{
    // Only for the log line: a cheap look for "action":"..." without a second JSON parse.
    const qsizetype key = body.indexOf("\"action\"");
    if (key < 0)
        return "-";
    const qsizetype open = body.indexOf('"', body.indexOf(':', key) + 1);
    const qsizetype close = open < 0 ? -1 : body.indexOf('"', open + 1);
    if (open < 0 || close < 0 || close - open > 41)
        return "?";
    const QByteArray action = body.mid(open + 1, close - open - 1);
    // Keeps line breaks and other control characters sent by a client out of the log. The cast is
    // needed because isalnum() is undefined for negative values other than EOF.
    for (char c : action)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            return "?";
    return action.isEmpty() ? QByteArray("(connection test)") : action;
}

const char *methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    default:
        return "OTHER";
    }
}

} // namespace

// An IPv4 client that reaches an IPv6 socket shows up as an IPv4-mapped address. Turning it back
// into dotted form gives the same client one spelling, both in the log and towards the API
// handler.
QString clientAddress(const QHostAddress &address)
{
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    return ok ? QHostAddress(v4).toString() : address.toString();
}

GuardedTcpServer::GuardedTcpServer(qint64 limit, QObject *parent)
    : QTcpServer(parent), m_limit(limit)
{
}

void GuardedTcpServer::incomingConnection(qintptr descriptor)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    // Connected before the HTTP server's own handler, so it sees each chunk first. The HTTP server
    // reads everything that arrives, so bytesAvailable() is what came since the last read.
    auto pending = std::make_shared<qint64>(0);
    // The count restarts whenever answer bytes go out, so a kept-open connection is measured per
    // exchange: three requests of 16 KiB, each answered before the next, do not add up to 48 KiB.
    connect(socket, &QTcpSocket::bytesWritten, socket, [pending] { *pending = 0; });
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket, pending] {
        *pending += socket->bytesAvailable();
        if (*pending <= m_limit)
            return;
        qCWarning(lcServer).noquote()
            << clientAddress(socket->peerAddress()) << "request refused: body larger than 1 MiB";
        // Take the connection away from the HTTP parser, answer, and throw away whatever else the
        // client sends until it hangs up (or for a few seconds), so it can read the answer
        // instead of meeting a reset.
        disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
        connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
        socket->readAll();
        const QByteArray body = R"({"error":"body larger than 1 MiB"})";
        socket->write("HTTP/1.1 400 Bad Request\r\nContent-Type: " + kJson +
                      "\r\nContent-Length: " + QByteArray::number(body.size()) +
                      "\r\nConnection: close\r\n\r\n" + body);
        // The socket is the timer's context, so nothing runs if the client hangs up first and the
        // socket is deleted.
        QTimer::singleShot(kLingerMs, socket, [socket] { socket->disconnectFromHost(); });
    });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // An override of incomingConnection() has to queue the socket itself, or the HTTP server would
    // find no pending connection to take.
    addPendingConnection(socket);
}

HttpFrontend::HttpFrontend(ApiHandler &api, Database &db, QObject *parent)
    : QAbstractHttpServer(parent), m_api(api), m_db(db)
{
}

bool HttpFrontend::listen(const QHostAddress &address, quint16 port, QString &error)
{
    auto *server = new GuardedTcpServer(ApiHandler::kMaxBody + kHeaderRoom, this);
    if (!server->listen(address, port)) {
        error = server->errorString();
        delete server;
        return false;
    }
    // Read back from the server because a requested port of 0 lets the system choose one.
    m_port = server->serverPort();
    bind(server);
    return true;
}

bool HttpFrontend::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    QElapsedTimer timer;
    timer.start();
    const QString client = clientAddress(request.remoteAddress());
    const QString path = request.url().path();
    QHttpServerResponder responder = makeResponder(request, socket);
    QByteArray what = "-";
    int status = 200;
    qsizetype size = 0;

    if (path == QLatin1String("/quintorapi.php") &&
        request.method() == QHttpServerRequest::Method::Post) {
        const QByteArray body = request.body();
        what = actionOf(body);
        const ApiReply reply = m_api.handle(body, client);
        status = reply.status;
        size = reply.body.size();
        responder.write(reply.body, kJson, QHttpServerResponder::StatusCode(status));
    } else if ((path == QLatin1String("/") || path == QLatin1String("/index.html")) &&
               request.method() == QHttpServerRequest::Method::Get) {
        const QByteArray page = KitchenPage::render(
            m_db.pedidosRecientes(KitchenPage::kOrdersShown), QDateTime::currentDateTime());
        size = page.size();
        responder.write(page, {{"Content-Type", kHtml}, {"Cache-Control", "no-store"}},
                        QHttpServerResponder::StatusCode::Ok);
    } else {
        // A known path with the wrong method, such as GET on the API path, gives 405, and a path
        // not listed here gives 404. Only the body of badRequest() is used; the status sent is the
        // one chosen here.
        const bool known = path == QLatin1String("/quintorapi.php") || path == QLatin1String("/");
        status = known ? 405 : 404;
        const ApiReply reply = ApiHandler::badRequest(known ? QStringLiteral("method not allowed")
                                                            : QStringLiteral("not found"));
        size = reply.body.size();
        responder.write(reply.body, kJson, QHttpServerResponder::StatusCode(status));
    }
    qCInfo(lcServer).noquote() << client << methodName(request.method()) << path.left(60) << what
                               << status << size << "bytes" << timer.elapsed() << "ms";
    // True tells the base class that the request has been dealt with, which holds for the error
    // branch too, since each branch has already written a response.
    return true;
}

void HttpFrontend::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket)
        .write(ApiHandler::badRequest(QStringLiteral("not found")).body, kJson,
               QHttpServerResponder::StatusCode::NotFound);
}
