// The server over HTTP on loopback: headers, the kitchen page and the body size limit.
#include "restaurantserver.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Answer {
    int status = 0;
    QByteArray contentType;
    QByteArray body;
};

} // namespace

class TestServerHttp : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void answersCarryJsonContentType_data();
    void answersCarryJsonContentType();
    void kitchenPageShowsStoredOrders();
    void bodySizeLimit_data();
    void bodySizeLimit();

private:
    Answer post(const QByteArray &body);
    Answer get(const QString &path);
    Answer wait(QNetworkReply *reply);

    QTemporaryDir m_dir;
    RestaurantServer m_server;
    QNetworkAccessManager m_net;
    QUrl m_base;
};

void TestServerHttp::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("kiosk.server.info=false"));
    ServerOptions options;
    options.port = 0;
    options.dataDir = m_dir.path();
    QString error;
    QVERIFY2(m_server.start(options, error), qPrintable(error));
    QVERIFY(m_server.port() != 0);
    m_base = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_server.port()));
}

Answer TestServerHttp::wait(QNetworkReply *reply)
{
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!reply->isFinished())
        finished.wait(20000);
    Answer a;
    a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    a.contentType = reply->rawHeader("Content-Type");
    a.body = reply->readAll();
    reply->deleteLater();
    return a;
}

Answer TestServerHttp::post(const QByteArray &body)
{
    QNetworkRequest request(m_base.resolved(QUrl(QStringLiteral("quintorapi.php"))));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    return wait(m_net.post(request, body));
}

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

void TestServerHttp::kitchenPageShowsStoredOrders()
{
    const Answer empty = get(QStringLiteral("/"));
    QCOMPARE(empty.status, 200);
    QCOMPARE(empty.contentType, QByteArray("text/html; charset=utf-8"));
    QVERIFY(empty.body.contains("http-equiv=\"refresh\""));
    QVERIFY(empty.body.contains("no hay pedidos"));

    const Answer stored =
        post(QStringLiteral(
                 R"({"db_host":"X","action":"guarda_comanda","detalles":)"
                 R"("TACOS_PASTOR|2|45.0|4,4,|SALSA_EXTRA-2-10.0-4,11,;ÇLIMONADA|1|32.0||Ç"})")
                 .toUtf8());
    QCOMPARE(stored.status, 200);
    const QByteArray page = get(QStringLiteral("/")).body;
    const QString text = QString::fromUtf8(page);
    QVERIFY(text.contains(QStringLiteral("Pedido 1")));
    QVERIFY(text.contains(QStringLiteral("Tacos al Pastor")));
    QVERIFY(text.contains(QStringLiteral("Salsa Verde \u00D72")));
    QVERIFY(text.contains(QStringLiteral("Salsa Verde, Habanero")));
    QVERIFY(text.contains(QStringLiteral("Limonada Natural")));
    QVERIFY(text.contains(QStringLiteral("$45.00")));
    QVERIFY(text.contains(QStringLiteral("$142.00")));

    QCOMPARE(get(QStringLiteral("/nada")).status, 404);
}

void TestServerHttp::bodySizeLimit_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("status");
    QTest::newRow("just under 1 MiB") << 1024 * 1024 - 64 << 200;
    QTest::newRow("just over 1 MiB") << 1024 * 1024 + 1024 << 400;
    QTest::newRow("8 MiB") << 8 * 1024 * 1024 << 400;
}

void TestServerHttp::bodySizeLimit()
{
    QFETCH(int, size);
    QFETCH(int, status);
    const qint64 before = m_server.database().cuentaPedidos();
    // A well-formed order in progress, padded to the size with blanks that JSON allows between
    // members.
    QByteArray body = "{\"db_host\":\"X\",\"action\":\"guarda_proceso\",\"detalles\":\"601|1||\xC3\x87\"";
    body += QByteArray(size - body.size() - 1, ' ');
    body += "}";
    QCOMPARE(body.size(), size);
    const Answer a = post(body);
    QCOMPARE(a.status, status);
    if (status == 400)
        QVERIFY(a.body.contains("larger than 1 MiB"));
    QCOMPARE(m_server.database().cuentaPedidos(), before);
    // The server goes on serving.
    QCOMPARE(post(R"({"db_host":"X","action":""})").status, 200);
}

QTEST_GUILESS_MAIN(TestServerHttp)
#include "tst_serverhttp.moc"
