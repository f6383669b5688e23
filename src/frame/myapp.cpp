#include "frame/myapp.h"

#include "frame/fondotarjeta.h"
#include "frame/fonts.h"
#include "frame/graphicsbackend.h"
#include "frame/lectorfotos.h"
#include "platform/console.h"
#include "platform/drivefolders.h"
#include "platform/heap.h"
#include "services/kioskservices.h"
#include "startup/carouselpage.h"
#include "startup/errorlog.h"

#include <QDebug>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLocale>
#include <QPalette>
#include <QQmlComponent>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>

namespace {
QPalette lightPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(0xF5, 0xF5, 0xF5));
    p.setColor(QPalette::WindowText, Qt::black);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(0xEE, 0xEE, 0xEE));
    p.setColor(QPalette::Text, Qt::black);
    p.setColor(QPalette::Button, QColor(0xE0, 0xE0, 0xE0));
    p.setColor(QPalette::ButtonText, Qt::black);
    p.setColor(QPalette::Highlight, QColor(0xC5, 0x14, 0x14));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, Qt::white);
    p.setColor(QPalette::ToolTipText, Qt::black);
    p.setColor(QPalette::PlaceholderText, QColor(0x75, 0x75, 0x75));
    return p;
}
} // namespace

MyApp::MyApp(WindowManager &windowManager, KioskServices &services, QObject *parent)
    : QObject(parent), m_windowManager(windowManager), m_services(services)
{
    // The catalogue cache and the photo folders are read in the background from here on, while
    // the engine is made and the views compile: the attract screen's start-up takes them from
    // there (see MemoriaPrevia).
    m_services.memoriaPrevia().inicia(
        m_services.preferencias()->fileName(),
        {m_services.folders().imagenesFamilias(), m_services.folders().imagenesPlatillos()});
    // The store answers from the same read of its file.
    m_services.preferencias()->usaLectura(m_services.memoriaPrevia().valoresLeidos());
}

MyApp::~MyApp() = default;

void MyApp::prepareApplication()
{
    prepareProcess();
    registerTypeface();
}

void MyApp::prepareProcess()
{
    QGuiApplication::setApplicationName(QString::fromLatin1(kTitle));
    QGuiApplication::setApplicationDisplayName(QString::fromLatin1(kTitle));
    QGuiApplication::setApplicationVersion(QString::fromLatin1(CarouselPage::kVersion));
    // The light theme always: the system's dark mode never reaches the views.
    QGuiApplication::setPalette(lightPalette());
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QLocale::setDefault(QLocale(QLocale::English));
}

void MyApp::registerTypeface()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    if (Fonts::registerPoppins().isEmpty())
        Console::print(QStringLiteral("Error al cargar la tipografía Poppins"));
}

void MyApp::prepareEngine(QQmlEngine &engine, const Miniaturas *miniaturas)
{
    // The Kiosk module lives at qrc:/Kiosk; Qt 6.4 does not look for modules in the resources.
    engine.addImportPath(QStringLiteral(":/"));
    // The cards' photos, decoded two at a time (see TarjetasModel).
    engine.addImageProvider(QString::fromLatin1(LectorFotos::kNombre), new LectorFotos(miniaturas));
    // The cards' body and shadow, one picture for each size of card.
    engine.addImageProvider(QString::fromLatin1(FondoTarjeta::kNombre), new FondoTarjeta);
}

bool MyApp::run()
{
    prepareEngine(m_engine, &m_services.miniaturas());
    m_marca = std::make_unique<Marca>(
        DriveFolders::join(m_services.folders().fondavista(), QStringLiteral("marca")));
    m_engine.addUrlInterceptor(m_marca.get());
    // The error files of the configuration folder are kept for 90 days.
    if (const int borrados =
            ErrorLog(m_services.folders().fondavista()).borraViejos(QDateTime::currentDateTime()))
        Console::print(QStringLiteral("Archivos de errores antiguos borrados: %1").arg(borrados));
    // The views compile in the engine's loader thread while this one registers the typeface
    // (the views are made once both are done, so every text is set in Poppins from the start)
    // and chooses the renderer, which opens the system's OpenGL once (tens of milliseconds).
    QQmlComponent component(&m_engine);
    component.loadUrl(QUrl(QStringLiteral("qrc:/Kiosk/qml/Main.qml")),
                      QQmlComponent::Asynchronous);
    // The attract screen's start-up sequence begins here, before its view is made: the
    // connection test is under way while the views compile, and the server's answer can be in
    // before the first frame is due. The view shows this very state (Main.qml hands it to
    // CarouselPage).
    m_carousel = std::make_unique<CarouselPage>(m_services);
    QQmlEngine::setContextForObject(m_carousel.get(), m_engine.rootContext());
    QQmlEngine::setObjectOwnership(m_carousel.get(), QQmlEngine::CppOwnership);
    m_carousel->initHastaAnuncios();
    registerTypeface();
    GraphicsBackend::choose();
    // The catalogue's steps take the cache read ahead. Ready by now (a small menu), they run
    // here too; still being decoded (a large menu), they would hold this thread, so they wait
    // until the view's items are made meanwhile: the view goes on with the sequence as it is
    // made.
    if (m_services.memoriaPrevia().lista())
        m_carousel->init();
    if (component.isLoading()) {
        QEventLoop loop;
        connect(&component, &QQmlComponent::statusChanged, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (component.isReady())
        m_root.reset(component.createWithInitialProperties(
            {{QStringLiteral("services"), QVariant::fromValue(&m_services)},
             {QStringLiteral("carousel"), QVariant::fromValue(m_carousel.get())}}));
    QQuickWindow *w = window();
    if (!w) {
        qWarning().noquote() << component.errorString().trimmed();
        return false;
    }
    w->setTitle(QString::fromLatin1(kTitle));
    presentWhenFirstViewReady(w);
    return true;
}

void MyApp::presentWhenFirstViewReady(QQuickWindow *w)
{
    // While the start-up is still working out what to show (the catalogue from the cache, the
    // server's first answer), hold the window back for a short while: when the server answers
    // at once, the first frame drawn is the attract view itself rather than a loading ring
    // that a second, more expensive frame replaces a moment later. A slow or absent server
    // delays the window by kFirstViewWaitMs at most; the loading ring shows then.
    m_heldWindow = w;
    if (!w->property("cargando").toBool()) {
        presentHeldWindow(true);
        return;
    }
    connect(w, SIGNAL(cargandoChanged()), this, SLOT(presentHeldWindow()));
    QTimer::singleShot(kFirstViewWaitMs, this, [this] { presentHeldWindow(true); });
}

void MyApp::presentHeldWindow(bool evenIfLoading)
{
    if (!m_heldWindow || (!evenIfLoading && m_heldWindow->property("cargando").toBool()))
        return;
    QQuickWindow *w = m_heldWindow;
    m_heldWindow = nullptr;
    disconnect(w, SIGNAL(cargandoChanged()), this, SLOT(presentHeldWindow()));
    // Once the first frame is up, the views load what the attract screen does not need (see
    // Main.qml), and large blocks get mappings of their own (see Heap).
    connect(
        w, &QQuickWindow::frameSwapped, this,
        [w] {
            w->setProperty("mostrada", true);
            Heap::returnLargeBlocks();
        },
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    // Should no frame come (a window the system does not draw), the order screens still load.
    QTimer::singleShot(kRestOfViewsWaitMs, w, [w] { w->setProperty("mostrada", true); });
    m_windowManager.presentMaximized(w);
}

QQuickWindow *MyApp::window() const
{
    return qobject_cast<QQuickWindow *>(m_root.get());
}
