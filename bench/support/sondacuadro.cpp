#include "sondacuadro.h"

#include <QEventLoop>
#include <QQuickWindow>
#include <QTimer>

SondaCuadro::SondaCuadro(QQuickWindow *window, QObject *parent) : QObject(parent), m_window(window)
{
    // afterAnimating: user-interface thread, after the animations advanced and before the sync.
    connect(
        window, &QQuickWindow::afterAnimating, this,
        [this] {
            if (m_efecto && !m_visto && m_efecto())
                m_visto = true;
        },
        Qt::DirectConnection);
    // beforeSynchronizing: the frame before has been drawn and swapped; this one is being made.
    connect(
        window, &QQuickWindow::beforeSynchronizing, this,
        [this] {
            if (m_visto)
                m_armado = true;
        },
        Qt::DirectConnection);
    connect(
        window, &QQuickWindow::frameSwapped, this,
        [this] {
            ++m_cuadros;
            if (m_armado.load() && m_instante.load() < 0) {
                m_instante = ahoraNs();
                emit cuadroListo(); // queued to the user-interface thread when rendering threaded
            }
        },
        Qt::DirectConnection);
}

qint64 SondaCuadro::ahoraNs()
{
    return QDeadlineTimer::current(Qt::PreciseTimer).deadlineNSecs();
}

void SondaCuadro::vigila(std::function<bool()> efecto)
{
    m_efecto = std::move(efecto);
    m_visto = false;
    m_armado = false;
    m_instante = -1;
}

qint64 SondaCuadro::espera(int limiteMs)
{
    if (m_instante.load() < 0) {
        QEventLoop loop;
        QTimer limite;
        limite.setSingleShot(true);
        connect(&limite, &QTimer::timeout, &loop, &QEventLoop::quit);
        connect(this, &SondaCuadro::cuadroListo, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        // The effect may need a frame that nothing else asks for.
        if (m_window)
            m_window->update();
        limite.start(limiteMs);
        if (m_instante.load() < 0)
            loop.exec();
    }
    // Stop watching before the next `vigila`, so that no frame of this wait is counted for it.
    m_armado = false;
    m_visto = false;
    m_efecto = nullptr;
    return m_instante.load();
}

qint64 SondaCuadro::esperaCuadro(std::function<bool()> efecto, int limiteMs)
{
    vigila(std::move(efecto));
    return espera(limiteMs);
}
