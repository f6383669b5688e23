#include "http/httpfrontend.h"

#include "protocol/apihandler.h"
#include "store/database.h"
#include "serverlog.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <cctype>

namespace {

const QByteArray kTipoJson = "application/json; charset=utf-8";
const QByteArray kTipoHtml = "text/html; charset=utf-8";

QByteArray actionOf(const QByteArray &body)
{
    // Only for the log line: a cheap look for "action":"..." without a second JSON parse.
    const qsizetype key = body.indexOf("\"action\"");
    if (key < 0)
        return "-";
    // For {"action":"abc"} the colon is at 9, open at 10 and close at 14, so the name is the 3
    // bytes from 11.
    const qsizetype open = body.indexOf('"', body.indexOf(':', key) + 1);
    const qsizetype close = open < 0 ? -1 : body.indexOf('"', open + 1);
    // A distance of 41 between the quotes is a name of 40 bytes, the longest shown.
    if (open < 0 || close < 0 || close - open > 41)
        return "?";
    const QByteArray action = body.mid(open + 1, close - open - 1);
    // Only letters, digits and underscores pass, so a client cannot put line breaks or invented
    // text into the log.
    for (char c : action)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            return "?";
    return action.isEmpty() ? QByteArray("(connection test)") : action;
}

/// Why a request to the kiosks' script is not a kiosk's: a browser's request from another site
/// (a page that posts with mode "no-cors" sends text/plain). The kiosk sends application/json,
/// which a browser sends across sites only after a preflight that this server never grants, and
/// no Origin. Empty for a kiosk's request.
QString deOtroSitio(const HttpRequest &request)
{
    if (!request.header("origin").isNull())
        return QStringLiteral("requests from a web page are not accepted (Origin)");
    if (request.header("sec-fetch-site").trimmed().toLower() == "cross-site")
        return QStringLiteral("requests from another site are not accepted");
    const QByteArray tipo = request.header("content-type");
    const qsizetype punto = tipo.indexOf(';');
    if ((punto < 0 ? tipo : tipo.left(punto)).trimmed().toLower() != "application/json")
        return QStringLiteral("Content-Type must be application/json");
    return {};
}

HttpResponse respuestaJson(const ApiReply &reply)
{
    return {reply.status, kTipoJson, {}, reply.body};
}

} // namespace

// m_cocina takes a reference to m_http, so m_http must stay declared before it in the class.
HttpFrontend::HttpFrontend(ApiHandler &api, Database &db, PhotoStore &photos, HttpLimits limits,
                           AdminHandler::Opciones admin, KitchenHandler::Opciones cocina,
                           QObject *parent)
    : QObject(parent), m_api(api), m_db(db),
      m_http([this](const HttpRequest &r) { return route(r); }, limits), m_admin(db, photos, admin),
      m_cocina(db, m_http, std::move(cocina))
{
    // Every order stored reaches the kitchen's screens at once.
    m_api.alGuardar([this](qint64 pedido) { m_cocina.eventos().pedidoCambiado(pedido); });
    // Photos and menu files are larger than the kiosks' requests: they may come only within a
    // back-office session.
    m_http.setBodyLimit([this, normal = limits.maxBody](const HttpRequest &head) {
        // Asked once the headers are in and before the body is awaited, so the request has no body
        // yet.
        return AdminHandler::esSuya(head.path) && head.method == "POST"
                   ? m_admin.maxCuerpo(head, normal)
                   : normal;
    });
    // A request refused while it is being read never reaches route, so it is logged here. Status 0
    // means the connection was dropped without an answer.
    m_http.setRefusalLog([](const QHostAddress &peer, const QString &reason, int status) {
        qCWarning(lcServer).noquote() << clientAddress(peer) << "request refused:" << reason
                                      << (status ? QString::number(status) : QStringLiteral("(closed)"));
    });
}

bool HttpFrontend::listen(const QHostAddress &address, quint16 port, QString &error)
{
    return m_http.listen(address, port, error);
}

HttpResponse HttpFrontend::route(const HttpRequest &request)
{
    QElapsedTimer timer;
    timer.start();
    const QString client = clientAddress(request.peer);
    const QByteArray &path = request.path;
    QByteArray what = "-";
    HttpResponse response;
    const auto logLine = [client, method = logText(QString::fromLatin1(request.method), 10),
                          shown = logText(QString::fromUtf8(path))](const QByteArray &what,
                                                                    const HttpResponse &response,
                                                                    qint64 ms) {
        qCInfo(lcServer).noquote() << client << method << shown << what << response.status
                                   << response.body.size() << "bytes" << ms << "ms";
    };

    // The back office and the kitchen may answer later (a password's hash is checked beside the
    // server's thread); the line is logged when the answer goes.
    bool later = false;
    const auto aplaza = [&] {
        later = true;
        const HttpServer::Ticket ticket = m_http.defer();
        return [this, ticket, logLine, timer](const HttpResponse &r) {
            m_http.answer(ticket, r);
            logLine("(answered later)", r, timer.elapsed());
        };
    };
    if (AdminHandler::esSuya(path)) {
        response = m_admin.handle(request, aplaza);
        if (later)
            return {};
    } else if (path == "/quintorapi.php" && request.method == "POST") {
        what = actionOf(request.body);
        const QString ajeno = deOtroSitio(request);
        if (ajeno.isEmpty()) {
            response = respuestaJson(m_api.handle(request));
        } else {
            response = respuestaJson(ApiHandler::badRequest(ajeno));
            response.status = ajeno.startsWith(QLatin1String("Content-Type")) ? 415 : 403;
        }
    } else if (path == "/events" && request.method == "GET") {
        // The stream stays open; only its start is logged.
        response = m_cocina.handle(request, aplaza);
        logLine("(live events)", response, timer.elapsed());
        return response;
    } else if (KitchenHandler::esSuya(path)) {
        response = m_cocina.handle(request, aplaza);
        if (later)
            return {};
    } else {
        const bool known = path == "/quintorapi.php";
        response = respuestaJson(ApiHandler::badRequest(
            known ? QStringLiteral("method not allowed") : QStringLiteral("not found")));
        response.status = known ? 405 : 404;
    }
    logLine(what, response, timer.elapsed());
    return response;
}
