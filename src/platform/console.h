#pragma once

#include <QString>

#include <functional>

/// The diagnostic console: plain lines on standard output, never shown to customers.
class Console {
public:
    using Sink = std::function<void(const QString &)>;

    /// Writes one line (a line break is added) and flushes it at once.
    static void print(const QString &line);

    /// Sends every line to `sink` as well (tests record the console this way); an empty sink stops it.
    static void setSink(Sink sink);
};
