#pragma once

#include <QPointer>
#include <QWindow>

#include <functional>
#include <optional>

/// Options for preparing the window; only what is set takes effect.
struct WindowOptions {
    std::optional<bool> center;
};

/// The desktop window layer: prepares the program's window and, once it is ready to be shown,
/// brings it to the front maximised (never full screen).
class WindowManager {
public:
    /// Initialises the layer; nothing to wait for on this toolkit.
    void ensureInitialized();

    /// When `window` is ready: takes it out of the full-screen, maximised and minimised states,
    /// applies `options` (centring it on its screen), then runs `ready`. Returns at once.
    void waitUntilReadyToShow(QWindow *window, const WindowOptions &options,
                              std::function<void()> ready);

    /// Shows the window and activates it.
    void show(QWindow *window);
    /// Gives the window the keyboard focus.
    void focus(QWindow *window);
    /// Maximises the window in both directions.
    void maximize(QWindow *window);

    /// The whole start: prepare centred, then show, focus and maximise.
    void presentMaximized(QWindow *window);

private:
    bool m_initialized = false;
};
