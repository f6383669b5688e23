/*
 * Decides once per process whether Qt Quick should draw on the processor. choose() first gives way
 * to the environment and to platforms without a display, then hands fingerprint() and the function
 * systemOpenGLRenderer to rememberedRenderer(), which calls that function only when the ini file
 * holds no name for the same fingerprint. The resulting name goes through isSoftwareRasterizer(),
 * and a match switches the scene graph to software.
 */
#include "frame/graphicsbackend.h"

#include "platform/console.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSettings>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include <array>

namespace GraphicsBackend {

bool isSoftwareRasterizer(QStringView renderer)
{
    // Mesa's rasterisers, Google's, and what Windows offers without a vendor driver (also over
    // Remote Desktop).
    static constexpr std::array<QStringView, 7> kSoftware{
        u"llvmpipe",    u"softpipe",          u"swrast",
        u"software rasterizer",               u"swiftshader",
        u"gdi generic", u"microsoft basic render"};
    // Drivers surround the name with other details, so a substring in either case is enough: "GDI
    // Generic" matches "gdi generic".
    for (QStringView name : kSoftware) {
        if (renderer.contains(name, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString systemOpenGLRenderer()
{
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    // The order matters: a context is made current only on a valid surface. A failure at any of
    // the three steps gives the empty name, which choose() takes as a reason to keep Qt's choice.
    if (!surface.isValid() || !context.create() || !context.makeCurrent(&surface))
        return {};
    // glGetString() needs the context current, so the text is copied into a QString before
    // doneCurrent(). A null answer becomes the empty name too.
    const auto *name = context.functions()->glGetString(GL_RENDERER);
    const QString renderer =
        name ? QString::fromLatin1(reinterpret_cast<const char *>(name)) : QString();
    context.doneCurrent();
    return renderer;
}

QString fingerprint()
{
    QStringList parts{QString::fromLatin1(qVersion()), QGuiApplication::platformName()};
    // An unset variable still adds its part, for example "DISPLAY=", so setting it later changes
    // the text and the remembered name stops applying.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "LIBGL_ALWAYS_SOFTWARE",
                             "GALLIUM_DRIVER", "MESA_LOADER_DRIVER_OVERRIDE", "QT_OPENGL",
                             "QT_XCB_GL_INTEGRATION"})
        parts << QString::fromLatin1(name) + u'=' + qEnvironmentVariable(name);
#ifdef Q_OS_WIN
    // Each display adapter by name and id (a vendor driver replaces "Microsoft Basic Display
    // Adapter"), and whether this is a remote session, which draws without the adapter.
    DISPLAY_DEVICEW device{};
    // EnumDisplayDevicesW() requires cb to hold the structure's size beforehand.
    device.cb = sizeof(device);
    for (DWORD i = 0; EnumDisplayDevicesW(nullptr, i, &device, 0); ++i)
        parts << QString::fromWCharArray(device.DeviceString) + u'/' +
                     QString::fromWCharArray(device.DeviceID);
    parts << QStringLiteral("remote=%1").arg(GetSystemMetrics(SM_REMOTESESSION));
#else
    // Each DRM device by its PCI ids and the kernel driver bound to it.
    const QDir drm(QStringLiteral("/sys/class/drm"));
    // The patterns take card0 or card12 but not connector entries such as card0-HDMI-A-1. Sorting
    // by name keeps the text equal from one start to the next.
    for (const QString &card : drm.entryList({QStringLiteral("card?"), QStringLiteral("card??")},
                                             QDir::Dirs | QDir::System, QDir::Name)) {
        const QString device = drm.filePath(card + QStringLiteral("/device"));
        const auto read = [&device](const char *file) {
            QFile f(device + u'/' + QLatin1String(file));
            return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll().trimmed())
                                               : QString();
        };
        // The driver is the last part of the link's target: a link ending in "/drivers/i915" adds
        // "i915". A file that cannot be read leaves its field empty.
        parts << card + u':' + read("vendor") + u':' + read("device") + u':' +
                     QFileInfo(device + QStringLiteral("/driver")).symLinkTarget().section(u'/', -1);
    }
#endif
    return parts.join(u';');
}

QString rememberedRenderer(QSettings &cache, const QString &fingerprint,
                           const std::function<QString()> &ask)
{
    // contains() tells a remembered empty name (no OpenGL) from no name at all, so a terminal
    // without OpenGL does not make the attempt again on every start.
    if (cache.value(QStringLiteral("huella")).toString() == fingerprint &&
        cache.contains(QStringLiteral("renderer")))
        return cache.value(QStringLiteral("renderer")).toString();
    const QString renderer = ask();
    cache.setValue(QStringLiteral("huella"), fingerprint);
    cache.setValue(QStringLiteral("renderer"), renderer);
    cache.sync();
    return renderer;
}

bool isSoftware()
{
    return QQuickWindow::sceneGraphBackend() == QLatin1String("software");
}

bool choose()
{
    static bool chosen = false;
    if (chosen)
        return isSoftware();
    // Set ahead of the early returns below, so that those outcomes also count as the one decision.
    chosen = true;
    if (!qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")
        || !qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND"))
        return isSoftware();
    // Checked before the cache is opened, so these platforms neither write the ini file nor make a
    // context.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return isSoftware();
    QSettings cache(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                        QStringLiteral("/Tembrio/graficos.ini"),
                    QSettings::IniFormat);
    const QString renderer = rememberedRenderer(cache, fingerprint(), systemOpenGLRenderer);
    // No OpenGL at all: the hardware renderer may still have another graphics interface
    // (Direct3D on Windows), so Qt keeps its choice.
    if (renderer.isEmpty() || !isSoftwareRasterizer(renderer))
        return false;
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    Console::print(QStringLiteral("Sin aceleración gráfica (%1): se dibuja por software").arg(renderer));
    return true;
}

} // namespace GraphicsBackend
