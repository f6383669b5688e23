// The error log's clean-up at the kiosk's start: files of minutes more than 90 days old go, the
// rest and every other file stay.
#include "startup/errorlog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Each data row runs the clean-up once, in a temporary folder of its own that holds the row's file
// and a recent one.
class TestErrorLogViejos : public QObject {
    Q_OBJECT
private slots:
    void borraViejos_data();
    void borraViejos();
};

void TestErrorLogViejos::borraViejos_data()
{
    QTest::addColumn<QString>("archivo");
    QTest::addColumn<bool>("queda");

    // "Now" is 2024-06-30 12:00; the limit is 2024-04-01 12:00, 90 days before.
    QTest::newRow("a year old") << "error202306301200.txt" << false;
    QTest::newRow("one minute past 90 days") << "error202404011159.txt" << false;
    // The limit itself still counts as kept: only 11:59, a minute earlier, goes.
    QTest::newRow("exactly 90 days") << "error202404011200.txt" << true;
    QTest::newRow("yesterday") << "error202406291200.txt" << true;
    QTest::newRow("not an error file") << "configuracion.txt" << true;
    QTest::newRow("an old name with something else in it") << "error2023063012xx.txt" << true;
    // Twelve digits, but month 13 and day 99 give no date to compare with the limit.
    QTest::newRow("a date that cannot be") << "error202313991200.txt" << true;
    QTest::newRow("another extension") << "error202306301200.log" << true;
}

void TestErrorLogViejos::borraViejos()
{
    QFETCH(QString, archivo);
    QFETCH(bool, queda);
    QTemporaryDir dir;
    const QString path = dir.filePath(archivo);
    const QString reciente = dir.filePath(QStringLiteral("error202406301159.txt"));
    // Both files are written just now, so only the name can make one old. Each QFile closes as its
    // turn ends, before the clean-up runs.
    for (const QString &p : {path, reciente}) {
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Error en la consulta de artículos\n----------\nx\n\n");
    }
    const ErrorLog log(dir.path());
    // A fixed "now" keeps the rows' dates valid whatever day the test runs.
    const QDateTime ahora(QDate(2024, 6, 30), QTime(12, 0));
    // The result counts the files removed; the recent one must never add to it.
    QCOMPARE(log.borraViejos(ahora), queda ? 0 : 1);
    QCOMPARE(QFile::exists(path), queda);
    QVERIFY(QFile::exists(reciente));
}

QTEST_GUILESS_MAIN(TestErrorLogViejos)
#include "tst_errorlogviejos.moc"
