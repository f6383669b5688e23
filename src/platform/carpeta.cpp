#include "platform/carpeta.h"

#include <QDir>

#include <algorithm>

namespace Carpeta {

QStringList nombres(const QString &folder)
{
    // QDir makes a file information object for every entry before it filters and sorts them:
    // about 9,000 instructions an entry, 48 M for the large menu's 5,300 photos. Every entry
    // counts here and none is looked at, so the system's own listing gives the same names, put
    // in the same order. A folder it cannot list is left to QDir.
    if (std::optional<QStringList> lista = nombresDelSistema(folder)) {
        std::sort(lista->begin(), lista->end());
        return *std::move(lista);
    }
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace Carpeta
