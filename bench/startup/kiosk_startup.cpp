// The kiosk program exactly as app/main.cpp starts it, plus instrumentation for the start-up
// benchmark: it prints when the first frame of the attract view (and the first one with its
// pictures decoded) reached the display, on the clock that SondaCuadro::ahoraNs reads, so that the
// benchmark that started this process can subtract the moment it started it.
//
//   bench_startup_kiosk                       report and quit at once
//   bench_startup_kiosk --settle D F          then stay until the photo folders hold D dish and F
//                                             family photos (a first start downloads them)
//
// Lines printed: "attract-ns N", "attract-pictures-ns N", "peak-rss-kib N".
#include "frame/myapp.h"
#include "frame/windowmanager.h"
#include "memoria.h"
#include "services/kioskservices.h"
#include "sondacuadro.h"
#include "startup/carouselpage.h"

#include <QDir>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(KioskPlugin)

namespace {

/// Every Image under `item` that is shown and has a source is decoded.
bool imagenesListas(QQuickItem *item)
{
    if (!item->isVisible())
        return true;
    if (item->inherits("QQuickImageBase")) {
        if (item->property("status").toInt() == 2) // Image.Loading
            return false;
    }
    const auto hijos = item->childItems();
    return std::all_of(hijos.cbegin(), hijos.cend(), imagenesListas);
}

/// The item called `nombre` in the visual tree under `item`.
QQuickItem *buscar(QQuickItem *item, const QString &nombre)
{
    if (item->objectName() == nombre)
        return item;
    for (QQuickItem *hijo : item->childItems()) {
        if (QQuickItem *encontrado = buscar(hijo, nombre))
            return encontrado;
    }
    return nullptr;
}

int archivos(const QString &carpeta)
{
    return static_cast<int>(QDir(carpeta).entryList(QDir::Files).size());
}

} // namespace

int main(int argc, char *argv[])
{
    const qint64 entrada = SondaCuadro::ahoraNs();
    QGuiApplication application(argc, argv);
    MyApp::prepareProcess();
    const qint64 preparada = SondaCuadro::ahoraNs();

    WindowManager windowManager;
    windowManager.ensureInitialized();

    KioskServices services(DriveFolders(), std::make_unique<Preferencias>());
    MyApp myApp(windowManager, services);
    if (!myApp.run())
        return 1;
    const qint64 cargada = SondaCuadro::ahoraNs();

    // --- instrumentation ---------------------------------------------------------------------
    const QStringList args = QCoreApplication::arguments();
    const qsizetype settle = args.indexOf(QStringLiteral("--settle"));
    const int fotosPlatillos = settle > 0 ? args.value(settle + 1).toInt() : 0;
    const int fotosFamilias = settle > 0 ? args.value(settle + 2).toInt() : 0;

    QQuickWindow *window = myApp.window();
    auto *atraccion = buscar(window->contentItem(), QStringLiteral("atraccion"));
    if (!atraccion) {
        std::fprintf(stderr, "no attract view\n");
        return 1;
    }
    // When the catalogue (from the cache) and the connection test were ready.
    qint64 catalogo = -1;
    qint64 conexion = -1;
    if (CarouselPage *c = myApp.carousel()) {
        const auto anota = [c, &catalogo, &conexion] {
            if (catalogo < 0 && c->puedeIniciar())
                catalogo = SondaCuadro::ahoraNs();
            if (conexion < 0 && c->conexionLista())
                conexion = SondaCuadro::ahoraNs();
        };
        anota();
        QObject::connect(c, &CarouselPage::stateChanged, c, anota);
    }
    // Both probes watch from the start: the first frame may already be the attract view.
    SondaCuadro primera(window);
    primera.vigila([] { return true; });
    SondaCuadro sonda(window);
    sonda.vigila([&] { return atraccion->isVisible(); });
    bool fotos = false;
    std::printf("main-ns %lld\nprepared-ns %lld\nloaded-ns %lld\n", static_cast<long long>(entrada),
                static_cast<long long>(preparada), static_cast<long long>(cargada));
    QTimer::singleShot(0, [&] {
        const qint64 primero = primera.espera(300000);
        std::printf("first-frame-ns %lld\n", static_cast<long long>(primero));
        const qint64 vista = sonda.espera(300000);
        std::printf("attract-ns %lld\n", static_cast<long long>(vista));
        std::printf("catalogue-ready-ns %lld\nconnection-ready-ns %lld\n",
                    static_cast<long long>(catalogo), static_cast<long long>(conexion));
        std::fflush(stdout);
        const qint64 conFotos =
            sonda.esperaCuadro([&] { return imagenesListas(atraccion); }, 30000);
        std::printf("attract-pictures-ns %lld\n", static_cast<long long>(conFotos));
        std::fflush(stdout);
        fotos = true;
    });
    QTimer listo;
    listo.setInterval(settle > 0 ? 250 : 0);
    QObject::connect(&listo, &QTimer::timeout, [&] {
        if (!fotos)
            return;
        if (settle > 0 && (archivos(services.folders().imagenesPlatillos()) < fotosPlatillos ||
                           archivos(services.folders().imagenesFamilias()) < fotosFamilias))
            return;
        listo.stop();
        // Settling, the cards' thumbnails are made too, so that the next starts find them.
        if (settle > 0)
            services.miniaturas().esperaPreparadas();
        std::printf("peak-rss-kib %lld\n", static_cast<long long>(Memoria::picoKiB()));
        std::fflush(stdout);
        // Let the last answers and the preferences reach the disk, then end normally.
        QTimer::singleShot(settle > 0 ? 1000 : 0, &application, &QCoreApplication::quit);
    });
    listo.start();
    return QGuiApplication::exec();
}
