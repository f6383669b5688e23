// End to end: the real kiosk program (offscreen) against a real kiosk-server with a fresh drive
// root and a fresh preferences store. The kiosk must reach the attract screen's readiness (every
// start-up step succeeded) and write every photo of the sample menu into its photo folders.
#include "sample/samplemenu.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// Runs the server and the kiosk as child processes and judges them from outside, by files on disk,
// console output and the server's log. The server comes up first and its log yields the port,
// which the test writes into the kiosk's configuration before starting it. From then on the test
// polls, since nothing tells it when a download or a cached answer is complete. Both processes
// work under one temporary folder, and Qt Test's fixed order of set-up, test and clean-up keeps
// m_port valid when it is needed.
class TestKioskAgainstServer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void firstStartReachesReadinessWithEveryPhoto();
    void cleanupTestCase();

private:
    [[nodiscard]] QString kioskConsole();
    [[nodiscard]] QString serverLog();
    [[nodiscard]] bool photosMatch(const QString &kioskFolder, const QString &serverFolder,
                                   int expected);

    // Declared before the processes, so it is destroyed after them and the folder outlives
    // whatever still runs in it.
    QTemporaryDir m_dir;
    QProcess m_server;
    QProcess m_kiosk;
    QByteArray m_kioskOut;
    QByteArray m_serverErr;
    quint16 m_port = 0;
};

void TestKioskAgainstServer::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_server.setProgram(QStringLiteral(KIOSK_SERVER_EXE));
    // Port 0 leaves the choice to the system, so parallel runs don't collide; the real number has
    // to be read from the log.
    m_server.setArguments({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"),
                           m_dir.filePath(QStringLiteral("server"))});
    m_server.setReadChannel(QProcess::StandardError);
    m_server.start();
    QVERIFY(m_server.waitForStarted());
    // The closing slash matters: a log read halfway through the number doesn't match yet, so
    // ":401" is never taken for ":40123/".
    const QRegularExpression listening(
        QStringLiteral("listening on http://127\\.0\\.0\\.1:(\\d+)/"));
    QTRY_VERIFY_WITH_TIMEOUT(listening.match(serverLog()).hasMatch(), 30000);
    m_port = quint16(listening.match(serverLog()).captured(1).toUInt());
    QVERIFY(m_port != 0);
}

QString TestKioskAgainstServer::serverLog()
{
    // Each read drains the pipe, so the text is gathered in a member. Decoding the whole buffer
    // every time keeps a character split between two reads intact.
    m_serverErr += m_server.readAllStandardError();
    return QString::fromUtf8(m_serverErr);
}

QString TestKioskAgainstServer::kioskConsole()
{
    m_kioskOut += m_kiosk.readAllStandardOutput();
    return QString::fromUtf8(m_kioskOut);
}

bool TestKioskAgainstServer::photosMatch(const QString &kioskFolder, const QString &serverFolder,
                                         int expected)
{
    const QStringList names = QDir(serverFolder).entryList(QDir::Files);
    // Without the count an empty or missing server folder would pass, as the loop would have
    // nothing to compare. Extra files in the kiosk's folder go unnoticed.
    if (names.size() != expected)
        return false;
    for (const QString &name : names) {
        QFile mine(QDir(kioskFolder).filePath(name));
        QFile theirs(QDir(serverFolder).filePath(name));
        // A photo that is missing or half written gives false, which only makes the polling caller
        // try again until its timeout.
        if (!mine.open(QIODevice::ReadOnly) || !theirs.open(QIODevice::ReadOnly) ||
            mine.readAll() != theirs.readAll())
            return false;
    }
    return true;
}

void TestKioskAgainstServer::firstStartReachesReadinessWithEveryPhoto()
{
    // A fresh drive root with its folders and the configuration file, as the demo prepares it.
    const QString root = m_dir.filePath(QStringLiteral("C"));
    for (const char *folder :
         {"Fondavista", "Imagenes_Platillos", "Imagenes_Familias", "Anuncios_Quintor"})
        QVERIFY(QDir().mkpath(root + QLatin1Char('/') + QLatin1String(folder)));
    QFile config(root + QStringLiteral("/Fondavista/configuracion.txt"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write(QStringLiteral("127.0.0.1:%1|SAMPLEDB").arg(m_port).toUtf8());
    // Closing flushes the buffered text; the kiosk could otherwise start on an empty file.
    config.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KIOSK_ROOT"), root);
    // QSettings keeps user settings below this folder on Linux, which is where the ini file is
    // looked for further down.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    m_kiosk.setProcessEnvironment(env);
    m_kiosk.setProgram(QStringLiteral(KIOSK_EXE));
    m_kiosk.start();
    QVERIFY(m_kiosk.waitForStarted());

    // Every photo of the sample menu arrives, byte for byte.
    const QString served = m_dir.filePath(QStringLiteral("server/fotos"));
    const int dishes = int(SampleMenu::menu().articulos.size());
    const int families = int(SampleMenu::menu().familias.size());
    QTRY_VERIFY_WITH_TIMEOUT(photosMatch(root + QStringLiteral("/Imagenes_Platillos"),
                                         served + QStringLiteral("/platillos"), dishes),
                             45000);
    QTRY_VERIFY_WITH_TIMEOUT(photosMatch(root + QStringLiteral("/Imagenes_Familias"),
                                         served + QStringLiteral("/familias"), families),
                             20000);

    // Readiness: each of the seven start-up flags leaves its trace. Both photo assignments report
    // on the console (on a first start only after the server's photo lists arrived), the four
    // catalogue answers were accepted and cached, and the connection test was answered.
    QTRY_VERIFY_WITH_TIMEOUT(kioskConsole().contains(QStringLiteral("\nFotos cargadas\n")), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(kioskConsole().contains(QStringLiteral("\nFotos familias cargadas\n")),
                             20000);
    const QString ini = m_dir.filePath(QStringLiteral("config/Tembrio/kiosk.ini"));
    const QStringList cached = {QStringLiteral("familiasLista"), QStringLiteral("articulosLista"),
                                QStringLiteral("extrasLista"),   QStringLiteral("salsasLista"),
                                QStringLiteral("picoresLista"),  QStringLiteral("tasa_IVA")};
    // Settings are opened anew on each poll to pick up what the kiosk process has written since.
    // The host must also match, port included.
    const auto allCached = [&] {
        QSettings settings(ini, QSettings::IniFormat);
        for (const QString &key : cached)
            if (!settings.contains(key))
                return false;
        return settings.value(QStringLiteral("host")).toString() ==
               QStringLiteral("127.0.0.1:%1").arg(m_port);
    };
    QTRY_VERIFY_WITH_TIMEOUT(allCached(), 20000);
    const QString log = serverLog();
    for (const char *action : {"(connection test)", "consulta_articulos", "consulta_extras",
                               "consulta_salsas", "consulta_picores", "compara_imagenes_articulos",
                               "compara_imagenes_familias", "carga_imagen"})
        QVERIFY2(log.contains(QStringLiteral("/quintorapi.php %1 200 ").arg(QLatin1String(action))),
                 action);
    // The spaces keep a longer number such as 1400 from counting as a status.
    QVERIFY2(!log.contains(QStringLiteral(" 400 ")), qPrintable(log));
    QVERIFY2(!QRegularExpression(QStringLiteral("(^|\\n)Error")).match(kioskConsole()).hasMatch(),
             qPrintable(kioskConsole()));
    // Files and log lines would outlast a kiosk that had since crashed, so it must still be
    // running.
    QCOMPARE(m_kiosk.state(), QProcess::Running);
}

void TestKioskAgainstServer::cleanupTestCase()
{
    // The kiosk goes first, so its server is still there while it shuts down. This also runs after
    // a failed test, when either process may never have started.
    for (QProcess *p : {&m_kiosk, &m_server}) {
        if (p->state() == QProcess::NotRunning)
            continue;
        p->terminate();
        if (!p->waitForFinished(10000))
            p->kill();
        p->waitForFinished();
    }
}

QTEST_GUILESS_MAIN(TestKioskAgainstServer)
#include "tst_kioskagainstserver.moc"
