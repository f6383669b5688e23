#pragma once

#include <QString>
#include <QStringView>

#include <functional>

class QSettings;

/// How the kiosk draws its window.
///
/// Qt Quick's hardware renderer draws the whole window again for every change. On a terminal whose
/// only OpenGL is a software rasteriser (no graphics processor, or no driver for it: Mesa's
/// llvmpipe, Windows' "GDI Generic", a remote desktop session) one such frame of the order screens
/// costs 20 to 35 ms at 1920x1080, and a touch waits for it. Qt Quick's software renderer paints
/// with the processor directly and repaints only what changed, so there it answers a touch in a
/// few milliseconds. With a real graphics processor the hardware renderer stays.
namespace GraphicsBackend {

/// Whether an OpenGL renderer name (GL_RENDERER) is a software rasteriser.
[[nodiscard]] bool isSoftwareRasterizer(QStringView renderer);

/// The renderer name of the system's OpenGL, from a throwaway context; empty when no context can
/// be made.
[[nodiscard]] QString systemOpenGLRenderer();

/// What decides the system's OpenGL renderer, read without making a context: the Qt version, the
/// windowing platform, the environment that steers OpenGL, and the graphics adapters with their
/// drivers. The same text on the next start means the same renderer.
[[nodiscard]] QString fingerprint();

/// The renderer name remembered in `cache` for this fingerprint; when the fingerprint differs
/// (or nothing is remembered), the one `ask` gives, remembered for the next start.
[[nodiscard]] QString rememberedRenderer(QSettings &cache, const QString &fingerprint,
                                         const std::function<QString()> &ask);

/// Whether this process's windows draw with the software renderer (chosen here or by the
/// technician with QT_QUICK_BACKEND).
[[nodiscard]] bool isSoftware();

/// Chooses the renderer for the windows this process will show. Needs the application object and
/// must run before the first Qt Quick window is made. Leaves Qt's own choice alone when the
/// technician has set one in the environment (QT_QUICK_BACKEND, QSG_RHI_BACKEND) and on platforms
/// without a display (offscreen, minimal). Decides once per process; returns true when the
/// software renderer is the choice. Making a context to read the renderer's name costs about as
/// much as the first frame, so the name is remembered per fingerprint() in the user's cache
/// folder and the context is made only when the graphics setup has changed.
bool choose();

} // namespace GraphicsBackend
