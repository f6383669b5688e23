#pragma once

#include "frame/marca.h"
#include "frame/windowmanager.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QQmlApplicationEngine>

#include <memory>

class CarouselPage;
class KioskServices;
class Miniaturas;

/// The root application object: the title, the light theme (always, whatever the system's
/// setting), the typeface, and the first screen, the attract screen.
class MyApp : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kTitle = "Tembrio Restaurante";

    MyApp(WindowManager &windowManager, KioskServices &services, QObject *parent = nullptr);
    ~MyApp() override;

    /// Loads the views and asks the window layer to present the window; false when the views
    /// could not be loaded.
    bool run();

    [[nodiscard]] QQuickWindow *window() const;
    /// The attract screen's state and start-up work, made and started by run().
    [[nodiscard]] CarouselPage *carousel() const { return m_carousel.get(); }
    [[nodiscard]] QQmlApplicationEngine &engine() { return m_engine; }

    /// Makes every process-wide setting the views rely on: the light palette, the controls style,
    /// the "en" locale and the Poppins typeface. Call once, after the application object exists.
    static void prepareApplication();
    /// The same settings but the typeface, which run() registers while the views compile.
    static void prepareProcess();
    /// Registers the Poppins typeface, once per process.
    static void registerTypeface();
    /// Lets an engine find the Kiosk module in the program's resources and read the cards'
    /// photos (with the thumbnails `miniaturas` has decoded ahead, when given).
    static void prepareEngine(QQmlEngine &engine, const Miniaturas *miniaturas = nullptr);

private slots:
    /// Presents the held window once the first view is ready (or at once with `evenIfLoading`).
    void presentHeldWindow(bool evenIfLoading = false);

private:
    /// The longest the window is held back while the start-up is still loading.
    static constexpr int kFirstViewWaitMs = 250;
    /// The longest the views wait for the window's first frame before loading the order screens.
    static constexpr int kRestOfViewsWaitMs = 2000;

    void presentWhenFirstViewReady(QQuickWindow *w);

    WindowManager &m_windowManager;
    KioskServices &m_services;
    /// The branding folder's pictures in place of the built-in ones; outlives the engine.
    std::unique_ptr<Marca> m_marca;
    QQmlApplicationEngine m_engine;
    /// The attract screen's state; outlives the views that show it.
    std::unique_ptr<CarouselPage> m_carousel;
    /// The window the views made; goes before the engine.
    std::unique_ptr<QObject> m_root;
    QPointer<QQuickWindow> m_heldWindow;
};
