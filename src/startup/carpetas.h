#pragma once

#include <QString>

class QObject;

/// Folder checks of the start-up steps.
namespace Carpetas {

/// True when `path` is an existing folder.
[[nodiscard]] bool existe(const QString &path);

/// Asks for the folder `path` (not its parents) to be made, without waiting: the folder is made
/// from the event loop, after the caller's step has finished, and a failure is silent.
void solicitaCreacion(const QString &path, QObject *context);

} // namespace Carpetas
