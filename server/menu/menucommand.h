#pragma once

#include <QStringList>

/// `kiosk-server menu export|import`: the menu file from and into a data folder.
namespace MenuCommand {

/// Exit statuses: 0 done, 1 a usage or file problem, 2 a menu file with errors (nothing changed).
[[nodiscard]] int run(const QStringList &arguments, const QString &defaultDataDir);

} // namespace MenuCommand
