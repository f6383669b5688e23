/*
 * Writes failures to text files named by the minute and removes old ones by that same name.
 * guardaError takes the time from the clock, gets the path from fileFor and appends what entry
 * builds. borraViejos reads the minute back out of the name, so a change to the name in fileFor
 * has to be made there too.
 */
#include "startup/errorlog.h"

#include "platform/drivefolders.h"
#include "platform/formato.h"

#include <QDir>
#include <QFile>

ErrorLog::ErrorLog(QString folder, Clock clock)
    : m_folder(std::move(folder)), m_clock(std::move(clock))
{
}

QString ErrorLog::fileFor(const QDateTime &when) const
{
    return DriveFolders::join(m_folder, QStringLiteral("error") + Formato::minuto(when) +
                                            QStringLiteral(".txt"));
}

QByteArray ErrorLog::entry(const QString &message, const QString &error)
{
    return (message + QStringLiteral("\n----------\n") + error + QStringLiteral("\n\n")).toUtf8();
}

void ErrorLog::guardaError(const QString &message, const QString &error) const
{
    QFile file(fileFor(m_clock()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(entry(message, error));
}

int ErrorLog::borraViejos(const QDateTime &ahora, int dias) const
{
    const QDateTime limite = ahora.addDays(-dias);
    const QString patron = QStringLiteral("error") + QStringLiteral("?").repeated(12) +
                           QStringLiteral(".txt");
    int borrados = 0;
    const QFileInfoList archivos = QDir(m_folder).entryInfoList({patron}, QDir::Files);
    for (const QFileInfo &f : archivos) {
        // Skips the five letters of "error": "error202503071405.txt" gives "202503071405".
        const QString sello = f.fileName().mid(5, 12);
        const QDateTime cuando = QDateTime::fromString(sello, QStringLiteral("yyyyMMddHHmm"));
        // Twelve characters that form no date match the pattern too; such a file stays.
        if (cuando.isValid() && cuando < limite && QFile::remove(f.filePath()))
            ++borrados;
    }
    return borrados;
}
