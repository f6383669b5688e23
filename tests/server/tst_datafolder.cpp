// The server starts after whatever state its data folder was left in by its users, and refuses,
// with its reason and the way back, a database it cannot trust.
#include "restaurantserver.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Json = nlohmann::ordered_json;

/// A data folder as the server leaves it at its first start: the sample menu and one order.
bool nuevaCarpeta(const QString &dir, QString &error)
{
    // photos is built over db, so it is declared after it and destroyed first.
    Database db;
    std::unique_ptr<PhotoStore> photos;
    if (!RestaurantServer::preparaDatos(dir, db, photos, error))
        return false;
    // Amounts are in hundredths: 3200 here is the 32.0 of the order text below. With a single
    // piece, the price, the line amount and both totals are the same.
    OrderCheck::Comanda c;
    c.lineas = {{QStringLiteral("LIMONADA"), QStringLiteral("Limonada Natural"), 1, 3200, 3200, {}, {}, {}}};
    c.total = c.totalKiosco = 3200;
    return db.guardaComanda(c, QStringLiteral("LIMONADA|1|32.0||\u00C7"), QStringLiteral("10.0.0.7"),
                            {}, error)
        .has_value();
}

/// Writes `bytes` at the start of the root page of `table`.
bool danaTabla(const QString &file, const char *table, QString &error)
{
    qint64 pagina = 0;
    qint64 tam = 0;
    {
        // A connection of its own, in an inner block: the QSqlDatabase and QSqlQuery objects must
        // be gone before removeDatabase(), or Qt warns that the connection is still in use.
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        raw.setDatabaseName(file);
        if (!raw.open())
            return false;
        QSqlQuery q(raw);
        // Pages still in the write-ahead log would hide what is written into the main file, so
        // they are moved there first and the log is cut to nothing.
        q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        q.exec(QStringLiteral("PRAGMA page_size"));
        tam = q.next() ? q.value(0).toLongLong() : 0;
        q.exec(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = '%1'")
                   .arg(QLatin1String(table)));
        pagina = q.next() ? q.value(0).toLongLong() : 0;
        q.finish();
        raw.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    QFile f(file);
    // SQLite numbers pages from 1, so page 5 of 4096 bytes each starts at byte 16384. Page 1 is
    // left alone, as it holds the file header and the schema. The 16 bytes cover the page's b-tree
    // header, and 0x7f is no valid page type.
    if (pagina < 2 || tam <= 0 || !f.open(QIODevice::ReadWrite) || !f.seek((pagina - 1) * tam) ||
        f.write(QByteArray(16, '\x7f')) != 16) {
        error = QStringLiteral("cannot damage page %1").arg(pagina);
        return false;
    }
    return true;
}

} // namespace

class TestDataFolder : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("kiosk.server.info=false")); }

    void reachableStatesStart_data()
    {
        QTest::addColumn<QByteArray>("sql"); // run on the folder before the restart
        QTest::addColumn<qsizetype>("platillos");
        QTest::addColumn<qsizetype>("familias");
        // Every dish removed ("Quitar" each one), the families kept.
        QTest::newRow("no dishes") << QByteArray("DELETE FROM extras_platillo; DELETE FROM articulos")
                                   << qsizetype(0) << qsizetype(7);
        // A menu file with every list empty imported.
        QTest::newRow("every list empty")
            << QByteArray("DELETE FROM extras_platillo; DELETE FROM articulos; DELETE FROM "
                          "familias; DELETE FROM salsas; DELETE FROM picores; DELETE FROM extras")
            << qsizetype(0) << qsizetype(0);
        // The control row: an empty text splits into no statements, so the sample menu must come
        // back whole.
        QTest::newRow("untouched") << QByteArray() << qsizetype(38) << qsizetype(7);
    }

    void reachableStatesStart()
    {
        QFETCH(QByteArray, sql);
        QTemporaryDir dir;
        QString error;
        QVERIFY2(nuevaCarpeta(dir.path(), error), qPrintable(error));
        {
            Database db;
            QVERIFY(db.open(QDir(dir.path()).filePath(RestaurantServer::databaseFileName()), error));
            QSqlQuery q(QSqlDatabase::database(db.connectionName()));
            // Qt's SQLite driver runs one statement per exec(), hence the split; it holds as long
            // as no statement has a semicolon inside a literal.
            for (const QString &paso : QString::fromLatin1(sql).split(u';', Qt::SkipEmptyParts))
                QVERIFY2(q.exec(paso), qPrintable(q.lastError().text()));
        }
        // The same call as the first start, on a folder that is no longer new. If it loaded the
        // sample menu again, the emptied rows would count 38 dishes and not 0.
        Database db;
        std::unique_ptr<PhotoStore> photos;
        QVERIFY2(RestaurantServer::preparaDatos(dir.path(), db, photos, error), qPrintable(error));
        QTEST(qsizetype(db.articulos().size()), "platillos");
        QTEST(qsizetype(db.familias().size()), "familias");
        // The one order stored by nuevaCarpeta() outlives the change of menu and the restart.
        QCOMPARE(db.cuentaPedidos(), qint64(1));
    }

    void untrustedDatabaseRefused_data()
    {
        // Either vacio, for a file without bytes, or the name of the table whose root page
        // danaTabla() overwrites.
        QTest::addColumn<QString>("dano");
        QTest::addColumn<QString>("razon");
        QTest::newRow("0-byte file") << "vacio" << "is empty (0 bytes), not a database";
        QTest::newRow("damaged dishes page") << "articulos" << "the database is damaged";
        QTest::newRow("damaged orders page") << "pedidos" << "the database is damaged";
    }

    void untrustedDatabaseRefused()
    {
        QFETCH(QString, dano);
        QFETCH(QString, razon);
        QTemporaryDir dir;
        const QString file = QDir(dir.path()).filePath(RestaurantServer::databaseFileName());
        QString error;
        if (dano == QLatin1String("vacio")) {
            QFile empty(file);
            // Opening for writing creates the file; nothing is written, so it stays at 0 bytes.
            QVERIFY(empty.open(QIODevice::WriteOnly));
        } else {
            QVERIFY2(nuevaCarpeta(dir.path(), error), qPrintable(error));
            QVERIFY2(danaTabla(file, dano.toLatin1().constData(), error), qPrintable(error));
        }
        // Read after the damage and before the refused start, so that the comparison at the end
        // shows what the start itself did to the file.
        const QByteArray antes = [&] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        Database db;
        std::unique_ptr<PhotoStore> photos;
        QVERIFY(!RestaurantServer::preparaDatos(dir.path(), db, photos, error));
        QVERIFY2(error.contains(razon), qPrintable(error));
        // The way back is named, and the file is left as it was for it.
        QVERIFY2(error.contains(QStringLiteral("kiosk-server restore --data ") +
                                QDir(dir.path()).absolutePath() + QStringLiteral(" BACKUP.tar")),
                 qPrintable(error));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), antes);
    }
};

QTEST_GUILESS_MAIN(TestDataFolder)
#include "tst_datafolder.moc"
