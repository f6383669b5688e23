// The parsers of the Order detail text that the server accepts, shown by what they read.
#include "protocol/ordertext.h"

#include <QTest>

namespace {

// Keeps order and repeats, so 3, 3, 5 gives "3,3,5"; an empty list gives an empty text, shown as
// [].
QString ids(const QList<qint64> &list)
{
    QStringList out;
    for (qint64 id : list)
        out.append(QString::number(id));
    return out.join(QLatin1Char(','));
}

/// "CODE x QTY @ PRICE [sauces] {extras}" per line, joined by " / ".
QString describe(const QList<OrderText::LineaFinal> &lineas)
{
    QStringList out;
    for (const auto &l : lineas) {
        QStringList extras;
        for (const auto &e : l.extras)
            extras.append(QStringLiteral("%1 x%2 @%3 [%4]")
                              .arg(e.articulo)
                              .arg(e.cantidad)
                              .arg(e.precio)
                              .arg(ids(e.salsas)));
        // Prices are written without trailing zeros, so 85.0 in the order text shows as @85 and
        // 45.5 stays @45.5.
        out.append(QStringLiteral("%1 x%2 @%3 [%4] {%5}")
                       .arg(l.articulo)
                       .arg(l.cantidad)
                       .arg(l.precio)
                       .arg(ids(l.salsas), extras.join(QStringLiteral("; "))));
    }
    return out.join(QStringLiteral(" / "));
}

// The same picture for the progress form, which has numeric keys and no prices. The type of the
// list picks the overload.
QString describe(const QList<OrderText::LineaProceso> &lineas)
{
    QStringList out;
    for (const auto &l : lineas) {
        QStringList extras;
        for (const auto &e : l.extras)
            extras.append(QStringLiteral("%1 x%2 [%3]")
                              .arg(e.platillo_extra)
                              .arg(e.cantidad)
                              .arg(ids(e.salsas)));
        out.append(QStringLiteral("%1 x%2 [%3] {%4}")
                       .arg(l.clave_articulo)
                       .arg(l.cantidad)
                       .arg(ids(l.salsas), extras.join(QStringLiteral("; "))));
    }
    return out.join(QStringLiteral(" / "));
}

} // namespace

class TestOrderText : public QObject {
    Q_OBJECT
private slots:
    void finalForm_data();
    void finalForm();
    void progressForm_data();
    void progressForm();
};

void TestOrderText::finalForm_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("read"); // empty: refused
    // The second line covers all the parts: sauces 3,3,5 keep their repeat, and the extra
    // SX40-1-10.0-3,5,; reads as code, quantity, price and its own sauces.
    QTest::newRow("two lines") << "PZ12|2|45.5||ÇTC07|1|85.0|3,3,5,|SX40-1-10.0-3,5,;Ç"
                               << "PZ12 x2 @45.5 [] {} / TC07 x1 @85 [3,3,5] {SX40 x1 @10 [3,5]}";
    // The last hyphen stays even when an extra has no sauces, and a semicolon closes each extra.
    QTest::newRow("extra without sauces") << "T|1|1.25||A-3-0.5-;B-1-2.0-;Ç"
                                          << "T x1 @1.25 [] {A x3 @0.5 []; B x1 @2 []}";
    QTest::newRow("blank inside a code") << "TACO PASTOR|1|45.0||Ç"
                                         << "TACO PASTOR x1 @45 [] {}";
    // Accepted as an order without lines. It shares its empty "read" with the refused rows, so the
    // test tells them apart by the text.
    QTest::newRow("empty text") << ""
                                << "";
    QTest::newRow("code with blank around") << " T|1|1.0||Ç"
                                            << "";
    QTest::newRow("negative quantity") << "T|-1|1.0||Ç"
                                       << "";
    QTest::newRow("huge quantity") << "T|100000|1.0||Ç"
                                   << "";
    // Prices take plain decimals only: an exponent is refused, and so is a price that begins with
    // its point in the next row.
    QTest::newRow("price with exponent") << "T|1|1e3||Ç"
                                         << "";
    QTest::newRow("price point first") << "T|1|.5||Ç"
                                       << "";
    QTest::newRow("sauce id with sign") << "T|1|1.0|+3,||Ç"
                                        << "";
    // A comma closes a sauce id, so a lone comma means an id without digits and is refused.
    QTest::newRow("empty sauce id") << "T|1|1.0|,|Ç"
                                    << "";
    QTest::newRow("extra quantity zero") << "T|1|1.0||A-0-1.0-;Ç"
                                         << "";
    // The end mark Ç has to close the last line; leftover text is refused, not ignored.
    QTest::newRow("text after the last line") << "T|1|1.0||ÇT"
                                              << "";
}

void TestOrderText::finalForm()
{
    QFETCH(QString, text);
    QFETCH(QString, read);
    QList<OrderText::LineaFinal> lineas;
    QString error;
    const bool ok = OrderText::parseFinal(text, lineas, error);
    // An empty "read" beside a non-empty text means refusal, which must also give a reason in
    // error.
    if (read.isEmpty() && !text.isEmpty()) {
        QVERIFY(!ok);
        QVERIFY(!error.isEmpty());
        return;
    }
    QVERIFY2(ok, qPrintable(error));
    QCOMPARE(describe(lineas), read);
}

void TestOrderText::progressForm_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("read");
    QTest::newRow("two lines") << "12|2||Ç7|1|3,3,5,|40-1-3,5,;Ç"
                               << "12 x2 [] {} / 7 x1 [3,3,5] {40 x1 [3,5]}";
    QTest::newRow("composed line without sauces") << "12|1||Ç"
                                                  << "12 x1 [] {}";
    // This line has five fields and a code with letters, where a progress line has four and starts
    // with a number.
    QTest::newRow("final form is not progress") << "PZ12|2|45.5||Ç"
                                                << "";
    // An extra has three parts here, key, quantity and sauces; the price makes a fourth.
    QTest::newRow("extra with price") << "7|1||40-1-10.0-;Ç"
                                      << "";
}

void TestOrderText::progressForm()
{
    QFETCH(QString, text);
    QFETCH(QString, read);
    QList<OrderText::LineaProceso> lineas;
    QString error;
    const bool ok = OrderText::parseProceso(text, lineas, error);
    // No row has an empty text, so an empty "read" always stands for a refusal.
    QCOMPARE(ok, !read.isEmpty());
    if (ok)
        QCOMPARE(describe(lineas), read);
}

// The parsers only turn text into lists, so no application object is created.
QTEST_APPLESS_MAIN(TestOrderText)
#include "tst_ordertext.moc"
