#pragma once

#include <QString>

class DatabaseProvider;
class QObject;

/// Mirroring of the order in progress to the server.
namespace Espejo {

/// Sends `detalles` with "guarda_proceso" without waiting. The answer is ignored; a failure only
/// prints "Error en el guardado del proceso", the error and its trace to the console.
void guardaProceso(DatabaseProvider &database, const QString &detalles, QObject *context);

} // namespace Espejo
