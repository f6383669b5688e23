// The extras page: quantities within their limits, amounts and colours, "Salsa Extra" with one
// sauce per unit, going on and back, and the mirroring on creation.
#include "escenario.h"
#include "pages/extraspage.h"

#include <QSignalSpy>

// Qt Test runs init before each data row and cleanup after it, so a row never sees another row's
// quantities. A test puts a dish together with compone, makes a page on the scenario's context,
// calls iniciar and only then taps. The extras are records shared between the test and the order,
// so the checks can read a pointer kept from before the page existed.
class TestExtrasPage : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void cantidades_data();
    void cantidades();
    void salsaExtra_data();
    void salsaExtra();
    void dosSalsaExtra();
    void regresarLimpia();
    void sinExtras();
    void mirrorAlCrear();

private:
    /// "+" / "-" on row `fila`, "s<unit>=<sauce position>" on a picker of row `fila`.
    void ejecuta(ExtrasPage &page, int fila, const QStringList &pasos);
    [[nodiscard]] QVariantList pickers(ExtrasPage &page, int fila) const;

    std::unique_ptr<Escenario> m_e;
};

void TestExtrasPage::init()
{
    m_e = std::make_unique<Escenario>();
    // Positions 0, 1 and 2 hold the ids 5, 7 and 3. Because the two differ, a text such as "7,3,"
    // can only come from ids, not from picker positions.
    m_e->catalogo.salsasLista = {Escenario::salsa(5, 1, QStringLiteral("Verde")),
                                 Escenario::salsa(7, 1, QStringLiteral("Roja")),
                                 Escenario::salsa(3, 2, QStringLiteral("Habanero"))};
    // The page lives on tab 3, so continuing shows as tab 4 and going back as tab 2.
    m_e->tabs.animateTo(3);
}

void TestExtrasPage::cleanup()
{
    // The pages are locals of the test functions, so they are already gone when the scenario they
    // refer to is destroyed.
    m_e.reset();
}

void TestExtrasPage::ejecuta(ExtrasPage &page, int fila, const QStringList &pasos)
{
    // A picker step such as "s1=2" is cut at the equals sign: the part after the "s" gives unit 1
    // and the part behind the sign gives sauce position 2. Both count from 0.
    for (const QString &paso : pasos) {
        if (paso == QLatin1String("+"))
            page.agrega(fila);
        else if (paso == QLatin1String("-"))
            page.quita(fila);
        else if (paso.startsWith(QLatin1Char('s')))
            page.escogeSalsa(fila, paso.mid(1).section(QLatin1Char('='), 0, 0).toInt(),
                             paso.section(QLatin1Char('='), 1).toInt());
    }
}

QVariantList TestExtrasPage::pickers(ExtrasPage &page, int fila) const
{
    ExtrasModel *m = page.extrasModel();
    // The role gives one sauce position for each unit taken, and an empty list for a row without
    // pickers.
    return m->data(m->index(fila), ExtrasModel::SeleccionesRole).toList();
}

void TestExtrasPage::cantidades_data()
{
    QTest::addColumn<double>("precio");
    QTest::addColumn<qint64>("limite");
    QTest::addColumn<QStringList>("pasos");
    QTest::addColumn<qint64>("cantidad");
    QTest::addColumn<double>("importe");
    QTest::addColumn<QString>("importeTexto");
    QTest::addColumn<bool>("rojo");
    QTest::addColumn<QString>("cantidadTexto");

    // At quantity 0 the amount in the record is 0, yet the text shows the unit price, so the two
    // columns differ here.
    QTest::newRow("untouched: unit price in black")
        << 25.0 << qint64(3) << QStringList{} << qint64(0) << 0.0 << "$25" << false << "";
    QTest::newRow("three plus: amount in red") << 25.0 << qint64(3) << QStringList{"+", "+", "+"}
                                               << qint64(3) << 75.0 << "$75" << true << "x3";
    // The limit of 3 is reached by the third tap: the fourth leaves 3 x 25 = 75 as it was.
    QTest::newRow("a fourth plus at the limit changes nothing")
        << 25.0 << qint64(3) << QStringList{"+", "+", "+", "+"} << qint64(3) << 75.0 << "$75"
        << true << "x3";
    QTest::newRow("minus three times back to the unit price")
        << 25.0 << qint64(3) << QStringList{"+", "+", "+", "-", "-", "-"} << qint64(0) << 0.0
        << "$25" << false << "";
    // The first minus and the last both arrive at 0. If the quantity could fall below it, this row
    // would end at -2 instead of 0.
    QTest::newRow("minus at 0 changes nothing")
        << 25.0 << qint64(3) << QStringList{"-", "+", "-", "-"} << qint64(0) << 0.0 << "$25"
        << false << "";
    QTest::newRow("limit 0 never rises")
        << 25.0 << qint64(0) << QStringList{"+", "+"} << qint64(0) << 0.0 << "$25" << false << "";
    QTest::newRow("thousands grouped, no decimals")
        << 1500.0 << qint64(2) << QStringList{"+", "+"} << qint64(2) << 3000.0 << "$3,000" << true
        << "x2";
    // Only the text is rounded: the record keeps 12.5 while the row shows "$13". Rounding halves
    // to the even number would give 12.
    QTest::newRow("a price with cents is rounded when shown")
        << 12.5 << qint64(5) << QStringList{"+"} << qint64(1) << 12.5 << "$13" << true << "x1";
}

void TestExtrasPage::cantidades()
{
    QFETCH(double, precio);
    QFETCH(qint64, limite);
    QFETCH(QStringList, pasos);
    QFETCH(qint64, cantidad);
    QFETCH(double, importe);
    QFETCH(QString, importeTexto);
    QFETCH(bool, rojo);
    QFETCH(QString, cantidadTexto);

    // The spaces around the name are there to show that the model trims it. With 0 and 0 there is
    // no committed line and the dish takes no sauce.
    m_e->compone(0, 0, {Escenario::extra(40, QStringLiteral(" Queso "), precio, limite)});
    ExtrasPage page(m_e->contexto());
    page.iniciar();
    ejecuta(page, 0, pasos);

    // Quantity and amount are read from the order's own record and the texts from the model, so
    // both sides of a tap are covered.
    const extras &e = *m_e->pedido.estado().extrasArticulo.first();
    QCOMPARE(e.cantidad, cantidad);
    QCOMPARE(e.importe, importe);
    ExtrasModel *m = page.extrasModel();
    const QModelIndex fila = m->index(0);
    QCOMPARE(m->data(fila, ExtrasModel::NombreRole).toString(), QStringLiteral("Queso"));
    QCOMPARE(m->data(fila, ExtrasModel::ImporteRole).toString(), importeTexto);
    QCOMPARE(m->data(fila, ExtrasModel::ElegidoRole).toBool(), rojo);
    QCOMPARE(m->data(fila, ExtrasModel::CantidadTextoRole).toString(), cantidadTexto);
    QCOMPARE(m->data(fila, ExtrasModel::SalsaExtraRole).toBool(), false);
    // Pickers belong to "Salsa Extra" alone, so an ordinary extra has none even when its quantity
    // is above 0.
    QCOMPARE(pickers(page, 0), QVariantList{});
}

void TestExtrasPage::salsaExtra_data()
{
    QTest::addColumn<bool>("conSalsas");
    QTest::addColumn<QStringList>("pasos");
    QTest::addColumn<QVariantList>("pickers"); // sauce positions shown, one per unit
    QTest::addColumn<QString>("salsasExtra");  // before and after "Continuar"

    QTest::newRow("plus adds a picker on the first sauce")
        << true << QStringList{"+"} << QVariantList{0} << "5,";
    // Unit 0 takes position 1, which is id 7, and unit 1 takes position 2, which is id 3.
    QTest::newRow("sauces 7 and 3 give 7,3,")
        << true << QStringList{"+", "+", "s0=1", "s1=2"} << QVariantList{1, 2} << "7,3,";
    // With no tap, the text "9," set by the test stays, since the page rewrites it only when a
    // unit or a picker changes.
    QTest::newRow("left at 0 keeps its text") << true << QStringList{} << QVariantList{} << "9,";
    // The minus drops the last unit together with its sauce. The next plus starts a new unit on
    // position 0, so the text ends in 5 and the earlier 3 does not return.
    QTest::newRow("minus then plus shows and sends the first sauce")
        << true << QStringList{"+", "+", "s0=1", "s1=2", "-", "+"} << QVariantList{1, 0} << "7,5,";
    // With one unit taken, only unit 0 has a picker, so steps for units 1 and 2 do nothing. The
    // second unit then starts on the first sauce, not on the position asked for too early.
    QTest::newRow("a picker of no unit is ignored")
        << true << QStringList{"+", "s1=2", "s2=2", "+"} << QVariantList{0, 0} << "5,5,";
    // The text goes from "9," to empty, because taking a unit rewrites it even when there is no
    // sauce to name.
    QTest::newRow("no sauces: no pickers, empty text")
        << false << QStringList{"+", "+"} << QVariantList{} << "";
}

void TestExtrasPage::salsaExtra()
{
    QFETCH(bool, conSalsas);
    QFETCH(QStringList, pasos);
    QFETCH(QVariantList, pickers);
    QFETCH(QString, salsasExtra);

    if (!conSalsas)
        m_e->catalogo.salsasLista.clear();
    // The trailing space checks that the name is still recognised as "Salsa Extra".
    auto se = Escenario::extra(41, QStringLiteral("Salsa Extra "), 10.0, 2);
    se->salsas_extra = QStringLiteral("9,"); // only kept when left at 0
    m_e->compone(0, 0, {Escenario::extra(40, QStringLiteral("Queso"), 15.0, 3), se});
    ExtrasPage page(m_e->contexto());
    page.iniciar();
    // The choices are kept for as many units as the limit allows, here 2, before any unit is
    // taken. They start on the first sauce, id 5.
    if (conSalsas)
        QCOMPARE(page.salsasExtraEscogidas(1), (QList<qint64>{5, 5}));
    QCOMPARE(page.nombresSalsas().size(), conSalsas ? 3 : 0);
    ejecuta(page, 1, pasos);

    QCOMPARE(page.extrasModel()
                 ->data(page.extrasModel()->index(1), ExtrasModel::SalsaExtraRole)
                 .toBool(),
             true);
    // The fetched column hides the method of the same name, hence the explicit this.
    QCOMPARE(this->pickers(page, 1), pickers);
    // The text follows the pickers at once, so a swipe to the next tab sends what they show.
    QCOMPARE(se->salsas_extra, salsasExtra);
    page.continuar();
    QCOMPARE(m_e->tabs.index(), 4);
    QCOMPARE(se->salsas_extra, salsasExtra);
    QCOMPARE(m_e->pedido.estado().extrasArticulo.first()->salsas_extra, QString());
}

void TestExtrasPage::dosSalsaExtra()
{
    auto a = Escenario::extra(41, QStringLiteral("Salsa Extra"), 10.0, 2);
    auto b = Escenario::extra(42, QStringLiteral("Salsa Extra"), 12.0, 3);
    m_e->compone(0, 0, {a, b});
    ExtrasPage page(m_e->contexto());
    page.iniciar();
    // The sizes follow the limits, 2 and 3, which shows that the two rows keep separate choices.
    QCOMPARE(page.salsasExtraEscogidas(0).size(), 2);
    QCOMPARE(page.salsasExtraEscogidas(1).size(), 3);
    ejecuta(page, 0, {"+", "s0=2"});
    // Only the second unit of this row is moved, to position 1, so the text is "5,7,". Row 0 keeps
    // its own "3,".
    ejecuta(page, 1, {"+", "+", "s1=1"});
    QCOMPARE(pickers(page, 0), (QVariantList{2}));
    QCOMPARE(pickers(page, 1), (QVariantList{0, 1}));
    page.continuar();
    QCOMPARE(a->salsas_extra, QStringLiteral("3,"));
    QCOMPARE(b->salsas_extra, QStringLiteral("5,7,"));
}

void TestExtrasPage::regresarLimpia()
{
    auto q = Escenario::extra(40, QStringLiteral("Queso"), 15.0, 3);
    auto se = Escenario::extra(41, QStringLiteral("Salsa Extra"), 10.0, 2);
    m_e->compone(0, 0, {q, se});
    ExtrasPage page(m_e->contexto());
    page.iniciar();
    // Every tap tells the order screen of the change.
    QSignalSpy composicion(&m_e->pedido, &Pedido::composicionChanged);
    for (const auto &[fila, paso] : QList<std::pair<int, QString>>{{0, "+"}, {0, "+"}, {1, "+"}}) {
        const qsizetype antes = composicion.size();
        ejecuta(page, fila, {paso});
        // A tap may signal more than once, so the test asks for growth and not for an exact count.
        QVERIFY(composicion.size() > antes);
    }
    QCOMPARE(se->salsas_extra, QStringLiteral("5,"));
    page.regresar();
    QCOMPARE(m_e->tabs.index(), 2);
    for (const auto &e : {q, se}) {
        QCOMPARE(e->cantidad, qint64(0));
        QCOMPARE(e->importe, 0.0);
        QCOMPARE(e->salsas_extra, QString());
    }
    // Once it has left, the page takes no more taps.
    page.agrega(0);
    // The quantity was just set back to 0, so a tap that still acted would show as 1.
    QCOMPARE(q->cantidad, qint64(0));
}

void TestExtrasPage::sinExtras()
{
    m_e->compone(0, 0);
    ExtrasPage page(m_e->contexto());
    page.iniciar();
    QVERIFY(page.vacio());
    QCOMPARE(page.extrasModel()->rowCount(), 0);
    page.continuar();
    QCOMPARE(m_e->tabs.index(), 4);
    // Continuing has moved on to tab 4. Tab 3 is set again so that the arrival on tab 2 can only
    // come from regresar.
    m_e->tabs.animateTo(3);
    ExtrasPage otra(m_e->contexto());
    otra.iniciar();
    otra.regresar();
    QCOMPARE(m_e->tabs.index(), 2);
}

void TestExtrasPage::mirrorAlCrear()
{
    m_e->catalogo.salsasLista.append(Escenario::salsa(3, 1, QStringLiteral("Chipotle")));
    m_e->compone(0, 2);
    // Position 3 is the sauce appended above, whose id is also 3. Its two portions are written as
    // the id twice, "3,3,".
    m_e->pedido.eligeSalsa(3, 2);
    m_e->pedido.guardarProceso();
    ExtrasPage page(m_e->contexto());
    page.iniciar();
    // The expected text reads as dish key 7, quantity 1, the sauces and no extras. A single entry
    // means that opening the page mirrored the order once.
    QCOMPARE(m_e->procesosHasta(QStringLiteral("fin")), QStringList{QStringLiteral("7|1|3,3,|Ç")});
}

int runExtrasPageTests(int argc, char **argv)
{
    TestExtrasPage t;
    // The result is the number of failures, which main compares with 0.
    return QTest::qExec(&t, argc, argv);
}

#include "tst_extraspage.moc"
