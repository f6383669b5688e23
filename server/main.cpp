// Process entry of kiosk-server, the reference restaurant server for the kiosks.
#include "admin/admincommand.h"
#include "backupcommand.h"
#include "menu/menucommand.h"
#include "restaurantserver.h"
#include "serverlog.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <sys/eventfd.h>
#include <unistd.h>

#ifdef KIOSK_HAVE_SYSTEMD
#include <systemd/sd-daemon.h>
#endif

namespace {

QString defaultDataDir()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("kiosk/server-data"));
}

QString urlHost(const QHostAddress &address)
{
    return address.protocol() == QAbstractSocket::IPv6Protocol
               ? QLatin1Char('[') + address.toString() + QLatin1Char(']')
               : address.toString();
}

// SIGTERM (a service manager, the tests) and SIGINT (Ctrl+C) end the server through its event
// loop, so the listeners close and the database is closed in order (its write-ahead log folded
// in) instead of the process vanishing mid-write. SIGHUP opens the log file again (logrotate
// moved it). The handler only notes the signal and counts it on an eventfd; the loop reads it.
int g_signalFd = -1;
volatile std::sig_atomic_t g_stopSignal = 0;
volatile std::sig_atomic_t g_reopenLog = 0;

extern "C" void onSignal(int signal)
{
    const int saved = errno;
    if (signal == SIGHUP)
        g_reopenLog = 1;
    else
        g_stopSignal = signal;
    const eventfd_t one = 1;
    (void)!::write(g_signalFd, &one, sizeof one);
    errno = saved;
}

/// Tells the service manager (systemd, Type=notify) how the server is; nothing elsewhere.
void notifyService(const QString &state)
{
#ifdef KIOSK_HAVE_SYSTEMD
    (void)sd_notify(0, state.toUtf8().constData());
#else
    Q_UNUSED(state);
#endif
}

/// Arms SIGTERM, SIGINT and SIGHUP; false with a reason when they cannot be. A second stop
/// signal of the same kind gets the default action, so a server stuck on its way out can still
/// be ended.
bool armSignals(QCoreApplication &app, QString &error)
{
    g_signalFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (g_signalFd < 0) {
        error = QStringLiteral("cannot create the signals' eventfd: %1")
                    .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    auto *notifier = new QSocketNotifier(g_signalFd, QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [notifier] {
        eventfd_t count = 0;
        (void)::eventfd_read(g_signalFd, &count);
        if (g_reopenLog) {
            g_reopenLog = 0;
            QString why;
            if (ServerLog::reabre(why))
                qCInfo(lcServer).noquote() << "SIGHUP received: log file opened again";
            else
                qCWarning(lcServer).noquote() << "SIGHUP received:" << why;
        }
        if (g_stopSignal == 0)
            return;
        notifier->setEnabled(false);
        notifyService(QStringLiteral("STOPPING=1"));
        qCInfo(lcServer).noquote() << (g_stopSignal == SIGINT ? "SIGINT" : "SIGTERM")
                                   << "received: stopping";
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        action.sa_flags = SA_RESTART | (signal == SIGHUP ? 0 : SA_RESETHAND);
        if (::sigaction(signal, &action, nullptr) != 0) {
            error = QStringLiteral("cannot handle signal %1: %2")
                        .arg(signal)
                        .arg(QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kiosk-server"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KIOSK_VERSION));
    qSetMessagePattern(QStringLiteral("%{time yyyy-MM-dd hh:mm:ss} "
                                      "%{if-warning}warning: %{endif}%{if-critical}error: %{endif}"
                                      "%{if-fatal}fatal: %{endif}%{message}"));

    // Commands of the data folder: kiosk-server menu|admin|backup|restore ...
    const QStringList arguments = QCoreApplication::arguments();
    const QString command = arguments.size() > 1 ? arguments.at(1) : QString();
    if (command == QLatin1String("menu"))
        return MenuCommand::run(arguments, defaultDataDir());
    if (command == QLatin1String("admin"))
        return AdminCommand::run(arguments, defaultDataDir());
    if (command == QLatin1String("backup"))
        return BackupCommand::backup(arguments, defaultDataDir());
    if (command == QLatin1String("restore"))
        return BackupCommand::restore(arguments, defaultDataDir());

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Reference restaurant server for the ordering kiosks: answers POST\n"
        "/quintorapi.php with the menu, the dish photos and the orders, and shows the\n"
        "stored orders to the kitchen at GET /. A new data folder starts with a sample\n"
        "menu and its photos.\n"
        "\n"
        "Commands on a data folder (each explains itself with --help):\n"
        "  kiosk-server menu export|import  the menu file out of or into the folder\n"
        "  kiosk-server admin password      the back office's password\n"
        "  kiosk-server admin kitchen-pin   the kitchen display's PIN\n"
        "  kiosk-server backup FILE|DIR     a copy of a running or stopped server's data\n"
        "  kiosk-server restore FILE        a backup in place of a stopped server's data"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("TCP port to listen on; 0 picks a free port. "
                                                 "Default: 8080."),
                                  QStringLiteral("PORT"), QStringLiteral("8080"));
    const QCommandLineOption data(
        QStringLiteral("data"),
        QStringLiteral("Folder of the database (kiosk-server.sqlite) and the photos (fotos/), "
                       "created when missing. Default: %1.")
            .arg(QDir::toNativeSeparators(defaultDataDir())),
        QStringLiteral("DIR"), defaultDataDir());
    const QCommandLineOption listen(
        QStringLiteral("listen"),
        QStringLiteral("Address to listen on: 127.0.0.1 serves this machine only; use the "
                       "address of a network card (or 0.0.0.0 for all) to serve kiosks on the "
                       "network. Default: 127.0.0.1."),
        QStringLiteral("ADDRESS"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption logFile(
        QStringLiteral("log-file"),
        QStringLiteral("Append the log to FILE instead of standard error, and open it again on "
                       "SIGHUP (after logrotate moved it). Under systemd the log goes to the "
                       "journal without it."),
        QStringLiteral("FILE"));
    parser.addOptions({port, data, listen, logFile});
    parser.process(app);
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "kiosk-server: unexpected argument %s (see --help)\n",
                     qPrintable(parser.positionalArguments().first()));
        return 1;
    }

    ServerOptions options;
    bool ok = false;
    const uint portValue = parser.value(port).toUInt(&ok);
    if (!ok || portValue > 65535) {
        std::fprintf(stderr, "kiosk-server: --port must be a number from 0 to 65535\n");
        return 1;
    }
    options.port = quint16(portValue);
    if (!options.listen.setAddress(parser.value(listen))) {
        std::fprintf(stderr, "kiosk-server: --listen needs an IP address, not \"%s\"\n",
                     qPrintable(parser.value(listen)));
        return 1;
    }
    options.dataDir = parser.value(data);

    QString error;
    if (!ServerLog::instala(parser.value(logFile), error)) {
        std::fprintf(stderr, "kiosk-server: %s\n", qPrintable(error));
        return 1;
    }
    // Armed before the start, so a stop asked for while the sample photos are drawn waits for
    // the loop and still ends cleanly.
    if (!armSignals(app, error)) {
        qCCritical(lcServer).noquote() << error;
        return 2;
    }
    int status = 0;
    {
        RestaurantServer server;
        if (!server.start(options, error)) {
            qCCritical(lcServer).noquote() << error;
            return 2;
        }
        qCInfo(lcServer).noquote()
            << "listening on"
            << QStringLiteral("http://%1:%2/").arg(urlHost(options.listen)).arg(server.port())
            << "- kitchen page at /, kiosk script at /quintorapi.php";
        notifyService(QStringLiteral("READY=1\nSTATUS=Listening on port %1").arg(server.port()));
        status = QCoreApplication::exec();
        // Leaving this scope closes the listeners and open connections, then the database.
    }
    qCInfo(lcServer).noquote() << "stopped";
    return status;
}
