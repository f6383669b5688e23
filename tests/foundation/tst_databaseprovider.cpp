// The server client against a scripted HTTP server: the bytes it sends, what it makes of answers,
// and how each kind of failure reaches the caller.
#include "backend/databaseprovider.h"
#include "consolerecorder.h"
#include "platform/preferencias.h"
#include "scriptedserver.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

#include <memory>
#include <variant>

namespace {

/// What one operation ended with.
struct Outcome {
    // Both handlers set this last, whichever way the operation ended, and it is the flag that
    // run() waits for.
    bool done = false;
    // Set by the failure handler alone. Check it before reading `value`, because an invalid
    // `value` can also be a legitimate answer, such as an order without a number.
    bool failed = false;
    // Filled in on failure. After a success it keeps its default, and deadlineAndCap() relies on
    // that default having an empty text.
    ProviderError error;
    // The reported value reduced to something easy to compare: a flag, a text, a count, or an
    // invalid QVariant when the operation reported an empty optional.
    QVariant value;
};

QByteArray json(const char *text)
{
    return QByteArray(text);
}

/// `levels` arrays, each inside the one before.
QByteArray nest(int levels)
{
    // The innermost pair is empty, so the depth equals `levels`: nest(3) gives "[[[]]]". Zero
    // levels give no bytes at all.
    return QByteArray(levels, '[') + QByteArray(levels, ']');
}

// Compared word for word in nesting(), both for direct decoding and for a server answer, so a
// change to the limit or the wording must be made here too.
const QString kTooDeep =
    QStringLiteral("Error de formato: la respuesta anida más de 64 niveles de JSON");

} // namespace

// Lets a whole reply be a column of a data table, as deadlineAndCap_data() needs. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(ScriptedReply)

class TestDatabaseProvider : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() and cleanup() around every test function and, for the data-driven ones,
    // around every row, so no row sees the requests or settings of another.
    void init();
    void cleanup();

    // Qt Test pairs a slot with its table by the `_data` suffix, so the two have to be renamed
    // together.
    void envelopeOfEveryOperation_data();
    void envelopeOfEveryOperation();
    void terminalIdKeptByInstallation();
    void requestLineAndHeaders();
    void nullDbHostWhenServidorUnset();
    void hostWithPortReachesThatPort();
    void connectionTest_data();
    void connectionTest();
    void failureValues_data();
    void failureValues();
    void catalogueAnswers();
    void formatErrors_data();
    void formatErrors();
    void nesting_data();
    void nesting();
    void pedidoAndImage_data();
    void pedidoAndImage();
    void charsets_data();
    void charsets();
    void unsetHostFailsBeforeSending();
    void unreachableHostFails();
    void silentServerTimesOut();
    void deadlineAndCap_data();
    void deadlineAndCap();
    void guardaProcesoConsoleLines();

private:
    // Starts one operation on the fixture's provider and blocks, with the event loop running,
    // until one of the two handlers has been called.
    Outcome run(const std::function<void(DatabaseProvider &, Outcome &)> &start);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Preferencias> m_prefs;
    std::unique_ptr<QNetworkAccessManager> m_network;
    // Built from raw pointers to the network manager and the preferences, so both have to outlive
    // it.
    std::unique_ptr<DatabaseProvider> m_db;
    std::unique_ptr<ScriptedServer> m_server;
};

void TestDatabaseProvider::init()
{
    // A new folder means a new preferences file, so a terminal id stored by an earlier test is not
    // found again.
    m_dir = std::make_unique<QTemporaryDir>();
    m_prefs = std::make_unique<Preferencias>(m_dir->filePath(QStringLiteral("prefs.ini")));
    m_network = std::make_unique<QNetworkAccessManager>();
    m_db = std::make_unique<DatabaseProvider>(m_network.get(), m_prefs.get());
    // Shorter than the 10 s that run() waits, so a stalled transfer arrives as a reported failure
    // before the wait gives up.
    m_db->setTransferTimeout(3000);
    m_server = std::make_unique<ScriptedServer>();
    // Written after the provider was built. The tests that remove "host" or "servidor" later
    // likewise count on the provider reading the preferences when it makes a request, not in its
    // constructor.
    m_prefs->setString(QStringLiteral("host"), m_server->hostValue());
    // This is the value that comes back as "db_host" in the expected envelopes.
    m_prefs->setString(QStringLiteral("servidor"), QStringLiteral("SQLSRV"));
}

void TestDatabaseProvider::cleanup()
{
    // The provider goes first, since it holds raw pointers to the network manager and the
    // preferences. The manager follows once nothing uses it.
    m_db.reset();
    m_server.reset();
    m_network.reset();
}

Outcome TestDatabaseProvider::run(const std::function<void(DatabaseProvider &, Outcome &)> &start)
{
    Outcome outcome;
    // The handlers keep a reference to `outcome`, so the wait has to happen in this function while
    // the local still exists. An operation that reports at once is fine too: `done` is then
    // already true and the wait ends immediately.
    start(*m_db, outcome);
    // An operation that never calls back fails the test, whatever the test expects of its result:
    // an empty result must not pass for a failure value.
    if (!QTest::qWaitFor([&] { return outcome.done; }, 10000))
        QTest::qFail("the operation called neither its success nor its failure handler",
                     __FILE__, __LINE__);
    return outcome;
}

// Operations that report a value; the value is turned into a QVariant for comparison.
template <class T>
static DatabaseProvider::Ok<T> okInto(Outcome &o, std::function<QVariant(const T &)> f)
{
    // `f` is copied into the handler but the outcome is held by reference, so the outcome must
    // outlive the operation. Callers spell out T, because it cannot be deduced from a lambda
    // passed as a std::function.
    return [&o, f](T v) {
        o.value = f(v);
        o.done = true;
    };
}

static DatabaseProvider::Fail failInto(Outcome &o)
{
    // Leaves `value` untouched, so it stays invalid after a failure. The error is copied because
    // the reference need not outlive the call.
    return [&o](const ProviderError &e) {
        o.error = e;
        o.failed = true;
        o.done = true;
    };
}

using Starter = std::function<void(DatabaseProvider &, Outcome &)>;
Q_DECLARE_METATYPE(Starter)

static QMap<QString, Starter> starters()
{
    // Lists are compared by length only. The cast makes the QVariant hold an int whatever size
    // type the list has.
    auto size = [](const auto &list) { return QVariant(static_cast<int>(list.size())); };
    // The keys are the names in the "operation" columns. A misspelt name makes value() return an
    // empty std::function, and calling that throws std::bad_function_call.
    return {
        {"conecctionIntent", [](DatabaseProvider &d, Outcome &o) {
             // The flag is kept as the value because here false is a normal result, distinct from
             // a failure.
             d.conecctionIntent(nullptr, okInto<bool>(o, [](const bool &b) { return QVariant(b); }), failInto(o));
         }},
        {"getArticles", [](DatabaseProvider &d, Outcome &o) {
             d.getArticles(nullptr, okInto<ArticlesAnswer>(o, [](const ArticlesAnswer &a) {
                 // Folds three results into one text: families, articles, tax rate. One family,
                 // two articles and a rate of 0.16 give "1/2/0.16".
                 return QVariant(QStringLiteral("%1/%2/%3").arg(a.familiasLista.size()).arg(a.articulosLista.size()).arg(a.tasaIVA));
             }), failInto(o));
         }},
        {"getExtras", [size](DatabaseProvider &d, Outcome &o) {
             d.getExtras(nullptr, okInto<Lista<extras>>(o, size), failInto(o));
         }},
        {"getSalsas", [size](DatabaseProvider &d, Outcome &o) {
             d.getSalsas(nullptr, okInto<Lista<salsas>>(o, size), failInto(o));
         }},
        {"getPicores", [size](DatabaseProvider &d, Outcome &o) {
             d.getPicores(nullptr, okInto<Lista<picores>>(o, size), failInto(o));
         }},
        {"comparaImagenesArticulos", [size](DatabaseProvider &d, Outcome &o) {
             // The Ç that ends each entry is not ASCII, so the envelope test also checks that the
             // text is sent as UTF-8.
             d.comparaImagenesArticulos(QStringLiteral("TACO|20230305ÇBURRITO|20240120Ç"), nullptr,
                                        okInto<Lista<imagenes>>(o, size), failInto(o));
         }},
        {"comparaImagenesFamilias", [size](DatabaseProvider &d, Outcome &o) {
             d.comparaImagenesFamilias(QString(), nullptr, okInto<Lista<imagenes>>(o, size), failInto(o));
         }},
        {"cargaImagen", [](DatabaseProvider &d, Outcome &o) {
             // The 17 must come out as the bare JSON number in "foto":17, not as a text. An absent
             // image becomes an invalid QVariant, which pedidoAndImage() expects for a null
             // answer.
             d.cargaImagen(17, nullptr, okInto<std::optional<QString>>(o, [](const std::optional<QString> &s) {
                 return s ? QVariant(*s) : QVariant();
             }), failInto(o));
         }},
        {"guardaProceso", [](DatabaseProvider &d, Outcome &o) {
             d.guardaProceso(QStringLiteral("12|2||Ç7|1|3,3,5,|40-1-3,5,;Ç"), nullptr,
                             okInto<bool>(o, [](const bool &b) { return QVariant(b); }), failInto(o));
         }},
        {"eliminaProceso", [](DatabaseProvider &d, Outcome &o) {
             d.eliminaProceso(nullptr, okInto<bool>(o, [](const bool &b) { return QVariant(b); }), failInto(o));
         }},
        {"guardaComanda", [](DatabaseProvider &d, Outcome &o) {
             // The key is fixed so that the envelope test can look for it, between double quotes,
             // in the "idempotency-key" header.
             d.guardaComanda(QStringLiteral("PZ12|2|45.5||Ç"), "0123456789abcdef0123456789abcdef", nullptr,
                             okInto<std::optional<QString>>(o, [](const std::optional<QString> &s) {
                                 // A missing order number has to stay distinguishable from an
                                 // empty text, hence the invalid QVariant instead of an empty
                                 // string.
                                 return s ? QVariant(*s) : QVariant();
                             }), failInto(o));
         }},
    };
}

void TestDatabaseProvider::envelopeOfEveryOperation_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QByteArray>("body");
    // The bodies are compared byte by byte, so the order of members and the absence of blanks are
    // part of what is checked: "db_host" first, then "action", then the operation's own member.
    const QByteArray head = "{\"db_host\":\"SQLSRV\",\"action\":";
    QTest::newRow("conecctionIntent") << "conecctionIntent" << head + "\"\"}";
    QTest::newRow("getArticles") << "getArticles" << head + "\"consulta_articulos\"}";
    QTest::newRow("getExtras") << "getExtras" << head + "\"consulta_extras\"}";
    QTest::newRow("getSalsas") << "getSalsas" << head + "\"consulta_salsas\"}";
    QTest::newRow("getPicores") << "getPicores" << head + "\"consulta_picores\"}";
    QTest::newRow("comparaImagenesArticulos") << "comparaImagenesArticulos"
        << head + QStringLiteral("\"compara_imagenes_articulos\",\"archivos\":\"TACO|20230305ÇBURRITO|20240120Ç\"}").toUtf8();
    QTest::newRow("comparaImagenesFamilias") << "comparaImagenesFamilias"
        << head + "\"compara_imagenes_familias\",\"archivos\":\"\"}";
    QTest::newRow("cargaImagen") << "cargaImagen" << head + "\"carga_imagen\",\"foto\":17}";
    QTest::newRow("guardaProceso") << "guardaProceso"
        << head + QStringLiteral("\"guarda_proceso\",\"detalles\":\"12|2||Ç7|1|3,3,5,|40-1-3,5,;Ç\"}").toUtf8();
    QTest::newRow("eliminaProceso") << "eliminaProceso" << head + "\"elimina_proceso\"}";
    QTest::newRow("guardaComanda") << "guardaComanda"
        << head + QStringLiteral("\"guarda_comanda\",\"detalles\":\"PZ12|2|45.5||Ç\"}").toUtf8();
}

void TestDatabaseProvider::envelopeOfEveryOperation()
{
    QFETCH(QString, operation);
    QFETCH(QByteArray, body);
    // The outcome is dropped on purpose: only the recorded request matters here, whatever the
    // operation made of the default answer.
    run(starters().value(operation));
    // Exactly one request: an operation must neither probe the server first nor send itself twice.
    QCOMPARE(m_server->requests().size(), 1);
    const RecordedRequest &r = m_server->requests().first();
    QCOMPARE(r.body, body);
    // Every request names the terminal by the id it keeps; only the order names itself by its key.
    QCOMPARE(r.headers.value("x-terminal-id"),
             m_prefs->getString(DatabaseProvider::kTerminalKey).value_or(QString()).toLatin1());
    // The comparison above would also pass if the header and the stored id were both empty.
    // Demanding 32 lowercase hexadecimal digits rules that out.
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$"))
                .match(QString::fromLatin1(r.headers.value("x-terminal-id")))
                .hasMatch());
    // For the other operations the lookup of an absent header gives an empty array, which equals
    // the expected one.
    QCOMPARE(r.headers.value("idempotency-key"),
             operation == QLatin1String("guardaComanda")
                 ? QByteArray("\"0123456789abcdef0123456789abcdef\"")
                 : QByteArray());
}

void TestDatabaseProvider::terminalIdKeptByInstallation()
{
    const QByteArray id = m_db->terminalId();
    // A second call on the same provider must return the stored id instead of making another.
    QCOMPARE(m_db->terminalId(), id);
    // Writes the id to disk, so that the second Preferencias on the same file can find it.
    m_prefs->sync();
    // Read back by the next start of the kiosk; another installation makes its own.
    Preferencias again(m_prefs->fileName());
    QCOMPARE(DatabaseProvider(m_network.get(), &again).terminalId(), id);
    Preferencias other(m_dir->filePath(QStringLiteral("other.ini")));
    // Another file holds no id yet, so this provider has to create one, and it must differ from
    // the first.
    QVERIFY(DatabaseProvider(m_network.get(), &other).terminalId() != id);
    QVERIFY(DatabaseProvider::nuevaClave() != DatabaseProvider::nuevaClave());
}

void TestDatabaseProvider::requestLineAndHeaders()
{
    run(starters().value(QStringLiteral("getSalsas")));
    // value(0) gives a default record when nothing arrived, so the comparisons below fail normally
    // instead of reading past the end of the list. The recorder's header names are looked up in
    // lower case throughout.
    const RecordedRequest r = m_server->requests().value(0);
    QCOMPARE(r.method, QByteArray("POST"));
    QCOMPARE(r.path, QByteArray("/quintorapi.php"));
    QCOMPARE(r.headers.value("content-type"), QByteArray("application/json; charset=utf-8"));
    // Only the value is lowered, because the capitals of "Close" or "close" carry no meaning in
    // HTTP.
    QCOMPARE(r.headers.value("connection").toLower(), QByteArray("close"));
    QCOMPARE(r.headers.value("content-length").toInt(), r.body.size());

    // Texts with quotes, reverse solidus and control characters are escaped; accents travel raw.
    const QByteArray envelope = DatabaseProvider::envelope(
        QStringLiteral("a\"b\\c"), QStringLiteral("guarda_proceso"), "detalles",
        Json(QStringLiteral("Ñandú\nx\x01").toStdString()));
    QCOMPARE(envelope, QStringLiteral("{\"db_host\":\"a\\\"b\\\\c\",\"action\":\"guarda_proceso\","
                                      "\"detalles\":\"Ñandú\\nx\\u0001\"}").toUtf8());
}

void TestDatabaseProvider::nullDbHostWhenServidorUnset()
{
    // Without the setting, "db_host" must still be present, as the bare literal null. Leaving the
    // member out or sending a text would change the bytes and fail.
    m_prefs->remove(QStringLiteral("servidor"));
    run(starters().value(QStringLiteral("eliminaProceso")));
    QCOMPARE(m_server->requests().value(0).body,
             QByteArray("{\"db_host\":null,\"action\":\"elimina_proceso\"}"));
}

void TestDatabaseProvider::hostWithPortReachesThatPort()
{
    // The fixture's host is "127.0.0.1:<port>": a request arriving at all proves the port was used.
    QVERIFY(m_server->hostValue().contains(QLatin1Char(':')));
    const Outcome o = run(starters().value(QStringLiteral("conecctionIntent")));
    QVERIFY(!o.failed);
    QCOMPARE(m_server->requests().size(), 1);
    // The Host header has to carry the port as well, as HTTP asks for when the port is not the
    // default one.
    QCOMPARE(m_server->requests().first().headers.value("host"), m_server->hostValue().toLatin1());
}

void TestDatabaseProvider::connectionTest_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("result");
    // Only status 200 with a body of zero bytes means a working connection. The next row shows
    // that a single blank is enough to turn the result into false.
    QTest::newRow("200 empty") << 200 << QByteArray() << true;
    QTest::newRow("200 one space") << 200 << QByteArray(" ") << false;
    QTest::newRow("200 text") << 200 << QByteArray("Warning: db") << false;
    QTest::newRow("500 empty") << 500 << QByteArray() << false;
}

void TestDatabaseProvider::connectionTest()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, result);
    m_server->on(QString(), ScriptedReply{status, body});
    const Outcome o = run(starters().value(QStringLiteral("conecctionIntent")));
    // An error status is an answer to this question, so it arrives through the success handler as
    // false. The operations in failureValues() report the same status as a failure.
    QVERIFY(!o.failed);
    QCOMPARE(o.value.toBool(), result);
}

void TestDatabaseProvider::failureValues_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("status");
    // The error text depends on the operation: "[]" for the lists and the image, "false" for
    // saving or deleting progress, "0" for the order.
    QTest::addColumn<QString>("text");
    QTest::newRow("articles 404") << "getArticles" << 404 << "[]";
    QTest::newRow("extras 500") << "getExtras" << 500 << "[]";
    QTest::newRow("sauces 500") << "getSalsas" << 500 << "[]";
    QTest::newRow("heat 500") << "getPicores" << 500 << "[]";
    QTest::newRow("compare 500") << "comparaImagenesArticulos" << 500 << "[]";
    QTest::newRow("compare families 500") << "comparaImagenesFamilias" << 500 << "[]";
    QTest::newRow("image 500") << "cargaImagen" << 500 << "[]";
    QTest::newRow("progress 500") << "guardaProceso" << 500 << "false";
    QTest::newRow("delete 500") << "eliminaProceso" << 500 << "false";
    QTest::newRow("order 500") << "guardaComanda" << 500 << "0";
    // A redirect counts as a failed status, just like a 500, and the order is not reported as
    // placed.
    QTest::newRow("order redirect") << "guardaComanda" << 302 << "0";
}

void TestDatabaseProvider::failureValues()
{
    QFETCH(QString, operation);
    QFETCH(int, status);
    QFETCH(QString, text);
    // With status 200 this body would be a valid answer to guardaComanda, as pedidoAndImage()
    // shows. The status alone must therefore cause the failure, before the body counts.
    m_server->setDefault(ScriptedReply{status, "{\"pedido\":\"1\"}"});
    const Outcome o = run(starters().value(operation));
    QVERIFY(o.failed);
    QCOMPARE(o.error.kind, ProviderError::Kind::Status);
    QCOMPARE(o.error.text, text);
    QVERIFY(o.error.trace.contains(operation));
}

void TestDatabaseProvider::catalogueAnswers()
{
    // Mixes the forms the decoder must take: a price as the text "10" and as the number 2.5, a tax
    // rate as text, articles with members left out, and an unknown member "otro" that is ignored.
    m_server->on(QStringLiteral("consulta_articulos"),
                 ScriptedReply{200, json(R"({"familias":[{"familia":"F1","nombre_familia":"Tacos"}],
                     "articulos":[{"articulo":"A","precio":"10","clave_articulo":1},{"articulo":"B","precio":2.5}],
                     "tasa_IVA":"0.16","otro":1})")});
    QCOMPARE(run(starters().value(QStringLiteral("getArticles"))).value.toString(),
             QStringLiteral("1/2/0.16"));
    m_server->on(QStringLiteral("consulta_extras"),
                 ScriptedReply{200, json(R"({"extras":[{"precio":10,"nombre_articulo":"Queso"}]})")});
    QCOMPARE(run(starters().value(QStringLiteral("getExtras"))).value.toInt(), 1);
    // One colour has a leading '#' and the other does not. Both elements must be accepted, giving
    // a count of 2.
    m_server->on(QStringLiteral("consulta_picores"),
                 ScriptedReply{200, json(R"({"picores":[{"picor":1,"color_hex":"#00FF00"},{"picor":2,"color_hex":"FF0000"}]})")});
    QCOMPARE(run(starters().value(QStringLiteral("getPicores"))).value.toInt(), 2);
    m_server->on(QStringLiteral("compara_imagenes_articulos"),
                 ScriptedReply{200, json(R"({"imagenes":[{"foto":3,"articulo":"TACO","extension":"jpg"}]})")});
    QCOMPARE(run(starters().value(QStringLiteral("comparaImagenesArticulos"))).value.toInt(), 1);
}

void TestDatabaseProvider::formatErrors_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("not json") << "getSalsas" << QByteArray("<html>error</html>");
    QTest::newRow("truncated") << "getSalsas" << QByteArray("{\"salsas\":[{\"salsa\":1");
    // Valid JSON, but a list answer has to be an object with the list inside it, so a bare array
    // is refused.
    QTest::newRow("array answer") << "getSalsas" << QByteArray("[]");
    QTest::newRow("member missing") << "getSalsas" << QByteArray("{}");
    QTest::newRow("member not array") << "getExtras" << QByteArray("{\"extras\":{}}");
    QTest::newRow("element not object") << "getPicores" << QByteArray("{\"picores\":[3]}");
    // 1.0 is refused where an integer is expected, although its value is whole. The same member
    // written as 1 is accepted in deadlineAndCap().
    QTest::newRow("bad element") << "getSalsas" << QByteArray("{\"salsas\":[{\"salsa\":1.0}]}");
    QTest::newRow("no tax rate") << "getArticles" << QByteArray("{\"familias\":[],\"articulos\":[]}");
    // A rate given as text is allowed only if it reads as a number: "0.16" passes in
    // catalogueAnswers(), "x" does not.
    QTest::newRow("tax rate text") << "getArticles" << QByteArray("{\"familias\":[],\"articulos\":[],\"tasa_IVA\":\"x\"}");
    // The order number must be a text. {"pedido":"125"} is accepted in pedidoAndImage(), the
    // number 125 is not.
    QTest::newRow("pedido number") << "guardaComanda" << QByteArray("{\"pedido\":125}");
    QTest::newRow("image object") << "cargaImagen" << QByteArray("{\"x\":1}");
}

void TestDatabaseProvider::formatErrors()
{
    QFETCH(QString, operation);
    QFETCH(QByteArray, body);
    // Status 200 takes the answer past the status check, so that the failure comes from decoding
    // and has the kind Format.
    m_server->setDefault(ScriptedReply{200, body});
    const Outcome o = run(starters().value(operation));
    QVERIFY(o.failed);
    QCOMPARE(o.error.kind, ProviderError::Kind::Format);
    QVERIFY(!o.error.text.isEmpty());
}

void TestDatabaseProvider::nesting_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("accepted");
    // The members of a valid catalogue, without the outer braces, so that a deep value can be put
    // before or after them. No family and one article give the "0/1/0.16" expected later.
    const QByteArray rest = R"("familias":[],"articulos":[{"articulo":"A","precio":1}],"tasa_IVA":0.16)";
    // Each shape is `depth` levels deep in all. A deep value followed by more members is the one
    // that the JSON library copies recursively while it builds the object.
    for (const int depth : {64, 65, 100000}) {
        // 64 levels are the deepest accepted and 65 the first refused. 100000 shows that extreme
        // depth ends in the same orderly error.
        const bool accepted = depth <= 64;
        // The outer object is the first level, so the arrays add depth - 1: for 64 that is 1 + 63.
        QTest::addRow("first member, %d", depth)
            << "{\"z\":" + nest(depth - 1) + ',' + rest + '}' << accepted;
        QTest::addRow("last member, %d", depth)
            << '{' + rest + ",\"z\":" + nest(depth - 1) + '}' << accepted;
        // The object, the "articulos" array and its element already make three levels, so the
        // arrays add depth - 3: for 64 that is 3 + 61.
        QTest::addRow("in an array element, %d", depth)
            << R"({"familias":[],"articulos":[{"articulo":"A","precio":1,"x":)" + nest(depth - 3) +
                   R"(}],"tasa_IVA":0.16})"
            << accepted;
        // Starts with '[' and is therefore only decoded directly. As a catalogue answer it would
        // be refused for not being an object, even at an allowed depth.
        QTest::addRow("whole document, %d", depth) << nest(depth) << accepted;
    }
    // Brackets inside texts, also after an escaped quote, nest nothing.
    QTest::newRow("brackets in texts")
        << "{\"z\":\"" + QByteArray(100, '[') + "\\\"" + QByteArray(100, '{') + "\"," + rest + '}'
        << true;
}

void TestDatabaseProvider::nesting()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, accepted);

    // The decoding that the answers and the cached lists go through.
    try {
        (void)DatabaseProvider::decodeJson(QString::fromUtf8(body));
        // Reached only when nothing was thrown, so a body that should have been refused fails
        // here.
        QVERIFY2(accepted, "decoded");
    } catch (const FormatError &e) {
        QVERIFY2(!accepted, qPrintable(e.text()));
        // The exact text proves that the depth limit refused the body, not some other fault in the
        // JSON.
        QCOMPARE(e.text(), kTooDeep);
    }

    // The same text as the server's answer to "consulta_articulos", where it is an answer.
    if (!body.startsWith('{'))
        return;
    m_server->on(QStringLiteral("consulta_articulos"), ScriptedReply{200, body});
    const Outcome o = run(starters().value(QStringLiteral("getArticles")));
    QVERIFY(o.done);
    if (accepted) {
        QVERIFY2(!o.failed, qPrintable(o.error.text));
        QCOMPARE(o.value.toString(), QStringLiteral("0/1/0.16"));
    } else {
        QVERIFY(o.failed);
        QCOMPARE(o.error.kind, ProviderError::Kind::Format);
        // The wording must reach the caller unchanged from the decoder, through the network path
        // as well.
        QCOMPARE(o.error.text, kTooDeep);
    }
}

void TestDatabaseProvider::pedidoAndImage_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("pedido text") << "guardaComanda" << QByteArray("{\"pedido\":\"125\"}") << QVariant(QStringLiteral("125"));
    // A missing "pedido" and a null one mean the same: the order succeeded but carries no number.
    QTest::newRow("pedido missing") << "guardaComanda" << QByteArray("{}") << QVariant();
    QTest::newRow("pedido null") << "guardaComanda" << QByteArray("{\"pedido\":null}") << QVariant();
    // The image answer is a bare JSON text, not an object. It is handed on as it came, still in
    // Base64.
    QTest::newRow("image text") << "cargaImagen" << QByteArray("\"aGk=\"") << QVariant(QStringLiteral("aGk="));
    QTest::newRow("image null") << "cargaImagen" << QByteArray("null") << QVariant();
}

void TestDatabaseProvider::pedidoAndImage()
{
    QFETCH(QString, operation);
    QFETCH(QByteArray, body);
    QFETCH(QVariant, value);
    m_server->setDefault(ScriptedReply{200, body});
    const Outcome o = run(starters().value(operation));
    // Null is an answer, so it must come through the success handler and not as an error.
    QVERIFY(!o.failed);
    QCOMPARE(o.value, value);
}

void TestDatabaseProvider::charsets_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("name"); // empty: the answer must fail
    // The same text in two encodings: ñ is the two bytes C3 B1 in UTF-8 and the single byte F1 in
    // Latin-1.
    const QByteArray utf8 = QStringLiteral("{\"salsas\":[{\"nombre_salsa\":\"Jalapeño\"}]}").toUtf8();
    const QByteArray latin1 = QStringLiteral("{\"salsas\":[{\"nombre_salsa\":\"Jalapeño\"}]}").toLatin1();
    QTest::newRow("utf-8") << QByteArray("application/json; charset=utf-8") << utf8 << QStringLiteral("Jalapeño");
    QTest::newRow("UTF-8 quoted") << QByteArray("application/json; charset=\"UTF-8\"") << utf8 << QStringLiteral("Jalapeño");
    // Without a charset the bytes are read as Latin-1, even though they are UTF-8: C3 becomes Ã
    // and B1 becomes ±, giving "JalapeÃ±o". The rows without a content type or with an unknown
    // charset fall back in the same way.
    QTest::newRow("no charset") << QByteArray("application/json") << utf8 << QStringLiteral("JalapeÃ±o");
    QTest::newRow("no content type") << QByteArray() << utf8 << QStringLiteral("JalapeÃ±o");
    QTest::newRow("unknown charset") << QByteArray("application/json; charset=klingon") << utf8 << QStringLiteral("JalapeÃ±o");
    QTest::newRow("latin1 name") << QByteArray("text/html; charset=latin1") << latin1 << QStringLiteral("Jalapeño");
    QTest::newRow("iso-8859-1") << QByteArray("text/html; charset=ISO-8859-1") << latin1 << QStringLiteral("Jalapeño");
    // F1 followed by "o" is not valid UTF-8. The answer must fail instead of showing a replacement
    // character.
    QTest::newRow("utf-8 declared, latin1 sent") << QByteArray("application/json; charset=utf-8") << latin1 << QString();
    // ASCII ends at 7F, so the bytes C3 B1 cannot belong to it and the answer fails.
    QTest::newRow("us-ascii with accent") << QByteArray("application/json; charset=us-ascii") << utf8 << QString();
}

void TestDatabaseProvider::charsets()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(QString, name);
    m_server->on(QStringLiteral("consulta_salsas"), ScriptedReply{200, body, contentType});
    QString got;
    bool failed = false;
    bool done = false;
    // Calls the operation directly instead of through run(), because the starter for getSalsas
    // keeps only the length of the list and this test needs the decoded name.
    m_db->getSalsas(nullptr, [&](Lista<salsas> l) { got = l.value(0)->nombre_salsa.value_or(QString()); done = true; },
                    [&](const ProviderError &) { failed = true; done = true; });
    QVERIFY(QTest::qWaitFor([&] { return done; }, 5000));
    QCOMPARE(failed, name.isEmpty());
    // After a failure `got` was never assigned, so it equals the empty expected name.
    QCOMPARE(got, name);
}

void TestDatabaseProvider::unsetHostFailsBeforeSending()
{
    m_prefs->remove(QStringLiteral("host"));
    const Outcome o = run(starters().value(QStringLiteral("getArticles")));
    QVERIFY(o.failed);
    QCOMPARE(o.error.kind, ProviderError::Kind::Transport);
    // The failure has to come from the missing setting itself, before any connection is made.
    QCOMPARE(m_server->requests().size(), 0);
}

void TestDatabaseProvider::unreachableHostFails()
{
    // The preferences still hold the old address, so the request goes to a port where nothing
    // listens any more.
    m_server->stop();
    const Outcome o = run(starters().value(QStringLiteral("conecctionIntent")));
    // Being unable to ask differs from a negative answer: a 500 gives false in connectionTest(),
    // but no connection is a failure.
    QVERIFY2(o.failed, "an unreachable host fails instead of giving false");
    QCOMPARE(o.error.kind, ProviderError::Kind::Transport);
    QVERIFY(!o.error.text.isEmpty());
    QVERIFY(o.error.trace.contains(QStringLiteral("quintorapi.php")));
}

void TestDatabaseProvider::silentServerTimesOut()
{
    // Replaces the 3 s from init(), so the test ends soon and far inside the wait of run().
    m_db->setTransferTimeout(300);
    m_server->setDefault(ScriptedReply{200, {}, {}, true});
    const Outcome o = run(starters().value(QStringLiteral("guardaComanda")));
    QVERIFY(o.failed);
    QCOMPARE(o.error.kind, ProviderError::Kind::Transport);
    QCOMPARE(m_server->requests().size(), 1); // never retried
}

void TestDatabaseProvider::deadlineAndCap_data()
{
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<QString>("error"); // empty: the answer is read
    const QByteArray answer = R"({"salsas":[{"salsa":1}]})";
    // Has to match the limit set in deadlineAndCap() and the "64 KiB" in the expected text.
    const qsizetype cap = 64 * 1024;
    const QString tooBig =
        QStringLiteral("Respuesta demasiado grande: el servidor envía más de 64 KiB");

    // Blanks after the JSON value are allowed, so padding changes the size and not the meaning.
    // The answer has 24 bytes, so 65512 blanks bring it to exactly 65536.
    ScriptedReply full{200, answer + QByteArray(cap - answer.size(), ' ')};
    QTest::newRow("exactly the cap") << full << QString();
    // The row above already holds its own copy, so adding a byte here affects only the next row.
    full.body += ' ';
    QTest::newRow("a byte over the cap") << full << tooBig;
    ScriptedReply declared{200, answer};
    // Announces 200 MiB while the body is tiny. The answer must be refused because of the
    // announced length.
    declared.contentLength = qint64(200) * 1024 * 1024;
    QTest::newRow("declared over the cap") << declared << tooBig;
    ScriptedReply undeclared{200, answer + QByteArray(4 * 1024 * 1024, ' ')};
    // With no length announced there is nothing to refuse early, so the bytes have to be counted
    // as they arrive.
    undeclared.contentLength = -2;
    QTest::newRow("no length, body over the cap") << undeclared << tooBig;
    // 2 MiB that travel as a few KiB: what counts is the size once inflated. (Qt refuses a far
    // larger inflation on its own: 64 MiB of blanks fail with "Decompression failed".)
    ScriptedReply inflated{200, qCompress(answer + QByteArray(2 * 1024 * 1024, ' '), 9).mid(4)};
    // qCompress() puts four bytes with the original length before the data. mid(4) removes them
    // and leaves the zlib stream that "deflate" stands for in HTTP.
    inflated.headers = "Content-Encoding: deflate\r\n";
    QTest::newRow("compressed, over the cap inflated") << inflated << tooBig;
    // A byte every 20 ms is never silent for the time-out (3 s here) and takes about 3 s in all.
    ScriptedReply trickle{200, answer};
    trickle.trickleMs = 20;
    QTest::newRow("trickled past the deadline")
        << trickle
        << QStringLiteral(
               "Tiempo de espera agotado: el servidor no terminó de responder en 1.5 s");
}

void TestDatabaseProvider::deadlineAndCap()
{
    QFETCH(ScriptedReply, reply);
    QFETCH(QString, error);
    // Limits the whole operation, whereas the transfer time-out only limits silence. At 1.5 s it
    // lies below the 3 s from init(), and it is the "1.5 s" in the expected text.
    m_db->setDeadline(1500);
    m_db->setMaxAnswerBytes(64 * 1024);
    m_server->on(QStringLiteral("consulta_salsas"), reply);
    const Outcome o = run(starters().value(QStringLiteral("getSalsas")));
    QVERIFY(o.done);
    // One comparison serves both cases, since the error text stays empty after a success.
    QCOMPARE(o.error.text, error);
    if (error.isEmpty()) {
        QCOMPARE(o.value.toInt(), 1);
        return;
    }
    // Passing the cap or the deadline is a fault of the transfer, so the kind is Transport and not
    // Format, even if the part received was good JSON.
    QCOMPARE(o.error.kind, ProviderError::Kind::Transport);
    QVERIFY(o.error.trace.contains(QStringLiteral("getSalsas")));
}

void TestDatabaseProvider::guardaProcesoConsoleLines()
{
    // Has to exist before the operation starts, because the first line shows the details being
    // sent.
    ConsoleRecorder console;
    // "ok" is not JSON, and the operation still succeeds: this answer is printed and not decoded.
    m_server->on(QStringLiteral("guarda_proceso"), ScriptedReply{200, "ok"});
    const Outcome o = run(starters().value(QStringLiteral("guardaProceso")));
    QVERIFY(!o.failed);
    // The whole list is compared, so an extra line on the console, or the two in another order,
    // fails the test.
    QCOMPARE(console.lines(),
             QStringList({QStringLiteral("Detalles del proceso: 12|2||Ç7|1|3,3,5,|40-1-3,5,;Ç"),
                          QStringLiteral("- Guardado de proceso -  ok")}));
}

// Creates a QCoreApplication, which gives the network code its event loop without needing a
// display.
QTEST_GUILESS_MAIN(TestDatabaseProvider)
#include "tst_databaseprovider.moc"
