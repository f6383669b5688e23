// The folder listing on POSIX systems. The kiosk's only POSIX calls live in this folder.
#include "platform/carpeta.h"

#include <QByteArrayView>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <dirent.h>

namespace Carpeta {

std::optional<QStringList> nombresDelSistema(const QString &folder)
{
    DIR *d = ::opendir(QFile::encodeName(folder).constData());
    if (!d)
        return std::nullopt;
    QStringList lista;
    bool completa = true;
    for (;;) {
        // readdir sets errno only when it fails; its end leaves it as it was.
        errno = 0;
        const dirent *e = ::readdir(d);
        if (!e) {
            completa = errno == 0;
            break;
        }
        const char *n = e->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        // QDir leaves out a name that is not UTF-8: such a folder is left to it.
        const QByteArrayView bytes(n, qsizetype(std::strlen(n)));
        if (!bytes.isValidUtf8()) {
            completa = false;
            break;
        }
        lista.append(QString::fromUtf8(bytes));
    }
    ::closedir(d);
    if (!completa)
        return std::nullopt;
    return lista;
}

} // namespace Carpeta
