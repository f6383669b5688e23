/*
 * Joins a run and an event number into an id, and gives the number back only when the run matches.
 */
#include "kitchen/eventoid.h"

namespace EventoId {

QByteArray escribe(const QByteArray &corrida, quint64 numero)
{
    return corrida + '-' + QByteArray::number(numero);
}

std::optional<quint64> lee(const QByteArray &cabecera, const QByteArray &corrida)
{
    // The last dash splits the id, since the number holds none.
    const qsizetype guion = cabecera.lastIndexOf('-');
    if (guion <= 0 || cabecera.left(guion) != corrida)
        return std::nullopt;
    bool ok = false;
    const quint64 numero = cabecera.mid(guion + 1).toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    return numero;
}

} // namespace EventoId
