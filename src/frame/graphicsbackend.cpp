#include "frame/graphicsbackend.h"

#include "platform/console.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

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
    if (!surface.isValid() || !context.create() || !context.makeCurrent(&surface))
        return {};
    const auto *name = context.functions()->glGetString(GL_RENDERER);
    const QString renderer =
        name ? QString::fromLatin1(reinterpret_cast<const char *>(name)) : QString();
    context.doneCurrent();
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
    chosen = true;
    if (!qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")
        || !qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND"))
        return isSoftware();
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return isSoftware();
    const QString renderer = systemOpenGLRenderer();
    // No OpenGL at all: the hardware renderer may still have another graphics interface
    // (Direct3D on Windows), so Qt keeps its choice.
    if (renderer.isEmpty() || !isSoftwareRasterizer(renderer))
        return false;
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    Console::print(QStringLiteral("Sin aceleración gráfica (%1): se dibuja por software").arg(renderer));
    return true;
}

} // namespace GraphicsBackend
