#pragma once

#include <QStringList>

/// `kiosk-server backup` and `kiosk-server restore`: a data folder (database and photos) into
/// one tar archive and back.
namespace BackupCommand {

/// `backup [--data DIR] [--keep N] FILE|DIR`: a consistent copy of the database, taken through
/// SQLite's online backup while the server may keep storing orders, with the photos beside it.
/// Exit statuses: 0 done, 1 a usage or file problem.
[[nodiscard]] int backup(const QStringList &arguments, const QString &defaultDataDir);

/// `restore [--data DIR] FILE`: checks the archive, then puts it in place of the data of a
/// server that is not running; the data it replaces is moved aside. Exit statuses: 0 done, 1 a
/// usage or file problem, 2 an archive that is not a sound backup (nothing changed).
[[nodiscard]] int restore(const QStringList &arguments, const QString &defaultDataDir);

/// The lock a running server holds on its data folder, which restore must be able to take.
[[nodiscard]] QString lockFile(const QString &dataDir);

} // namespace BackupCommand
