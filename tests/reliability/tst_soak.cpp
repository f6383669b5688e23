// The short run of the soak in the test suite: 20 orders through the real screens against the
// real server, every stored order checked against what was composed (bench/soak runs 1,000).
#include "kioskdriver.h"
#include "soak.h"

class TestSoak : public QObject {
    Q_OBJECT
private slots:
    void twentyOrders();
};

void TestSoak::twentyOrders()
{
    SoakOptions options;
    options.orders = 20;
    const SoakResult result = runSoak(options);
    QVERIFY2(result.ok(), qPrintable(result.failure));
    QCOMPARE(result.sent, 20);
    QCOMPARE(result.cancelled, 2);
    QCOMPARE(result.numbers.size(), 20);
}

KIOSK_DRIVER_TEST_MAIN(TestSoak)
#include "tst_soak.moc"
