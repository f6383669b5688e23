/*
 * Writes a data folder's database and photos into a tar archive, and puts such an archive back.
 * backup() gathers a checked copy in a temporary folder beside the target, packs it there and
 * renames the finished archive into place. restore() takes the folder's lock, lists, unpacks and
 * checks the archive inside the data folder, and only then moves the old data aside and the new
 * data in. Both return the process's exit status: 0 for success, 1 when the command could not be
 * carried out, and 2 when restore() refuses the archive itself.
 */
#include "backupcommand.h"

#include "restaurantserver.h"
#include "store/database.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace BackupCommand {
namespace {

const QString kFotos = QStringLiteral("fotos");

// Returns the exit status as well as printing, so a caller can report and leave in one statement.
int fallaCopia(const char *command, const QString &why)
{
    std::fprintf(stderr, "kiosk-server %s: %s\n", command, qPrintable(why));
    return 1;
}

/// Parses a command's options; an answer (help, usage error) ends the command with `status`.
bool parse(QCommandLineParser &parser, const QStringList &arguments, const char *command,
           int &status)
{
    parser.addHelpOption();
    QStringList args = arguments;
    // The parser takes the first argument as the program's name and would count the command's name
    // as a positional argument, upsetting the test for exactly one below.
    args.removeAt(1); // the command's name
    if (!parser.parse(args)) {
        status = fallaCopia(command, parser.errorText() + QStringLiteral(" (see --help)"));
        return false;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        // Asking for help also returns false, since there is nothing more to do, but with a status
        // of success.
        status = 0;
        return false;
    }
    if (parser.positionalArguments().size() != 1) {
        status = fallaCopia(command, QStringLiteral("expected one FILE (see --help)"));
        return false;
    }
    return true;
}

// The default is part of the option, so parser.value() gives a folder even when --data was not
// passed.
QCommandLineOption dataOption(const QString &defaultDataDir)
{
    return {QStringLiteral("data"),
            QStringLiteral("Data folder. Default: %1.").arg(QDir::toNativeSeparators(defaultDataDir)),
            QStringLiteral("DIR"), defaultDataDir};
}

/// The text of SQLite's last error on `db`.
QString sqliteError(sqlite3 *db)
{
    // SQLite leaves a handle to ask even after a failed open, except when it could not allocate
    // one.
    return QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
}

/// Copies the database `from` into the new file `to` with SQLite's online backup: one read
/// transaction, so the copy is the database as it was at one moment, whatever the server
/// writes meanwhile.
bool copiaBase(const QString &from, const QString &to, QString &error)
{
    sqlite3 *src = nullptr;
    sqlite3 *dst = nullptr;
    bool ok = false;
    // Without SQLITE_OPEN_CREATE a missing source is an error; with it, an empty database would be
    // created and copied.
    if (sqlite3_open_v2(QFile::encodeName(from).constData(), &src, SQLITE_OPEN_READWRITE,
                        nullptr) != SQLITE_OK) {
        error = QStringLiteral("cannot open %1: %2").arg(from, sqliteError(src));
    } else if (sqlite3_open_v2(QFile::encodeName(to).constData(), &dst,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        error = QStringLiteral("cannot create %1: %2").arg(to, sqliteError(dst));
    } else {
        sqlite3_busy_timeout(src, 10000);
        if (sqlite3_backup *copy = sqlite3_backup_init(dst, "main", src, "main")) {
            int rc = SQLITE_OK;
            // A writer holding the lock a moment: wait and go on, for at most a minute.
            for (int tries = 0; tries < 600; ++tries) {
                // -1 copies all the pages in one step, so success is SQLITE_DONE. Busy and locked
                // are the two answers worth another try; any other ends the loop.
                rc = sqlite3_backup_step(copy, -1);
                if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
                    break;
                sqlite3_sleep(100);
            }
            // Finishing comes before the message is read, because it is what leaves the copy's
            // error in the destination handle, and before the close, which an unfinished backup
            // would block.
            sqlite3_backup_finish(copy);
            ok = rc == SQLITE_DONE;
            if (!ok)
                error = QStringLiteral("the copy of %1 failed: %2").arg(from, sqliteError(dst));
        } else {
            error = QStringLiteral("cannot copy %1: %2").arg(from, sqliteError(dst));
        }
    }
    // A handle has to be closed even when its open failed; closing a null one does nothing.
    sqlite3_close(src);
    sqlite3_close(dst);
    return ok;
}

/// SQLite's own check of a database file, and that it is a server's database.
bool revisaBase(const QString &file, QString &error)
{
    sqlite3 *db = nullptr;
    bool ok = false;
    // SQLite reads the file only when it needs to, so a file of another kind usually opens here
    // and fails at the prepare or the step below, with the same message.
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr) != SQLITE_OK) {
        error = QStringLiteral("not a database: %1").arg(sqliteError(db));
    } else {
        sqlite3_stmt *st = nullptr;
        // A sound database gives the single row "ok". A damaged one gives a row for each problem,
        // which group_concat joins into one text. The second column counts how many of the three
        // named tables exist.
        const char *sql = "SELECT (SELECT group_concat(integrity_check) FROM pragma_integrity_check),"
                          " (SELECT count(*) FROM sqlite_schema WHERE type = 'table'"
                          " AND name IN ('pedidos', 'articulos', 'fotos'))";
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK ||
            sqlite3_step(st) != SQLITE_ROW) {
            error = QStringLiteral("not a database: %1").arg(sqliteError(db));
        } else {
            const QString integrity =
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            // Damage is reported first, cut to 200 characters, since the list of problems can be
            // long.
            if (integrity != QLatin1String("ok"))
                error = QStringLiteral("the database is damaged: %1").arg(integrity.left(200));
            else if (sqlite3_column_int(st, 1) != 3)
                error = QStringLiteral("the database is not a kiosk-server database");
            else
                ok = true;
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return ok;
}

/// Copies the regular files of the folder tree `from` into `to`.
bool copiaArbol(const QString &from, const QString &to, QString &error)
{
    // A missing `from` yields no files, so the result is true and `to` is not created. Folders are
    // made only as files need them, so empty ones are not copied.
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // The path below `from` is kept: "a/1.jpg" inside it becomes "a/1.jpg" inside `to`.
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(file));
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(file, target)) {
            error = QStringLiteral("cannot copy %1").arg(file);
            return false;
        }
    }
    return true;
}

// Runs the system's tar and waits for it without a time limit, as a large photo folder may take
// long. The arguments cannot be empty: the first one names the operation in the error message.
bool tar(const QStringList &arguments, QString &error, QByteArray *out = nullptr)
{
    QProcess p;
    p.setProgram(QStringLiteral("tar"));
    p.setArguments(arguments);
    p.start();
    if (!p.waitForStarted() || !p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit ||
        p.exitCode() != 0) {
        error = QStringLiteral("tar %1 failed: %2")
                    .arg(arguments.first(),
                         QString::fromLocal8Bit(p.readAllStandardError()).trimmed() +
                             p.errorString());
        return false;
    }
    // QProcess gathers the output while it waits, so a long listing does not block tar on a full
    // pipe.
    if (out)
        *out = p.readAllStandardOutput();
    return true;
}

/// Deletes the oldest backups of `folder` beyond the newest `keep`.
void podaCopias(const QString &folder, int keep)
{
    // The names carry the date and time from year to second, padded with zeros, so order by name
    // is order by age, oldest first.
    const QFileInfoList copias =
        QDir(folder).entryInfoList({QStringLiteral("kiosk-server-*.tar")}, QDir::Files, QDir::Name);
    // With 10 backups and `keep` 7, i takes 0, 1 and 2 and the three oldest go. A `keep` of 0
    // would delete them all; backup() calls this only with 1 or more.
    for (qsizetype i = 0; i + keep < copias.size(); ++i) {
        if (QFile::remove(copias.at(i).filePath()))
            std::printf("Copia antigua borrada: %s\n", qPrintable(copias.at(i).filePath()));
    }
}

/// The members of an archive are the database and the photo folders, plain names only.
bool miembrosValidos(const QByteArray &listing, QString &error)
{
    for (const QByteArray &line : listing.split('\n')) {
        // The listing ends in a line break, which leaves an empty last piece.
        if (line.isEmpty())
            continue;
        const QString name = QString::fromUtf8(line);
        const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        const bool base = name == RestaurantServer::databaseFileName();
        // Skipping empty parts makes "/fotos/a.jpg" split just like "fotos/a.jpg", so the leading
        // slash needs its own test.
        const bool foto = !parts.isEmpty() && parts.first() == kFotos && !name.startsWith(QLatin1Char('/'));
        // "fotos/" and "fotos/a.jpg" pass; "fotos/../x", "./fotos/a.jpg" and "otra/a.jpg" do not.
        // An empty listing passes too, and restore() then finds no database.
        if ((!base && !foto) || parts.contains(QStringLiteral("..")) ||
            name.contains(QLatin1Char('\\'))) {
            error = QStringLiteral("unexpected member %1").arg(name.left(120));
            return false;
        }
    }
    return true;
}

/// Only regular files and folders came out of the archive (no links, no devices).
bool soloArchivos(const QString &folder, QString &error)
{
    // The listing checked before gives only names, so the kinds of entry are looked at once
    // unpacked. QDir::System is what brings in broken links and devices.
    QDirIterator it(folder, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // The link test is needed because isFile() and isDir() follow a link and would answer for
        // its target.
        if (info.isSymLink() || (!info.isFile() && !info.isDir())) {
            error = QStringLiteral("unexpected entry %1").arg(info.fileName());
            return false;
        }
    }
    return true;
}

/// Gives the restored files the data folder's owner (a technician restores as root the data of
/// a service that runs as its own user).
void igualaDueno(const QString &folder, const QFileInfo &owner)
{
#ifdef Q_OS_UNIX
    // Giving files to another user takes root. Run by anyone else, the restored files already
    // belong to that user.
    if (::geteuid() != 0)
        return;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    // The paths are all gathered before any owner changes, so the walk is over by then.
    QStringList paths;
    while (it.hasNext())
        paths << it.next();
    // lchown() changes an entry itself and does not follow links.
    for (const QString &p : paths)
        (void)!::lchown(QFile::encodeName(p).constData(), owner.ownerId(), owner.groupId());
#else
    Q_UNUSED(folder);
    Q_UNUSED(owner);
#endif
}

} // namespace

// Only names the path, without taking the lock. Whoever uses the data folder has to lock this same
// file for restore() to notice.
QString lockFile(const QString &dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("kiosk-server.lock"));
}

int backup(const QStringList &arguments, const QString &defaultDataDir)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "kiosk-server backup [--data DIR] [--keep N] FILE|DIR\n\n"
        "Writes a backup of a data folder into FILE, a tar archive holding the database\n"
        "(kiosk-server.sqlite) and the photos (fotos/). The database is copied through\n"
        "SQLite's online backup, so the server may keep running and storing orders: the\n"
        "copy is the database as it was at one moment. Given a folder, the archive is\n"
        "written in it as kiosk-server-YYYYMMDD-HHMMSS.tar, and --keep N deletes the\n"
        "oldest beyond the newest N."));
    const QCommandLineOption data = dataOption(defaultDataDir);
    const QCommandLineOption keep(QStringLiteral("keep"),
                                  QStringLiteral("With a folder: keep only the newest N backups."),
                                  QStringLiteral("N"));
    parser.addOptions({data, keep});
    parser.addPositionalArgument(QStringLiteral("FILE|DIR"),
                                 QStringLiteral("The archive to write, or a folder for it."));
    int status = 0;
    if (!parse(parser, arguments, "backup", status))
        return status;
    // 0 stands for no --keep, which leaves older backups alone; the option itself accepts 1 and
    // up.
    int keepCount = 0;
    if (parser.isSet(keep)) {
        bool ok = false;
        keepCount = parser.value(keep).toInt(&ok);
        if (!ok || keepCount < 1)
            return fallaCopia("backup", QStringLiteral("--keep needs a number from 1 up"));
    }
    const QDir dataDir(QDir(parser.value(data)).absolutePath());
    const QString base = dataDir.filePath(RestaurantServer::databaseFileName());
    if (!QFileInfo(base).isFile())
        return fallaCopia("backup", QStringLiteral("no database in %1").arg(dataDir.path()));

    QString target = parser.positionalArguments().first();
    // Only a folder that already exists counts as one; any other path is taken as the name of the
    // archive.
    const bool toFolder = QFileInfo(target).isDir();
    if (toFolder)
        target = QDir(target).filePath(
            QStringLiteral("kiosk-server-%1.tar")
                .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"))));
    else if (parser.isSet(keep))
        return fallaCopia("backup", QStringLiteral("--keep needs a folder, not a file"));
    target = QFileInfo(target).absoluteFilePath();

    // Made beside the target so that the final rename stays within one file system. It is deleted
    // with its contents on every return below.
    QTemporaryDir work(QFileInfo(target).path() + QStringLiteral("/.kiosk-server-backup-XXXXXX"));
    if (!work.isValid())
        return fallaCopia("backup", QStringLiteral("cannot write in %1").arg(QFileInfo(target).path()));
    QString error;
    const QString copy = QDir(work.path()).filePath(RestaurantServer::databaseFileName());
    // The check reads the finished copy, not the live database, so what is verified is what goes
    // into the archive.
    if (!copiaBase(base, copy, error) || !revisaBase(copy, error))
        return fallaCopia("backup", error);
    const QString fotos = dataDir.filePath(kFotos);
    // Copied after the database, so with the server running the photos may be slightly newer than
    // the orders.
    if (!copiaArbol(fotos, QDir(work.path()).filePath(kFotos), error))
        return fallaCopia("backup", error);
    QStringList members{RestaurantServer::databaseFileName()};
    // A data folder without photos gives no such folder here, and tar would fail on a member that
    // does not exist.
    if (QFileInfo(QDir(work.path()).filePath(kFotos)).isDir())
        members << kFotos;
    const QString partial = QDir(work.path()).filePath(QStringLiteral("archive.tar"));
    // With -C the members are stored by their bare names, the only form miembrosValidos() accepts
    // on restoring.
    if (!tar(QStringList{QStringLiteral("-cf"), partial, QStringLiteral("-C"), work.path()} + members,
             error))
        return fallaCopia("backup", error);
    // QFile::rename() does not overwrite, so an older file of this name has to go first. By now
    // the new archive is complete, and a failure before this point leaves the old one untouched.
    QFile::remove(target);
    if (!QFile::rename(partial, target))
        return fallaCopia("backup", QStringLiteral("cannot write %1").arg(target));
    std::printf("Copia de seguridad: %s\n", qPrintable(target));
    // Runs last, so the archive just written counts among the newest and nothing is deleted when
    // the backup failed.
    if (toFolder && keepCount > 0)
        podaCopias(QFileInfo(target).path(), keepCount);
    return 0;
}

int restore(const QStringList &arguments, const QString &defaultDataDir)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "kiosk-server restore [--data DIR] FILE\n\n"
        "Puts the backup FILE (made by kiosk-server backup) in place of the data\n"
        "folder's database and photos. The server must be stopped first. The archive is\n"
        "checked before anything changes: only the database and photos, a sound SQLite\n"
        "database of this server, a schema this version reads. The data it replaces is\n"
        "moved aside into DIR.antes-YYYYMMDD-HHMMSS, and the schema is brought up to\n"
        "date at the next start."));
    const QCommandLineOption data = dataOption(defaultDataDir);
    parser.addOption(data);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The backup to restore."));
    int status = 0;
    if (!parse(parser, arguments, "restore", status))
        return status;
    const QString archive = QFileInfo(parser.positionalArguments().first()).absoluteFilePath();
    if (!QFileInfo(archive).isFile())
        return fallaCopia("restore", QStringLiteral("%1 is not a file").arg(archive));
    const QString dataPath = QDir(parser.value(data)).absolutePath();
    // Succeeds when the folder already exists, and makes it for a restore on a new machine. It has
    // to be there before the lock file can be created in it.
    if (!QDir().mkpath(dataPath))
        return fallaCopia("restore", QStringLiteral("cannot create %1").arg(dataPath));

    // Held until the end, so a server cannot start on the folder halfway through.
    QLockFile lock(lockFile(dataPath));
    // 0 means no waiting: a lock held by another process is reported at once.
    if (!lock.tryLock(0))
        return fallaCopia("restore",
                          QStringLiteral("a server is running on %1: stop it first "
                                         "(systemctl stop tembrio-kiosk-server)")
                              .arg(dataPath));

    // Inside the data folder, so the unpacked database and photos can be put in place by a rename,
    // without copying across file systems.
    QTemporaryDir work(dataPath + QStringLiteral("/.kiosk-server-restore-XXXXXX"));
    if (!work.isValid())
        return fallaCopia("restore", QStringLiteral("cannot write in %1").arg(dataPath));
    QString error;
    QByteArray listing;
    // Each refusal comes before the current data is touched, so after status 2 it is still in
    // place.
    const auto refused = [&](const QString &why) {
        std::fprintf(stderr, "kiosk-server restore: %s is not a sound backup: %s\n",
                     qPrintable(archive), qPrintable(why));
        return 2;
    };
    // The names are listed and checked before unpacking, so an archive with unexpected paths
    // writes nothing.
    if (!tar({QStringLiteral("-tf"), archive}, error, &listing))
        return refused(error);
    if (!miembrosValidos(listing, error))
        return refused(error);
    const QString unpacked = QDir(work.path()).filePath(QStringLiteral("datos"));
    QDir().mkpath(unpacked);
    // As root, tar would otherwise apply the owners and exact permissions recorded in the archive.
    // Here the files start as the current user's, and igualaDueno() then sets their owner.
    if (!tar({QStringLiteral("-xf"), archive, QStringLiteral("-C"), unpacked,
              QStringLiteral("--no-same-owner"), QStringLiteral("--no-same-permissions")},
             error))
        return refused(error);
    if (!soloArchivos(unpacked, error))
        return refused(error);
    const QString base = QDir(unpacked).filePath(RestaurantServer::databaseFileName());
    if (!QFileInfo(base).isFile())
        return refused(QStringLiteral("it holds no database"));
    if (!revisaBase(base, error))
        return refused(error);
    qint64 pedidos = 0;
    {
        // Opening it with the server's own class tests more than SQLite's check can, and gives the
        // number of orders for the final message. The block ends `db` before the journals are
        // deleted and the file is moved.
        Database db;
        if (!db.open(base, error))
            return refused(error);
        pedidos = db.cuentaPedidos();
    }
    for (const QString &journal : {QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(base + journal);
    // Done before the move, since a rename keeps the owner: the files arrive in the data folder
    // already belonging to the right user.
    igualaDueno(unpacked, QFileInfo(dataPath));

    // The data replaced is kept beside the folder, then the backup takes its place.
    const QDir dataDir(dataPath);
    const QString aside = dataPath + QStringLiteral(".antes-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // The old -wal and -shm go along with their database. SQLite pairs them by file name, so a
    // -wal left behind would meet the restored database, and the old one would lose writes still
    // held in it.
    QStringList current;
    for (const QString &name : {RestaurantServer::databaseFileName(),
                                RestaurantServer::databaseFileName() + QStringLiteral("-wal"),
                                RestaurantServer::databaseFileName() + QStringLiteral("-shm"), kFotos})
        if (QFileInfo::exists(dataDir.filePath(name)))
            current << name;
    // A new data folder has nothing to keep, so no folder is made beside it.
    if (!current.isEmpty()) {
        if (!QDir().mkpath(aside))
            return fallaCopia("restore", QStringLiteral("cannot create %1").arg(aside));
        for (const QString &name : current)
            if (!QDir().rename(dataDir.filePath(name), QDir(aside).filePath(name)))
                return fallaCopia("restore", QStringLiteral("cannot move %1 aside").arg(name));
    }
    // The photos are optional. When the archive has none, the data folder ends without them, as
    // the old ones were moved aside above.
    for (const QString &name : {RestaurantServer::databaseFileName(), kFotos}) {
        const QString from = QDir(unpacked).filePath(name);
        if (QFileInfo::exists(from) && !QDir().rename(from, dataDir.filePath(name)))
            return fallaCopia("restore", QStringLiteral("cannot put %1 in place").arg(name));
    }
    std::printf("Copia restaurada en %s: %lld pedidos.\n", qPrintable(dataPath),
                static_cast<long long>(pedidos));
    if (!current.isEmpty())
        std::printf("Los datos anteriores quedan en %s\n", qPrintable(aside));
    return 0;
}

} // namespace BackupCommand
