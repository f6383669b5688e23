#pragma once

// Drives a whole kiosk inside the test process, as a customer would: the program is booted exactly
// as app/main.cpp boots it (KioskServices, MyApp, the real QML), on a temporary drive root and a
// temporary preferences file; controls are found by their accessible names and touched with
// synthesized touch events. ServerProcess runs the real kiosk-server beside it.
//
//   ServerProcess server;
//   QVERIFY(server.start());
//   KioskDriver kiosk(server.hostValue());
//   QVERIFY(kiosk.start());
//   QVERIFY(kiosk.waitUntilReady());
//   QVERIFY(kiosk.tap(u"Toca la pantalla para iniciar"_s));
//
// Test programs use KIOSK_DRIVER_TEST_MAIN(TestClass) instead of QTEST_MAIN: it gives the offscreen
// platform a 1920x1080 screen (the kiosk's layout is in fractions of the screen), prepares the
// application as the kiosk's main does and turns accessibility on.

#include "frame/myapp.h"
#include "frame/windowmanager.h"
#include "services/kioskservices.h"

#include <QAccessible>
#include <QByteArray>
#include <QGuiApplication>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <csignal>
#include <functional>
#include <memory>
#include <optional>

class CarouselPage;
class QQuickItem;
class QQuickWindow;

/// One kiosk terminal booted in this process.
class KioskDriver {
public:
    struct Options {
        /// The "host" part of the configuration file (e.g. "127.0.0.1:8080"). Empty: no
        /// configuration file is written (unless `configuration` is given).
        QString host;
        /// The "servidor" part of the configuration file.
        QString servidor = QStringLiteral("SAMPLEDB");
        /// Exact bytes of the configuration file; when set they replace host|servidor.
        std::optional<QByteArray> configuration;
        /// Creates the four drive folders before the start (otherwise the kiosk creates them).
        bool createFolders = true;
        /// The requests' inactivity time-out in ms; 0 keeps the kiosk's default of 30 s.
        int transferTimeoutMs = 0;
        /// A drive root to use instead of a fresh temporary folder (it is not deleted).
        QString root;
        /// A preferences file to use instead of a fresh one (e.g. a warm cache of a previous run).
        QString preferencesFile;
    };

    explicit KioskDriver(const Options &options);
    /// A fresh terminal whose configuration file points at `host` (e.g. ServerProcess::hostValue).
    explicit KioskDriver(const QString &host, int transferTimeoutMs = 0);
    ~KioskDriver();
    KioskDriver(const KioskDriver &) = delete;
    KioskDriver &operator=(const KioskDriver &) = delete;

    /// Loads the views and presents the window, as the kiosk's main does; then waits until the
    /// window is exposed. False when the views could not be loaded.
    bool start();

    // What the terminal is made of.
    [[nodiscard]] KioskServices &services() { return *m_services; }
    [[nodiscard]] const DriveFolders &folders() const { return m_services->folders(); }
    [[nodiscard]] QString root() const { return m_root; }
    [[nodiscard]] QString preferencesFile() const { return m_preferencesFile; }
    [[nodiscard]] QQuickWindow *window() const;
    /// The attract screen's controller (state, readiness flags and lists).
    [[nodiscard]] CarouselPage *carousel() const;
    /// Pages on the navigation stack: 1 attract screen, 2 order screen, 3 confirmation page.
    [[nodiscard]] int depth() const;

    /// Waits until the attract screen shows the carousel or the fallback view (all seven
    /// readiness flags hold).
    bool waitUntilReady(int timeoutMs = 30000);

    // Finding and touching controls by their accessible name.
    /// The first visible item whose accessible name is `name` and whose centre lies in the window
    /// (and, when `role` is given, whose accessible role is it); null when there is none.
    [[nodiscard]] QQuickItem *find(const QString &name,
                                   std::optional<QAccessible::Role> role = std::nullopt) const;
    /// Every such item, in the accessible tree's order.
    [[nodiscard]] QList<QQuickItem *> findAll(const QString &name) const;
    /// The accessible names of every visible item, for failure messages.
    [[nodiscard]] QStringList visibleNames() const;
    /// Waits until `name` is visible.
    bool waitFor(const QString &name, int timeoutMs = 10000,
                 std::optional<QAccessible::Role> role = std::nullopt);
    /// Waits until `name` is no longer visible.
    bool waitForGone(const QString &name, int timeoutMs = 10000);
    /// Note: "visible" is the item's own visibility inside the window; an item covered by a page
    /// or a dialog above it is still found (a touch then lands on what covers it).
    /// Waits until `name` is visible and has stopped moving (page and tab transitions), then
    /// touches its centre with one finger: press and release at the same point. False when it
    /// never appeared.
    bool tap(const QString &name, std::optional<QAccessible::Role> role = std::nullopt,
             int timeoutMs = 10000);
    /// Touches the centre of an item (after it has stopped moving).
    bool tapItem(QQuickItem *item);
    /// Waits like `tap`, then runs the accessible press action of `name`, as assistive technology
    /// or an automated client would (faster than a touch: no touch-and-release round trip).
    bool press(const QString &name, std::optional<QAccessible::Role> role = std::nullopt,
               int timeoutMs = 10000);

    // The dialog stack.
    /// Touches the button `text` of the dialog on top (the last of the controls of that name, as
    /// dialogs lie in opening order). False when no such button is visible.
    bool tapDialogButton(const QString &text, int timeoutMs = 10000);
    /// Titles of the open dialogs, bottom first (the last one is on top).
    [[nodiscard]] QStringList dialogTitles() const;
    /// Detail text of the open dialogs, bottom first (empty for dialogs without one).
    [[nodiscard]] QStringList dialogContents() const;

    /// Files under the drive root, relative to it, sorted (for checking what the kiosk wrote).
    [[nodiscard]] QStringList filesUnderRoot() const;

    /// The fence before a check that nothing more happens: sends a connection test through the
    /// kiosk's own connection, after everything the kiosk has sent, and waits until its answer or
    /// its failure has come back. Every request the kiosk started before it went out before it,
    /// under the same time-outs and faults, and has ended too; what the touches and answers before
    /// it set off has had its turn. False when the fence itself never ended in `timeoutMs`.
    bool valla(int timeoutMs = 30000);

    /// Waits until `condition` holds, spinning the event loop.
    static bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 10000);

    /// For KIOSK_DRIVER_TEST_MAIN: before the application object exists, gives the offscreen
    /// platform a screen of `size`.
    static void prepareScreen(QSize size = QSize(1920, 1080));
    /// For KIOSK_DRIVER_TEST_MAIN: after the application object exists.
    static void prepareApplication();

private:
    bool settle(QQuickItem *item) const;
    QQuickItem *settled(const QString &name, std::optional<QAccessible::Role> role, int timeoutMs);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_root;
    QString m_preferencesFile;
    std::unique_ptr<KioskServices> m_services;
    WindowManager m_windowManager;
    std::unique_ptr<MyApp> m_app;
};

/// The real kiosk-server program on a free loopback port with its own temporary data folder.
class ServerProcess {
public:
    /// `dataDir` empty: a fresh temporary folder that lives as long as this object.
    explicit ServerProcess(QString dataDir = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess &) = delete;
    ServerProcess &operator=(const ServerProcess &) = delete;

    /// Starts the server (on `port`, or a free one when 0) and waits until it listens.
    bool start(quint16 port = 0, int timeoutMs = 60000);
    /// Kills the process at once (no clean shutdown), as a crash or a power cut would. Its end is
    /// then expected: `stop` does not count it against the server.
    void kill();
    /// Stops the process: asks it to end with `signal` (SIGTERM, or SIGINT as Ctrl+C gives) and
    /// waits for it. True when it was running and exited with status 0, or was never started, or
    /// was ended by `kill`. False when it had ended on its own before (a crash, a sanitizer's
    /// abort), ended another way (by the signal itself, another exit status, as a leak report
    /// gives) or had to be killed; `log` tells more. The destructor stops it too, and warns when
    /// this would be false.
    bool stop(int signal = SIGTERM);
    /// Starts it again on the same port and data folder.
    bool restart(int timeoutMs = 60000) { return start(m_port, timeoutMs); }
    [[nodiscard]] bool running() const { return m_process.state() == QProcess::Running; }
    /// The server's process id while it runs (0 otherwise).
    [[nodiscard]] qint64 processId() const { return m_process.processId(); }

    [[nodiscard]] quint16 port() const { return m_port; }
    /// "127.0.0.1:<port>", the kiosk's "host" value for this server.
    [[nodiscard]] QString hostValue() const;
    [[nodiscard]] QString dataDir() const { return m_dataDir; }
    /// The SQLite database of the stored orders.
    [[nodiscard]] QString databaseFile() const;
    /// One order stored by the server: its number and the Order detail text it received.
    struct StoredOrder {
        qint64 pedido = 0;
        QString detalles;
        double total = 0.0;
    };
    /// Every stored order, in number order, read from the server's database.
    [[nodiscard]] QList<StoredOrder> storedOrders() const;
    /// Everything the server wrote to standard error so far.
    [[nodiscard]] QString log();

    /// The path of the kiosk-server program (set by CMake).
    static QString program();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_dataDir;
    QProcess m_process;
    QByteArray m_log;
    quint16 m_port = 0;
    bool m_started = false; ///< started since the last stop
    bool m_killed = false;  ///< ended by `kill` since the last start
};

/// main() for a Qt Test class that drives the kiosk (it also links the Kiosk QML module in).
#define KIOSK_DRIVER_TEST_MAIN(TestObject)                                                         \
    Q_IMPORT_QML_PLUGIN(KioskPlugin)                                                               \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        KioskDriver::prepareScreen();                                                              \
        QGuiApplication app(argc, argv);                                                           \
        KioskDriver::prepareApplication();                                                         \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
