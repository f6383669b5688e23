#pragma once

// The soak: many consecutive orders driven through the real screens of an in-process kiosk
// against the real kiosk-server, each one composed at random (plain dishes, sauces with portions,
// extras, "Salsa Extra" with its sauces, line buttons, cancelled orders) and checked: the number
// shown is the number stored, the stored Order detail text is exactly what was composed, and the
// shared catalogue records are back to their loaded values after each order. Shared by the short
// run in the test suite and the long run under bench/soak.

#include <QList>
#include <QString>

#include <functional>

struct SoakOptions {
    int orders = 20;         ///< orders sent (cancelled ones come on top)
    int cancelEvery = 7;     ///< before every n-th order one is composed and cancelled
    int touchEvery = 5;      ///< every n-th order is touched; the others use press actions
    quint32 seed = 20240315; ///< the random composition
    /// Called after each sent order with its index (from 0), the resident memory in KiB and the
    /// milliseconds it took.
    std::function<void(int order, qint64 rssKiB, double ms)> progress;
};

struct SoakResult {
    QString failure; ///< empty when every check held
    int sent = 0;    ///< orders confirmed with a number
    int cancelled = 0;
    QList<qint64> numbers; ///< the numbers shown, in order
    QList<qint64> rssKiB;  ///< resident memory after each sent order
    QList<double> msPerOrder;
    [[nodiscard]] bool ok() const { return failure.isEmpty(); }
};

/// Runs the soak: starts its own kiosk-server and kiosk, and checks everything at the end
/// against the server's database.
SoakResult runSoak(const SoakOptions &options);

/// Resident memory of this process in KiB (0 where it cannot be read).
qint64 residentKiB();
