/*
 * Brings the server up in a fixed order: data folder, lock, database, photos, API handler and,
 * last, the HTTP front end. Each stage uses what the earlier ones set up, so the order matters. A
 * failing stage puts its reason in error and ends the start with false.
 */
#include "restaurantserver.h"

#include "backupcommand.h"
#include "sample/samplemenu.h"
#include "serverlog.h"

#include <QDir>
#include <QFileInfo>

RestaurantServer::RestaurantServer() = default;
RestaurantServer::~RestaurantServer() = default;

bool RestaurantServer::preparaDatos(const QString &dataDir, Database &db,
                                    std::unique_ptr<PhotoStore> &photos, QString &error)
{
    const QString dir = QDir(dataDir).absolutePath();
    if (!QDir().mkpath(dir)) {
        error = QStringLiteral("cannot create the data folder %1").arg(dir);
        return false;
    }
    const QString file = QDir(dir).filePath(databaseFileName());
    // Only a folder without a database is new: an existing file, even an empty one or one whose
    // menu was emptied on purpose, holds the restaurant's data and is never started afresh.
    const QFileInfo existing(file);
    // Taken before db.open touches the path, so it describes the folder as it was found. The
    // checks and the loading of the sample menu below depend on it.
    const bool nueva = !existing.exists();
    if (!QFileInfo(dir).isWritable() || (!nueva && !existing.isWritable())) {
        error = QStringLiteral("the data folder %1 is read-only: the server must write its "
                               "database there")
                    .arg(QDir::toNativeSeparators(dir));
        return false;
    }
    const QString restaura =
        QStringLiteral("restore the latest backup with: kiosk-server restore --data %1 BACKUP.tar")
            .arg(QDir::toNativeSeparators(dir));
    // An empty file counts as existing, so going on would skip the sample menu; it is refused here
    // with the advice to restore.
    if (!nueva && existing.size() == 0) {
        error = QStringLiteral("%1 is empty (0 bytes), not a database: %2")
                    .arg(QDir::toNativeSeparators(file), restaura);
        return false;
    }
    if (!db.open(file, error)) {
        // The reason from db.open is read into the new text before error is overwritten. The
        // advice to restore is added only when there was a file before.
        error = QStringLiteral("cannot open %1: %2").arg(file, error);
        if (!nueva)
            error += QStringLiteral("; %1").arg(restaura);
        return false;
    }
    // Built after the database is open, because the store works on it from prepara onwards.
    photos = std::make_unique<PhotoStore>(db, dir);
    // An import cut short while it moved its photos in is finished first.
    if (!photos->prepara(error) || !photos->colocaPendientes(error))
        return false;
    // A data folder from before the kiosks' photos were treated: its photos are, once.
    if (db.ajuste(QStringLiteral("fotos_por_tratar")) == QLatin1String("1")) {
        const int tratadas = photos->tratalas();
        qCInfo(lcServer).noquote() << "photos made fit for kiosks:" << tratadas;
        // The mark is cleared after the photos are treated, so a start cut short in between treats
        // them again next time instead of leaving some out.
        if (!db.guardaAjuste(QStringLiteral("fotos_por_tratar"), QStringLiteral("0"), error))
            return false;
    }
    if (nueva) {
        qCInfo(lcServer).noquote() << "new database: loading the sample menu";
        if (!db.cargaMenu(SampleMenu::menu(), error)) {
            error = QStringLiteral("cannot load the sample menu: %1").arg(error);
            return false;
        }
        // Draws from the same sample menu that was just loaded. A negative count means failure,
        // with the reason already in error.
        const int drawn = photos->dibujaFaltantes(SampleMenu::menu(), error);
        if (drawn < 0)
            return false;
        qCInfo(lcServer).noquote() << "drew" << drawn << "sample photos in"
                                   << QDir::toNativeSeparators(dir + QStringLiteral("/fotos"));
    }
    return true;
}

bool RestaurantServer::start(const ServerOptions &options, QString &error)
{
    const QString dir = QDir(options.dataDir).absolutePath();
    m_databaseFile = QDir(dir).filePath(databaseFileName());
    // One server a data folder; a restore waits for this lock too. A lock left by a process that
    // died is taken over.
    if (!QDir().mkpath(dir)) {
        error = QStringLiteral("cannot create the data folder %1").arg(dir);
        return false;
    }
    m_lock = std::make_unique<QLockFile>(BackupCommand::lockFile(dir));
    // Zero turns off expiry by age, which QLockFile otherwise applies after 30 seconds, so a
    // server that runs for days does not lose its lock to a second one.
    m_lock->setStaleLockTime(0);
    // Does not wait: a folder in use is reported at once. LockFailedError means that another
    // process holds the lock; other errors, such as missing permission, get the second message.
    if (!m_lock->tryLock(0)) {
        error = m_lock->error() == QLockFile::LockFailedError
                    ? QStringLiteral("another kiosk-server is using the data folder %1").arg(dir)
                    : QStringLiteral("cannot lock the data folder %1").arg(dir);
        // Dropped on failure, so that m_lock does not stay set without a lock behind it.
        m_lock.reset();
        return false;
    }
    if (!preparaDatos(options.dataDir, m_db, m_photos, error))
        return false;
    // The handler and the front end take the objects behind m_db and m_photos, so both are created
    // after preparaDatos has filled m_photos.
    m_api = std::make_unique<ApiHandler>(m_db, *m_photos);
    m_http = std::make_unique<HttpFrontend>(*m_api, m_db, *m_photos, options.limits,
                                            options.admin, options.cocina);
    // Listening comes last, so no request arrives before the menu and photos are ready.
    if (!m_http->listen(options.listen, options.port, error)) {
        error = QStringLiteral("cannot listen on %1:%2: %3")
                    .arg(options.listen.toString())
                    .arg(options.port)
                    .arg(error);
        m_http.reset();
        return false;
    }
    qCInfo(lcServer).noquote() << "database" << QDir::toNativeSeparators(m_databaseFile) << "with"
                               << m_db.cuentaPedidos() << "stored orders";
    return true;
}
