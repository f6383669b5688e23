/*
 * Appends each failure to a text file chosen by the clock at the moment of the call, so no file
 * stays open between entries and a new minute needs no switching.
 */
#include "startup/errorlog.h"

#include "platform/drivefolders.h"
#include "platform/formato.h"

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
    // Append mode also creates the file for the first entry of a minute.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(entry(message, error));
}
