// The back office over HTTP against the running server: what is refused without a live session,
// a CSRF token and a matching origin, the slowed and logged wrong password, the password
// command, and the sales read from stored orders.
#include "admin/secreto.h"
#include "menu/menufile.h"
#include "store/database.h"
#include "restaurantserver.h"
#include "store/adminstore.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include "rawhttp.h"

namespace {

using RawHttp::Answer;
using RawHttp::request;

// Accented letters and blanks take the password through form decoding and hashing as more than
// plain ASCII; login() percent-encodes it for the form.
const QByteArray kClave = "ñandú de la casa 42";

// The list that recordLog fills; null means that messages are not collected.
QStringList *g_log = nullptr;
// The handler that was in place before initTestCase; recordLog passes messages on to it and
// cleanupTestCase puts it back.
QtMessageHandler g_previous = nullptr;

// While g_log is set, each message is kept whatever its type. Debug messages and warnings go no
// further, while critical and fatal ones also reach the former handler and so still show in the
// test output.
void recordLog(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (g_log)
        g_log->append(message);
    if (g_previous && type >= QtCriticalMsg)
        g_previous(type, context, message);
}

} // namespace

// One server and one data folder serve the whole run, and Qt Test calls the slots in the order
// they are declared, so that order matters. withoutPasswordOnlyExplains needs a database without a
// password, a state that the first setPassword() ends, and the menu tests work on the menu that
// earlier ones left. Only passwordCommand uses a folder of its own.
class TestAdminHttp : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void withoutPasswordOnlyExplains();
    void passwordCommand_data();
    void passwordCommand();
    void changesAreRefused_data();
    void changesAreRefused();
    void readsNeedASession_data();
    void readsNeedASession();
    void wrongPasswordIsSlowedAndLoggedWithoutIt();
    void loginGivesAStrictCookieStoredOnlyAsAHash();
    void salesFromStoredOrders();
    void menuEdits_data();
    void menuEdits();
    void largeBodiesOnlyWithinASession();
    void menuFileDownloadAndUpload();
    void cleanupTestCase();

private:
    /// A fresh session's cookie header and CSRF token, opened through the login form.
    QPair<QByteArray, QByteArray> login();
    void setPassword();
    QSqlQuery sql(const QString &text);

    // Declared before m_server and therefore destroyed after it: the folder is deleted once the
    // server that has its files open is gone.
    QTemporaryDir m_dir;
    RestaurantServer m_server;
    quint16 m_port = 0;
};

void TestAdminHttp::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("kiosk.server.info=false"));
    // Installed before the server starts, so that its messages pass through recordLog from the
    // beginning.
    g_previous = qInstallMessageHandler(recordLog);
    ServerOptions options;
    // Port 0 lets the system pick a free port, so runs side by side do not clash. The real number
    // is read back once the server has started.
    options.port = 0;
    options.dataDir = m_dir.path();
    // Short waits keep the run quick, yet they are long enough to be told apart by a timer.
    // wrongPasswordIsSlowedAndLoggedWithoutIt expects exactly these two values, so change them
    // together.
    options.admin.freno.primeraMs = 300;
    options.admin.freno.maximaMs = 1200;
    QString error;
    QVERIFY2(m_server.start(options, error), qPrintable(error));
    m_port = m_server.port();
}

void TestAdminHttp::cleanupTestCase()
{
    // The message handler belongs to the whole process, not to this object, so it has to be handed
    // back.
    qInstallMessageHandler(g_previous);
}

// Runs a statement on the server's own connection, found by its name, so a test sees and changes
// the same rows as the server. A failed statement gives a warning and a query without rows; it
// does not fail the test by itself.
QSqlQuery TestAdminHttp::sql(const QString &text)
{
    QSqlQuery q(QSqlDatabase::database(m_server.database().connectionName()));
    if (!q.exec(text))
        qWarning("%s", qPrintable(text));
    return q;
}

// Stores the hash straight in the database instead of through the command. A failed check in here
// ends just this helper, and the test that called it goes on.
void TestAdminHttp::setPassword()
{
    AdminStore store(m_server.database());
    // With a password already stored there is nothing to do, so any test may call this first and
    // the hash is computed once per run.
    if (!store.hashClave().isEmpty())
        return;
    QString error;
    QVERIFY2(store.guardaClave(Secreto::hash(kClave), error), qPrintable(error));
}

// Goes through the form as a browser would: post the password, keep the cookie, then read the CSRF
// token from a page. If the login is not answered with 303, both halves are empty, which is why
// callers check the token before they go on.
QPair<QByteArray, QByteArray> TestAdminHttp::login()
{
    setPassword();
    const Answer a = request(m_port, "POST", "/admin/entrar", {},
                             "clave=" + kClave.toPercentEncoding());
    if (a.status != 303)
        return {};
    const QByteArray set = a.header("Set-Cookie");
    // Keeps the name and value and drops the attributes: "sesion_admin=abc; HttpOnly" becomes
    // "Cookie: sesion_admin=abc". The line end belongs to it because the tests append further
    // header lines directly.
    const QByteArray cookie = "Cookie: " + set.left(set.indexOf(';')) + "\r\n";
    const Answer page = request(m_port, "GET", "/admin/ventas", cookie);
    // 19 is the length of the searched text, name="csrf" value=", so the position is the first
    // character of the token, which runs up to the next quote.
    const qsizetype at = page.body.indexOf("name=\"csrf\" value=\"") + 19;
    return {cookie, page.body.mid(at, page.body.indexOf('"', at) - at)};
}

void TestAdminHttp::withoutPasswordOnlyExplains()
{
    // A new data folder has no password, and no default one: every address of the back office
    // tells how to set it, and nothing else.
    QVERIFY(AdminStore(m_server.database()).hashClave().isEmpty());
    for (const QByteArray &target : {QByteArray("/admin"), QByteArray("/admin/ventas")}) {
        const Answer a = request(m_port, "GET", target);
        QCOMPARE(a.status, 200);
        QVERIFY(a.body.contains("kiosk-server admin password --data"));
        QVERIFY(!a.body.contains("<form"));
    }
    // Even the password that later tests use gets 403 here: with none stored there is nothing to
    // compare with, and the answer differs from the 401 of a wrong password.
    for (const QByteArray &clave : {QByteArray(""), QByteArray("admin"), kClave})
        QCOMPARE(request(m_port, "POST", "/admin/entrar", {}, "clave=" + clave).status, 403);
}

void TestAdminHttp::passwordCommand_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("said");
    // Nine characters are one short of the minimum, and the row of ten is exactly at it, so the
    // two rows together fix the limit.
    QTest::newRow("nine characters") << QByteArray("123456789\n") << 1 << QByteArray("al menos 10");
    QTest::newRow("nothing") << QByteArray() << 1 << QByteArray("no password");
    // Ten characters but fifteen bytes in UTF-8, as each "ñ" takes two.
    QTest::newRow("ten characters, accents counted once")
        << QByteArray("ñañañañaña\n") << 0 << QByteArray("password set");
}

void TestAdminHttp::passwordCommand()
{
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, said);
    // A folder of its own for each row, so the command always starts without a password and the
    // shared server's database is not touched.
    QTemporaryDir data;
    QProcess command;
    command.start(QStringLiteral(KIOSK_SERVER_EXE),
                  {QStringLiteral("admin"), QStringLiteral("password"), QStringLiteral("--data"),
                   data.path()});
    QVERIFY(command.waitForStarted());
    command.write(input);
    // Closing the channel ends the command's input. The row that writes nothing has no other way
    // to tell the command that no password is coming.
    command.closeWriteChannel();
    QVERIFY(command.waitForFinished(60000));
    QCOMPARE(command.exitCode(), exitCode);
    const QByteArray err = command.readAllStandardError();
    QVERIFY2(err.contains(said), err.constData());
    // The command must not repeat the password in what it says. The empty input is exempt because
    // an empty text counts as contained in any other.
    QVERIFY(!err.contains(input.trimmed()) || input.isEmpty());

    Database db;
    QString error;
    QVERIFY(db.open(data.filePath(RestaurantServer::databaseFileName()), error));
    const QByteArray hash = AdminStore(db).hashClave();
    // A refused password must leave no hash behind, and an accepted one must leave one: exit code
    // and database have to agree.
    QCOMPARE(hash.isEmpty(), exitCode != 0);
    if (exitCode == 0) {
        QVERIFY(hash.startsWith("$argon2id$"));
        // The line end is not part of the password, so the hash has to match the trimmed input.
        // One more character must already fail, which shows that the whole text counts and not
        // just its beginning.
        QVERIFY(Secreto::verifica(hash, input.trimmed()));
        QVERIFY(!Secreto::verifica(hash, input.trimmed() + 'x'));
    }
}

void TestAdminHttp::changesAreRefused_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QString>("credentials");
    QTest::addColumn<int>("status");
    // Every route that changes something, each with every way of lacking the right to.
    const QList<QByteArray> routes = {"/admin/salir", "/admin/menu/cambia", "/admin/menu/foto",
                                      "/admin/menu/archivo"};
    // 401 stands for a request without a live session, 403 for one whose session is live but whose
    // token or origin does not fit.
    const QList<QPair<QString, int>> cases = {
        {QStringLiteral("no session"), 401},
        {QStringLiteral("forged session"), 401},
        {QStringLiteral("expired session"), 401},
        {QStringLiteral("no CSRF token"), 403},
        {QStringLiteral("wrong CSRF token"), 403},
        {QStringLiteral("CSRF token of another session"), 403},
        {QStringLiteral("foreign Origin"), 403},
        {QStringLiteral("Origin of another port"), 403},
        {QStringLiteral("cross-site fetch"), 403},
    };
    // Four routes with nine cases each give 36 rows, each named after both, such as "/admin/salir,
    // no session".
    for (const QByteArray &route : routes)
        for (const auto &[credentials, status] : cases)
            QTest::addRow("%s, %s", route.constData(), qPrintable(credentials))
                << route << credentials << status;
}

void TestAdminHttp::changesAreRefused()
{
    QFETCH(QByteArray, target);
    QFETCH(QString, credentials);
    QFETCH(int, status);
    // Each row opens a new session and starts from correct credentials; the branches below then
    // spoil one thing, so a refusal can be put down to that one thing.
    auto [cookie, csrf] = login();
    QVERIFY(!csrf.isEmpty());
    QByteArray headers = cookie;
    // What each route would do with the right credentials: the last two lack their file.
    const QByteArray change = target == "/admin/menu/cambia"
                                  ? "&lista=platillos&clave=GUACAMOLE&accion=agotado"
                                  : "";
    // The comparison and the || are evaluated before the ?, so logging out and the menu change
    // expect 303 and the two upload routes 422.
    const int allowed = target == "/admin/salir" || !change.isEmpty() ? 303 : 422;
    QByteArray body = "csrf=" + csrf + change;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (credentials == QLatin1String("no session")) {
        headers.clear();
    } else if (credentials == QLatin1String("forged session")) {
        // A token of the right form that no login has issued.
        headers = "Cookie: sesion_admin=" + Secreto::nuevoToken() + "\r\n";
    } else if (credentials == QLatin1String("expired session")) {
        // Eight hours are 28800 seconds, and one more puts the last use just past the limit. The
        // statement has no WHERE, so the sessions left by earlier rows lapse as well.
        sql(QStringLiteral("UPDATE admin_sesiones SET usada = %1").arg(now - 8 * 3600 - 1));
    } else if (credentials == QLatin1String("no CSRF token")) {
        // A form with some other field, so that the missing token is the fault and not an empty
        // body.
        body = "a=1" + change;
    } else if (credentials == QLatin1String("wrong CSRF token")) {
        // Made by the right function, but from a token that is not the one in the cookie.
        body = "csrf=" + Secreto::csrf(Secreto::nuevoToken()) + change;
    } else if (credentials == QLatin1String("CSRF token of another session")) {
        // The second login yields a token that is valid for its own session, while the cookie is
        // still that of the first. Tokens must not be interchangeable between live sessions.
        body = "csrf=" + login().second + change;
    } else if (credentials == QLatin1String("foreign Origin")) {
        headers += "Origin: http://evil.example\r\n";
    } else if (credentials == QLatin1String("Origin of another port")) {
        // Same host, next port: an origin is made up of scheme, host and port, so a match of the
        // host alone is not enough.
        headers += "Origin: http://127.0.0.1:" + QByteArray::number(m_port + 1) + "\r\n";
    } else if (credentials == QLatin1String("cross-site fetch")) {
        // Browsers set this header themselves; "cross-site" says that a page of another site
        // caused the request, although cookie and token are right.
        headers += "Sec-Fetch-Site: cross-site\r\n";
    }
    // Counted after the branches above, because one of them opens a second session and that one
    // must be part of the number.
    const qint64 sessions = AdminStore(m_server.database()).cuentaSesiones();
    const auto menu = m_server.database().carta();
    const Answer refused = request(m_port, "POST", target, headers, body);
    QCOMPARE(refused.status, status);
    QVERIFY(m_server.database().carta() == menu);
    // A refusal must neither hand out a session nor replace the one the browser has.
    QVERIFY(refused.header("Set-Cookie").isEmpty());
    // Nothing changed: the same session (unless it had lapsed) still opens the pages.
    const bool lapsed = credentials == QLatin1String("expired session");
    // The lapsed session is dropped when it is presented, so the count falls by one and not by the
    // number of sessions the UPDATE aged.
    QCOMPARE(AdminStore(m_server.database()).cuentaSesiones(), sessions - (lapsed ? 1 : 0));
    QCOMPARE(request(m_port, "GET", "/admin/ventas", cookie).status, lapsed ? 401 : 200);
    // The same request with the right credentials and this server's Origin goes through.
    if (!lapsed) {
        // Uses the cookie of the login, not the spoiled headers. That the same change now passes
        // shows that the refusal above came from the credentials and not from the form.
        const Answer done = request(m_port, "POST", target,
                                    cookie + "Origin: http://127.0.0.1:" +
                                        QByteArray::number(m_port) + "\r\n",
                                    "csrf=" + csrf + change);
        QCOMPARE(done.status, allowed);
        // Only the menu route carries a change, so the menu must differ after it and be the same
        // after the other three.
        QCOMPARE(m_server.database().carta() != menu, !change.isEmpty());
    }
}

void TestAdminHttp::readsNeedASession_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("sales") << QByteArray("/admin/ventas?desde=2020-01-01&hasta=2020-12-31");
    QTest::newRow("sales CSV") << QByteArray("/admin/ventas.csv");
    // An address that does not exist gets the same 401, so the answer does not tell which pages
    // there are.
    QTest::newRow("unknown page") << QByteArray("/admin/nada");
}

void TestAdminHttp::readsNeedASession()
{
    QFETCH(QByteArray, target);
    // Without a stored password these addresses would answer 200 with the explanation instead of
    // asking for a login.
    setPassword();
    // No cookie, a well-formed token that was never issued, and a value that is no token at all.
    for (const QByteArray &cookie :
         {QByteArray(), "Cookie: sesion_admin=" + Secreto::nuevoToken() + "\r\n",
          QByteArray("Cookie: sesion_admin=../../etc\r\n")}) {
        const Answer a = request(m_port, "GET", target, cookie);
        QCOMPARE(a.status, 401);
        QVERIFY(a.body.contains("Contrase&ntilde;a"));
        // "Pedidos" and "Importe" are headings of the sales, so their absence shows that no part
        // of the report came along with the login form.
        QVERIFY(!a.body.contains("Pedidos") && !a.body.contains("Importe"));
    }
    // The style sheet and fonts that the login page uses are there without a session.
    const Answer css = request(m_port, "GET", "/admin/recursos/admin.css");
    QCOMPARE(css.status, 200);
    QVERIFY(css.body.contains("@font-face"));
    QCOMPARE(request(m_port, "GET", "/admin/recursos/poppins-400.ttf").header("Content-Type"),
             QByteArray("font/ttf"));
}

void TestAdminHttp::wrongPasswordIsSlowedAndLoggedWithoutIt()
{
    setPassword();
    QStringList log;
    g_log = &log;
    // A text that would not turn up in a log by chance, so the search at the end of the test means
    // something.
    const QByteArray wrong = "adivinanza-7731";
    QElapsedTimer timer;
    qint64 before = 0;
    // Each wrong password from the address waits longer: 300 ms, 600 ms, then 1.2 s.
    for (const qint64 least : {300, 600, 1200}) {
        timer.start();
        const Answer a = request(m_port, "POST", "/admin/entrar", {}, "clave=" + wrong);
        const qint64 took = timer.elapsed();
        QCOMPARE(a.status, 401);
        QVERIFY(a.body.contains("Contraseña incorrecta"));
        QVERIFY2(took >= least && took > before, qPrintable(QString::number(took)));
        before = least;
    }
    // While a wrong password waits for its answer, the kiosks are served, and a second attempt
    // from the same address is refused at once instead of being tried.
    QTcpSocket slow;
    // A bare socket, because request() returns only with the answer and this attempt has to be
    // left pending while others are sent.
    slow.connectToHost(QHostAddress::LocalHost, m_port);
    QVERIFY(slow.waitForConnected(5000));
    // The 6 is the length of "clave=", so with the fifteen characters of the wrong password the
    // body is declared as 21 bytes, exactly what follows the blank line.
    slow.write("POST /admin/entrar HTTP/1.1\r\nHost: x\r\nContent-Type: "
               "application/x-www-form-urlencoded\r\nContent-Length: " +
               QByteArray::number(6 + wrong.size()) + "\r\n\r\nclave=" + wrong);
    // Lets the event loop run so that the attempt reaches the server and its wait begins. 50 ms is
    // far below the 1200 ms that this fourth failure has to wait.
    QTest::qWait(50);
    const Answer kiosk = request(m_port, "POST", "/quintorapi.php", {},
                                 R"({"db_host":"X","action":"consulta_picores"})", 20000,
                                 "application/json");
    QCOMPARE(kiosk.status, 200);
    // The kiosk already has its answer and the login has none yet, so the wait does not hold up
    // other requests.
    QVERIFY(slow.bytesAvailable() == 0);
    // The right password, and still 429: the attempt is turned away before the password is looked
    // at, so parallel attempts do not get round the wait.
    QCOMPARE(request(m_port, "POST", "/admin/entrar", {}, "clave=" + kClave).status, 429);
    QVERIFY(QTest::qWaitFor([&] { return slow.bytesAvailable() > 0; }, 10000));
    QVERIFY(slow.readAll().startsWith("HTTP/1.1 401 "));
    // The list is a local of this test, so collecting ends before it goes away.
    g_log = nullptr;

    const QStringList lines = log.filter(QStringLiteral("wrong password"));
    // Three from the loop and the one on the bare socket. The attempt refused with 429 is not
    // among them, as its password was not tried.
    QCOMPARE(lines.size(), 4);
    // The second line must name the address and the length of the series, which is what an owner
    // needs to recognise guessing.
    QVERIFY2(lines[1].contains(QStringLiteral("127.0.0.1")) &&
                 lines[1].contains(QStringLiteral("2 in a row")),
             qPrintable(lines[1]));
    // Looks through all collected messages, not just the four lines, for the text that was typed.
    for (const QString &line : log)
        QVERIFY2(!line.contains(QLatin1String(wrong)), qPrintable(line));
    // The right password still opens a session, and the count starts afresh.
    QVERIFY(!login().second.isEmpty());
}

void TestAdminHttp::loginGivesAStrictCookieStoredOnlyAsAHash()
{
    setPassword();
    // Posts the form directly instead of calling login(), which does not return the headers
    // examined here.
    const Answer a = request(m_port, "POST", "/admin/entrar", {},
                             "clave=" + kClave.toPercentEncoding());
    QCOMPARE(a.status, 303);
    const QByteArray set = a.header("Set-Cookie");
    QVERIFY2(set.endsWith("; HttpOnly; SameSite=Strict; Path=/"), set.constData());
    // The value between the first "=" and the first ";": "sesion_admin=abc; HttpOnly" gives "abc".
    const QByteArray token = set.mid(set.indexOf('=') + 1, set.indexOf(';') - set.indexOf('=') - 1);
    // Decoded, the token has 32 bytes, that is 256 bits.
    QCOMPARE(QByteArray::fromBase64(token, QByteArray::Base64UrlEncoding).size(), 32);
    QVERIFY(a.header("Content-Security-Policy").contains("default-src 'none'"));
    // The database holds the token's hash, never the token.
    QSqlQuery q = sql(QStringLiteral("SELECT huella FROM admin_sesiones"));
    // Sessions of earlier tests are in the table too, so the loop checks that no row contains the
    // token and that at least one holds its hash.
    bool found = false;
    while (q.next()) {
        QVERIFY(!q.value(0).toByteArray().contains(token));
        found = found || q.value(0).toByteArray() == Secreto::huella(token);
    }
    QVERIFY(found);
    // Nor do its files: the main file and the write-ahead log, where the newest pages are until
    // they are copied back (the log may be gone by then).
    const QByteArray bytes = QByteArray::fromBase64(token, QByteArray::Base64UrlEncoding);
    for (const QString &suffix : {QString(), QStringLiteral("-wal")}) {
        QFile file(m_server.databaseFile() + suffix);
        // Only the log may be missing. If the main file were, the open below has to fail the test.
        if (!suffix.isEmpty() && !file.exists())
            continue;
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QByteArray content = file.readAll();
        // Searches for both spellings, the text in the cookie and the 32 bytes it stands for,
        // since either would be enough to use the session.
        QVERIFY2(!content.contains(token) && !content.contains(bytes),
                 qPrintable(file.fileName() + QStringLiteral(" holds the token")));
    }
}

void TestAdminHttp::salesFromStoredOrders()
{
    const auto [cookie, csrf] = login();
    QVERIFY(!csrf.isEmpty());
    // Sends an order as a kiosk does, without a session. The details go into the JSON text as they
    // are, so they must not contain quotes or backslashes.
    const auto order = [&](const QByteArray &detalles) {
        return request(m_port, "POST", "/quintorapi.php", {},
                       R"({"db_host":"X","action":"guarda_comanda","detalles":")" + detalles +
                           "\"}", 20000, "application/json")
            .status;
    };
    // Code, quantity and price are parted by "|", and the extra has its own quantity and price
    // after "-". This line is worth 2 × 45 + 2 × 10 = 110; the two last bytes are "Ç" in UTF-8.
    QCOMPARE(order("TACOS_PASTOR|2|45.0||SALSA_EXTRA-2-10.0-4,11,;\xC3\x87"), 200);
    QCOMPARE(order("LIMONADA|1|32.0||\xC3\x87"), 200);
    // A line stored under a name that HTML or a spreadsheet would read as code, and an order of
    // yesterday: outside a range of today only.
    sql(QStringLiteral("UPDATE pedido_lineas SET nombre_articulo = '=1+1 <b>x</b>, \"y\"'"
                       " WHERE articulo = 'LIMONADA'"));
    // Two days back in UTC lies before today's local date in any time zone. If the range let this
    // order in, the page would show three orders and 999 more in the total.
    sql(QStringLiteral("INSERT INTO pedidos (fecha, cliente, detalles, total) VALUES ('%1', 'k',"
                       " '', 999)")
            .arg(QDateTime::currentDateTimeUtc().addDays(-2).toString(Qt::ISODateWithMs)));
    // The local date at both ends: a range of one day includes that day.
    const QByteArray today = QDate::currentDate().toString(Qt::ISODate).toLatin1();
    const QByteArray range = "?desde=" + today + "&hasta=" + today;
    const Answer page = request(m_port, "GET", "/admin/ventas" + range, cookie);
    QCOMPARE(page.status, 200);
    const QString html = QString::fromUtf8(page.body);
    // 2 × $45 + 2 × $10 sauces, and $32: $142 in two orders.
    QVERIFY2(html.contains(QStringLiteral("<tfoot><tr><td>Total</td><td class=\"num\">2</td>"
                                          "<td class=\"num\">$142.00</td>")),
             qPrintable(html));
    QVERIFY(html.contains(QStringLiteral("Tacos al Pastor")));
    // The name is shown as text: angle brackets and quotes are escaped, and the next check makes
    // sure that no raw tag is left anywhere on the page.
    QVERIFY(html.contains(QStringLiteral("=1+1 &lt;b&gt;x&lt;/b&gt;, &quot;y&quot;")));
    QVERIFY(!html.contains(QStringLiteral("<b>")));

    const Answer csv = request(m_port, "GET", "/admin/ventas.csv" + range, cookie);
    QCOMPARE(csv.status, 200);
    QCOMPARE(csv.header("Content-Type"), QByteArray("text/csv; charset=utf-8"));
    QVERIFY(csv.header("Content-Disposition").startsWith("attachment;"));
    // The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding; without it
    // many show accented letters wrongly.
    QVERIFY(csv.body.startsWith("\xEF\xBB\xBF"));
    // Leaves out the three bytes of the mark, so the text starts with the first heading.
    const QString text = QString::fromUtf8(csv.body.mid(3));
    QVERIFY2(text.contains(QStringLiteral("Día,Pedidos,Importe\r\n") + QString::fromLatin1(today) +
                           QStringLiteral(",2,142.00\r\n")),
             qPrintable(text));
    // The dish's line has just its own 2 × 45 = 90, and the sauces stand in a line of their own
    // with 20. With the lemonade's 32 that gives the 142 of the day.
    QVERIFY(text.contains(QStringLiteral("TACOS_PASTOR,Tacos al Pastor,platillo,2,90.00\r\n")));
    QVERIFY(text.contains(QStringLiteral("SALSA_EXTRA,Salsa Extra,extra,2,20.00\r\n")));
    // The apostrophe in front keeps a spreadsheet from calculating "=1+1". The field is quoted
    // because it contains a comma and quotes, and each inner quote is doubled, as CSV requires.
    QVERIFY(text.contains(QStringLiteral("LIMONADA,\"'=1+1 <b>x</b>, \"\"y\"\"\",platillo,1,32.00")));

    // Ranges that cannot be shown are said so.
    for (const QByteArray &bad : {QByteArray("?desde=2026-02-30&hasta=2026-03-01"),
                                  QByteArray("?desde=2026-03-02&hasta=2026-03-01"),
                                  QByteArray("?desde=2020-01-01&hasta=2026-01-01")})
        QCOMPARE(request(m_port, "GET", "/admin/ventas" + bad, cookie).status, 400);
}

void TestAdminHttp::menuEdits_data()
{
    QTest::addColumn<QByteArray>("form");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said");   // in the page that follows
    QTest::addColumn<QString>("pointer"); // a JSON Pointer into the menu, and its value after
    QTest::addColumn<QString>("value");
    // The dish's whole form as its page sends it, with some fields changed.
    const auto dish = [](const QList<QPair<QByteArray, QByteArray>> &changed) {
        // Starts from the stored values of the dish, so a row changes just the fields it names. A
        // name in the argument that is not in this list has no effect.
        QList<QPair<QByteArray, QByteArray>> fields = {
            {"clave_articulo", "101"}, {"articulo", "TACOS_PASTOR"},
            {"nombre_articulo", "Tacos al Pastor"}, {"familia", "TACOS"}, {"precio", "45"},
            {"numero_salsas", "2"}, {"lleva_extras", "1"}, {"orden", "10"},
            {"disponible", "1"}, {"archivo_imagen", "TACOS_PASTOR.png"}, {"extras", ""}};
        QByteArray form = "lista=platillos&clave=TACOS_PASTOR&accion=guarda";
        for (auto &[name, value] : fields) {
            for (const auto &[other, newValue] : changed)
                if (other == name)
                    value = newValue;
            // Encoded one by one, so that a comma, colon or blank in a value cannot break up the
            // form.
            form += '&' + name + '=' + value.toPercentEncoding();
        }
        return form;
    };
    // The comma is read as a decimal point and the price is stored as the number 51.5. The rows
    // that follow expect this price, so this one has to stay first.
    QTest::newRow("price with a decimal comma")
        << dish({{"precio", "51,5"}}) << 303 << "Tacos al Pastor (TACOS_PASTOR) guardado"
        << "/precio" << "51.5";
    // The refused price must leave the 51.5 of the row before.
    QTest::newRow("negative price") << dish({{"precio", "-5"}}) << 422
                                    << "Platillo Tacos al Pastor (TACOS_PASTOR), «Precio»: debe ser"
                                    << "/precio" << "51.5";
    QTest::newRow("price that is no number")
        << dish({{"precio", "caro"}}) << 422 << "«Precio»: debe ser" << "/precio" << "51.5";
    // The price is valid here, so the family is the one fault. The expected value has quotes
    // because the test compares JSON text.
    QTest::newRow("family that does not exist")
        << dish({{"precio", "51.5"}, {"familia", "NADA"}}) << 422 << "«Familia»: no hay una familia"
        << "/familia" << "\"TACOS\"";
    // "%7C" is decoded to "|", which parts the fields of an order line; a code that contains it
    // would split the line in the wrong place.
    QTest::newRow("code with an order separator")
        << QByteArray("lista=extras&accion=guarda&articulo=A%7CB&nombre_articulo=X&precio=1")
        << 422 << "«Código»" << "/precio" << "51.5";
    QTest::newRow("extra offered that does not exist")
        << dish({{"precio", "51.5"}, {"extras", "NO_EXISTE:2"}}) << 422
        << "«Extras que ofrece" << "/extras" << "[]";
    QTest::newRow("extra offered that does not exist, in the owner's words")
        << dish({{"precio", "51.5"}, {"extras", "NO_EXISTE:2"}}) << 422
        << "el extra \"NO_EXISTE\" no existe en el menú" << "/extras" << "[]";
    // The empty pointer means that no value of the dish is looked up; status, message and the
    // comparison of the whole menu are enough.
    QTest::newRow("extra code used twice")
        << QByteArray("lista=extras&accion=guarda&platillo_extra=950&articulo=QUESO_EXTRA"
                      "&nombre_articulo=X&precio=1")
        << 422 << "Ya hay un registro de extras con el código QUESO_EXTRA" << "" << "";
    QTest::newRow("tax rate") << QByteArray("accion=iva&tasa=8") << 303
                              << "Tasa de IVA guardada" << "" << "";
    QTest::newRow("tax rate over 100 %") << QByteArray("accion=iva&tasa=180") << 422
                                         << "Tasa de IVA: debe ser" << "" << "";
    // Without the family its dishes would point to nothing, so the refusal names the dish's field
    // and the family that it would miss.
    QTest::newRow("removing a family that has dishes")
        << QByteArray("lista=familias&clave=TACOS&accion=quita") << 422
        << "«Familia»: no hay una familia \"TACOS\"" << "/precio" << "51.5";
    // Leaves the dish sold out, which the last row expects to find unchanged.
    QTest::newRow("sold out") << QByteArray("lista=platillos&clave=TACOS_PASTOR&accion=agotado")
                              << 303 << "marcado como agotado" << "/disponible" << "false";
    QTest::newRow("a dish that is not there")
        << QByteArray("lista=platillos&clave=NADA&accion=agotado") << 422 << "ya no existe"
        << "/disponible" << "false";
}

void TestAdminHttp::menuEdits()
{
    QFETCH(QByteArray, form);
    QFETCH(int, status);
    QFETCH(QString, said);
    QFETCH(QString, pointer);
    QFETCH(QString, value);
    const auto [cookie, csrf] = login();
    const auto before = m_server.database().carta();
    const Answer a = request(m_port, "POST", "/admin/menu/cambia", cookie, "csrf=" + csrf + '&' + form);
    QCOMPARE(a.status, status);
    const auto after = m_server.database().carta();
    QByteArray page = a.body;
    // A success is a redirect, so its message is on the page fetched next and the menu must have
    // changed. A refusal brings the message in its own body and must leave the menu as it was.
    if (status == 303) {
        QVERIFY(after != before);
        page = request(m_port, "GET", "/admin/menu", cookie).body;
    } else {
        QVERIFY(after == before);
    }
    // The page escapes quotes and the like, so the expected text is escaped in the same way before
    // the search. On failure the end of the page is printed.
    QVERIFY2(QString::fromUtf8(page).contains(said.toHtmlEscaped()), page.right(3000).constData());
    if (!pointer.isEmpty()) {
        // The pointer is read from TACOS_PASTOR whichever record the form names, so that dish must
        // be in the menu.
        const auto &tacos = *std::find_if(after.at("platillos").begin(), after.at("platillos").end(),
                                          [](const auto &p) { return p.at("articulo") == "TACOS_PASTOR"; });
        // Compared as JSON text, which lets one column hold a number, a quoted string, a list or a
        // boolean.
        QCOMPARE(QString::fromStdString(tacos.at(nlohmann::ordered_json::json_pointer(
                                                     pointer.toStdString())).dump()),
                 value);
    }
}

void TestAdminHttp::largeBodiesOnlyWithinASession()
{
    // A photo may be larger than a kiosk's request, but only a session may send one: without
    // it the body is refused from its declared length, before it is read.
    const auto [cookie, csrf] = login();
    // Three times the limit of 1 MiB that applies without a session.
    const QByteArray big(3 * 1024 * 1024, 'x');
    const Answer without = request(m_port, "POST", "/admin/menu/foto", {}, big);
    QCOMPARE(without.status, 400);
    QVERIFY(without.body.contains("larger than 1 MiB"));
    const Answer within =
        request(m_port, "POST", "/admin/menu/foto", cookie, "csrf=" + csrf + "&x=" + big);
    // 422 shows that the body was read and session and token accepted; the form fails merely
    // because it names no dish for the photo.
    QCOMPARE(within.status, 422);
    QVERIFY(QString::fromUtf8(within.body).contains(QStringLiteral("Solo los platillos")));
}

void TestAdminHttp::menuFileDownloadAndUpload()
{
    const auto [cookie, csrf] = login();
    const Answer file = request(m_port, "GET", "/admin/menu/archivo", cookie);
    QCOMPARE(file.status, 200);
    QVERIFY(file.header("Content-Disposition").startsWith("attachment;"));
    // The download has to match what MenuFile writes byte for byte. The text replacements below
    // rely on that spelling, such as the blank after the colon and "45.0" with its decimal.
    QCOMPARE(file.body, MenuFile::escribe(m_server.database().carta()));

    const auto upload = [&](const QByteArray &bytes) {
        const QByteArray boundary = "----limite7MA4YWxkTrZu0gW";
        // Each part begins with "--" and the boundary, and the closing line has "--" after it as
        // well. The token travels as the first part, since a multipart body has no other fields.
        const QByteArray body = "--" + boundary +
                                "\r\nContent-Disposition: form-data; name=\"csrf\"\r\n\r\n" + csrf +
                                "\r\n--" + boundary +
                                "\r\nContent-Disposition: form-data; name=\"archivo\"; "
                                "filename=\"menu.json\"\r\nContent-Type: application/json\r\n\r\n" +
                                bytes + "\r\n--" + boundary + "--\r\n";
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_port);
        socket.waitForConnected(5000);
        // "Connection: close" makes the server end the connection after the answer, which is what
        // the loop below waits for; otherwise it would run until its 20 seconds are up.
        socket.write("POST /admin/menu/archivo HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" +
                     cookie + "Content-Type: multipart/form-data; boundary=" + boundary +
                     "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        QByteArray got;
        (void)QTest::qWaitFor(
            [&] {
                got += socket.readAll();
                return socket.state() == QAbstractSocket::UnconnectedState;
            },
            20000);
        // Adds what arrived together with the closing of the connection.
        return got + socket.readAll();
    };
    // Two errors, each listed with its place; nothing changes.
    const auto before = m_server.database().carta();
    QByteArray broken = file.body;
    // One fault in the head of the file and one in the prices: both must be reported in one
    // answer, not just the first one found.
    broken.replace("\"precio\": 45.0", "\"precio\": -45.0").replace("\"formato\": 1", "\"formato\": 7");
    const QByteArray refused = upload(broken);
    QVERIFY2(refused.startsWith("HTTP/1.1 422 "), refused.left(200).constData());
    QVERIFY(refused.contains("<li>/formato: debe ser 1</li>"));
    QVERIFY(refused.contains("/precio: debe ser un precio"));
    QVERIFY(m_server.database().carta() == before);
    // A changed price (of every dish at $45) goes in whole.
    const qsizetype dishes = file.body.count("\"precio\": 45.0");
    // Without a match the upload would be the unchanged file and the checks below would show
    // nothing.
    QVERIFY(dishes > 0);
    QByteArray changed = file.body;
    changed.replace("\"precio\": 45.0", "\"precio\": 47.0");
    QVERIFY(upload(changed).startsWith("HTTP/1.1 303 "));
    // Downloading again gives the uploaded bytes, so reading and writing a menu file loses nothing
    // and keeps the order.
    QCOMPARE(request(m_port, "GET", "/admin/menu/archivo", cookie).body, changed);
    const QString shown = QString::fromUtf8(request(m_port, "GET", "/admin/menu", cookie).body);
    // The number was counted in the text of the file, so it fits as long as dishes are the only
    // records priced at 45.0.
    QVERIFY(shown.contains(
        QStringLiteral("Menú cargado: 0 platillos nuevos, 0 quitados, %1 cambiados.").arg(dishes)));
}

// Creates an application object without a graphical interface: the sockets get their event loop,
// and no display is needed.
QTEST_GUILESS_MAIN(TestAdminHttp)
#include "tst_adminhttp.moc"
