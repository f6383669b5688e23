#include "platform/carpeta.h"

#include <QDir>

namespace Carpeta {

QStringList nombres(const QString &folder)
{
    // QDir makes a file information object for every entry, which the system's own listing
    // (readdir) would not: on the large menu's 5,300 photos that cost 2-3.5 ms of a 60 ms
    // start-up, the folders being listed ahead on a thread. Not worth a listing of each system.
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace Carpeta
