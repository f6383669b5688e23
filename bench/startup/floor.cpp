// The floor of the start-up benchmark: a bare Qt Quick program that shows one full-screen
// Rectangle, presented the way the kiosk presents its window (the screen's area, maximised). It
// prints when its first frame reached the display ("first-frame-ns N", the clock of
// SondaCuadro::ahoraNs) and its peak resident memory, then quits. It does nothing of its own to
// choose a renderer: the runner sets the kiosk's choice in its environment (QT_QUICK_BACKEND).
#include "memoria.h"
#include "sondacuadro.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    const qint64 entrada = SondaCuadro::ahoraNs();
    QGuiApplication application(argc, argv);
    const qint64 preparada = SondaCuadro::ahoraNs();
    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/KioskFloor/Floor.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    std::printf("main-ns %lld\nprepared-ns %lld\nloaded-ns %lld\n", static_cast<long long>(entrada),
                static_cast<long long>(preparada), static_cast<long long>(SondaCuadro::ahoraNs()));
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    SondaCuadro sonda(window);
    sonda.vigila([] { return true; });
    if (window->screen())
        window->setGeometry(window->screen()->availableGeometry());
    window->showMaximized();
    QTimer::singleShot(0, [&] {
        const qint64 cuadro = sonda.espera(60000);
        std::printf("first-frame-ns %lld\n", static_cast<long long>(cuadro));
        std::printf("peak-rss-kib %lld\n", static_cast<long long>(Memoria::picoKiB()));
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    return QGuiApplication::exec();
}
