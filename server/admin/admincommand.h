#pragma once

#include <QStringList>

/// `kiosk-server admin password [--data DIR]`: sets the back office's password of a data folder.
namespace AdminCommand {

/// Exit statuses: 0 done, 1 a usage, password or storage problem.
[[nodiscard]] int run(const QStringList &arguments, const QString &defaultDataDir);

} // namespace AdminCommand
