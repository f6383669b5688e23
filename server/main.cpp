// Process entry of kiosk-server, the reference restaurant server for the kiosks.
#include "admin/admincommand.h"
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
// in) instead of the process vanishing mid-write. The handler only counts the signal on an
// eventfd; the loop reads it and quits.
int g_stopFd = -1;
volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void onStopSignal(int signal)
{
    const int saved = errno;
    g_stopSignal = signal;
    const eventfd_t one = 1;
    (void)!::write(g_stopFd, &one, sizeof one);
    errno = saved;
}

/// Arms SIGTERM and SIGINT; false with a reason when they cannot be. A second signal of the same
/// kind gets the default action, so a server stuck on its way out can still be ended.
bool armStopSignals(QCoreApplication &app, QString &error)
{
    g_stopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (g_stopFd < 0) {
        error = QStringLiteral("cannot create the stop signal's eventfd: %1")
                    .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    auto *notifier = new QSocketNotifier(g_stopFd, QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [notifier] {
        eventfd_t count = 0;
        (void)::eventfd_read(g_stopFd, &count);
        notifier->setEnabled(false);
        qCInfo(lcServer).noquote() << (g_stopSignal == SIGINT ? "SIGINT" : "SIGTERM")
                                   << "received: stopping";
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int signal : {SIGTERM, SIGINT}) {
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

    // Commands of the data folder: kiosk-server menu export|import ...
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1 && arguments.at(1) == QLatin1String("menu"))
        return MenuCommand::run(arguments, defaultDataDir());
    if (arguments.size() > 1 && arguments.at(1) == QLatin1String("admin"))
        return AdminCommand::run(arguments, defaultDataDir());

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Reference restaurant server for the ordering kiosks: answers POST /quintorapi.php with\n"
        "the menu, the dish photos and the orders, and shows the stored orders to the kitchen at\n"
        "GET /. A new data folder starts with a sample menu and its photos."));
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
    parser.addOptions({port, data, listen});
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

    // Armed before the start, so a stop asked for while the sample photos are drawn waits for
    // the loop and still ends cleanly.
    QString error;
    if (!armStopSignals(app, error)) {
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
        status = QCoreApplication::exec();
        // Leaving this scope closes the listeners and open connections, then the database.
    }
    qCInfo(lcServer).noquote() << "stopped";
    return status;
}
