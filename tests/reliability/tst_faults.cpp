// The real kiosk (booted in this process) against the real kiosk-server behind a fault-injecting
// proxy. Whatever the fault, the kiosk keeps running and answering touches, shows exactly the
// dialogs its failure handling gives, writes exactly the error-log entries it gives, and the order
// the customer sent is either confirmed with a number or offered for retry.
#include "consolerecorder.h"
#include "faultproxy.h"
#include "kioskdriver.h"
#include "startup/carouselpage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

Q_DECLARE_METATYPE(Fault)

namespace {

const QString kArticulos = QStringLiteral("Error en la consulta de artículos");
const QString kExtras = QStringLiteral("Error en la consulta de extras");
const QString kSalsas = QStringLiteral("Error en la consulta de salsas");
const QString kPicores = QStringLiteral("Error en la consulta de picores");
const QString kConexion = QStringLiteral("Error");
const QString kReintento = QStringLiteral("Hubo un problema al guardar tu pedido");
const QString kComanda = QStringLiteral("Error al guardar la comanda");
const QString kHorchata = QStringLiteral("AGUA_HORCHATA|1|30.0||\u00C7");
const QString kTarde =
    QStringLiteral("Tiempo de espera agotado: el servidor no terminó de responder en 2 s");
const QString kGrande =
    QStringLiteral("Respuesta demasiado grande: el servidor envía más de 64 KiB");
const QString kAnidada =
    QStringLiteral("Error de formato: la respuesta anida más de 64 niveles de JSON");

/// A trickled answer runs against a deadline of 2 s, an oversize one against a cap of 64 KiB (the
/// sample menu's answers are far below it); every other fault against the kiosk's own limits.
void shortenLimits(KioskDriver &kiosk, Fault fault)
{
    if (fault == Fault::Trickle)
        kiosk.services().database()->setDeadline(2000);
    if (fault == Fault::Oversize)
        kiosk.services().database()->setMaxAnswerBytes(64 * 1024);
}

/// Everything the error log holds: the files of the configuration folder, in name order.
QByteArray errorLog(const KioskDriver &kiosk)
{
    QByteArray all;
    const QDir dir(kiosk.folders().fondavista());
    for (const QString &name :
         dir.entryList({QStringLiteral("error*.txt")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            all += f.readAll();
    }
    return all;
}

bool sameEntries(const QByteArray &log, QList<QByteArray> expected)
{
    // Entries logged at the same moment may lie in any order: take each one out of the log.
    QByteArray rest = log;
    for (const QByteArray &entry : expected) {
        const qsizetype at = rest.indexOf(entry);
        if (at < 0)
            return false;
        rest.remove(at, entry.size());
    }
    return rest.isEmpty();
}

QByteArray entry(const QString &message, const QString &error)
{
    return (message + QStringLiteral("\n----------\n") + error + QStringLiteral("\n\n")).toUtf8();
}

/// Touches `button` of the dialog on top and waits until that dialog has closed.
bool closeTop(KioskDriver &kiosk, const QString &button)
{
    const qsizetype before = kiosk.dialogTitles().size();
    return before > 0 && kiosk.tapDialogButton(button) &&
           kiosk.waitUntil([&] { return kiosk.dialogTitles().size() == before - 1; });
}

/// Waits until the start-up is over: the attract screen is ready and the photo downloads that
/// follow it are done (no request in flight for a while).
bool startupOver(KioskDriver &kiosk, FaultProxy &proxy)
{
    if (!kiosk.waitUntilReady())
        return false;
    int quiet = 0;
    return kiosk.waitUntil(
        [&] {
            quiet = proxy.inFlight() == 0 ? quiet + 1 : 0;
            return quiet >= 10;
        },
        30000);
}

QString show(const QStringList &list)
{
    return QLatin1Char('[') + list.join(QStringLiteral(" | ")) + QLatin1Char(']');
}

} // namespace

class TestFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void startupFaults_data();
    void startupFaults();
    void checkoutFaults_data();
    void checkoutFaults();
    void givingUpSendsNothingMore();
    void mirroringFailuresAreSilent();
    void serverDiesAfterStoringAndComesBack();
    void serverComesBackAtStart();

private:
    /// A fresh kiosk through the proxy, ready and with one plain dish in the order panel.
    std::unique_ptr<KioskDriver> orderReady(FaultProxy &proxy, int timeoutMs = 5000);
    bool orderOneHorchata(KioskDriver &kiosk);

    ServerProcess m_server;
};

void TestFaults::initTestCase()
{
    QVERIFY(m_server.start());
}

void TestFaults::cleanupTestCase()
{
    // The server lived through every fault and ends when asked.
    QVERIFY2(m_server.stop(), qPrintable(m_server.log().right(2000)));
}

bool TestFaults::orderOneHorchata(KioskDriver &kiosk)
{
    const auto step = [&](bool ok, const char *what) {
        if (!ok)
            qWarning("%s failed; on screen: %s", what, qPrintable(show(kiosk.visibleNames())));
        return ok;
    };
    return step(kiosk.tap(QStringLiteral("Toca la pantalla para iniciar")), "attract") &&
           step(kiosk.waitUntil([&] { return kiosk.depth() == 2; }), "order screen") &&
           step(kiosk.tap(QStringLiteral("Bebidas")), "family") &&
           step(kiosk.tap(QStringLiteral("Agua de Horchata")), "dish") &&
           step(kiosk.waitFor(QStringLiteral("Total: $30.00")), "total");
}

std::unique_ptr<KioskDriver> TestFaults::orderReady(FaultProxy &proxy, int timeoutMs)
{
    // The start-up runs with the usual time-out; the test shortens it afterwards, through the
    // same setting the requests read.
    auto kiosk = std::make_unique<KioskDriver>(proxy.hostValue());
    if (!kiosk->start() || !startupOver(*kiosk, proxy))
        return nullptr;
    kiosk->services().database()->setTransferTimeout(timeoutMs);
    if (!orderOneHorchata(*kiosk))
        return nullptr;
    return kiosk;
}

// --- Start-up ----------------------------------------------------------------------------------

void TestFaults::startupFaults_data()
{
    QTest::addColumn<bool>("down");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<bool>("connectionFails");
    QTest::addColumn<QStringList>("failedQueries");
    QTest::addColumn<QString>("detail"); // the dialogs' detail text; empty: any text

    const QStringList all = {kArticulos, kExtras, kSalsas, kPicores};
    QTest::newRow("server down") << true << Fault::None << true << all << QString();
    QTest::newRow("every action 500") << false << Fault::Status500 << true << all << "[]";
    QTest::newRow("answers never come") << false << Fault::Hang << true << all << QString();
    QTest::newRow("reset halfway") << false << Fault::ResetHalfway << true << all << QString();
    QTest::newRow("garbage") << false << Fault::Garbage << true << all << QString();
    // The connection test's answer is empty, and half of it still is: the test passes.
    QTest::newRow("truncated") << false << Fault::Truncated << false << all << QString();
    QTest::newRow("wrong types") << false << Fault::WrongType << true << all << QString();
    // Only the answers that hold accented names break; the heat levels are plain ASCII.
    QTest::newRow("wrong charset")
        << false << Fault::WrongCharset << false << QStringList{kArticulos, kExtras, kSalsas}
        << QStringLiteral("Error de formato: la respuesta no es UTF-8 válido");
    // The connection test's answer is empty: its headers alone end it in time.
    QTest::newRow("trickled answers") << false << Fault::Trickle << false << all << kTarde;
    QTest::newRow("oversize answers") << false << Fault::Oversize << true << all << kGrande;
    // The connection test's empty answer becomes a deep one too: not empty, so the test fails.
    QTest::newRow("deep nesting") << false << Fault::DeepNesting << true << all << kAnidada;
}

void TestFaults::startupFaults()
{
    QFETCH(bool, down);
    QFETCH(Fault, fault);
    QFETCH(bool, connectionFails);
    QFETCH(QStringList, failedQueries);
    QFETCH(QString, detail);

    FaultProxy proxy(m_server.port());
    QVERIFY(proxy.listen());
    if (down)
        proxy.close();
    proxy.setDefaultFault(fault);
    ConsoleRecorder console;
    // Hung answers end at the time-out, shortened here through the kiosk's own setting.
    KioskDriver kiosk(proxy.hostValue(), fault == Fault::Hang ? 1500 : 0);
    shortenLimits(kiosk, fault);
    QVERIFY(kiosk.start());

    // Exactly the dialogs of the failures: one detailed dialog per failed query, and the
    // connection-failed dialog when the test failed. Nothing more comes later: not by the time a
    // fence request sent after them has ended under the same fault.
    const int expected = int(failedQueries.size()) + (connectionFails ? 1 : 0);
    QVERIFY2(kiosk.waitUntil([&] { return kiosk.dialogTitles().size() >= expected; }, 20000),
             qPrintable(show(kiosk.dialogTitles())));
    QVERIFY(kiosk.valla());
    QStringList titles = kiosk.dialogTitles();
    QStringList wanted = failedQueries;
    if (connectionFails)
        wanted.append(kConexion);
    titles.sort();
    wanted.sort();
    QCOMPARE(titles, wanted);

    // The detailed dialogs carry the error's text; the log holds the same entries, nothing else.
    QList<QByteArray> entries;
    const QStringList allTitles = kiosk.dialogTitles();
    const QStringList contents = kiosk.dialogContents();
    for (qsizetype i = 0; i < allTitles.size(); ++i) {
        if (allTitles[i] == kConexion) {
            QCOMPARE(contents[i], QStringLiteral("No se pudo establecer conexión"));
            continue;
        }
        QVERIFY2(!contents[i].isEmpty(), qPrintable(allTitles[i]));
        if (!detail.isEmpty())
            QCOMPARE(contents[i], detail);
        if (fault == Fault::Hang)
            QVERIFY2(contents[i].startsWith(QStringLiteral("Tiempo de espera agotado")),
                     qPrintable(contents[i]));
        entries.append(entry(allTitles[i], contents[i]));
        QVERIFY2(console.lines().contains(allTitles[i]), qPrintable(allTitles[i]));
    }
    QVERIFY2(sameEntries(errorLog(kiosk), entries), errorLog(kiosk).constData());

    // The loading view stays; the kiosk answers every touch: each dialog closes by its button.
    CarouselPage *attract = kiosk.carousel();
    QCOMPARE(attract->vista(), CarouselPage::Vista::Cargando);
    QCOMPARE(attract->conexionLista(), !connectionFails);
    QCOMPARE(attract->picoresListos(), !failedQueries.contains(kPicores));
    while (!kiosk.dialogTitles().isEmpty()) {
        const bool connection = kiosk.dialogTitles().constLast() == kConexion;
        QVERIFY(closeTop(kiosk, connection ? QStringLiteral("Aceptar") : QStringLiteral("OK")));
    }
    QVERIFY(kiosk.tap(QStringLiteral("Cargando")));
    QVERIFY(kiosk.valla());
    QCOMPARE(kiosk.depth(), 1);
    QVERIFY(kiosk.dialogTitles().isEmpty());
}

// --- Checkout ----------------------------------------------------------------------------------

void TestFaults::checkoutFaults_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("detail"); // empty: any text
    QTest::addColumn<int>("storedByFault");

    // The server never saw the order.
    QTest::newRow("500") << Fault::Status500 << "0" << 0;
    QTest::newRow("answer never comes") << Fault::Hang << QString() << 0;
    // The server stored the order and its answer was lost or spoiled on the way: the retry that
    // the kiosk offers carries the order's Idempotency-Key again, which the server answers with
    // the number it already gave, storing nothing.
    QTest::newRow("reset halfway") << Fault::ResetHalfway << QString() << 1;
    QTest::newRow("garbage") << Fault::Garbage << QString() << 1;
    QTest::newRow("truncated") << Fault::Truncated << QString() << 1;
    QTest::newRow("number not a text") << Fault::WrongType << QString() << 1;
    QTest::newRow("answer lost") << Fault::LostAnswer << QString() << 1;
    QTest::newRow("trickled answer") << Fault::Trickle << kTarde << 1;
    QTest::newRow("oversize answer") << Fault::Oversize << kGrande << 1;
    QTest::newRow("deep nesting") << Fault::DeepNesting << kAnidada << 1;
}

void TestFaults::checkoutFaults()
{
    QFETCH(Fault, fault);
    QFETCH(QString, detail);
    QFETCH(int, storedByFault);

    FaultProxy proxy(m_server.port());
    QVERIFY(proxy.listen());
    const qsizetype storedBefore = m_server.storedOrders().size();
    auto kiosk = orderReady(proxy, 1500);
    QVERIFY(kiosk);
    shortenLimits(*kiosk, fault);
    const QByteArray logBefore = errorLog(*kiosk);
    ConsoleRecorder console;

    proxy.setFault(QStringLiteral("guarda_comanda"), fault);
    QVERIFY(kiosk->tap(QStringLiteral("Enviar pedido")));
    // The retry dialog, and over it the detailed dialog with the error; the progress view behind.
    QVERIFY2(kiosk->waitUntil([&] { return kiosk->dialogTitles().size() == 2; }, 15000),
             qPrintable(show(kiosk->dialogTitles())));
    QCOMPARE(kiosk->dialogTitles(), (QStringList{kReintento, kComanda}));
    const QString shown = kiosk->dialogContents().at(1);
    QVERIFY(!shown.isEmpty());
    if (!detail.isEmpty())
        QCOMPARE(shown, detail);
    QCOMPARE(kiosk->depth(), 3);
    QVERIFY(kiosk->find(QStringLiteral("Pedido enviado")) == nullptr);
    QVERIFY(console.lines().contains(QStringLiteral("Error al guardar comanda")));
    QCOMPARE(errorLog(*kiosk), logBefore); // this failure is not logged
    QCOMPARE(m_server.storedOrders().size(), storedBefore + storedByFault);

    // The customer closes the detail and retries once the fault is gone: the order is stored
    // once and confirmed with the number the server stored it under.
    proxy.setFault(QStringLiteral("guarda_comanda"), Fault::None);
    QVERIFY(closeTop(*kiosk, QStringLiteral("OK")));
    QCOMPARE(kiosk->dialogTitles(), QStringList{kReintento});
    QVERIFY(closeTop(*kiosk, QStringLiteral("Reintentar")));
    QVERIFY(kiosk->waitFor(QStringLiteral("Pedido enviado"), 15000));
    const auto orders = m_server.storedOrders();
    QCOMPARE(orders.size(), storedBefore + 1);
    QVERIFY(kiosk->find(QString::number(orders.constLast().pedido)));
    QCOMPARE(orders.constLast().detalles, kHorchata);
    QCOMPARE(proxy.count(QStringLiteral("guarda_comanda")), 2);
    QVERIFY(kiosk->dialogTitles().isEmpty());
    QVERIFY(kiosk->tap(QStringLiteral("Volver al inicio")));
    QVERIFY(kiosk->waitUntil([&] { return kiosk->depth() == 1; }));
}

void TestFaults::givingUpSendsNothingMore()
{
    // The customer gives up after a failure: back to the attract screen, nothing more is sent for
    // that order, nothing was stored, and the next order goes through.
    FaultProxy proxy(m_server.port());
    QVERIFY(proxy.listen());
    const qsizetype storedBefore = m_server.storedOrders().size();
    auto kiosk = orderReady(proxy);
    QVERIFY(kiosk);
    proxy.setFault(QStringLiteral("guarda_comanda"), Fault::Status500);
    QVERIFY(kiosk->tap(QStringLiteral("Enviar pedido")));
    QVERIFY(kiosk->waitUntil([&] { return kiosk->dialogTitles().size() == 2; }, 15000));
    QVERIFY(closeTop(*kiosk, QStringLiteral("OK")));
    QVERIFY(closeTop(*kiosk, QStringLiteral("Volver al Inicio")));
    QVERIFY(kiosk->waitUntil([&] { return kiosk->depth() == 1; }));
    const int pruebas = proxy.count(QString());
    QVERIFY(kiosk->valla());
    QCOMPARE(proxy.count(QString()), pruebas + 1); // the fence went the same way as an order
    QCOMPARE(proxy.count(QStringLiteral("guarda_comanda")), 1);
    QCOMPARE(m_server.storedOrders().size(), storedBefore);

    proxy.setFault(QStringLiteral("guarda_comanda"), Fault::None);
    QVERIFY(orderOneHorchata(*kiosk));
    QVERIFY(kiosk->tap(QStringLiteral("Enviar pedido")));
    QVERIFY(kiosk->waitFor(QStringLiteral("Pedido enviado"), 15000));
    QCOMPARE(m_server.storedOrders().size(), storedBefore + 1);
}

void TestFaults::mirroringFailuresAreSilent()
{
    // Every action but the catalogue's fails while an order is composed and then cancelled: the
    // customer sees nothing, the console tells, the order screen closes all the same.
    FaultProxy proxy(m_server.port());
    QVERIFY(proxy.listen());
    auto kiosk = std::make_unique<KioskDriver>(proxy.hostValue());
    QVERIFY(kiosk->start());
    QVERIFY(startupOver(*kiosk, proxy));
    kiosk->services().database()->setTransferTimeout(1500);
    ConsoleRecorder console;
    proxy.setDefaultFault(Fault::Status500);
    QVERIFY(orderOneHorchata(*kiosk));
    QVERIFY(kiosk->tap(QStringLiteral("Agregar")));
    QVERIFY(kiosk->waitFor(QStringLiteral("Total: $60.00")));
    QVERIFY(kiosk->waitUntil([&] {
        return console.lines().count(QStringLiteral("Error en el guardado del proceso")) >= 3;
    }));
    QVERIFY(kiosk->dialogTitles().isEmpty());
    proxy.setFault(QStringLiteral("guarda_proceso"), Fault::Hang);
    QVERIFY(kiosk->tap(QStringLiteral("Quitar")));
    QVERIFY(kiosk->waitFor(QStringLiteral("Total: $30.00")));
    QVERIFY(kiosk->tap(QStringLiteral("Cancelar pedido")));
    QVERIFY(kiosk->waitUntil([&] { return kiosk->depth() == 1; }));
    QVERIFY(kiosk->waitUntil(
        [&] { return console.lines().contains(QStringLiteral("Error al borrar el proceso")); }));
    QVERIFY(kiosk->dialogTitles().isEmpty());
    QVERIFY(kiosk->waitFor(QStringLiteral("Toca la pantalla para iniciar")));
}

void TestFaults::serverDiesAfterStoringAndComesBack()
{
    // The server stores the order and dies before its answer leaves; the kiosk offers the retry,
    // which fails while the server is down and succeeds once it is back. The restarted server
    // recognises the retry by its key: the order is stored once, and its number is the one shown.
    ServerProcess server;
    QVERIFY(server.start());
    FaultProxy proxy(server.port());
    QVERIFY(proxy.listen());
    auto kiosk = orderReady(proxy, 3000);
    QVERIFY(kiosk);
    proxy.setFault(QStringLiteral("guarda_comanda"), Fault::LostAnswer);
    proxy.setForwardedHook([&](const QString &action) {
        if (action == QLatin1String("guarda_comanda"))
            server.kill();
    });
    QVERIFY(kiosk->tap(QStringLiteral("Enviar pedido")));
    QVERIFY(kiosk->waitUntil([&] { return kiosk->dialogTitles().size() == 2; }, 15000));
    QCOMPARE(kiosk->dialogTitles(), (QStringList{kReintento, kComanda}));
    QVERIFY(!server.running());
    QCOMPARE(server.storedOrders().size(), 1);

    // Retry while the server is still down: the same dialogs again.
    proxy.setForwardedHook({});
    proxy.setFault(QStringLiteral("guarda_comanda"), Fault::None);
    QVERIFY(closeTop(*kiosk, QStringLiteral("OK")));
    QVERIFY(closeTop(*kiosk, QStringLiteral("Reintentar")));
    QVERIFY(kiosk->waitUntil(
        [&] {
            return kiosk->dialogTitles() == QStringList{kReintento, kComanda};
        },
        15000));
    QCOMPARE(kiosk->depth(), 3);

    // The server comes back on the same port with the same data.
    QVERIFY(server.restart());
    QVERIFY(closeTop(*kiosk, QStringLiteral("OK")));
    QVERIFY(closeTop(*kiosk, QStringLiteral("Reintentar")));
    QVERIFY(kiosk->waitFor(QStringLiteral("Pedido enviado"), 15000));
    const auto orders = server.storedOrders();
    QCOMPARE(orders.size(), 1);
    QCOMPARE(orders[0].detalles, kHorchata);
    QVERIFY(kiosk->find(QString::number(orders[0].pedido)));
    QCOMPARE(proxy.count(QStringLiteral("guarda_comanda")), 3);
    QVERIFY2(server.stop(), qPrintable(server.log().right(2000)));
}

void TestFaults::serverComesBackAtStart()
{
    // A terminal with a warm cache starts while the server is down: the loading view with the
    // dialogs. When the server is back, "Reintentar" asks again, once, for the catalogue and the
    // photos the start could not get, and opens the way to order with the server's catalogue.
    QTemporaryDir dir;
    KioskDriver::Options options;
    options.root = dir.filePath(QStringLiteral("C"));
    options.preferencesFile = dir.filePath(QStringLiteral("kiosk.ini"));
    FaultProxy proxy(m_server.port());
    QVERIFY(proxy.listen());
    options.host = proxy.hostValue();
    {
        KioskDriver warm(options);
        QVERIFY(warm.start());
        QVERIFY(startupOver(warm, proxy));
        warm.services().preferencias()->sync();
    }
    options.transferTimeoutMs = 3000;
    proxy.close();
    proxy.clearActions();
    KioskDriver kiosk(options);
    QVERIFY(kiosk.start());
    QVERIFY(kiosk.waitUntil([&] { return kiosk.dialogTitles().size() == 5; }, 15000));
    QCOMPARE(kiosk.carousel()->vista(), CarouselPage::Vista::Cargando);
    QVERIFY(kiosk.carousel()->extrasListos() && kiosk.carousel()->salsasListas() &&
            kiosk.carousel()->picoresListos() && kiosk.carousel()->articulosListos());

    QVERIFY(proxy.listen());
    while (kiosk.dialogTitles().constLast() != kConexion)
        QVERIFY(closeTop(kiosk, QStringLiteral("OK")));
    QVERIFY(closeTop(kiosk, QStringLiteral("Reintentar")));
    QVERIFY(kiosk.waitUntilReady(15000));
    while (!kiosk.dialogTitles().isEmpty())
        QVERIFY(closeTop(kiosk, QStringLiteral("OK")));
    QVERIFY(orderOneHorchata(kiosk));
    QVERIFY(kiosk.tap(QStringLiteral("Enviar pedido")));
    QVERIFY(kiosk.waitFor(QStringLiteral("Pedido enviado"), 15000));
    for (const char *accion :
         {"consulta_articulos", "consulta_extras", "consulta_salsas", "consulta_picores",
          "compara_imagenes_familias", "compara_imagenes_articulos"})
        QCOMPARE(proxy.count(QLatin1String(accion)), 1);
    QCOMPARE(proxy.count(QString()), 1); // the connection test of the retry
}

KIOSK_DRIVER_TEST_MAIN(TestFaults)
#include "tst_faults.moc"
