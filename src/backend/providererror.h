#pragma once

#include <QString>

/// Why a server operation failed. `text` is the error's text form that callers print, log and
/// show ("[]", "false" or "0" for a status other than 200); `trace` tells a technician where it
/// failed: the operation, its action and its URL.
struct ProviderError {
    enum class Kind {
        Status,    ///< the server answered with a status other than 200
        Transport, ///< no answer: unreachable host, refused or broken connection, time-out, bad URL
        Format,    ///< an answer that is not what the operation expects
    };

    Kind kind = Kind::Transport;
    QString text;
    QString trace;
    int status = 0; ///< the HTTP status for Kind::Status
};
