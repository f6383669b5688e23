// The in-process driver itself: the whole kiosk boots against the real server, and one plain dish
// ordered through the real screens comes back with the server's number. The server is stopped
// with a check: it must end cleanly when asked, and a server that ended on its own before is
// reported.
#include "kioskdriver.h"
#include "rawhttp.h"
#include "startup/carouselpage.h"

#include <QFile>
#include <QQuickItem>

#include <csignal>

#include <signal.h>

class TestKioskDriver : public QObject {
    Q_OBJECT
private slots:
    void ordersOnePlainDish();
    void viewShowsTheStartUpRunOnce();
    void endsCleanlyWhenAsked_data();
    void endsCleanlyWhenAsked();
    void serverEndedOnItsOwnIsReported_data();
    void serverEndedOnItsOwnIsReported();
};

void TestKioskDriver::ordersOnePlainDish()
{
    ServerProcess server;
    QVERIFY(server.start());
    KioskDriver kiosk(server.hostValue());
    QVERIFY(kiosk.start());
    QVERIFY(kiosk.waitUntilReady());
    QCOMPARE(kiosk.depth(), 1);
    QVERIFY(kiosk.tap(QStringLiteral("Toca la pantalla para iniciar")));
    QVERIFY(kiosk.waitUntil([&] { return kiosk.depth() == 2; }));
    QVERIFY(kiosk.tap(QStringLiteral("Bebidas")));
    QVERIFY(kiosk.tap(QStringLiteral("Agua de Horchata")));
    QVERIFY2(kiosk.waitFor(QStringLiteral("Total: $30.00")),
             qPrintable(kiosk.visibleNames().join(QLatin1Char('|'))));
    QVERIFY(kiosk.find(QStringLiteral("Enviar pedido"), QAccessible::Button));
    QVERIFY(kiosk.tap(QStringLiteral("Enviar pedido")));
    QVERIFY(kiosk.waitFor(QStringLiteral("Pedido enviado")));
    QVERIFY(kiosk.waitFor(QStringLiteral("El total a pagar es de $30.00 pesos")));
    // The number shown is the one the server stored the order under.
    const auto orders = server.storedOrders();
    QCOMPARE(orders.size(), 1);
    QCOMPARE(orders.first().detalles, QStringLiteral("AGUA_HORCHATA|1|30.0||Ç"));
    QVERIFY(kiosk.find(QString::number(orders.first().pedido)));
    QVERIFY(kiosk.tap(QStringLiteral("Volver al inicio")));
    QVERIFY(kiosk.waitUntil([&] { return kiosk.depth() == 1; }));
    QVERIFY(kiosk.dialogTitles().isEmpty());
    // Back on the attract screen, the kiosk reads the menu again for the next customer: the
    // start-up's requests once more, the connection test aside.
    const auto veces = [&](const char *accion) {
        return server.log().count(
            QStringLiteral("/quintorapi.php %1 200 ").arg(QLatin1String(accion)));
    };
    QVERIFY(KioskDriver::waitUntil(
        [&] { return veces("compara_imagenes_articulos") == 2 && !kiosk.carousel()->recargando(); },
        20000));
    for (const char *accion : {"consulta_articulos", "consulta_extras", "consulta_salsas",
                               "consulta_picores", "compara_imagenes_familias"})
        QVERIFY2(veces(accion) == 2, accion);
    QCOMPARE(veces("(connection test)"), 1);
    QVERIFY(kiosk.dialogTitles().isEmpty());
    QVERIFY2(server.stop(), qPrintable(server.log().right(2000)));
}

void TestKioskDriver::viewShowsTheStartUpRunOnce()
{
    ServerProcess server;
    QVERIFY(server.start());
    KioskDriver kiosk(server.hostValue());
    QVERIFY(kiosk.start());
    QVERIFY(kiosk.waitUntilReady());
    // The attract screen on the window shows the state whose start-up the program began before
    // the views were made, not one of its own.
    auto *pagina = kiosk.window()->findChild<QQuickItem *>(QStringLiteral("carouselPage"));
    QVERIFY(pagina);
    QCOMPARE(pagina->property("controller").value<QObject *>(),
             static_cast<QObject *>(kiosk.carousel()));
    QVERIFY(kiosk.find(QStringLiteral("Toca la pantalla para iniciar")));
    // The sequence ran once: one connection test and one request per catalogue part.
    const auto veces = [&](const char *accion) {
        return server.log().count(
            QStringLiteral("/quintorapi.php %1 200 ").arg(QLatin1String(accion)));
    };
    QVERIFY(KioskDriver::waitUntil([&] {
        return veces("compara_imagenes_articulos") > 0 && veces("compara_imagenes_familias") > 0;
    }, 20000));
    QVERIFY(kiosk.valla());
    for (const char *accion : {"consulta_articulos", "consulta_extras", "consulta_salsas",
                               "consulta_picores", "compara_imagenes_articulos",
                               "compara_imagenes_familias"})
        QVERIFY2(veces(accion) == 1, accion);
    QCOMPARE(veces("(connection test)"), 2); // the start-up's and the fence
    QVERIFY2(server.stop(), qPrintable(server.log().right(2000)));
}

void TestKioskDriver::endsCleanlyWhenAsked_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
}

void TestKioskDriver::endsCleanlyWhenAsked()
{
    QFETCH(int, signal);
    ServerProcess server;
    QVERIFY(server.start());
    const QByteArray order =
        R"({"db_host":"SAMPLEDB","action":"guarda_comanda","detalles":"AGUA_HORCHATA|2|30.0||Ç"})";
    const RawHttp::Answer stored = RawHttp::request(server.port(), "POST", "/quintorapi.php", {},
                                                    order, 20000, "application/json");
    QCOMPARE(stored.status, 200);
    QCOMPARE(stored.body, QByteArray(R"({"pedido":"1"})"));
    QVERIFY2(server.stop(signal), qPrintable(server.log().right(2000)));
    // The database was closed: its write-ahead log folded in and removed, the order kept.
    QVERIFY(QFile::exists(server.databaseFile()));
    QVERIFY(!QFile::exists(server.databaseFile() + QStringLiteral("-wal")));
    const auto orders = server.storedOrders();
    QCOMPARE(orders.size(), 1);
    QCOMPARE(orders.first().pedido, qint64(1));
    QCOMPARE(orders.first().detalles, QStringLiteral("AGUA_HORCHATA|2|30.0||Ç"));
}

void TestKioskDriver::serverEndedOnItsOwnIsReported_data()
{
    QTest::addColumn<int>("signal");
    // Signals that leave no core file behind; a crash or a sanitizer's abort ends it the same way.
    // Even a clean exit counts when nobody had asked for it.
    QTest::newRow("interrupted, ends cleanly") << SIGINT;
    // (SIGHUP does not end it: it opens the log file again.)
    QTest::newRow("user signal") << SIGUSR1;
    QTest::newRow("killed from outside") << SIGKILL;
}

void TestKioskDriver::serverEndedOnItsOwnIsReported()
{
    QFETCH(int, signal);
    ServerProcess server;
    QVERIFY(server.start());
    QVERIFY(::kill(pid_t(server.processId()), signal) == 0);
    QVERIFY(KioskDriver::waitUntil([&] { return !server.running(); }));
    QVERIFY(!server.stop());
    // Ended by kill() it is not held against it, nor once stopped.
    QVERIFY(server.restart());
    server.kill();
    QVERIFY(server.stop());
    QVERIFY(server.stop());
}

KIOSK_DRIVER_TEST_MAIN(TestKioskDriver)
#include "tst_kioskdriver.moc"
