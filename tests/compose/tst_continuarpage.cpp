// The continue page: the progress form of exactly the committed lines on creation, "Enviar pedido"
// with and without lines, and "Agregar algo más".
#include "escenario.h"
#include "pages/continuarpage.h"

class TestContinuarPage : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void mirrorDeLineasComprometidas();
    void enviarPedido_data();
    void enviarPedido();
    void agregarAlgoMas();

private:
    void dosLineas();
    std::unique_ptr<Escenario> m_e;
};

void TestContinuarPage::init()
{
    m_e = std::make_unique<Escenario>();
    m_e->tabs.animateTo(4);
}

void TestContinuarPage::cleanup()
{
    m_e.reset();
}

void TestContinuarPage::dosLineas()
{
    // Two pizzas merged into one line, then tacos with 2 portions of sauce 3, 1 of sauce 5 and a
    // "Salsa Extra" of sauces 3 and 5.
    m_e->catalogo.salsasLista = {Escenario::salsa(3, 1, QStringLiteral("Roja")),
                                 Escenario::salsa(5, 1, QStringLiteral("Verde"))};
    auto sx = Escenario::extra(40, QStringLiteral("Salsa Extra"), 10.0, 2);
    sx->articulo = QStringLiteral("SX40");
    m_e->compone(2, 3, {sx});
    m_e->pedido.eligeSalsa(0, 2);
    m_e->pedido.eligeSalsa(1, 1);
    m_e->pedido.sumaExtra(0);
    sx->salsas_extra = QStringLiteral("3,5,"); // as a catalogue could hold it
    m_e->pedido.confirmaLinea();
    // A composed line that must never show in what this page sends.
    m_e->catalogo.articulosLista.append(Escenario::articulo(QStringLiteral("XX99"), 99, 1.0, 0, 0));
    m_e->abre();
    m_e->escoge(99);
    m_e->pedido.guardarProceso();
    QCOMPARE(m_e->pedido.estado().detallesProceso,
             QStringLiteral("12|2||Ç7|1|3,3,5,|40-1-3,5,;Ç99|1||Ç"));
}

void TestContinuarPage::mirrorDeLineasComprometidas()
{
    dosLineas();
    ContinuarPage page(m_e->contexto());
    page.iniciar();
    page.iniciar();
    QCOMPARE(m_e->procesosHasta(QStringLiteral("fin")),
             QStringList{QStringLiteral("12|2||Ç7|1|3,3,5,|40-1-3,5,;Ç")});
}

void TestContinuarPage::enviarPedido_data()
{
    QTest::addColumn<bool>("conLineas");
    QTest::newRow("with lines") << true;
    QTest::newRow("empty order") << false;
}

void TestContinuarPage::enviarPedido()
{
    QFETCH(bool, conLineas);
    if (conLineas)
        dosLineas();
    ContinuarPage page(m_e->contexto());
    page.iniciar();
    const qsizetype lineas = m_e->pedido.estado().articulosPedido.size();

    page.terminar();
    page.terminar(); // a touch delivered twice acts once

    if (conLineas) {
        QCOMPARE(m_e->mensajes.count(), 0);
        QCOMPARE(m_e->terminados.size(), 1);
        QCOMPARE(m_e->terminados.first().first, 186.0);
        QCOMPARE(m_e->terminados.first().second,
                 QStringLiteral("PZ12|2|45.5||ÇTC07|1|85.0|3,3,5,|SX40-1-10.0-3,5,;Ç"));
    } else {
        QVERIFY(m_e->terminados.isEmpty());
        QCOMPARE(m_e->mensajes.count(), 1);
        const DialogDescription *d = m_e->mensajes.top();
        QCOMPARE(d->look, DialogDescription::Look::Ios);
        QCOMPARE(d->title, QStringLiteral("Agrega artículos a la lista"));
        QCOMPARE(d->titleSize, 22);
        QCOMPARE(d->actions.size(), 1);
        QCOMPARE(d->actions.first().text, QStringLiteral("Aceptar"));
        QCOMPARE(d->actions.first().fontSize, 22);
        m_e->pulsa(0);
        QCOMPARE(m_e->mensajes.count(), 0);
    }
    // Nothing of the order changes, and the page stays on tab 4.
    QCOMPARE(m_e->pedido.estado().articulosPedido.size(), lineas);
    QCOMPARE(m_e->tabs.index(), 4);
}

void TestContinuarPage::agregarAlgoMas()
{
    dosLineas();
    ContinuarPage page(m_e->contexto());
    page.iniciar();
    page.agregarAlgoMas();
    QCOMPARE(m_e->tabs.index(), 0);
    QCOMPARE(m_e->pedido.estado().articulosPedido.size(), 2);
    QCOMPARE(m_e->pedido.estado().total, 186.0);
    page.terminar(); // gone from view: no more taps
    QVERIFY(m_e->terminados.isEmpty());
}

int runContinuarPageTests(int argc, char **argv)
{
    TestContinuarPage t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_continuarpage.moc"
