// The check of an uploaded menu file. Every error it gives names a place (a JSON Pointer, empty
// for the whole document) and says what is wrong; a file it accepts, written back, is accepted
// again as the same menu and written to the same bytes, and each photo the menu names is a file
// name without a folder.
#include "menu/menufile.h"
#include "propiedad.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    MenuFile::Json carta;
    const QList<MenuFile::Error> errores = MenuFile::revisa(bytes, &carta);
    for (const MenuFile::Error &e : errores)
        check((e.lugar.isEmpty() || e.lugar.startsWith(QLatin1Char('/'))) && !e.texto.isEmpty());
    if (!errores.isEmpty())
        return 0;
    check(MenuFile::revisa(carta).isEmpty());
    const QByteArray escrito = MenuFile::escribe(carta);
    MenuFile::Json otra;
    check(MenuFile::revisa(escrito, &otra).isEmpty());
    check(otra == carta && MenuFile::escribe(otra) == escrito);
    for (const MenuFile::Foto &f : MenuFile::fotos(carta))
        check(!f.archivo.isEmpty() && !f.archivo.contains(QLatin1Char('/')) &&
              !f.archivo.contains(QLatin1Char('\\')) && f.archivo != QLatin1String(".."));
    return 0;
}
