/*
 * Asks the operating system for this process's current and peak memory: on Linux both figures come
 * from one line scan of /proc/self/status, on Windows from the process memory counters, and on
 * other platforms both are -1.
 */
#include "memoria.h"

#include <QByteArray>
#include <QFile>

#ifdef Q_OS_WIN
#include <psapi.h>
#include <windows.h>
#endif

namespace {

#ifdef Q_OS_LINUX
/// A "Name:   1234 kB" line of /proc/self/status.
qint64 campoEstado(const QByteArray &nombre)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &linea : status.readAll().split('\n')) {
        // Matching the colon too keeps out longer names with the same beginning. From "VmRSS:
        // 1234 kB" the cut and trim leave "1234 kB", whose first word gives 1234.
        if (linea.startsWith(nombre + ':'))
            return linea.mid(nombre.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}
#endif

} // namespace

namespace Memoria {

qint64 residenteKiB()
{
#if defined(Q_OS_LINUX)
    return campoEstado("VmRSS");
#elif defined(Q_OS_WIN)
    PROCESS_MEMORY_COUNTERS pmc;
    // The counters are in bytes, so the division gives whole KiB, rounded down.
    if (GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc))
        return static_cast<qint64>(pmc.WorkingSetSize / 1024);
    return -1;
#else
    return -1;
#endif
}

qint64 picoKiB()
{
#if defined(Q_OS_LINUX)
    return campoEstado("VmHWM");
#elif defined(Q_OS_WIN)
    PROCESS_MEMORY_COUNTERS pmc;
    if (GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc))
        return static_cast<qint64>(pmc.PeakWorkingSetSize / 1024);
    return -1;
#else
    return -1;
#endif
}

} // namespace Memoria
