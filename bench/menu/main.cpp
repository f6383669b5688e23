// Fills a kiosk-server data folder with a generated large menu and a photo for every dish and
// family, so that `kiosk-server --data DIR` serves it. A folder that already holds a catalogue is
// left as it is.
//
//   kiosk-bench-menu --data DIR [--dishes 5000] [--families 300] [--sauces 2000] [--extras 2000]
#include "store/database.h"
#include "menugrande.h"
#include "store/photostore.h"
#include "restaurantserver.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    // The photo painter draws text-free pictures with QPainter; no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen in this constructor, so the variable must be set before it. A
    // value set by the caller is overwritten.
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption data(QStringLiteral("data"), QStringLiteral("Server data folder."),
                                  QStringLiteral("DIR"));
    const QCommandLineOption dishes(QStringLiteral("dishes"), QStringLiteral("Dishes."),
                                    QStringLiteral("N"), QStringLiteral("5000"));
    const QCommandLineOption families(QStringLiteral("families"), QStringLiteral("Families."),
                                      QStringLiteral("N"), QStringLiteral("300"));
    const QCommandLineOption sauces(QStringLiteral("sauces"), QStringLiteral("Sauces."),
                                    QStringLiteral("N"), QStringLiteral("2000"));
    const QCommandLineOption extras(QStringLiteral("extras"), QStringLiteral("Extra offers."),
                                    QStringLiteral("N"), QStringLiteral("2000"));
    parser.addOptions({data, dishes, families, sauces, extras});
    parser.process(app);
    // A wrong command line ends with 2, a failure in the work itself with 1.
    if (!parser.isSet(data)) {
        std::fprintf(stderr, "--data DIR is required\n");
        return 2;
    }

    MenuGrande::Tamanos t;
    // Text that is not a number becomes 0. The sizes of the first family have no option and keep
    // their defaults.
    t.platillos = parser.value(dishes).toInt();
    // At least one family, because dishes are generated family by family and none would come out
    // without one.
    t.familias = qMax(1, parser.value(families).toInt());
    t.salsas = parser.value(sauces).toInt();
    t.extras = parser.value(extras).toInt();
    // Generated even if the stored catalogue is kept, because the photo step takes the menu as
    // well. The same sizes give the same menu, so a rerun with equal options describes the same
    // dishes.
    const SampleMenu::Menu menu = MenuGrande::genera(t);

    const QString dir = QDir(parser.value(data)).absolutePath();
    // The folder has to exist before the database file is opened in it.
    QDir().mkpath(dir);
    Database db;
    QString error;
    if (!db.open(QDir(dir).filePath(RestaurantServer::databaseFileName()), error)) {
        std::fprintf(stderr, "cannot open the database: %s\n", qPrintable(error));
        return 1;
    }
    // Only an empty catalogue is filled; either way the run goes on to the photos.
    if (db.catalogoVacio()) {
        if (!db.cargaMenu(menu, error)) {
            std::fprintf(stderr, "cannot load the menu: %s\n", qPrintable(error));
            return 1;
        }
        // The casts match %lld, since printf does not convert its arguments and the width of Qt's
        // size type depends on the platform.
        std::printf("menu: %lld families, %lld dishes, %lld sauces, %lld extras\n",
                    static_cast<long long>(menu.familias.size()),
                    static_cast<long long>(menu.articulos.size()),
                    static_cast<long long>(menu.salsas.size()),
                    static_cast<long long>(menu.extras.size()));
    } else {
        std::printf("menu: the folder already holds a catalogue; kept\n");
    }
    PhotoStore photos(db, dir);
    if (!photos.prepara(error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // Started after the preparation, so the printed time covers the drawing alone.
    QElapsedTimer timer;
    timer.start();
    // A negative count means failure, with the reason in error; zero is a normal result.
    const int drawn = photos.dibujaFaltantes(menu, error);
    if (drawn < 0) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("photos: %d drawn in %.1f s\n", drawn, timer.elapsed() / 1000.0);
    return 0;
}
