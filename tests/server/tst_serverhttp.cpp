// The server over HTTP on loopback: headers, the kitchen's view, the size and time limits, and
// what hostile clients can and cannot do to the kiosks beside them.
#include "kitchen/kitchenevents.h"
#include "restaurantserver.h"
#include "rawhttp.h"
#include "serverlog.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTimer>
#include <QTest>

#ifdef Q_OS_UNIX
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace {

// Result of one request made through QNetworkAccessManager. A reply that never got an HTTP status
// leaves `status` at 0, so it fails a comparison with any expected code.
struct Answer {
    int status = 0;
    QByteArray contentType;
    QByteArray body;
};

/// A client that speaks raw bytes, to do what a browser or the kiosk never would. It waits with
/// the event loop running, since the server answers on this same thread.
class RawClient {
public:
    // Returns false if the connection is not made within five seconds. The wait spins the event
    // loop, which also lets a server on this thread accept the connection.
    bool open(quint16 port)
    {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        return QTest::qWaitFor(
            [&] { return m_socket.state() == QAbstractSocket::ConnectedState; }, 5000);
    }
    // flush() hands the system what it takes at once, without waiting. Anything left over goes out
    // later, while the event loop runs in one of the waiting methods.
    void send(const QByteArray &bytes)
    {
        m_socket.write(bytes);
        m_socket.flush();
    }
    /// Ends the client's sending side, as a client that has said everything may.
    bool halfClose()
    {
#ifdef Q_OS_UNIX
        // This acts on the descriptor directly, behind QTcpSocket's back, so bytes still in Qt's
        // write buffer could no longer be sent. send() must have flushed the whole request first.
        // Receiving stays possible.
        return ::shutdown(int(m_socket.socketDescriptor()), SHUT_WR) == 0;
#else
        return false;
#endif
    }
    /// Waits for a whole answer (headers and a body of its Content-Length).
    QByteArray answer(int ms = 5000)
    {
        // Stays empty if no complete answer came in time. Each call takes one answer off the front
        // of m_got, so successive calls return pipelined answers in the order they arrived.
        QByteArray whole;
        (void)QTest::qWaitFor([&] { return complete(whole); }, ms);
        return whole;
    }
    /// True once the server has closed the connection (within `ms`).
    bool closedWithin(int ms)
    {
        // Reads on every round, so what the server sent just before closing is kept in m_got and
        // received() can still return it afterwards.
        return QTest::qWaitFor(
            [&] {
                m_got += m_socket.readAll();
                return m_socket.state() == QAbstractSocket::UnconnectedState;
            },
            ms);
    }
    /// Everything the server has sent so far, with what has just come in and nobody read yet.
    [[nodiscard]] QByteArray received()
    {
        // A wait of 0 ms picks up bytes the system already holds without running the event loop,
        // so the server does no further work during this call. Unlike answer(), nothing is removed
        // from m_got.
        if (m_socket.state() == QAbstractSocket::ConnectedState)
            (void)m_socket.waitForReadyRead(0);
        m_got += m_socket.readAll();
        return m_got;
    }

private:
    // Moves one whole answer from the front of m_got to `whole` and returns true, or returns false
    // and leaves m_got growing until the head and the full body are there.
    bool complete(QByteArray &whole)
    {
        m_got += m_socket.readAll();
        const qsizetype end = m_got.indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        // Header names are case-insensitive, so the search runs on a lower-case copy. Only the
        // head is searched, so the same words in a body cannot match.
        const QByteArray head = m_got.left(end).toLower();
        const qsizetype at = head.indexOf("content-length:");
        // "content-length:" has 15 characters. For "content-length: 42" followed by CR, the text
        // cut out is " 42", which trims to 42. Without the header the answer is taken to end with
        // its head.
        const qint64 length =
            at < 0 ? 0 : head.mid(at + 15, head.indexOf('\r', at) - at - 15).trimmed().toLongLong();
        // The 4 is the blank line's CR LF CR LF, which belongs to neither the head nor the counted
        // body.
        if (m_got.size() < end + 4 + length)
            return false;
        whole = m_got.left(end + 4 + length);
        // Bytes behind this answer stay, since they may be the start of the next one on the same
        // connection.
        m_got.remove(0, whole.size());
        return true;
    }

    QTcpSocket m_socket;
    // Bytes received and not yet taken by answer(). All reading methods append here, so they can
    // be mixed on one client without losing data.
    QByteArray m_got;
};

// Each line in `extraHeaders` must end with CR LF, because Content-Length follows directly. The
// length counts the bytes of the UTF-8 body, not its characters.
QByteArray rawPost(const QByteArray &body, const QByteArray &extraHeaders = {})
{
    return "POST /quintorapi.php HTTP/1.1\r\nHost: k\r\nContent-Type: application/json\r\n" +
           extraHeaders + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// A cheap request with an empty action, which stores no order. Tests send it to see that the
// server still answers.
const QByteArray kConnectionTest = R"({"db_host":"X","action":""})";
// A single order line, closed by \xC3\x87, the UTF-8 form of Ç. Several tests replace "LIMONADA|1"
// to change the number of units, so that text must stay findable here.
const QByteArray kOrder = "{\"db_host\":\"X\",\"action\":\"guarda_comanda\",\"detalles\":"
                          "\"LIMONADA|1|32.0||\xC3\x87\"}";

/// One of the largest orders the server's budget takes, 400 lines and extras in all: 99 lines
/// with three extras each, and a last line that `n` varies.
QByteArray largeOrder(int n)
{
    // Every round adds one line and its three extras, so 99 rounds give 396 entries, and the
    // LIMONADA line makes 397.
    QByteArray text;
    for (int i = 0; i < 99; ++i)
        text += "TACOS_PASTOR|1|45.0|4,11,|SALSA_EXTRA-2-10.0-4,5,;QUESO_EXTRA-2-15.0-;"
                "CEBOLLITAS-2-12.0-;\xC3\x87";
    // Keeps the units between 1 and 999: n = 0 gives 1, n = 24 gives 25, and n = 999 starts again
    // at 1.
    text += "LIMONADA|" + QByteArray::number(n % 999 + 1) + "|32.0||\xC3\x87";
    return R"({"db_host":"X","action":"guarda_comanda","detalles":")" + text + "\"}";
}

// A depth of 3 with square brackets gives "[[[]]]": all the openings first, then as many closings,
// so the text is balanced at any depth.
QByteArray nested(int depth, char open, char close)
{
    return QByteArray(depth, open) + QByteArray(depth, close);
}

// The handler that was in place before recordLog, kept so that messages can be passed on and the
// handler put back. Null until the logging test installs recordLog.
QtMessageHandler g_previous = nullptr;
// Where recordLog stores messages; null switches recording off. It points to a list local to one
// test, so it has to be reset before that list goes out of scope.
QStringList *g_log = nullptr;

// Stores every message while g_log is set, then passes some on to the earlier handler. The
// comparison follows the numbering of QtMsgType, where debug is 0, warning 1 and info 4, so only
// debug messages are stopped by it. Messages containing "refused" are recorded but not passed on.
void recordLog(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (g_log)
        g_log->append(message);
    if (g_previous && type >= QtWarningMsg && !message.contains(QLatin1String("refused")))
        g_previous(type, context, message);
}

} // namespace

// Qt Test runs the private slots in the order declared, and most share m_server and its database.
// kitchenViewShowsStoredOrders expects an empty kitchen and order number 1, so it has to stay
// ahead of the tests that store orders. Later tests compare cuentaPedidos() with a count taken
// just before. Tests that need other limits or a fresh numbering start a server of their own.
class TestServerHttp : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void answersCarryJsonContentType_data();
    void answersCarryJsonContentType();
    void kitchenViewShowsStoredOrders();
    void bodySizeLimit_data();
    void bodySizeLimit();
    void deepNestingIsRefused_data();
    void deepNestingIsRefused();
    void oversizeBodyIsRefusedBeforeItIsSent();
    void answerReachesAClientThatHalfCloses();
    void keepAliveAndPipelinedRequests();
    void headsAreReadOneWay_data();
    void headsAreReadOneWay();
    void slowAndIdleConnectionsAreClosed();
    void crowdOfConnectionsDoesNotStopAnOrder();
    void logLinesEscapeWhatTheClientSent();
    void deferredAnswersKeepOrderAndDoNotBlock();
    void pipelineDoesNotHoldAnOrderUp();
    void viewIsBuiltOncePerChange();
    void viewIsBounded();
    void unreadStreamsAreBoundedInMemory();
    void streamsGiveWayToARequestOnItsWay();
    void heldBodiesShareOneBudget();
    void crossSiteRequestsAreRefused_data();
    void crossSiteRequestsAreRefused();
    void continueOnlyForHttp11_data();
    void continueOnlyForHttp11();

private:
    Answer post(const QByteArray &body);
    Answer get(const QString &path);
    Answer wait(QNetworkReply *reply);

    // Declared before m_server, so it is destroyed after it: the server is gone before its data
    // directory is deleted.
    QTemporaryDir m_dir;
    RestaurantServer m_server;
    QNetworkAccessManager m_net;
    // Set in initTestCase once the port is known; post() and get() resolve their paths against it.
    QUrl m_base;
};

void TestServerHttp::initTestCase()
{
    // Info lines are switched off for the whole run; logLinesEscapeWhatTheClientSent turns them on
    // for its own request only.
    QLoggingCategory::setFilterRules(QStringLiteral("kiosk.server.info=false"));
    ServerOptions options;
    // Port 0 lets the system pick a free port, so runs side by side do not collide. The port
    // chosen is read back below.
    options.port = 0;
    options.dataDir = m_dir.path();
    QString error;
    QVERIFY2(m_server.start(options, error), qPrintable(error));
    QVERIFY(m_server.port() != 0);
    m_base = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_server.port()));
}

// Waits for the reply, reads it and schedules its deletion, so the caller must not use the reply
// again. The spy's wait runs the event loop, in which the server on this thread does its work.
Answer TestServerHttp::wait(QNetworkReply *reply)
{
    QSignalSpy finished(reply, &QNetworkReply::finished);
    // A reply that has already finished will not emit the signal again, and waiting for it would
    // cost the full 20 seconds.
    if (!reply->isFinished())
        finished.wait(20000);
    Answer a;
    a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    a.contentType = reply->rawHeader("Content-Type");
    a.body = reply->readAll();
    reply->deleteLater();
    return a;
}

// The content type matters: the API answers 415 to other types, as crossSiteRequestsAreRefused
// checks.
Answer TestServerHttp::post(const QByteArray &body)
{
    QNetworkRequest request(m_base.resolved(QUrl(QStringLiteral("quintorapi.php"))));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    return wait(m_net.post(request, body));
}

// A path with a leading slash replaces the one in m_base; any query in it, such as
// "?vista=tablero", is kept.
Answer TestServerHttp::get(const QString &path)
{
    return wait(m_net.get(QNetworkRequest(m_base.resolved(QUrl(path)))));
}

void TestServerHttp::answersCarryJsonContentType_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::newRow("connection test") << QByteArray(R"({"db_host":null,"action":""})") << 200;
    QTest::newRow("catalogue") << QByteArray(R"({"db_host":"X","action":"consulta_salsas"})")
                               << 200;
    // A lone brace is not valid JSON. The row shows that an error answer carries the same content
    // type as a successful one.
    QTest::newRow("bad input") << QByteArray("{") << 400;
}

void TestServerHttp::answersCarryJsonContentType()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    const Answer a = post(body);
    QCOMPARE(a.status, status);
    QCOMPARE(a.contentType, QByteArray("application/json; charset=utf-8"));
}

void TestServerHttp::kitchenViewShowsStoredOrders()
{
    const Answer page = get(QStringLiteral("/"));
    QCOMPARE(page.status, 200);
    QCOMPARE(page.contentType, QByteArray("text/html; charset=utf-8"));
    QVERIFY(page.body.contains("/cocina/archivos/cocina.js"));
    QCOMPARE(get(QStringLiteral("/tablero")).status, 200);
    QCOMPARE(get(QStringLiteral("/cocina/archivos/poppins-700.woff2")).status, 200);
    // A path with an encoded ".." must end in 404 and not in the contents of a file.
    QCOMPARE(get(QStringLiteral("/cocina/archivos/%2e%2e/kiosk-server.sqlite")).status, 404);

    const Answer empty = get(QStringLiteral("/cocina/estado"));
    QCOMPARE(empty.status, 200);
    // Holds only while no earlier test has stored an order on the shared server.
    QCOMPARE(QJsonDocument::fromJson(empty.body)["pedidos"].toArray().size(), 0);

    const Answer stored =
        post(QStringLiteral(
                 R"({"db_host":"X","action":"guarda_comanda","detalles":)"
                 R"("TACOS_PASTOR|2|45.0|4,4,|SALSA_EXTRA-2-10.0-4,11,;ÇLIMONADA|1|32.0||Ç"})")
                 .toUtf8());
    QCOMPARE(stored.status, 200);
    const QJsonObject vista = QJsonDocument::fromJson(get(QStringLiteral("/cocina/estado")).body).object();
    // The options in initTestCase set no limits for the view, so 5 and 10 are the server's
    // defaults.
    QCOMPARE(vista["limites"].toObject()["ambar"].toInt(), 5);
    QCOMPARE(vista["limites"].toObject()["rojo"].toInt(), 10);
    const QJsonArray pedidos = vista["pedidos"].toArray();
    QCOMPARE(pedidos.size(), 1);
    const QJsonObject p = pedidos[0].toObject();
    QCOMPARE(p["pedido"].toInt(), 1);
    QCOMPARE(p["estado"].toString(), QStringLiteral("recibido"));
    // The order names no terminal of its own; the view shows the address the request came from.
    QCOMPARE(p["terminal"].toString(), QStringLiteral("127.0.0.1"));
    // Amounts are in hundredths: two tacos at 45.00 and two extras at 10.00 make 110.00, the
    // lemonade adds 32.00, and 142.00 is 14200.
    QCOMPARE(p["total"].toInt(), 14200);
    const QJsonArray lineas = p["lineas"].toArray();
    QCOMPARE(lineas.size(), 2);
    // Each line's amount carries its extras, so the lines add up to the total.
    QCOMPARE(lineas[0]["nombre"].toString(), QStringLiteral("Tacos al Pastor"));
    // The line was sent with sauces "4,4,": a repeated sauce is shown once with its count. The
    // extra's "4,11," below holds two different ones, which are listed by name.
    QCOMPARE(lineas[0]["salsas"].toString(), QStringLiteral("Salsa Verde \u00D72"));
    // 2 x 4500 for the tacos plus 2 x 1000 for the extra. The extra's own 2000 is shown again
    // inside the line and must not be added a second time.
    QCOMPARE(lineas[0]["importe"].toInt(), 11000);
    QCOMPARE(lineas[0]["extras"][0]["salsas"].toString(), QStringLiteral("Salsa Verde, Habanero"));
    QCOMPARE(lineas[0]["extras"][0]["importe"].toInt(), 2000);
    QCOMPARE(lineas[1]["nombre"].toString(), QStringLiteral("Limonada Natural"));
    QCOMPARE(lineas[1]["importe"].toInt(), 3200);

    // The board shows numbers only.
    const QByteArray tablero = get(QStringLiteral("/cocina/estado?vista=tablero")).body;
    QVERIFY(tablero.contains("\"pedido\":1"));
    // The order stored above contains tacos and a total, so their absence shows that the board's
    // view leaves out dishes and amounts.
    QVERIFY(!tablero.contains("Pastor"));
    QVERIFY(!tablero.contains("total"));

    QCOMPARE(get(QStringLiteral("/nada")).status, 404);
}

void TestServerHttp::bodySizeLimit_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("status");
    // The three sizes are 1,048,512, 1,049,600 and 8,388,608 bytes, against a limit of 1,048,576.
    QTest::newRow("just under 1 MiB") << 1024 * 1024 - 64 << 200;
    QTest::newRow("just over 1 MiB") << 1024 * 1024 + 1024 << 400;
    QTest::newRow("8 MiB") << 8 * 1024 * 1024 << 400;
}

void TestServerHttp::bodySizeLimit()
{
    QFETCH(int, size);
    QFETCH(int, status);
    const QString cliente = QStringLiteral("127.0.0.1");
    QString error;
    // An order in progress is kept per client address, and every row comes from 127.0.0.1.
    // Clearing it first means that what is found at the end can only come from this row's body.
    QVERIFY(m_server.database().eliminaProceso(cliente, error));
    // A well-formed order in progress, padded to the size with blanks that JSON allows between
    // members.
    QByteArray body = "{\"db_host\":\"X\",\"action\":\"guarda_proceso\",\"detalles\":\"601|1||\xC3\x87\"";
    // The subtraction of 1 leaves room for the closing brace, so the body ends up exactly `size`
    // bytes long, which the comparison below confirms.
    body += QByteArray(size - body.size() - 1, ' ');
    body += "}";
    QCOMPARE(body.size(), size);
    const Answer a = post(body);
    QCOMPARE(a.status, status);
    // The message is checked as well as the status, because a 400 could also come from a body that
    // was read and found malformed.
    if (status == 400)
        QVERIFY(a.body.contains("larger than 1 MiB"));
    // Kept when accepted, and nothing of it when refused.
    const std::optional<QString> proceso = m_server.database().proceso(cliente);
    // The stored text holds Ç as one character, where the body carried its two UTF-8 bytes.
    if (status == 200)
        QCOMPARE(proceso, std::optional<QString>(QStringLiteral("601|1||\u00C7")));
    else
        QVERIFY(!proceso);
    // The server goes on serving.
    QCOMPARE(post(R"({"db_host":"X","action":""})").status, 200);
}

void TestServerHttp::deepNestingIsRefused_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    // Far beyond the 64 levels allowed. The rows put it first, last, inside an argument and as the
    // whole document, so the refusal cannot depend on where the nesting stands.
    const QByteArray deep = nested(100000, '[', ']');
    QTest::newRow("deep first member, more after it")
        << R"({"z":)" + deep + R"(,"db_host":"X","action":"consulta_picores"})" << 400;
    QTest::newRow("deep last member") << R"({"db_host":"X","action":"consulta_picores","z":)" +
                                             deep + "}"
                                      << 400;
    // Nesting through objects instead of arrays: 100,000 openings, the value 1 at the bottom and
    // as many closing braces.
    QTest::newRow("deep objects as the argument")
        << R"({"db_host":"X","action":"guarda_proceso","detalles":)" +
               QByteArray("{\"a\":").repeated(100000) + "1" + QByteArray(100000, '}') + "}"
        << 400;
    QTest::newRow("deep array as the document") << deep << 400;
    // 5000 brackets inside a string are plain characters, so the nesting stays at one level and
    // the request is accepted.
    QTest::newRow("brackets inside a text do not count")
        << R"({"db_host":"X","relleno":")" + nested(5000, '[', ']') + R"(","action":""})" << 200;
    // The envelope is one level; 63 more are still accepted.
    QTest::newRow("64 levels") << R"({"z":)" + nested(63, '[', ']') + R"(,"db_host":"X","action":""})"
                               << 200;
    // One level more than the row before: the envelope and 64 arrays make 65, so these two rows
    // pin the limit from both sides.
    QTest::newRow("65 levels") << R"({"z":)" + nested(64, '[', ']') + R"(,"db_host":"X","action":""})"
                               << 400;
}

void TestServerHttp::deepNestingIsRefused()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QCOMPARE(post(body).status, status);
    // Sent after each row, since a parser that overflowed its stack on deep input would take the
    // whole process down.
    QCOMPARE(post(kConnectionTest).status, 200); // still serving
}

void TestServerHttp::oversizeBodyIsRefusedBeforeItIsSent()
{
    // Only the head of a 20 MB upload is sent: the refusal comes from the declared length.
    RawClient client;
    QVERIFY(client.open(m_server.port()));
    // One byte of the declared 20,000,000 is sent. A server that waited for the body would give no
    // answer in time.
    client.send("POST /quintorapi.php HTTP/1.1\r\nHost: k\r\nContent-Length: 20000000\r\n\r\n{");
    const QByteArray answer = client.answer();
    QVERIFY2(answer.startsWith("HTTP/1.1 400 "), answer.constData());
    QVERIFY(answer.contains("body larger than 1 MiB"));
    // The connection cannot be used for another request, because the 19,999,999 bytes still owed
    // would have to be read first.
    QVERIFY(client.closedWithin(5000));
}

void TestServerHttp::answerReachesAClientThatHalfCloses()
{
#ifndef Q_OS_UNIX
    QSKIP("half-closing a socket needs shutdown()");
#endif
    // A photo of several megabytes: more than the system takes at once, so most of the answer is
    // still on its way when the end of the client's request has arrived.
    QFile big(m_dir.filePath(QStringLiteral("fotos/platillos/ZZ_GRANDE.png")));
    // Opening a file does not create directories, so this relies on the server having made the
    // photo directory in its data directory when it started.
    QVERIFY(big.open(QIODevice::WriteOnly));
    big.write(QByteArray(6 * 1024 * 1024, 'x'));
    big.close();
    // The photo is requested by its number, which is only known from the server's list of images.
    const Answer list = post(R"({"db_host":"X","action":"compara_imagenes_articulos","archivos":""})");
    const qsizetype at = list.body.indexOf(R"("articulo":"ZZ_GRANDE")");
    QVERIFY(at > 0);
    // Searches backwards from the article's name for the "foto" member written ahead of it. The 7
    // is the length of that key with its quotes and colon, so the number runs from there to the
    // next comma: `"foto":12,` gives 12.
    const qsizetype idAt = list.body.lastIndexOf(R"("foto":)", at) + 7;
    const QByteArray foto = list.body.mid(idAt, list.body.indexOf(',', idAt) - idAt);

    const qint64 before = m_server.database().cuentaPedidos();
    for (const QByteArray &body :
         {kConnectionTest, QByteArray(R"({"db_host":"X","action":"consulta_articulos"})"), kOrder,
          R"({"db_host":"X","action":"carga_imagen","foto":)" + foto + "}"}) {
        RawClient client;
        QVERIFY(client.open(m_server.port()));
        // The request must be complete before the half-close, which ends everything the client can
        // say. "Connection: close" has the server close its side after the answer.
        client.send(rawPost(body, "Connection: close\r\n"));
        QVERIFY(client.halfClose());
        // Twice the usual time, as one of the four answers carries the photo of 6 MiB.
        const QByteArray answer = client.answer(10000);
        QVERIFY2(answer.startsWith("HTTP/1.1 200 "), body.constData());
        QVERIFY(client.closedWithin(5000));
    }
    // Of the four bodies only kOrder stores an order, so the count rises by exactly one.
    QCOMPARE(m_server.database().cuentaPedidos(), before + 1);
    // The server is shared, so the large photo is taken away before later tests run.
    QVERIFY(big.remove());
}

void TestServerHttp::keepAliveAndPipelinedRequests()
{
    RawClient client;
    QVERIFY(client.open(m_server.port()));
    // Two requests in one write, then a third after the answers: one connection serves them all.
    client.send(rawPost(kConnectionTest) + rawPost(R"({"db_host":"X","action":"consulta_picores"})"));
    // Both answers may arrive in one read. answer() returns the first and keeps the second for the
    // next call.
    QVERIFY(client.answer().startsWith("HTTP/1.1 200 OK\r\n"));
    const QByteArray second = client.answer();
    QVERIFY(second.contains("Connection: keep-alive"));
    QVERIFY(second.contains("\"picores\""));
    client.send("GET / HTTP/1.1\r\nHost: k\r\nConnection: close\r\n\r\n");
    const QByteArray page = client.answer();
    QVERIFY(page.contains("Connection: close"));
    QVERIFY(page.toLower().contains("<!doctype html>"));
    QVERIFY(client.closedWithin(5000));
    // Malformed heads are refused and the connection closed.
    const QList<QByteArray> bad = {
        "GARBAGE\r\n\r\n", "GET / HTTP/2.0\r\n\r\n", "GET / HTTP/1.1\r\nBad Header: x\r\n\r\n",
        "GET / HTTP/1.1\r\nX: a\rb\r\n\r\n",
        "POST /quintorapi.php HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
        "POST /quintorapi.php HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n{}",
        "GET / HTTP/1.1\r\nX: " + QByteArray(20000, 'a') + "\r\n\r\n"};
    // Pointers, because a RawClient holds a socket and cannot be copied or moved when the vector
    // grows.
    std::vector<std::unique_ptr<RawClient>> refused;
    for (const QByteArray &request : bad) {
        refused.push_back(std::make_unique<RawClient>());
        QVERIFY(refused.back()->open(m_server.port()));
        refused.back()->send(request);
        const QByteArray answer = refused.back()->answer();
        // Either class counts as a refusal, since the heads fail for different reasons:
        // Transfer-Encoding, for one, gets a 501.
        QVERIFY2(answer.startsWith("HTTP/1.1 4") || answer.startsWith("HTTP/1.1 5"),
                 request.left(40).constData());
    }
    // Checked after all requests have been sent, so the waits for closing overlap and do not add
    // up.
    for (const auto &client : refused)
        QVERIFY(client->closedWithin(5000));
}

void TestServerHttp::headsAreReadOneWay_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("status");
    // HTTP/1.1 requires exactly one Host header, so none and two are both refused, while the
    // HTTP/1.0 row without one is served.
    QTest::newRow("HTTP/1.1 without Host") << QByteArray("GET / HTTP/1.1\r\n\r\n") << QByteArray("400");
    QTest::newRow("two Hosts") << QByteArray("GET / HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n")
                               << QByteArray("400");
    QTest::newRow("HTTP/1.0 without Host") << QByteArray("GET / HTTP/1.0\r\n\r\n")
                                           << QByteArray("200");
    // Lines ending in LF alone are accepted, unlike the lone CR inside a value that
    // keepAliveAndPipelinedRequests sends.
    QTest::newRow("bare LF lines") << QByteArray("GET / HTTP/1.1\nHost: k\n\n") << QByteArray("200");
    // With both headers a body could be measured in two ways. The request is refused with 501 and
    // neither length is used.
    QTest::newRow("Content-Length and Transfer-Encoding")
        << QByteArray("POST /quintorapi.php HTTP/1.1\r\nHost: k\r\nContent-Length: 5\r\n"
                      "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n")
        << QByteArray("501");
    QTest::newRow("folded line")
        << QByteArray("GET / HTTP/1.1\r\nHost: k\r\nX-A: a\r\n b\r\n\r\n") << QByteArray("400");
    // The NUL is added as a single character, because a byte array built from a C string would
    // stop at it and lose the rest of the request.
    QTest::newRow("NUL in a value")
        << QByteArray("GET / HTTP/1.1\r\nHost: k\r\nX-A: a") + '\0' + "b\r\n\r\n"
        << QByteArray("400");
    // The body does have two bytes, so the sign is the only thing wrong with the length.
    QTest::newRow("signed length")
        << QByteArray("POST /quintorapi.php HTTP/1.1\r\nHost: k\r\nContent-Length: +2\r\n\r\n{}")
        << QByteArray("400");
}

void TestServerHttp::headsAreReadOneWay()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, status);
    RawClient client;
    QVERIFY(client.open(m_server.port()));
    client.send(request);
    const QByteArray answer = client.answer();
    // The space after the code makes sure that the whole status code was matched.
    QVERIFY2(answer.startsWith("HTTP/1.1 " + status + ' '), answer.left(80).constData());
}

void TestServerHttp::slowAndIdleConnectionsAreClosed()
{
    QTemporaryDir dir;
    RestaurantServer quick;
    ServerOptions options;
    options.port = 0;
    options.dataDir = dir.path();
    // Short limits keep the test quick. The idle limit is half the request limit, so the clients
    // below can run into different ones.
    options.limits.idleMs = 400;
    options.limits.requestMs = 800;
    options.limits.lingerMs = 300;
    QString error;
    QVERIFY2(quick.start(options, error), qPrintable(error));

    RawClient idle;
    QVERIFY(idle.open(quick.port()));
    RawClient slow; // a request that trickles and never ends
    QVERIFY(slow.open(quick.port()));
    // One byte of the 100 declared, so the request has begun but is far from complete.
    slow.send("POST /quintorapi.php HTTP/1.1\r\nHost: k\r\nContent-Length: 100\r\n\r\n{");
    RawClient kept; // a finished request on a kept-alive connection
    QVERIFY(kept.open(quick.port()));
    kept.send(rawPost(kConnectionTest));
    QVERIFY(kept.answer().startsWith("HTTP/1.1 200"));

    QElapsedTimer timer;
    timer.start();
    QTimer drip;
    QObject::connect(&drip, &QTimer::timeout, [&] { slow.send(" "); });
    // A blank every 100 ms keeps the gaps well under the 400 ms idle limit, so only the limit on
    // the whole request can end it. In 800 ms about eight blanks arrive of the 99 missing, so the
    // body never completes.
    drip.start(100);
    QVERIFY(idle.closedWithin(3000));
    QVERIFY(kept.closedWithin(3000));
    QVERIFY(slow.closedWithin(3000));
    // The slow client is told why with a 408 before the close. closedWithin() has already read
    // those bytes, and received() still returns them.
    QVERIFY(slow.received().startsWith("HTTP/1.1 408 "));
    QVERIFY(timer.elapsed() < 3000);
}

void TestServerHttp::crowdOfConnectionsDoesNotStopAnOrder()
{
    // Hundreds of connections held open from the kiosk's own address, some idle, some in the
    // middle of a request: the kiosk's next order still goes through at once.
    std::vector<std::unique_ptr<RawClient>> crowd;
    for (int i = 0; i < 300; ++i) {
        auto c = std::make_unique<RawClient>();
        QVERIFY(c->open(m_server.port()));
        // Every odd connection sends a head and the start of a 500-byte body; the even ones stay
        // silent.
        if (i % 2)
            c->send("POST /quintorapi.php HTTP/1.1\r\nHost: k\r\nContent-Length: 500\r\n\r\n{\"a\":");
        crowd.push_back(std::move(c));
    }
    // All 300 were opened from one address, and the server holds no more of them than its limit
    // per client.
    QVERIFY(m_server.http().connectionCount() <= m_server.http().limits().maxPerClient);
    QElapsedTimer timer;
    timer.start();
    const qint64 before = m_server.database().cuentaPedidos();
    QCOMPARE(post(kConnectionTest).status, 200);
    // The unit count is changed so this order differs from the one stored earlier from kOrder.
    const Answer stored = post(QByteArray(kOrder).replace("LIMONADA|1", "LIMONADA|2"));
    QCOMPARE(stored.status, 200);
    // Covers the connection test and the order together. A server that waited for the crowd's
    // connections to time out would take longer.
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(m_server.database().cuentaPedidos(), before + 1);
}

void TestServerHttp::logLinesEscapeWhatTheClientSent()
{
    QStringList log;
    g_log = &log;
    // Installing returns the handler in place until now, which recordLog needs for passing
    // messages on and which is put back below.
    g_previous = qInstallMessageHandler(recordLog);
    QLoggingCategory::setFilterRules(QStringLiteral("kiosk.server.info=true"));
    RawClient client;
    QVERIFY(client.open(m_server.port()));
    // The target holds an encoded CR LF, the raw UTF-8 bytes of U+202E (it reverses the direction
    // of text) and a backslash: three ways to make a log line look like something else.
    client.send("GET /a%0D%0A2026-01-01\xE2\x80\xAE\\x HTTP/1.1\r\nHost: k\r\n"
                "Connection: close\r\n\r\n");
    QVERIFY(client.answer().startsWith("HTTP/1.1 404"));
    QLoggingCategory::setFilterRules(QStringLiteral("kiosk.server.info=false"));
    qInstallMessageHandler(g_previous);
    // The list is local to this function, so recording has to stop before it goes away.
    g_log = nullptr;
    // value(0) gives an empty string when no line matches, so the check below fails with a message
    // and nothing is read out of range.
    const QString line = log.filter(QStringLiteral("GET")).value(0);
    QVERIFY2(line.contains(QStringLiteral("/a%0D%0A2026-01-01\\u202e\\\\x")), qPrintable(line));
    QVERIFY(!line.contains(QLatin1Char('\n')) && !line.contains(QChar(0x202E)));
    QCOMPARE(logText(QStringLiteral("a\r\nb\u0007")), QStringLiteral("a\\x0d\\x0ab\\x07"));
}

void TestServerHttp::deferredAnswersKeepOrderAndDoNotBlock()
{
    // A handler that answers /later from a timer and everything else at once.
    HttpLimits limits;
    // Short, so that the request left unanswered at the end of the test gets its 503 soon.
    limits.writeMs = 600;
    // The handler needs the server, which does not exist yet when the lambda is written. The
    // pointer is set before listen(), so before any request can reach the handler.
    HttpServer *server = nullptr;
    QList<HttpServer::Ticket> pending;
    HttpServer http(
        [&](const HttpRequest &r) {
            if (r.path.startsWith("/later")) {
                // defer() gives a ticket for the request being handled, to be passed to answer()
                // later. The response returned after it is dropped: the client below sees 201, not
                // 500.
                pending.append(server->defer());
                return HttpResponse{500, "text/plain", {}, "ignored"};
            }
            return HttpResponse{200, "text/plain", {}, "now " + r.path};
        },
        limits);
    server = &http;
    QString error;
    QVERIFY2(http.listen(QHostAddress::LocalHost, 0, error), qPrintable(error));

    RawClient waiting;
    QVERIFY(waiting.open(http.port()));
    // Pipelined: the request behind the deferred one is answered after it, in order.
    waiting.send("GET /later HTTP/1.1\r\nHost: k\r\n\r\nGET /second HTTP/1.1\r\nHost: k\r\n\r\n");
    QVERIFY(QTest::qWaitFor([&] { return pending.size() == 1; }, 5000));
    // Meanwhile another client is served at once.
    RawClient other;
    QVERIFY(other.open(http.port()));
    other.send("GET /other HTTP/1.1\r\nHost: k\r\n\r\n");
    QVERIFY(other.answer().endsWith("now /other"));
    // The answer to /second could be given at once, but must not overtake the deferred one on the
    // same connection, so nothing at all has arrived.
    QVERIFY(waiting.received().isEmpty());

    // A ticket is good for one answer. The first call returns true, and the second returns false
    // and sends nothing, as the answers read next show.
    QVERIFY(http.answer(pending.first(), {201, "text/plain", {}, "later"}));
    QVERIFY(!http.answer(pending.first(), {201, "text/plain", {}, "twice"}));
    const QByteArray first = waiting.answer();
    QVERIFY2(first.startsWith("HTTP/1.1 201 ") && first.endsWith("later"), first.constData());
    QVERIFY(waiting.answer().endsWith("now /second"));

    // A deferred request never answered gets 503 once the write time has passed; a ticket of a
    // client that has gone answers nothing.
    RawClient forgotten;
    QVERIFY(forgotten.open(http.port()));
    // The path also starts with "/later", so the handler defers it and adds a second ticket to
    // `pending`.
    forgotten.send("GET /later/never HTTP/1.1\r\nHost: k\r\n\r\n");
    QVERIFY(forgotten.answer(5000).startsWith("HTTP/1.1 503 "));
    // The 503 has used up the request, so its ticket no longer answers anything.
    QVERIFY(!http.answer(pending.last(), {200, "text/plain", {}, "too late"}));
}

void TestServerHttp::pipelineDoesNotHoldAnOrderUp()
{
#ifndef Q_OS_UNIX
    QSKIP("the pipelining client uses a blocking socket of its own");
#else
    // One client pipelines 100,000 cheap requests from a thread of its own, as fast as the
    // system takes them, and reads its answers; another sends an order meanwhile. The order is
    // answered while the pipeline still has answers to come. The event loop runs as the
    // server's does (QTest's waits sleep between rounds).
    const auto runUntil = [](const std::function<bool()> &done, int ms) {
        QEventLoop loop;
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (done())
                loop.quit();
        });
        // Looks at the condition every millisecond. Between checks the loop handles socket events
        // as they come.
        check.start(1);
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        // Skips the loop if the condition already holds; afterwards it is evaluated once more, so
        // a timeout returns false.
        if (!done())
            loop.exec();
        return done();
    };
    constexpr int kPipelined = 100000;
    const QByteArray cheap = "GET /cocina/sesion HTTP/1.1\r\nHost: k\r\n\r\n";
    RawClient first;
    QVERIFY(first.open(m_server.port()));
    first.send(cheap);
    // The size of one answer is the unit for counting the rest, which works because the same
    // request gets an answer of the same size every time.
    const qsizetype answerSize = first.answer().size();
    QVERIFY(answerSize > 0);

    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(m_server.port());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QVERIFY(::connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof(to)) == 0);
    // A receive that gets nothing for 60 seconds gives up, so the reader thread cannot block for
    // ever.
    timeval limit{60, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
    // Written by the reader thread and read by the event loop's thread, hence atomic; `sent` is
    // shared with the writer in the same way.
    std::atomic<qint64> got{0};
    std::atomic<bool> sent{false};
    const QByteArray all = cheap.repeated(kPipelined);
    // Sending and receiving need a thread each. Blocking calls on the test's thread would stop the
    // server, and a client that did not read while sending could block once the buffers were full.
    std::thread writer([&] {
        for (qsizetype at = 0; at < all.size();) {
            // send() may take only part of the data, so the loop goes on from where it stopped.
            // MSG_NOSIGNAL turns a closed connection into an error return where SIGPIPE would end
            // the process.
            const ssize_t n = ::send(fd, all.constData() + at, size_t(all.size() - at), MSG_NOSIGNAL);
            if (n <= 0)
                break;
            at += n;
        }
        sent = true;
    });
    std::thread reader([&] {
        char buffer[65536];
        while (got < answerSize * kPipelined) {
            const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
            if (n <= 0)
                break;
            got += n;
        }
    });
    // Integer division counts whole answers: one that has arrived in part does not count yet.
    const auto answered = [&] { return got / answerSize; };
    // The order is sent only once 100 answers are in, so the pipeline is certainly being served by
    // then.
    const bool started = runUntil([&] { return answered() >= 100; }, 20000);

    const qint64 before = m_server.database().cuentaPedidos();
    QTcpSocket kiosk;
    kiosk.connectToHost(QHostAddress::LocalHost, m_server.port());
    const bool connected = kiosk.waitForConnected(5000);
    kiosk.write(rawPost(QByteArray(kOrder).replace("LIMONADA|1", "LIMONADA|7"),
                        "Connection: close\r\n"));
    QByteArray order;
    // -1 means that no byte of the order's answer has arrived. The first readyRead records how far
    // the pipeline had got, and later ones leave the number alone.
    qint64 pipelinedWhenOrdered = -1;
    QObject::connect(&kiosk, &QTcpSocket::readyRead, [&] {
        order += kiosk.readAll();
        if (pipelinedWhenOrdered < 0)
            pipelinedWhenOrdered = answered();
    });
    // The order asked for "Connection: close", so the socket becoming unconnected marks the end of
    // its answer.
    const bool orderDone =
        runUntil([&] { return kiosk.state() == QAbstractSocket::UnconnectedState; }, 60000);
    // The whole pipeline is answered too, in the end.
    const bool drained = runUntil([&] { return answered() >= kPipelined; }, 200000);
    ::shutdown(fd, SHUT_RDWR);
    // Both threads are joined before the checks. A failing QVERIFY returns from the function, and
    // destroying a thread that is still joinable terminates the program.
    writer.join();
    reader.join();
    ::close(fd);
    QVERIFY(started && connected && orderDone && sent);
    QVERIFY2(order.startsWith("HTTP/1.1 200 "), order.constData());
    QCOMPARE(m_server.database().cuentaPedidos(), before + 1);
    // Had the server finished the pipeline before turning to the order, this would be the full
    // 100,000.
    QVERIFY2(pipelinedWhenOrdered < kPipelined,
             qPrintable(QStringLiteral("the order waited for all %1 pipelined answers")
                            .arg(pipelinedWhenOrdered)));
    QVERIFY(drained);
    // Checks the exact number of bytes, so no answer was lost, cut short or sent twice.
    QCOMPARE(got.load(), answerSize * kPipelined);
#endif
}

void TestServerHttp::viewIsBuiltOncePerChange()
{
    QTemporaryDir dir;
    RestaurantServer server;
    ServerOptions options;
    options.port = 0;
    options.dataDir = dir.path();
    // One hour, far longer than the test runs, so age cannot cause a build that would upset the
    // counts below.
    options.cocina.eventos.vigenciaMs = 3600 * 1000; // only a change builds a view again
    QString error;
    QVERIFY2(server.start(options, error), qPrintable(error));
    const quint16 port = server.port();
    const KitchenEvents &eventos = server.cocina().eventos();
    const auto order = [&](int units) {
        return RawHttp::request(port, "POST", "/quintorapi.php", {},
                                QByteArray(kOrder).replace("LIMONADA|1",
                                                           "LIMONADA|" + QByteArray::number(units)),
                                20000, "application/json");
    };

    QCOMPARE(order(1).status, 200);
    // Taken after the first order, so builds made while storing it are not counted.
    const qint64 built = eventos.construcciones();
    // Requests and streams of both views, many times over: each view is built once.
    std::vector<std::unique_ptr<RawClient>> streams;
    for (int i = 0; i < 4; ++i) {
        for (const char *target : {"/events", "/events?vista=tablero"}) {
            streams.push_back(std::make_unique<RawClient>());
            QVERIFY(streams.back()->open(port));
            streams.back()->send("GET " + QByteArray(target) + " HTTP/1.1\r\nHost: k\r\n\r\n");
        }
        QVERIFY(RawHttp::request(port, "GET", "/cocina/estado").body.contains("\"pedido\":1"));
        QVERIFY(RawHttp::request(port, "GET", "/cocina/estado?vista=tablero").body.contains("\"pedido\":1"));
    }
    // Four rounds with two targets each. All eight streams must be open before builds are counted,
    // as opening one may need a view.
    QVERIFY(QTest::qWaitFor([&] { return server.http().streamCount() == 8; }, 10000));
    // Eight streams and eight requests add two builds in all, one for the full view and one for
    // the board's.
    QCOMPARE(eventos.construcciones(), built + 2);

    // A change builds the view again, once, and what it serves shows the change.
    QCOMPARE(order(2).status, 200);
    for (int i = 0; i < 5; ++i)
        QVERIFY(RawHttp::request(port, "GET", "/cocina/estado").body.contains("\"pedido\":2"));
    // Five requests after the change add one build, from built + 2 to built + 3. The board's view,
    // which no request asks for after the change, adds none.
    QCOMPARE(eventos.construcciones(), built + 3);
}

void TestServerHttp::viewIsBounded()
{
    QTemporaryDir dir;
    RestaurantServer server;
    ServerOptions options;
    options.port = 0;
    options.dataDir = dir.path();
    QString error;
    QVERIFY2(server.start(options, error), qPrintable(error));
    // The largest orders make a view larger than a view may be: the oldest are shown, the rest
    // counted.
    constexpr int kOrders = 25;
    // The orders differ only in the units of their last line, which run from 1 to 25.
    for (int n = 0; n < kOrders; ++n)
        QCOMPARE(RawHttp::request(server.port(), "POST", "/quintorapi.php", {}, largeOrder(n),
                                  60000, "application/json")
                     .status,
                 200);
    const QByteArray view = RawHttp::request(server.port(), "GET", "/cocina/estado").body;
    QVERIFY2(view.size() <= KitchenEvents::kMaxVistaBytes, qPrintable(QString::number(view.size())));
    const QJsonObject shown = QJsonDocument::fromJson(view).object();
    QVERIFY(shown["mas"].toInt() > 0);
    // Orders shown and orders counted must add up to 25, so none disappears without being
    // mentioned.
    QCOMPARE(shown["pedidos"].toArray().size() + shown["mas"].toInt(), kOrders);
    // This server has its own database, so its numbering starts at 1, and the oldest order comes
    // first.
    QCOMPARE(shown["pedidos"].toArray()[0].toObject()["pedido"].toInt(), 1);
}

void TestServerHttp::unreadStreamsAreBoundedInMemory()
{
    // Streams whose first send is larger than the system's buffers take, opened by clients that
    // never read, from three addresses: what they leave in the server stays within its bound.
    HttpLimits limits;
    limits.maxStreamBacklog = 12 * 1024 * 1024;
    limits.maxStreamMemory = 32 * 1024 * 1024;
    // 8 MiB fits under either bound by itself, but 30 unread copies would come to 240 MiB against
    // the 32 MiB allowed for all streams.
    const QByteArray view(8 * 1024 * 1024, 'v'); // shared by every stream, as the kitchen's is
    HttpServer *server = nullptr;
    QList<HttpServer::Stream> streams;
    HttpServer http(
        [&](const HttpRequest &) {
            // openStream() may refuse, and its result then tests false; only streams that were
            // opened go into the list.
            if (const HttpServer::Stream s = server->openStream({200, "text/plain", {}, "x"}, view))
                streams.append(s);
            return HttpResponse{};
        },
        limits);
    server = &http;
    QString error;
    QVERIFY2(http.listen(QHostAddress::LocalHost, 0, error), qPrintable(error));
    // Small answers to refused clients are queued too, so the total may pass the stream bound by
    // this much.
    const qint64 slack = 64 * 1024; // refusals on their way
    std::vector<std::unique_ptr<QTcpSocket>> unread;
    for (int i = 0; i < 30; ++i) {
        auto s = std::make_unique<QTcpSocket>();
        // With this cap Qt stops reading from the system after 1024 bytes. Together with the small
        // receive buffer set below, it leaves most of the view waiting on the server's side.
        s->setReadBufferSize(1024);
        QVERIFY(s->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(2 + i % 3)), 0));
        s->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
        s->connectToHost(QHostAddress::LocalHost, http.port());
        QVERIFY(s->waitForConnected(5000));
        s->write("GET /events HTTP/1.1\r\nHost: k\r\n\r\n");
        QVERIFY(s->waitForBytesWritten(5000));
        // Waits until the server has answered this client, with a stream or a refusal, so the
        // bound is checked after each one has been dealt with.
        QVERIFY(QTest::qWaitFor([&] { return s->bytesAvailable() > 0; }, 10000));
        unread.push_back(std::move(s));
        QVERIFY2(http.queuedBytes() <= limits.maxStreamMemory + slack,
                 qPrintable(QString::number(http.queuedBytes())));
    }
    QVERIFY(http.streamCount() > 0);
    QVERIFY(http.streamBacklog() > 0); // the first sends count, though nobody has read them
    // Some were refused or closed, which is how the total stays within the bound.
    QVERIFY(http.streamCount() < 30);
    // What follows goes to every stream: those behind give way rather than the bound.
    const QByteArray event(256 * 1024, 'e');
    // Eight rounds of 256 KiB offer each stream 2 MiB more, on top of a first send nobody has
    // read. The bound is checked after every round.
    for (int round = 0; round < 8; ++round) {
        for (HttpServer::Stream s : std::as_const(streams))
            http.push(s, event);
        QVERIFY2(http.queuedBytes() <= limits.maxStreamMemory + slack,
                 qPrintable(QString::number(http.queuedBytes())));
    }
}

void TestServerHttp::streamsGiveWayToARequestOnItsWay()
{
    // A kiosk's request half sent, live streams (as many as allowed) and fresh connections fill
    // the connection table: newcomers close streams, never the kiosk's connection, though it has
    // waited longest.
    HttpLimits limits;
    // Ten places: the kiosk takes one, five streams and four idle connections take the other nine.
    limits.maxConnections = 10; // streams: at most half of them
    HttpServer *server = nullptr;
    HttpServer http(
        [&](const HttpRequest &r) {
            if (r.path == "/events")
                (void)server->openStream({200, "text/event-stream", {}, "retry: 1000\n\n"});
            return HttpResponse{200, "text/plain", {}, "served"};
        },
        limits);
    server = &http;
    QString error;
    QVERIFY2(http.listen(QHostAddress::LocalHost, 0, error), qPrintable(error));
    RawClient kiosk;
    QVERIFY(kiosk.open(http.port()));
    // One byte of a body of two, so the request stays unfinished until the closing brace is sent
    // at the end.
    kiosk.send("POST /quintorapi.php HTTP/1.1\r\nHost: k\r\nContent-Length: 2\r\n\r\n{");
    std::vector<std::unique_ptr<RawClient>> others;
    for (int i = 0; i < 9; ++i) {
        others.push_back(std::make_unique<RawClient>());
        QVERIFY(others.back()->open(http.port()));
        // The first five become streams and the last four never send anything. Waiting for each
        // stream keeps the order in which they were opened certain.
        if (i < 5) {
            others.back()->send("GET /events HTTP/1.1\r\nHost: k\r\n\r\n");
            QVERIFY(QTest::qWaitFor([&] { return http.streamCount() == i + 1; }, 5000));
        }
    }
    QVERIFY(QTest::qWaitFor([&] { return http.connectionCount() == 10; }, 5000));
    // The table is full, so each of these three newcomers costs a stream: five become two.
    for (int i = 0; i < 3; ++i) {
        others.push_back(std::make_unique<RawClient>());
        QVERIFY(others.back()->open(http.port()));
    }
    QVERIFY(QTest::qWaitFor([&] { return http.streamCount() == 2; }, 5000));
    // Completes the body, which only works if the kiosk's connection outlived the newcomers.
    kiosk.send("}");
    const QByteArray answer = kiosk.answer();
    QVERIFY2(answer.startsWith("HTTP/1.1 200 ") && answer.endsWith("served"), answer.constData());
}

void TestServerHttp::heldBodiesShareOneBudget()
{
    QTemporaryDir dir;
    RestaurantServer server;
    ServerOptions options;
    options.port = 0;
    options.dataDir = dir.path();
    // Room for two bodies of 400,000 bytes, 800,000 in all. A third would make 1,200,000, over the
    // 1,048,576 allowed.
    options.limits.maxBodiesInFlight = 1024 * 1024;
    QString error;
    QVERIFY2(server.start(options, error), qPrintable(error));
    // Connections that each hold most of a large body: the ones past the budget are refused
    // from their heads; a kiosk's small request still goes through.
    std::vector<std::unique_ptr<RawClient>> held;
    QList<QByteArray> answers;
    for (int i = 0; i < 4; ++i) {
        held.push_back(std::make_unique<RawClient>());
        QVERIFY(held.back()->open(server.port()));
        // Only 1000 bytes of each body are sent, so the bodies stay open and keep their share of
        // the budget.
        held.back()->send("POST /quintorapi.php HTTP/1.1\r\nHost: k\r\nContent-Type: "
                          "application/json\r\nContent-Length: 400000\r\n\r\n" +
                          QByteArray(1000, ' '));
    }
    // Four clients have sent 4000 bytes of body in all, so reaching 800,000 shows that a body
    // counts with its declared length from the start.
    QVERIFY(QTest::qWaitFor([&] { return server.http().bodiesInFlight() >= 800000; }, 5000));
    QVERIFY(held.back()->closedWithin(5000));
    QVERIFY2(held.back()->received().startsWith("HTTP/1.1 503 "), held.back()->received().constData());
    QVERIFY(server.http().bodiesInFlight() <= options.limits.maxBodiesInFlight);
    // A few bytes on top of the 800,000 held still fit, so the large bodies do not shut out a
    // small one.
    QCOMPARE(RawHttp::request(server.port(), "POST", "/quintorapi.php", {}, kConnectionTest, 20000,
                              "application/json")
                 .status,
             200);
    // A body received is handed over and its share given back.
    held.front()->send(QByteArray(400000 - 1000, ' '));
    QVERIFY(held.front()->answer().startsWith("HTTP/1.1 400 "));
    // One of the two shares held is given back, which takes the count from 800,000 to 400,000 or
    // less.
    QVERIFY(QTest::qWaitFor([&] { return server.http().bodiesInFlight() <= 400000; }, 5000));
}

void TestServerHttp::crossSiteRequestsAreRefused_data()
{
    QTest::addColumn<QByteArray>("headers");
    QTest::addColumn<int>("status");
    // A charset after the media type is allowed, so the type is not compared as a whole string.
    QTest::newRow("the kiosk's own") << QByteArray("Content-Type: application/json; charset=utf-8\r\n") << 200;
    QTest::newRow("text/plain, as a page's no-cors fetch")
        << QByteArray("Content-Type: text/plain;charset=UTF-8\r\n") << 415;
    QTest::newRow("a page's form")
        << QByteArray("Content-Type: application/x-www-form-urlencoded\r\n") << 415;
    QTest::newRow("no type") << QByteArray() << 415;
    // The content type is the right one here and in the next row, so the 403 can only come from
    // the added header.
    QTest::newRow("with an Origin")
        << QByteArray("Content-Type: application/json\r\nOrigin: http://tienda.example\r\n") << 403;
    QTest::newRow("from another site")
        << QByteArray("Content-Type: application/json\r\nSec-Fetch-Site: cross-site\r\n") << 403;
}

void TestServerHttp::crossSiteRequestsAreRefused()
{
    QFETCH(QByteArray, headers);
    QFETCH(int, status);
    // Static, so it keeps counting from row to row: the first row orders 21 units, the next 22,
    // and every row sends a different order.
    static int units = 20;
    const QByteArray body = QByteArray(kOrder).replace("LIMONADA|1", "LIMONADA|" + QByteArray::number(++units));
    const qint64 before = m_server.database().cuentaPedidos();
    RawClient client;
    QVERIFY(client.open(m_server.port()));
    client.send("POST /quintorapi.php HTTP/1.1\r\nHost: k\r\n" + headers + "Content-Length: " +
                QByteArray::number(body.size()) + "\r\n\r\n" + body);
    const QByteArray answer = client.answer();
    QVERIFY2(answer.startsWith("HTTP/1.1 " + QByteArray::number(status) + ' '), answer.constData());
    // Each row carries a valid order, so an unchanged count shows that a refused request was
    // stopped before it was stored.
    QCOMPARE(m_server.database().cuentaPedidos(), before + (status == 200 ? 1 : 0));
}

void TestServerHttp::continueOnlyForHttp11_data()
{
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<bool>("interim");
    // The interim answer 100 was introduced with HTTP/1.1, and an older client could take it for
    // the final one.
    QTest::newRow("HTTP/1.1") << QByteArray("HTTP/1.1") << true;
    QTest::newRow("HTTP/1.0") << QByteArray("HTTP/1.0") << false;
}

void TestServerHttp::continueOnlyForHttp11()
{
    QFETCH(QByteArray, version);
    QFETCH(bool, interim);
    RawClient client;
    QVERIFY(client.open(m_server.port()));
    // The body goes out together with the head, without waiting for the 100. That way the same
    // bytes work for both versions, and only the interim answer can differ.
    client.send("POST /quintorapi.php " + version + "\r\nHost: k\r\nContent-Type: application/json\r\n"
                "Expect: 100-continue\r\nConnection: close\r\nContent-Length: " + QByteArray::number(kConnectionTest.size()) +
                "\r\n\r\n" + kConnectionTest);
    // The request asks for the connection to be closed, so once it is, everything the server had
    // to say is in received().
    QVERIFY(client.closedWithin(5000));
    const QByteArray got = client.received();
    QCOMPARE(got.startsWith("HTTP/1.1 100 Continue\r\n\r\n"), interim);
    // Searched for anywhere in the text, since with HTTP/1.1 the interim answer stands in front of
    // it.
    QVERIFY2(got.contains("HTTP/1.1 200 OK\r\n"), got.constData());
    QCOMPARE(got.count("HTTP/1.1 100"), interim ? 1 : 0);
}

// Creates a QCoreApplication, whose event loop the sockets and timers need, without requiring a
// display.
QTEST_GUILESS_MAIN(TestServerHttp)
#include "tst_serverhttp.moc"
