#pragma once

#include <QLoggingCategory>
#include <QString>

/// Log lines of the server (to standard error, see main).
Q_DECLARE_LOGGING_CATEGORY(lcServer)

/// An outside text made fit for one log line: at most `max` characters, with control and
/// direction-changing characters written as \xHH or \uHHHH (and the backslash doubled), so a
/// CR LF in a request cannot start a forged line and nothing can reorder what a reader sees.
[[nodiscard]] QString logText(QStringView text, qsizetype max = 60);

/// Where the server's log lines go: standard error with their time, the journal with their level
/// when systemd connected standard error to it, or a file that is appended to and opened again
/// on SIGHUP (after logrotate moved it). One event is one line in each.
namespace ServerLog {

/// Installs the log's message handler; `file` empty keeps standard error (or the journal).
/// False with a reason when the file cannot be opened.
[[nodiscard]] bool instala(const QString &file, QString &error);

/// Opens the log file again under its name; true when there is none.
[[nodiscard]] bool reabre(QString &error);

/// True when standard error is the journal's stream (systemd's JOURNAL_STREAM names it).
[[nodiscard]] bool alDiario();

} // namespace ServerLog
