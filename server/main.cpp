// Process entry of kiosk-server, the reference restaurant server for the kiosks.
#include "admin/admincommand.h"
#include "menu/menucommand.h"
#include "restaurantserver.h"
#include "serverlog.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <cstdio>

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

    RestaurantServer server;
    QString error;
    if (!server.start(options, error)) {
        qCCritical(lcServer).noquote() << error;
        return 2;
    }
    qCInfo(lcServer).noquote()
        << "listening on"
        << QStringLiteral("http://%1:%2/").arg(urlHost(options.listen)).arg(server.port())
        << "- kitchen page at /, kiosk script at /quintorapi.php";
    return QCoreApplication::exec();
}
