/*
 * Brings a window up in two stages. presentMaximized() has waitUntilReadyToShow() queue the
 * preparation on the event loop, and the callback it passes then shows, focuses and maximises the
 * window. Both stages watch the window through a QPointer, so one destroyed in the meantime is
 * left alone.
 */
#include "frame/windowmanager.h"

#include <QScreen>
#include <QTimer>

void WindowManager::ensureInitialized()
{
    m_initialized = true;
}

void WindowManager::waitUntilReadyToShow(QWindow *window, const WindowOptions &options,
                                         std::function<void()> ready)
{
    QPointer<QWindow> guard(window);
    // The zero timer fires once control is back in the event loop, which is why the caller returns
    // at once.
    QTimer::singleShot(0, window, [guard, options, ready] {
        if (!guard)
            return;
        guard->setWindowStates(Qt::WindowNoState);
        if (options.center.value_or(false) && guard->screen()) {
            // An 800x600 window in a 1920x1040 area starting at (0, 0) lands at (560, 220).
            const QRect area = guard->screen()->availableGeometry();
            QRect frame = guard->geometry();
            frame.moveCenter(area.center());
            guard->setPosition(frame.topLeft());
        }
        if (ready)
            ready();
    });
}

void WindowManager::show(QWindow *window)
{
    window->show();
    window->raise();
    window->requestActivate();
}

void WindowManager::focus(QWindow *window)
{
    window->requestActivate();
}

void WindowManager::maximize(QWindow *window)
{
    // Where no window manager runs (a bare X server, a kiosk shell) the maximised state alone does
    // not resize the window: give it the screen's available area first, then maximise it.
    if (window->screen())
        window->setGeometry(window->screen()->availableGeometry());
    window->setWindowStates(Qt::WindowMaximized);
    window->showMaximized();
}

void WindowManager::presentMaximized(QWindow *window)
{
    ensureInitialized();
    WindowOptions options;
    options.center = true;
    QPointer<QWindow> guard(window);
    // The callback captures this, so the manager must still exist when the event loop runs it.
    waitUntilReadyToShow(window, options, [this, guard] {
        if (!guard)
            return;
        show(guard);
        focus(guard);
        maximize(guard);
    });
}
