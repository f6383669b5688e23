// The numbers customers are given for their orders: daily numbers restart at the set hour of
// the restaurant's clock, survive a restart of the server, a retried order keeps the number it
// was given first, and no change of the setting makes a number come twice in one service day.

#include "esquemaanterior.h"
#include "store/database.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

/// A moment on the restaurant's clock: "2027-01-04 23:30".
QDateTime local(const char *texto)
{
    const QDateTime t = QDateTime::fromString(QString::fromLatin1(texto),
                                              QStringLiteral("yyyy-MM-dd HH:mm"));
    Q_ASSERT(t.isValid());
    return t;
}

/// One step of a day at the counter: an order at a moment (`detalles` is also the order's
/// idempotency key, so the same text from the same `cliente` is a retry), or a change of the
/// setting, then the number expected.
struct Paso {
    const char *cuando;
    const char *detalles = nullptr; ///< null: a change of the setting instead of an order
    qint64 numero = 0;
    bool diaria = true;
    qint64 inicio = 1;
    const char *hora = "04:00";
    const char *cliente = "10.0.0.5";
};

} // namespace

Q_DECLARE_METATYPE(QList<Paso>)

class TestOrderNumbers : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void numbers_data();
    void numbers();
    void survivesRestart();
    void upgradedFolderKeepsContinuous();

private:
    bool abre();
    /// Stores an order at `cuando`; the number it was answered with, 0 on failure.
    qint64 pide(const QDateTime &cuando, const QString &detalles, const QString &cliente,
                bool *repetida = nullptr);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Database> m_db;
    QDateTime m_ahora;
};

void TestOrderNumbers::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(abre());
}

void TestOrderNumbers::cleanup()
{
    m_db.reset();
    m_dir.reset();
}

bool TestOrderNumbers::abre()
{
    m_db = std::make_unique<Database>();
    QString error;
    if (!m_db->open(m_dir->filePath(QStringLiteral("tembrio.sqlite")), error)) {
        qWarning() << error;
        return false;
    }
    m_db->setReloj([this] { return m_ahora; });
    return true;
}

qint64 TestOrderNumbers::pide(const QDateTime &cuando, const QString &detalles,
                              const QString &cliente, bool *repetida)
{
    m_ahora = cuando;
    OrderCheck::Comanda comanda;
    comanda.total = comanda.totalKiosco = 3200;
    QString error;
    // As the kiosks' handler does: a key already stored is answered with its order's number.
    std::optional<ComandaPrevia> previa;
    if (!m_db->comandaPrevia(cliente, detalles, previa, error)) {
        qWarning() << error;
        return 0;
    }
    if (repetida)
        *repetida = previa.has_value();
    if (previa)
        return previa->numero;
    const auto guardada = m_db->guardaComanda(comanda, detalles, cliente, {}, error, detalles);
    if (!guardada) {
        qWarning() << error;
        return 0;
    }
    return guardada->numero;
}

void TestOrderNumbers::numbers_data()
{
    QTest::addColumn<QList<Paso>>("pasos");
    // Each order differs from the one before it unless it is meant as a retry.
    QTest::newRow("restarts at 04:00 by default") << QList<Paso>{
        {"2027-01-04 12:00", "A", 1}, {"2027-01-04 23:30", "B", 2},
        {"2027-01-05 03:59", "C", 3}, {"2027-01-05 04:00", "D", 1},
        {"2027-01-05 04:01", "E", 2}, {"2027-01-06 04:00", "F", 1}};
    QTest::newRow("a set start and hour") << QList<Paso>{
        {"2027-01-04 06:00", nullptr, 0, true, 100, "06:30"},
        {"2027-01-04 06:10", "A", 100}, {"2027-01-04 06:29", "B", 101},
        {"2027-01-04 06:30", "C", 100}, {"2027-01-05 06:29", "D", 101},
        {"2027-01-05 06:31", "E", 100}};
    QTest::newRow("a day with no orders") << QList<Paso>{
        {"2027-01-04 12:00", "A", 1}, {"2027-01-04 13:00", "B", 2},
        {"2027-01-07 09:00", "C", 1}};
    QTest::newRow("continuous: the order's id") << QList<Paso>{
        {"2027-01-04 03:00", nullptr, 0, false}, {"2027-01-04 03:30", "A", 1},
        {"2027-01-04 04:30", "B", 2}, {"2027-01-05 04:30", "C", 3}};
    // A retry (the same key from the same terminal) gets the number it was given, also after
    // the day changed meanwhile; another terminal's same key is a new order.
    QTest::newRow("a retry keeps its first number") << QList<Paso>{
        {"2027-01-04 20:00", "A", 1}, {"2027-01-05 03:58", "B", 2},
        {"2027-01-05 04:01", "B", 2}, {"2027-01-05 04:02", "B", 1, true, 1, "04:00", "10.0.0.6"},
        {"2027-01-05 04:03", "C", 2}, {"2027-01-05 04:04", "C", 2}};
    // Changes within a day: the day's numbers go on from the last one given; the new start
    // and hour hold from the next service day.
    QTest::newRow("daily to continuous and back") << QList<Paso>{
        {"2027-01-04 08:00", nullptr, 0, true, 100}, {"2027-01-04 08:01", "A", 100},
        {"2027-01-04 08:02", "B", 101}, {"2027-01-04 08:03", nullptr, 0, false},
        {"2027-01-04 08:04", "C", 102}, {"2027-01-04 08:05", nullptr, 0, true, 1},
        {"2027-01-04 08:06", "D", 103}, {"2027-01-05 04:00", "E", 1}};
    QTest::newRow("continuous to daily") << QList<Paso>{
        {"2027-01-04 03:00", nullptr, 0, false}, {"2027-01-04 08:00", "A", 1},
        {"2027-01-04 08:01", "B", 2}, {"2027-01-04 08:02", nullptr, 0, true, 1},
        {"2027-01-04 08:03", "C", 3}, {"2027-01-05 04:10", "D", 1}};
    QTest::newRow("a new start within the day") << QList<Paso>{
        {"2027-01-04 08:00", "A", 1}, {"2027-01-04 08:01", nullptr, 0, true, 2},
        {"2027-01-04 08:02", "B", 2}, {"2027-01-04 08:03", "C", 3},
        {"2027-01-05 05:00", "D", 2}};
    // The day's start moved past now: the service day is not taken back to the day before.
    QTest::newRow("a later hour within the day") << QList<Paso>{
        {"2027-01-04 08:00", "A", 1}, {"2027-01-04 08:01", "B", 2},
        {"2027-01-04 08:02", nullptr, 0, true, 1, "10:00"}, {"2027-01-04 08:03", "C", 3},
        {"2027-01-04 09:59", "D", 4}, {"2027-01-05 09:59", "E", 5},
        {"2027-01-05 10:00", "F", 1}};
    QTest::newRow("the clock set back") << QList<Paso>{
        {"2027-01-05 04:30", "A", 1}, {"2027-01-05 04:31", "B", 2},
        {"2027-01-05 03:30", "C", 3}, {"2027-01-05 04:32", "D", 4}};
}

void TestOrderNumbers::numbers()
{
    QFETCH(QList<Paso>, pasos);
    QCOMPARE(m_db->numeracion().diaria, true); // a new data folder numbers daily
    for (const Paso &p : pasos) {
        if (!p.detalles) {
            Numeracion n;
            n.diaria = p.diaria;
            n.inicio = p.inicio;
            n.hora = QTime::fromString(QString::fromLatin1(p.hora), QStringLiteral("HH:mm"));
            QString error;
            QVERIFY2(m_db->guardaNumeracion(n, error), qPrintable(error));
            continue;
        }
        const qint64 numero = pide(local(p.cuando), QString::fromLatin1(p.detalles),
                                   QString::fromLatin1(p.cliente));
        QVERIFY2(numero == p.numero, qPrintable(QStringLiteral("%1 at %2: number %3, not %4")
                                                    .arg(QString::fromLatin1(p.detalles),
                                                         QString::fromLatin1(p.cuando))
                                                    .arg(numero)
                                                    .arg(p.numero)));
        // What the kitchen and the back office show is the number the kiosk was given.
        QCOMPARE(m_db->pedidosRecientes(1).first().numero, numero);
    }
}

void TestOrderNumbers::survivesRestart()
{
    QCOMPARE(pide(local("2027-01-04 12:00"), QStringLiteral("A"), QStringLiteral("10.0.0.5")), 1);
    QCOMPARE(pide(local("2027-01-04 12:01"), QStringLiteral("B"), QStringLiteral("10.0.0.5")), 2);
    m_db.reset();
    QVERIFY(abre());
    bool repetida = false;
    QCOMPARE(pide(local("2027-01-04 12:02"), QStringLiteral("B"), QStringLiteral("10.0.0.5"),
                  &repetida),
             2);
    QVERIFY(repetida);
    QCOMPARE(pide(local("2027-01-04 12:03"), QStringLiteral("C"), QStringLiteral("10.0.0.6")), 3);
    m_db.reset();
    QVERIFY(abre());
    QCOMPARE(pide(local("2027-01-05 04:00"), QStringLiteral("D"), QStringLiteral("10.0.0.6")), 1);
}

void TestOrderNumbers::upgradedFolderKeepsContinuous()
{
    // A folder from before the daily numbers: its orders keep their numbers (their ids), and
    // it goes on numbering continuously until the owner changes that.
    for (const char *d : {"A", "B", "C"})
        QVERIFY(pide(local("2027-01-04 12:00"), QString::fromLatin1(d), QStringLiteral("x")) > 0);
    {
        QSqlQuery q(QSqlDatabase::database(m_db->connectionName()));
        for (const char *sql : deshazHastaVersion5() + QList<const char *>{"PRAGMA user_version=5"})
            QVERIFY2(q.exec(QString::fromLatin1(sql)), sql);
    }
    m_db.reset();
    QVERIFY(abre());
    QCOMPARE(m_db->numeracion().diaria, false);
    QCOMPARE(m_db->pedidoCocina(3)->numero, 3);
    QCOMPARE(pide(local("2027-01-05 12:00"), QStringLiteral("D"), QStringLiteral("x")), 4);
}

QTEST_GUILESS_MAIN(TestOrderNumbers)
#include "tst_ordernumbers.moc"
