// The reader of a kitchen screen's Last-Event-ID. The input is the server's run, a newline and the
// header. An id it takes is the run's, a dash and a number, and names no event of another run;
// an id the server writes is always read back to its number.
#include "kitchen/eventoid.h"
#include "propiedad.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const qsizetype newline = input.indexOf('\n');
    const QByteArray corrida = newline < 0 ? input : input.left(newline);
    const QByteArray cabecera = newline < 0 ? QByteArray() : input.mid(newline + 1);

    quint64 cualquiera = 0;
    std::memcpy(&cualquiera, data, std::min(size, sizeof cualquiera));
    if (!corrida.isEmpty())
        check(EventoId::lee(EventoId::escribe(corrida, cualquiera), corrida) == cualquiera);

    const std::optional<quint64> visto = EventoId::lee(cabecera, corrida);
    if (!visto)
        return 0;
    check(!corrida.isEmpty() && cabecera.startsWith(corrida + '-'));
    check(!cabecera.mid(corrida.size() + 1).contains('-'));
    check(!EventoId::lee(cabecera, corrida + 'x') && !EventoId::lee(cabecera, corrida.chopped(1)));
    check(EventoId::lee(EventoId::escribe(corrida, *visto), corrida) == visto);
    return 0;
}
