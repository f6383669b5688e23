/*
 * Takes over the Console's sink with a lambda that captures this object, so copies are deleted;
 * destruction sets an empty sink, not the one before it.
 */
#pragma once

#include "platform/console.h"

#include <QStringList>

/// Records every console line while it lives.
class ConsoleRecorder {
public:
    ConsoleRecorder() { Console::setSink([this](const QString &l) { m_lines.append(l); }); }
    ~ConsoleRecorder() { Console::setSink({}); }
    ConsoleRecorder(const ConsoleRecorder &) = delete;
    ConsoleRecorder &operator=(const ConsoleRecorder &) = delete;

    [[nodiscard]] const QStringList &lines() const { return m_lines; }
    void clear() { m_lines.clear(); }

private:
    QStringList m_lines;
};
