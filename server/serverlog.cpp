/*
 * Turns Qt log messages into single output lines and chooses where they go. The installer picks
 * the target first and sets the handler last; from then on each message is formatted, kept to one
 * line and written under a mutex. The same mutex guards the file pointer and its name, which the
 * reopening step swaps while other threads may be logging. Outside texts get their own escaping
 * before they enter a message.
 */
#include "serverlog.h"

Q_LOGGING_CATEGORY(lcServer, "kiosk.server", QtInfoMsg)

QString logText(QStringView text, qsizetype max)
{
    // The limit counts input characters, so the result can be longer: a CR LF pair becomes the
    // eight characters \x0d\x0a.
    QString out;
    const QStringView shown = text.left(max);
    out.reserve(shown.size());
    for (QChar c : shown) {
        const auto category = c.category();
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (category == QChar::Other_Control || category == QChar::Other_Format ||
                 category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            out += c.unicode() < 0x100 ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))
                                       : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    if (text.size() > max)
        out += QStringLiteral("…");
    return out;
}

#include <QByteArray>
#include <QFile>
#include <QMutex>

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Guards the file pointer and its name. It is not recursive, so code that holds it must not log:
// the handler would wait for it forever.
QMutex g_logMutex;
QString g_logFileName;
FILE *g_logFile = nullptr; ///< the open log file, or null for standard error
bool g_journal = false;

/// The journal's priority prefix (sd-daemon(3)) of a message type.
const char *prioridad(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return "<7>";
    case QtInfoMsg: return "<6>";
    case QtWarningMsg: return "<4>";
    case QtCriticalMsg: return "<3>";
    case QtFatalMsg: return "<2>";
    }
    return "<6>";
}

void escribeLinea(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    QString line = qFormatLogMessage(type, context, message);
    // One event, one line: a line break inside a message is written as \n.
    line.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    // This must come before the final line feed is appended, or that one would be escaped too.
    line.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    QByteArray bytes = line.toUtf8();
    // The level prefix has to be the first thing on the line, and a log file gets none even when
    // standard error is the journal.
    if (g_journal && !g_logFile)
        bytes.prepend(prioridad(type));
    bytes.append('\n');
    const QMutexLocker lock(&g_logMutex);
    FILE *to = g_logFile ? g_logFile : stderr;
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
    std::fflush(to);
}

FILE *abreAnexo(const QString &name, QString &error)
{
    FILE *f = std::fopen(QFile::encodeName(name).constData(), "ae");
    if (!f)
        error = QStringLiteral("cannot open the log file %1: %2")
                    .arg(name, QString::fromLocal8Bit(std::strerror(errno)));
    return f;
}

} // namespace

namespace ServerLog {

bool alDiario()
{
#ifdef Q_OS_UNIX
    // JOURNAL_STREAM is "device:inode" of the stream systemd connected; a child whose standard
    // error was redirected elsewhere keeps the variable but not the stream.
    const QByteArray stream = qgetenv("JOURNAL_STREAM");
    const qsizetype colon = stream.indexOf(':');
    struct stat st = {};
    // A missing variable gives -1 and an empty device part gives 0; neither can match.
    if (colon <= 0 || ::fstat(STDERR_FILENO, &st) != 0)
        return false;
    return stream.left(colon).toULongLong() == quint64(st.st_dev) &&
           stream.mid(colon + 1).toULongLong() == quint64(st.st_ino);
#else
    return false;
#endif
}

bool instala(const QString &file, QString &error)
{
    if (!file.isEmpty()) {
        FILE *f = abreAnexo(file, error);
        if (!f)
            return false;
        const QMutexLocker lock(&g_logMutex);
        g_logFile = f;
        g_logFileName = file;
    }
    g_journal = alDiario();
    // The journal stamps every line itself, and the prefix gives the level.
    if (g_journal && file.isEmpty())
        qSetMessagePattern(QStringLiteral("%{message}"));
    qInstallMessageHandler(escribeLinea);
    return true;
}

bool reabre(QString &error)
{
    QString name;
    {
        const QMutexLocker lock(&g_logMutex);
        name = g_logFileName;
    }
    if (name.isEmpty())
        return true;
    // The new file is opened before the old one is closed, so on failure logging goes on in the
    // old file. The lock is free meanwhile, and other threads can still write.
    FILE *f = abreAnexo(name, error);
    if (!f)
        return false;
    const QMutexLocker lock(&g_logMutex);
    // The pointer is not null here, because the name and the pointer are set together.
    std::fclose(g_logFile);
    g_logFile = f;
    return true;
}

} // namespace ServerLog
