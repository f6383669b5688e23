// The folder listing on Windows.
#include "platform/carpeta.h"

#include <QDir>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace Carpeta {

std::optional<QStringList> nombresDelSistema(const QString &folder)
{
    // FindExInfoBasic leaves out the short 8.3 names, and the large fetch asks the file system
    // for many entries a call: both matter on a folder of thousands of photos.
    QString patron = QDir::toNativeSeparators(folder);
    if (!patron.endsWith(QLatin1Char('\\')))
        patron += QLatin1Char('\\');
    patron += QLatin1Char('*');
    WIN32_FIND_DATAW datos;
    HANDLE h =
        ::FindFirstFileExW(reinterpret_cast<LPCWSTR>(patron.utf16()), FindExInfoBasic, &datos,
                           FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    QStringList lista;
    if (h == INVALID_HANDLE_VALUE) {
        // A drive's empty root folder has no "." entry, so nothing at all matches there.
        if (::GetLastError() == ERROR_FILE_NOT_FOUND)
            return lista;
        return std::nullopt;
    }
    bool completa = true;
    for (;;) {
        const wchar_t *n = datos.cFileName;
        if (!(n[0] == L'.' && (n[1] == 0 || (n[1] == L'.' && n[2] == 0))))
            lista.append(QString::fromWCharArray(n));
        if (!::FindNextFileW(h, &datos)) {
            completa = ::GetLastError() == ERROR_NO_MORE_FILES;
            break;
        }
    }
    ::FindClose(h);
    if (!completa)
        return std::nullopt;
    return lista;
}

} // namespace Carpeta
