#pragma once

#include <QLoggingCategory>
#include <QString>

/// Log lines of the server (to standard error, see main).
Q_DECLARE_LOGGING_CATEGORY(lcServer)

/// An outside text made fit for one log line: at most `max` characters, with control and
/// direction-changing characters written as \xHH or \uHHHH (and the backslash doubled), so a
/// CR LF in a request cannot start a forged line and nothing can reorder what a reader sees.
[[nodiscard]] QString logText(QStringView text, qsizetype max = 60);
