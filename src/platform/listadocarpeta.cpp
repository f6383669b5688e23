/*
 * Reads a folder's entry names with opendir and readdir as an all-or-nothing answer: a read error
 * or a name that is not valid UTF-8 discards the names gathered so far. On Windows it answers
 * nothing at once.
 */
#include "platform/listadocarpeta.h"

#include <QFile>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstring>

#include <dirent.h>
#endif

namespace ListadoCarpeta {

std::optional<QStringList> nombres(const QString &folder)
{
#ifdef Q_OS_WIN
    Q_UNUSED(folder);
    return std::nullopt;
#else
    DIR *d = ::opendir(QFile::encodeName(folder).constData());
    if (!d)
        return std::nullopt;
    QStringList lista;
    bool propia = true;
    for (;;) {
        // readdir sets errno only when it fails; its end leaves it as it was.
        errno = 0;
        const dirent *e = ::readdir(d);
        if (!e) {
            propia = errno == 0;
            break;
        }
        const char *n = e->d_name;
        // Skips exactly "." and ".."; hidden names such as ".a" or "..a" are kept.
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        const QByteArrayView bytes(n, qsizetype(std::strlen(n)));
        if (!bytes.isValidUtf8()) {
            propia = false;
            break;
        }
        lista.append(QString::fromUtf8(bytes));
    }
    ::closedir(d);
    if (!propia)
        return std::nullopt;
    return lista;
#endif
}

} // namespace ListadoCarpeta
