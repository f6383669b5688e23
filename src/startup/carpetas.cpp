/*
 * Checks for folders at once, but creates them later through a zero timer tied to its context.
 */
#include "startup/carpetas.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace Carpetas {

bool existe(const QString &path)
{
    return QFileInfo(path).isDir();
}

void solicitaCreacion(const QString &path, QObject *context)
{
    QTimer::singleShot(0, context, [path] { QDir().mkdir(path); });
}

} // namespace Carpetas
