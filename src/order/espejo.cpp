/*
 * Passes the text to the server client with an empty handler for the answer and one that prints
 * the failure; callers get no result to act on.
 */
#include "order/espejo.h"

#include "backend/databaseprovider.h"
#include "platform/console.h"

namespace Espejo {

void guardaProceso(DatabaseProvider &database, const QString &detalles, QObject *context)
{
    database.guardaProceso(
        detalles, context, [](bool) {},
        [](const ProviderError &e) {
            Console::print(QStringLiteral("Error en el guardado del proceso"));
            Console::print(e.text);
            Console::print(e.trace);
        });
}

} // namespace Espejo
