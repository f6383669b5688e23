#pragma once

#include <QLoggingCategory>

/// Log lines of the server (to standard error, see main).
Q_DECLARE_LOGGING_CATEGORY(lcServer)
