/*
 * Builds the kiosk's folder paths from one root, picked per platform or passed in, and joins names
 * to it with the platform's separator.
 */
#include "platform/drivefolders.h"

#include <QDir>
#include <QStandardPaths>

namespace {
QString defaultRoot()
{
#ifdef Q_OS_WIN
    // No trailing separator, because `join` adds it.
    return QStringLiteral("C:");
#else
    const QString env = qEnvironmentVariable("KIOSK_ROOT");
    // Cleaning drops a trailing slash, so "/tmp/k/" gives "/tmp/k/Fondavista" without a doubled
    // one.
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    return QDir::homePath() + QStringLiteral("/.local/share/kiosk/C");
#endif
}
} // namespace

DriveFolders::DriveFolders() : m_root(defaultRoot()) {}

DriveFolders::DriveFolders(const QString &root) : m_root(QDir::cleanPath(root)) {}

QString DriveFolders::folder(const QString &name) const
{
    return join(m_root, name);
}

QString DriveFolders::join(const QString &folder, const QString &name)
{
#ifdef Q_OS_WIN
    return folder + QLatin1Char('\\') + name;
#else
    return folder + QLatin1Char('/') + name;
#endif
}
