/*
 * Drives the kiosk app and a real server process from inside a test. The driver prepares folders,
 * a settings file and the services first, and start() then builds the app on top of them. Controls
 * are looked up by accessible name in the accessible tree, waited for until they stand still, and
 * then touched at their centre or pressed through their accessible action. Waiting goes through
 * waitUntil, which keeps the event loop turning, so an item pointer can die during a wait. The
 * server half starts the program, learns its port from its log, and judges its exit when it is
 * stopped.
 */
#include "kioskdriver.h"
#include "valla.h"

#include "accesible.h"

#include "backend/databaseprovider.h"
#include "backend/mensajesprovider.h"
#include "startup/carouselpage.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointingDevice>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>

#include <csignal>

#include <signal.h>
#ifdef KIOSK_DRIVER_SQL
#include <QSqlDatabase>
#include <QSqlQuery>
#endif

namespace {

// One device serves the whole process, made on first use, so that a press and its release come
// from the same touch screen.
QPointingDevice *touchScreen()
{
    static QPointingDevice *device = QTest::createTouchDevice();
    return device;
}

/// The item's centre in window coordinates.
QPointF centreOf(const QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2.0, item->height() / 2.0));
}

// The centre decides, since that is the point tapItem touches. The far edges are excluded: in a
// window 800 wide a centre at x 799.5 counts and one at 800 does not. Whether another item covers
// the centre is not looked at.
bool insideWindow(const QQuickItem *item)
{
    const QQuickWindow *w = item->window();
    if (!w || !item->isVisible() || item->width() <= 0 || item->height() <= 0)
        return false;
    const QPointF c = centreOf(item);
    return c.x() >= 0 && c.y() >= 0 && c.x() < w->width() && c.y() < w->height();
}

} // namespace

// --- KioskDriver -------------------------------------------------------------------------------

KioskDriver::KioskDriver(const Options &options)
{
    // The temporary folder exists only when at least one path is left to the driver. The two lines
    // below dereference m_dir under those same conditions, so a new default path needs its
    // condition added here.
    if (options.root.isEmpty() || options.preferencesFile.isEmpty())
        m_dir = std::make_unique<QTemporaryDir>();
    m_root = options.root.isEmpty() ? m_dir->filePath(QStringLiteral("C")) : options.root;
    m_preferencesFile = options.preferencesFile.isEmpty()
                            ? m_dir->filePath(QStringLiteral("config/Tembrio/kiosk.ini"))
                            : options.preferencesFile;
    const DriveFolders folders(m_root);
    QDir().mkpath(m_root);
    if (options.createFolders) {
        for (const QString &f : {folders.fondavista(), folders.imagenesPlatillos(),
                                 folders.imagenesFamilias(), folders.anunciosQuintor()})
            QDir().mkpath(f);
    }
    // Written before the services are built, so the file is in place whenever they read it. A
    // given configuration goes out byte for byte and wins over host; otherwise host "h:80" with
    // servidor "S" becomes "h:80|S".
    if (options.configuration || !options.host.isEmpty()) {
        QDir().mkpath(folders.fondavista());
        QFile config(DriveFolders::join(folders.fondavista(), QStringLiteral("configuracion.txt")));
        if (config.open(QIODevice::WriteOnly))
            config.write(options.configuration
                             ? *options.configuration
                             : (options.host + QLatin1Char('|') + options.servidor).toUtf8());
    }
    m_services =
        std::make_unique<KioskServices>(folders, std::make_unique<Preferencias>(m_preferencesFile),
                                        nullptr,
                                        QFileInfo(m_preferencesFile).absolutePath() +
                                            QStringLiteral("/miniaturas"));
    // Zero or a negative value leaves the timeout the services came with.
    if (options.transferTimeoutMs > 0)
        m_services->database()->setTransferTimeout(options.transferTimeoutMs);
}

// The lambda fills an Options so that this form runs through the main constructor; whatever it
// does not set keeps its default.
KioskDriver::KioskDriver(const QString &host, int transferTimeoutMs)
    : KioskDriver([&] {
          Options o;
          o.host = host;
          o.transferTimeoutMs = transferTimeoutMs;
          return o;
      }())
{
}

KioskDriver::~KioskDriver()
{
    // The views go before the services they point at.
    m_app.reset();
    // Objects given to deleteLater() would otherwise wait for an event loop that may not run
    // again, and be destroyed after the services were gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_services.reset();
}

// False when the app does not run, or when window and navigation stack are not both up within 10
// seconds. The window manager has to be initialized before the app is built with it.
bool KioskDriver::start()
{
    m_windowManager.ensureInitialized();
    m_app = std::make_unique<MyApp>(m_windowManager, *m_services);
    if (!m_app->run())
        return false;
    // Up when the window is on the screen and the navigation stack, made after the first frame,
    // holds the attract screen.
    QQuickWindow *w = window();
    return waitUntil([this, w] { return w->isExposed() && depth() >= 1; }, 10000);
}

QQuickWindow *KioskDriver::window() const
{
    return m_app ? m_app->window() : nullptr;
}

CarouselPage *KioskDriver::carousel() const
{
    return m_app ? m_app->carousel() : nullptr;
}

// The stack is looked up by object name on each call because it appears only after the first
// frame. Until then, or without a window, the depth is 0, which is what start() waits to see
// change.
int KioskDriver::depth() const
{
    QQuickWindow *w = window();
    QObject *stack = w ? w->findChild<QObject *>(QStringLiteral("navigation")) : nullptr;
    return stack ? stack->property("depth").toInt() : 0;
}

// A carousel that does not exist yet counts as loading. Any view other than Cargando ends the
// wait, so true does not tell which view came up.
bool KioskDriver::waitUntilReady(int timeoutMs)
{
    return waitUntil(
        [this] {
            const CarouselPage *c = carousel();
            return c && c->vista() != CarouselPage::Vista::Cargando;
        },
        timeoutMs);
}

// Gives the first match in tree order, parents before children, or null. Without a role, any role
// will do. Subtrees marked invisible are skipped by the walk itself.
QQuickItem *KioskDriver::find(const QString &name, std::optional<QAccessible::Role> role) const
{
    QQuickItem *found = nullptr;
    Accesible::recorre(QAccessible::queryAccessibleInterface(window()),
                       [&](QAccessibleInterface *iface, QQuickItem *item) {
                           if (iface->text(QAccessible::Name) != name || !insideWindow(item))
                               return false;
                           if (role && iface->role() != *role)
                               return false;
                           found = item;
                           return true;
                       });
    return found;
}

// The visitor returns false even on a match, which keeps the walk going to the end of the tree.
// The result is in tree order, and tapDialogButton relies on that.
QList<QQuickItem *> KioskDriver::findAll(const QString &name) const
{
    QList<QQuickItem *> all;
    Accesible::recorre(QAccessible::queryAccessibleInterface(window()),
                       [&](QAccessibleInterface *iface, QQuickItem *item) {
                           if (iface->text(QAccessible::Name) == name && insideWindow(item))
                               all.append(item);
                           return false;
                       });
    return all;
}

QStringList KioskDriver::visibleNames() const
{
    QStringList names;
    Accesible::recorre(QAccessible::queryAccessibleInterface(window()),
                       [&](QAccessibleInterface *iface, QQuickItem *item) {
                           const QString n = iface->text(QAccessible::Name);
                           if (!n.isEmpty() && insideWindow(item))
                               names.append(n);
                           return false;
                       });
    return names;
}

bool KioskDriver::waitFor(const QString &name, int timeoutMs, std::optional<QAccessible::Role> role)
{
    return waitUntil([&] { return find(name, role) != nullptr; }, timeoutMs);
}

// Hidden, emptied or moved with its centre out of the window all count as gone, because find()
// reports none of these.
bool KioskDriver::waitForGone(const QString &name, int timeoutMs)
{
    return waitUntil([&] { return find(name) == nullptr; }, timeoutMs);
}

// Two equal comparisons in a row are needed: centres at x 300, 310, 310, 310 take the counter
// through 0, 1 and 2. Any movement sets it back to 0. After 5 seconds the loop ends regardless,
// and the checks below decide the result.
bool KioskDriver::settle(QQuickItem *item) const
{
    // Still once page transitions and tab slides are over: the same centre on two looks in a row,
    // a frame apart.
    QPointer<QQuickItem> guard(item);
    QPointF last = centreOf(item);
    int still = 0;
    QElapsedTimer clock;
    clock.start();
    while (still < 2 && clock.elapsed() < 5000) {
        QTest::qWait(16);
        // The wait ran events, and a page change among them can delete the item; the raw pointer
        // may be used only after this test.
        if (!guard)
            return false;
        const QPointF now = centreOf(item);
        still = (now == last) ? still + 1 : 0;
        last = now;
    }
    // A transition can still be running while the item's centre stands still, so the stack has to
    // report that it is no longer busy. This wait runs events too, hence the second look at the
    // guard.
    QObject *stack = window()->findChild<QObject *>(QStringLiteral("navigation"));
    if (stack && !waitUntil([stack] { return !stack->property("busy").toBool(); }, 5000))
        return false;
    return guard && insideWindow(item);
}

// Each touchEvent statement sends its event when its temporary ends, so press and release arrive
// separately, 10 ms apart. Both use point 0, which makes them one touch. True means the touch was
// sent, not that a control reacted to it.
bool KioskDriver::tapItem(QQuickItem *item)
{
    if (!item || !settle(item))
        return false;
    QQuickWindow *w = window();
    const QPoint at = centreOf(item).toPoint();
    QTest::touchEvent(w, touchScreen()).press(0, at, w);
    QTest::qWait(10);
    QTest::touchEvent(w, touchScreen()).release(0, at, w);
    QCoreApplication::processEvents();
    return true;
}

QQuickItem *KioskDriver::settled(const QString &name, std::optional<QAccessible::Role> role,
                                 int timeoutMs)
{
    if (!waitFor(name, timeoutMs, role))
        return nullptr;
    // The control may have moved or been replaced while it settled: look for it again.
    QQuickItem *item = find(name, role);
    if (!item || !settle(item))
        return nullptr;
    // Settling ran the event loop, so the name may belong to another item by now; the caller gets
    // the current one, or null.
    return find(name, role);
}

bool KioskDriver::tap(const QString &name, std::optional<QAccessible::Role> role, int timeoutMs)
{
    QQuickItem *item = settled(name, role, timeoutMs);
    return item && tapItem(item);
}

// Goes through the accessible action instead of a touch, so position plays no part in the press
// itself. A control that never turned up arrives as null and gives false.
bool KioskDriver::press(const QString &name, std::optional<QAccessible::Role> role, int timeoutMs)
{
    return Accesible::presiona(settled(name, role, timeoutMs));
}

// The same text can stand on a page and on a dialog, or on two stacked dialogs; the last match in
// tree order is the one tapped.
bool KioskDriver::tapDialogButton(const QString &text, int timeoutMs)
{
    if (!waitFor(text, timeoutMs))
        return false;
    const QList<QQuickItem *> buttons = findAll(text);
    return !buttons.isEmpty() && tapItem(buttons.last());
}

// In the order of the dialog model, so the dialog on top is the last entry.
QStringList KioskDriver::dialogTitles() const
{
    QStringList titles;
    MensajesProvider *m = m_services->mensajes();
    for (int i = 0; i < m->count(); ++i)
        titles.append(m->at(i)->title);
    return titles;
}

QStringList KioskDriver::dialogContents() const
{
    QStringList contents;
    MensajesProvider *m = m_services->mensajes();
    for (int i = 0; i < m->count(); ++i)
        contents.append(m->at(i)->content);
    return contents;
}

// Paths are relative to the root and sorted, so two lists compare equal whatever order the file
// system returns. Hidden files are included; empty folders leave no trace.
QStringList KioskDriver::filesUnderRoot() const
{
    QStringList files;
    const QDir root(m_root);
    QDirIterator it(m_root, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(root.relativeFilePath(it.next()));
    files.sort();
    return files;
}

bool KioskDriver::valla(int timeoutMs)
{
    // The leading colons pick the free function from valla.h; without them the name would mean
    // this member.
    return ::valla(*m_services, timeoutMs);
}

bool KioskDriver::waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

// Has to run before the application object exists, since the platform plugin reads the variable
// when it is loaded. Once set, the variable no longer equals plain "offscreen", so a second call
// changes nothing and the first size stays.
void KioskDriver::prepareScreen(QSize size)
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform != "offscreen")
        return;
    // The offscreen platform reads its screens from a JSON file named in the platform's options.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("screens.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QStringLiteral(R"({"screens": [{"name": "kiosk", "x": 0, "y": 0, "width": %1,
        "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                   .arg(size.width())
                   .arg(size.height())
                   .toUtf8());
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
}

void KioskDriver::prepareApplication()
{
    MyApp::prepareApplication();
    // No assistive technology asks for accessibility in a test run, so it is switched on by hand;
    // the lookups by name depend on it.
    QAccessible::setActive(true);
}

// --- ServerProcess -----------------------------------------------------------------------------

ServerProcess::ServerProcess(QString dataDir) : m_dataDir(std::move(dataDir))
{
    // A folder passed in belongs to the caller and outlives this object, so another server can be
    // started on the same data. Without one, the data goes with m_dir.
    if (m_dataDir.isEmpty()) {
        m_dir = std::make_unique<QTemporaryDir>();
        m_dataDir = m_dir->filePath(QStringLiteral("server"));
    }
    m_process.setProgram(program());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_process.setProcessEnvironment(env);
}

ServerProcess::~ServerProcess()
{
    if (!stop())
        qWarning("kiosk-server did not end as asked; its log ends: %s",
                 qPrintable(log().right(2000)));
}

QString ServerProcess::program()
{
    return QStringLiteral(KIOSK_SERVER_EXE);
}

// Returns true at once if the server already runs, whatever port is asked for. A false after the
// process has started leaves it running, and stop() or the destructor ends it.
bool ServerProcess::start(quint16 port, int timeoutMs)
{
    if (running())
        return true;
    // The listening line of an earlier run would otherwise match at once and give that run's port.
    m_log.clear();
    m_process.setArguments({QStringLiteral("--port"), QString::number(port),
                            QStringLiteral("--data"), m_dataDir, QStringLiteral("--listen"),
                            QStringLiteral("127.0.0.1")});
    m_process.start();
    if (!m_process.waitForStarted(10000))
        return false;
    m_started = true;
    m_killed = false;
    static const QRegularExpression listening(
        QStringLiteral("listening on http://127\\.0\\.0\\.1:(\\d+)/"));
    QRegularExpressionMatch match;
    // The end of the process also ends the wait, so a server that fails at startup is reported
    // without sitting out the timeout.
    const bool up = KioskDriver::waitUntil(
        [&] {
            match = listening.match(log());
            return match.hasMatch() || !running();
        },
        timeoutMs);
    if (!up || !match.hasMatch())
        return false;
    // Taken from the server's own line, not from the argument: ":40123/" in the log gives 40123.
    m_port = quint16(match.captured(1).toUInt());
    return m_port != 0;
}

// Leaves m_started set on purpose of the next stop(), which finds the process gone and, through
// m_killed, reports that as expected.
void ServerProcess::kill()
{
    if (!running())
        return;
    m_process.kill();
    m_process.waitForFinished(10000);
    m_killed = true;
    (void)log();
}

bool ServerProcess::stop(int signal)
{
    if (!m_started)
        return true;
    // Cleared first, so a second call, such as the destructor's after a test's own stop(), returns
    // true without signalling anything.
    m_started = false;
    if (m_process.state() == QProcess::NotRunning) {
        (void)log();
        return m_killed; // otherwise it ended before anyone asked it to
    }
    ::kill(pid_t(m_process.processId()), signal);
    if (!m_process.waitForFinished(30000)) {
        m_process.kill();
        m_process.waitForFinished(10000);
        (void)log();
        return false;
    }
    (void)log();
    // The server handles the request and exits with 0; one ended by the signal itself shows here
    // as a crash with the signal's number.
    return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

QString ServerProcess::hostValue() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

QString ServerProcess::databaseFile() const
{
    return QDir(m_dataDir).filePath(QStringLiteral("kiosk-server.sqlite"));
}

QString ServerProcess::log()
{
    // Kept as bytes and decoded as a whole each time, so a character split between two reads still
    // comes out right.
    m_log += m_process.readAllStandardError();
    return QString::fromUtf8(m_log);
}

// Empty when built without KIOSK_DRIVER_SQL and also when the database cannot be opened or
// queried, so an empty list alone does not prove that no order was stored.
QList<ServerProcess::StoredOrder> ServerProcess::storedOrders() const
{
    QList<StoredOrder> orders;
#ifdef KIOSK_DRIVER_SQL
    const QString name = QStringLiteral("kioskdriver-orders");
    {
        // The named connection is reused between calls. The false keeps it from opening here,
        // because file name and options count only if set before open().
        QSqlDatabase db = QSqlDatabase::contains(name)
                              ? QSqlDatabase::database(name, false)
                              : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(databaseFile());
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (db.open()) {
            // The query lives inside this block so that it is finished before the connection is
            // closed.
            QSqlQuery q(db);
            if (q.exec(
                    QStringLiteral("SELECT pedido, detalles, total FROM pedidos ORDER BY pedido")))
                while (q.next())
                    orders.append(
                        {q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toDouble()});
        }
        db.close();
    }
#endif
    return orders;
}
