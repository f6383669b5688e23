/*
 * Prints diagnostic lines as UTF-8 on standard output and repeats them to one sink shared by the
 * whole process.
 */
#include "platform/console.h"

#include <cstdio>

namespace {
Console::Sink &sink()
{
    // Built on first use, whichever caller comes first.
    static Console::Sink s;
    return s;
}
} // namespace

void Console::print(const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    if (sink())
        sink()(line);
}

void Console::setSink(Sink s)
{
    sink() = std::move(s);
}
