#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>

class QQuickWindow;

/// Times a change on screen: the moment the first frame that shows it has been handed to the
/// display.
///
/// Before each frame is synchronised with the scene graph, on the user-interface thread, the probe
/// asks `efecto` whether the scene now shows what is awaited; the first frame prepared while it
/// holds is the frame that shows it, and the probe notes when that frame was swapped. This works
/// with the threaded and with the basic render loop: a frame being drawn when `efecto` first holds
/// is not mistaken for the one that shows it.
class SondaCuadro : public QObject {
    Q_OBJECT
public:
    explicit SondaCuadro(QQuickWindow *window, QObject *parent = nullptr);

    /// Now, on the clock the probe uses (monotonic, shared by every process of the machine).
    [[nodiscard]] static qint64 ahoraNs();

    /// Starts watching for `efecto`. Call before the action that causes it.
    void vigila(std::function<bool()> efecto);
    /// Runs the event loop until the frame showing the effect was swapped, or for `limiteMs`.
    /// Returns the swap's time (see `ahoraNs`) or -1 when it did not come in time.
    qint64 espera(int limiteMs);
    /// Both at once, for an effect already under way.
    qint64 esperaCuadro(std::function<bool()> efecto, int limiteMs);

    /// Frames swapped since the window was attached.
    [[nodiscard]] qint64 cuadros() const { return m_cuadros.load(); }

signals:
    void cuadroListo();

private:
    QPointer<QQuickWindow> m_window;
    std::function<bool()> m_efecto;
    bool m_visto = false;              // user-interface thread: the effect held before a sync
    std::atomic<bool> m_armado{false}; // the frame now being synchronised shows it
    std::atomic<qint64> m_instante{-1};
    std::atomic<qint64> m_cuadros{0};
};
