// The order state and its operations: totals, the commits, the line buttons with their index
// shifting, the tab listener, cancel and send, and what the order panel shows.
#include "order/detallepedido.h"
#include "order/homepage.h"
#include "order/lineaspedidomodel.h"
#include "order/pedido.h"
#include "pasos.h"
#include "pedidofixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSignalSpy>
#include <QTest>

// Drives an order screen through its life: opening, choosing families and dishes, composing a
// dish, committing it, changing the lines, scrolling, and sending or cancelling. Most tests build
// a fresh HomePage on the fixture catalogue, replay a short script of steps through Pasos::correr,
// and compare what comes out. The results are read in two text forms from DetallePedido, a
// definitive one and a progress one, and also from the totals, the line and card models and the
// signals. Because every test has its own screen, no order state passes from one test or data row
// to the next.
class TestPedido : public QObject {
    Q_OBJECT

private:
    // An order screen on the fixture catalogue, without a server.
    static std::unique_ptr<HomePage> abrir(double tasa = 0.16)
    {
        // The rate goes into the local catalogue before the screen is built from it, so a test can
        // run the same order with 16 %, with no tax or with another rate. The services pointer is
        // null here, so a test that expects a message needs a screen built with real services
        // instead.
        CatalogoListas c = Fixture::catalogo();
        c.tasaIVA = tasa;
        return std::make_unique<HomePage>(nullptr, c);
    }

    // Looks the sauce up by its id in the screen's own catalogue, whose names change while a dish
    // is composed. An id that is not in the list gives an empty string, so a comparison with a
    // real name fails instead of crashing. The name itself is dereferenced without a check, so the
    // sauce must have one.
    static QString nombreSalsa(const HomePage &home, qint64 id)
    {
        for (const auto &s : home.pedido()->estado().catalogo.salsasLista) {
            if (s->salsa == id)
                return *s->nombre_salsa;
        }
        return {};
    }

    // The catalogue's runtime fields are as loaded: no suffix, nothing selected, extras at 0.
    static void verificarCatalogoLimpio(const HomePage &home)
    {
        // Sauces 3 and 5 are the ones the step scripts select. Comparing their full names catches
        // a portion suffix left behind by an earlier composition, which the selected flag checked
        // below would not show.
        QCOMPARE(nombreSalsa(home, 3), QStringLiteral("Chipotle"));
        QCOMPARE(nombreSalsa(home, 5), QStringLiteral("Habanero"));
        for (const auto &s : home.pedido()->estado().catalogo.salsasLista)
            QVERIFY(!s->seleccionada);
        for (const auto &x : home.pedido()->estado().catalogo.extrasLista) {
            QCOMPARE(x->cantidad, 0);
            QCOMPARE(x->importe, 0.0);
            QCOMPARE(x->salsas_extra, QString());
        }
    }

private slots:
    void abreVacio()
    {
        auto home = abrir();
        QCOMPARE(home->total(), 0.0);
        QCOMPARE(home->subtotal(), 0.0);
        QCOMPARE(home->iva(), 0.0);
        QCOMPARE(home->numeroLineas(), 0);
        QCOMPARE(home->tabActual(), 0);
        QVERIFY(!home->hayArticuloActual());
        QCOMPARE(home->totalTexto(), QStringLiteral("$0.00"));
        // One colour per spiciness level: the fixture catalogue has four levels, the same four
        // that coloresPicor cuts down to smaller lists.
        QCOMPARE(home->pedido()->estado().coloresPicor.size(), 4);
        QCOMPARE(home->tarjetasFamilias()->count(), 2);
    }

    void totales_data()
    {
        QTest::addColumn<double>("tasa");
        QTest::addColumn<QList<double>>("importes");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("subtotal");
        QTest::addColumn<double>("iva");
        QTest::addColumn<QString>("texto");
        // Amounts include the tax, which is taken out of them and not added: 116 at 16 % splits
        // into 116 / 1.16 = 100 and 16. In the row that goes up and down, 1160 + 232 - 232 leaves
        // 1160, split into 1000 and 160, and the text groups thousands with a comma.
        QTest::newRow("16 %") << 0.16 << QList<double>{116.0} << 116.0 << 100.0 << 16.0
                              << QStringLiteral("$116.00");
        QTest::newRow("sin tasa") << 0.0 << QList<double>{116.0} << 116.0 << 116.0 << 0.0
                                  << QStringLiteral("$116.00");
        QTest::newRow("sube y baja") << 0.16 << QList<double>{1160.0, 232.0, -232.0} << 1160.0
                                     << 1000.0 << 160.0 << QStringLiteral("$1,160.00");
        QTest::newRow("a cero") << 0.16 << QList<double>{45.5, -45.5} << 0.0 << 0.0 << 0.0
                                << QStringLiteral("$0.00");
    }

    void totales()
    {
        QFETCH(double, tasa);
        QFETCH(QList<double>, importes);
        auto home = abrir(tasa);
        QSignalSpy cambios(home.get(), &HomePage::totalsChanged);
        for (double a : importes)
            home->pedido()->actualizarTotales(a);
        // Every update announces itself once, including a negative one and one that brings the
        // total back to zero.
        QCOMPARE(cambios.size(), importes.size());
        QTEST(home->total(), "total");
        // The subtotal comes from a division, so it is compared with a tolerance and not for
        // equality. QFETCH declares a local variable with the column's name; the lambda keeps that
        // variable to itself and hands back its value.
        QVERIFY(qAbs(home->subtotal() - [&] {
                    QFETCH(double, subtotal);
                    return subtotal;
                }()) < 1e-9);
        QVERIFY(qAbs(home->iva() - [&] {
                    QFETCH(double, iva);
                    return iva;
                }()) < 1e-9);
        QTEST(home->totalTexto(), "texto");
    }

    void coloresPicor_data()
    {
        QTest::addColumn<int>("niveles");
        QTest::addColumn<QStringList>("colores");
        // With fewer than two levels there are no colours. From two on there are as many colours
        // as levels, and the last one repeats the one before it: four levels give green, yellow,
        // orange and orange again.
        QTest::newRow("ninguno") << 0 << QStringList{};
        QTest::newRow("uno") << 1 << QStringList{};
        QTest::newRow("dos") << 2 << QStringList{"#00ff00", "#00ff00"};
        QTest::newRow("tres") << 3 << QStringList{"#00ff00", "#ffff00", "#ffff00"};
        QTest::newRow("cuatro") << 4 << QStringList{"#00ff00", "#ffff00", "#ff8000", "#ff8000"};
    }

    void coloresPicor()
    {
        QFETCH(int, niveles);
        Lista<picores> lista = Fixture::catalogo().picoresLista.mid(0, niveles);
        QStringList nombres;
        // QColor::name() gives lower-case #rrggbb, so the expected strings must be written in that
        // form.
        for (const QColor &c : Pedido::construirColoresPicor(lista))
            nombres.append(c.name());
        QTEST(nombres, "colores");
    }

    void familia()
    {
        auto home = abrir();
        QSignalSpy tab(home.get(), &HomePage::tabActualChanged);
        home->seleccionarFamilia(0);
        QCOMPARE(home->tabActual(), 1);
        QCOMPARE(home->nombreFamilia(), QStringLiteral("Pizzas"));
        // Family codes match trimmed: "PZ " takes "PZ" and "PZ  " alike, in catalogue order.
        QCOMPARE(home->tarjetasPlatillos()->count(), 5);
        QCOMPARE(home->tarjetasPlatillos()->tarjeta(0).value("nombre").toString(),
                 QStringLiteral("Pizza chica"));
        QCOMPARE(home->tarjetasPlatillos()->tarjeta(0).value("imagen").toString(),
                 QString::fromLatin1(TarjetasModel::kLogo));
        // Goes back to the families before choosing the second one. That family has no dishes, so
        // the count of 0 also shows that the five cards of the first family were not left in
        // place.
        home->tabController()->animateTo(0);
        home->seleccionarFamilia(1);
        QCOMPARE(home->tarjetasPlatillos()->count(), 0);
        QCOMPARE(home->nombreFamilia(), QStringLiteral("Postres"));
    }

    // A new list given as new contents of the cards there: the rows both lists have change,
    // the rest are removed or inserted at the end, and every card reads the new list.
    void tarjetasSustituidas_data()
    {
        QTest::addColumn<QStringList>("antes");
        QTest::addColumn<QStringList>("despues");
        QTest::addColumn<int>("quitadas");
        QTest::addColumn<int>("cambiadas");
        QTest::addColumn<int>("insertadas");
        // The first min(old, new) rows count as changed, and the difference is removed or
        // inserted. From three cards to one: 1 changed, 2 removed, 0 inserted. With an empty list
        // on either side nothing changes in place, and the rows are purely inserted or removed.
        QTest::newRow("menos") << QStringList{"a", "b", "c"} << QStringList{"x"} << 2 << 1 << 0;
        QTest::newRow("más") << QStringList{"a"} << QStringList{"x", "y", "z"} << 0 << 1 << 2;
        QTest::newRow("tantas") << QStringList{"a", "b"} << QStringList{"x", "y"} << 0 << 2 << 0;
        QTest::newRow("de ninguna") << QStringList{} << QStringList{"x", "y"} << 0 << 0 << 2;
        QTest::newRow("a ninguna") << QStringList{"a", "b"} << QStringList{} << 2 << 0 << 0;
    }

    void tarjetasSustituidas()
    {
        QFETCH(QStringList, antes);
        QFETCH(QStringList, despues);
        QStringList lista = antes;
        // The model is given functions that read the captured list by reference, so replacing the
        // list's contents at once changes what the model would answer. That is why the replacement
        // has to happen inside sustituir, which can surround it with the matching row signals.
        TarjetasModel modelo([&] { return lista.size(); },
                             [&](qsizetype i) {
                                 return TarjetasModel::Tarjeta{lista.at(i), std::nullopt};
                             });
        // The tester follows the model's signals and checks that they agree with its row count and
        // data. In QtTest mode a disagreement fails this test. It has to be attached before the
        // replacement to see those signals.
        QAbstractItemModelTester tester(&modelo, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy quitadas(&modelo, &QAbstractItemModel::rowsRemoved);
        QSignalSpy cambiadas(&modelo, &QAbstractItemModel::dataChanged);
        QSignalSpy insertadas(&modelo, &QAbstractItemModel::rowsInserted);
        QSignalSpy reinicio(&modelo, &QAbstractItemModel::modelReset);
        QSignalSpy cuenta(&modelo, &TarjetasModel::countChanged);

        modelo.sustituir([&] { lista = despues; });

        QCOMPARE(reinicio.count(), 0);
        // rowsRemoved and rowsInserted carry the parent, the first row and the last row, both ends
        // included, hence the + 1: removing rows 1 to 2 gives 2 - 1 + 1 = 2. No signal counts as 0
        // rows.
        const auto filas = [](const QSignalSpy &spy) {
            return spy.isEmpty() ? 0 : spy.at(0).at(2).toInt() - spy.at(0).at(1).toInt() + 1;
        };
        QTEST(filas(quitadas), "quitadas");
        QTEST(filas(insertadas), "insertadas");
        // Argument 1 of dataChanged is the bottom-right index. The kept rows start at row 0, so
        // its row plus one is how many changed: a last changed row of 1 means 2 cards.
        QTEST(cambiadas.isEmpty() ? 0 : cambiadas.at(0).at(1).toModelIndex().row() + 1,
              "cambiadas");
        // The count signal is expected once when the sizes differ and not at all when they are
        // equal, even though the cards themselves changed.
        QCOMPARE(cuenta.count(), antes.size() == despues.size() ? 0 : 1);
        QCOMPARE(modelo.count(), despues.size());
        for (int i = 0; i < despues.size(); ++i)
            QCOMPARE(modelo.data(modelo.index(i), TarjetasModel::NombreRole).toString(),
                     despues.at(i));
    }

    // Choosing another family gives the dish cards its dishes without a reset of the model (the
    // kept dish page reuses its cards).
    void otraFamiliaSinReiniciar()
    {
        auto home = abrir();
        TarjetasModel *platillos = home->tarjetasPlatillos();
        // The spy is connected before the first family is chosen, so going from no cards to five
        // is covered as well as emptying and refilling.
        QSignalSpy reinicio(platillos, &QAbstractItemModel::modelReset);
        home->seleccionarFamilia(0);
        QCOMPARE(platillos->count(), 5);
        home->tabController()->animateTo(0);
        home->seleccionarFamilia(1);
        QCOMPARE(platillos->count(), 0);
        home->tabController()->animateTo(0);
        home->seleccionarFamilia(0);
        QCOMPARE(platillos->count(), 5);
        // Reads the last card after the refill: a right count alone would not show that the cards
        // hold the first family's dishes again.
        QCOMPARE(platillos->tarjeta(4).value("nombre").toString(), QStringLiteral("Agua"));
        QCOMPARE(reinicio.count(), 0);
    }

    void platillo_data()
    {
        QTest::addColumn<qint64>("clave");
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("personalizado");
        // The tab depends on what the dish offers: 2 when it takes sauces, 3 when it has extras
        // but no sauces, and 4 when it has neither. Dish 7, with both, is personalizado from the
        // start; dishes 8 and 9 are not yet, and become so when a sauce or an extra is chosen, as
        // commits_data shows.
        QTest::newRow("salsas y extras") << qint64(7) << 2 << true;
        QTest::newRow("salsas sin extras") << qint64(8) << 2 << false;
        QTest::newRow("extras sin salsas") << qint64(9) << 3 << false;
        QTest::newRow("sencillo") << qint64(12) << 4 << false;
        QTest::newRow("sin numero_salsas ni lleva_extras") << qint64(10) << 4 << false;
    }

    void platillo()
    {
        QFETCH(qint64, clave);
        auto home = abrir();
        // A personalizado dish first, left by going back: its flag must not carry over.
        Pasos::correr(*home, QStringLiteral("d7 t1 d%1").arg(clave));
        // A failed QtTest check inside a helper returns from the helper and not from the test.
        // Without this test for failure, the checks below would run on a screen left halfway
        // through its steps.
        if (QTest::currentTestFailed())
            return;
        QTEST(home->tabActual(), "tab");
        // A dish without sauces or extras ends on tab 4 already committed, so there is no
        // composition left whose fields could be compared.
        if (home->tabActual() != 4) {
            const articulosEscogidos &l = home->pedido()->estado().articuloActual;
            QTEST(l.personalizado, "personalizado");
            QCOMPARE(l.cantidad, 1);
            QVERIFY(!l.articulo.endsWith(QLatin1Char(' ')));
            QCOMPARE(home->nombreActual(), l.nombre_articulo);
        }
    }

    void platilloSinExtrasEnTab3()
    {
        // A dish without sauces but with extras goes straight to tab 3 and is offered its extras.
        auto home = abrir();
        Pasos::correr(*home, QStringLiteral("d9"));
        QCOMPARE(home->tabActual(), 3);
        QCOMPARE(home->pedido()->estado().extrasArticulo.size(), 1);
        QCOMPARE(*home->pedido()->estado().extrasArticulo.at(0)->platillo_extra, 42);
    }

    // The steps read as follows: d7 chooses dish 7, s3x2 sets sauce 3 to two portions, e40x2@3,5
    // sets extra 40 to two with sauces 3 and 5, and t4 goes to tab 4, where the composed dish is
    // committed. Both text forms end a line with Ç. The definitive form names dishes and extras by
    // code and gives prices; the progress form uses their numeric keys and leaves prices out.
    void commits_data()
    {
        QTest::addColumn<QString>("pasos");
        QTest::addColumn<QString>("definitivo");
        QTest::addColumn<QString>("progreso");
        QTest::addColumn<double>("total");
        QTest::newRow("sencillo dos veces") << "d12 d12"
                                            << "PZ12|2|45.5||Ç"
                                            << "12|2||Ç" << 91.0;
        // Choosing dish 12 twice gives one line with quantity 2, 2 x 45.5 = 91. The composed dish
        // adds 85 and two extras at 10, so the total is 196. Sauce portions are written by
        // repeating the id: two of 3 and one of 5 become 3,3,5,.
        QTest::newRow("ejemplo") << "d12 d12 d7 s3x2 s5x1 t3 e40x2@3,5 t4"
                                 << "PZ12|2|45.5||ÇTC07|1|85.0|3,3,5,|SX40-2-10.0-3,5,;Ç"
                                 << "12|2||Ç7|1|3,3,5,|40-2-3,5,;Ç" << 196.0;
        // Two personalizado lines of the same dish stay apart, because each has its own sauces and
        // extras: 85 + 2 x 15 for the first and 85 for the second make 200.
        QTest::newRow("personalizado dos veces")
            << "d7 s3x1 s5x2 t3 e41x2 t4 d7 s3x2 s5x1 t3 t4"
            << "TC07|1|85.0|3,5,5,|QS41-2-15.0-;ÇTC07|1|85.0|3,3,5,|Ç"
            << "7|1|3,5,5,|41-2-;Ç7|1|3,3,5,|Ç" << 200.0;
        QTest::newRow("salsas de un platillo sin extras llegan")
            << "d8 s3x1 t3 t4 d8 s5x1 t3 t4"
            << "AL08|1|99.99|3,|ÇAL08|1|99.99|5,|Ç"
            << "8|1|3,|Ç8|1|5,|Ç" << 199.98;
        QTest::newRow("extras de un platillo sin salsas llegan") << "d9 e42x2 t4"
                                                                 << "PA09|1|30.0||CH42-2-5.0-;Ç"
                                                                 << "9|1||42-2-;Ç" << 40.0;
        // The same dish can stand on two lines. With a sauce it is personalizado and stays alone;
        // committed twice without sauces it merges into one plain line of 2, so 3 x 99.99 =
        // 299.97.
        QTest::newRow("sencillo no se junta con personalizado")
            << "d8 s3x1 t3 t4 d8 t3 t4 d8 t3 t4"
            << "AL08|1|99.99|3,|ÇAL08|2|99.99||Ç"
            << "8|1|3,|Ç8|2||Ç" << 299.97;
        QTest::newRow("sin bandera heredada") << "d7 t1 d12 d12"
                                              << "PZ12|2|45.5||Ç"
                                              << "12|2||Ç" << 91.0;
        // The dish is left from tab 3 by way of tabs 2 and 1 without reaching tab 4, so neither
        // its sauces and extras nor its price may reach the order.
        QTest::newRow("composición dejada por un deslizamiento") << "d7 s3x2 t3 e41x1 t2 t1 d12"
                                                                 << "PZ12|1|45.5||Ç"
                                                                 << "12|1||Ç" << 45.5;
        QTest::newRow("ausentes cuentan como 0") << "d10 d10"
                                                 << "AB10|2|10.0||Ç"
                                                 << "10|2||Ç" << 20.0;
        QTest::newRow("extras en 0 no entran") << "d7 s3x2 s5x1 t3 e40x1 e40x0 e41x1 t4"
                                               << "TC07|1|85.0|3,3,5,|QS41-1-15.0-;Ç"
                                               << "7|1|3,3,5,|41-1-;Ç" << 100.0;
        // A dish still being composed appears in the progress form but not in the definitive form
        // or in the total, which stays at 45.5.
        QTest::newRow("composición sin confirmar") << "d12 d7 s5x1"
                                                   << "PZ12|1|45.5||Ç"
                                                   << "12|1||Ç7|1|5,|Ç" << 45.5;
    }

    void commits()
    {
        QFETCH(QString, pasos);
        QFETCH(double, total);
        auto home = abrir();
        Pasos::correr(*home, pasos);
        if (QTest::currentTestFailed())
            return;
        QTEST(DetallePedido::definitivo(home->pedido()->estado()), "definitivo");
        QTEST(DetallePedido::progreso(home->pedido()->estado(), true), "progreso");
        QVERIFY2(qAbs(home->total() - total) < 1e-9, qPrintable(QString::number(home->total())));
        // Invariants: entries name existing lines, only personalizado lines own entries, and no
        // two plain lines share a key.
        const OrderState &st = home->pedido()->estado();
        for (const salsasEscogidas &s : st.salsasPedido)
            QVERIFY(st.articulosPedido.at(s.indice_articulo).personalizado);
        for (const extrasEscogidos &x : st.extrasPedido)
            QVERIFY(st.articulosPedido.at(x.indice_articulo).personalizado);
        QSet<qint64> claves;
        for (const articulosEscogidos &l : st.articulosPedido) {
            if (l.personalizado) {
                // A quantity above 1 belongs to plain lines. A personalizado line must stay at 1,
                // since its sauces and extras describe a single dish.
                QCOMPARE(l.cantidad, 1);
            } else {
                QVERIFY(!claves.contains(*l.clave_articulo));
                claves.insert(*l.clave_articulo);
            }
        }
        // While a dish is being composed the catalogue rightly holds its selection, so the check
        // for a clean catalogue applies once no dish is current.
        if (!home->hayArticuloActual())
            verificarCatalogoLimpio(*home);
    }

    // The steps here are the line buttons: x deletes a personalizado line, while q takes one unit
    // off a plain line and a adds one. A button used on the other kind of line, or with an index
    // outside the order, changes nothing.
    void lineas_data()
    {
        QTest::addColumn<QString>("pasos");
        QTest::addColumn<QString>("definitivo");
        QTest::addColumn<double>("total");
        QTest::addColumn<QList<qint64>>("indicesSalsas");
        QTest::addColumn<QList<qint64>>("indicesExtras");
        QTest::addColumn<QString>("progreso");
        // The starting order has three lines: a costs 85 + 10 = 95, b2 costs 91 and c costs 85 +
        // 15 = 100, which makes 286. The names starting with p hold the same lines in progress
        // form.
        const QString a = QStringLiteral("TC07|1|85.0|3,|SX40-1-10.0-5,;Ç");
        const QString b2 = QStringLiteral("PZ12|2|45.5||Ç");
        const QString c = QStringLiteral("TC07|1|85.0|5,5,|QS41-1-15.0-;Ç");
        const QString pa = QStringLiteral("7|1|3,|40-1-5,;Ç");
        const QString pb2 = QStringLiteral("12|2||Ç");
        const QString pc = QStringLiteral("7|1|5,5,|41-1-;Ç");
        QTest::newRow("nada") << "" << a + b2 + c << 286.0 << QList<qint64>{0, 2}
                              << QList<qint64>{0, 2} << pa + pb2 + pc;
        QTest::newRow("eliminar la primera")
            << "x0" << b2 + c << 191.0 << QList<qint64>{1} << QList<qint64>{1} << pb2 + pc;
        QTest::newRow("eliminar la última")
            << "x2" << a + b2 << 186.0 << QList<qint64>{0} << QList<qint64>{0} << pa + pb2;
        QTest::newRow("eliminar dos")
            << "x0 x1" << b2 << 91.0 << QList<qint64>{} << QList<qint64>{} << pb2;
        QTest::newRow("quitar una")
            << "q1" << a + "PZ12|1|45.5||Ç" + c << 240.5 << QList<qint64>{0, 2}
            << QList<qint64>{0, 2} << pa + "12|1||Ç" + pc;
        // Taking the last unit off a plain line removes the line, and the indices shift just as
        // they do after a deletion: c moves from 2 to 1. The total drops by 2 x 45.5 to 195.
        QTest::newRow("quitar hasta cero")
            << "q1 q1" << a + c << 195.0 << QList<qint64>{0, 1} << QList<qint64>{0, 1} << pa + pc;
        QTest::newRow("agregar") << "a1" << a + "PZ12|3|45.5||Ç" + c << 331.5 << QList<qint64>{0, 2}
                                 << QList<qint64>{0, 2} << pa + "12|3||Ç" + pc;
        QTest::newRow("eliminar no toca sencillas")
            << "x1" << a + b2 + c << 286.0 << QList<qint64>{0, 2} << QList<qint64>{0, 2}
            << pa + pb2 + pc;
        QTest::newRow("quitar y agregar no tocan personalizadas")
            << "q0 a2" << a + b2 + c << 286.0 << QList<qint64>{0, 2} << QList<qint64>{0, 2}
            << pa + pb2 + pc;
        QTest::newRow("fuera de rango") << "q3 a-1 x7" << a + b2 + c << 286.0 << QList<qint64>{0, 2}
                                        << QList<qint64>{0, 2} << pa + pb2 + pc;
    }

    void lineas()
    {
        QFETCH(QString, pasos);
        QFETCH(double, total);
        auto home = abrir();
        Pasos::correr(*home, QStringLiteral("d7 s3x1 t3 e40x1@5 t4 d12 d12 d7 s5x2 t3 e41x1 t4"));
        QCOMPARE(home->numeroLineas(), 3);
        // The spies are created after the starting order is built, so they record just what the
        // buttons do and not the rows added while composing.
        QSignalSpy quitadas(home->lineas(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy reinicios(home->lineas(), &QAbstractItemModel::modelReset);
        Pasos::correr(*home, pasos);
        if (QTest::currentTestFailed())
            return;
        QTEST(home->pedido()->definitivo(), "definitivo");
        QVERIFY2(qAbs(home->total() - total) < 1e-9, qPrintable(QString::number(home->total())));
        QList<qint64> salsas, extras;
        for (const salsasEscogidas &s : home->pedido()->estado().salsasPedido)
            salsas.append(s.indice_articulo);
        for (const extrasEscogidos &x : home->pedido()->estado().extrasPedido)
            extras.append(x.indice_articulo);
        QTEST(salsas, "indicesSalsas");
        QTEST(extras, "indicesExtras");
        // The model followed row by row: it has as many rows as lines and was never reset.
        QCOMPARE(home->lineas()->rowCount(), home->numeroLineas());
        // Each lost line must have given one rowsRemoved signal, so removals plus remaining lines
        // make the original 3. Changes of quantity add and remove no rows.
        QCOMPARE(quitadas.size() + home->numeroLineas(), 3);
        QCOMPARE(reinicios.size(), 0);
        // The progress form kept is the one of the order as it now stands.
        QTEST(home->pedido()->estado().detallesProceso, "progreso");
    }

    void textoLinea_data()
    {
        QTest::addColumn<qint64>("cantidad");
        QTest::addColumn<bool>("personalizado");
        QTest::addColumn<QString>("texto");
        QTest::newRow("uno") << qint64(1) << false << "Pizza chica";
        // The quantity is appended from 2 up and on plain lines only. The personalizado row has
        // quantity 2 on purpose, to show that the flag alone suppresses the suffix. The name is
        // trimmed at both ends.
        QTest::newRow("doce") << qint64(12) << false << "Pizza chica   x12";
        QTest::newRow("personalizado") << qint64(2) << true << "Pizza chica";
    }

    void textoLinea()
    {
        QFETCH(qint64, cantidad);
        QFETCH(bool, personalizado);
        articulosEscogidos l;
        l.nombre_articulo = QStringLiteral(" Pizza chica ");
        l.cantidad = cantidad;
        l.personalizado = personalizado;
        QTEST(LineasPedidoModel::textoLinea(l), "texto");
    }

    void textoSalsa_data()
    {
        QTest::addColumn<qint64>("porciones");
        QTest::addColumn<int>("salsasDeLinea");
        QTest::addColumn<QString>("texto");
        // The portion count is left out only when a single sauce has a single portion. Once the
        // line has several sauces each shows its count, even x1, so they can be told apart in
        // amount.
        QTest::newRow("una de 1") << qint64(1) << 1 << "Chipotle";
        QTest::newRow("una de 2") << qint64(2) << 1 << "Chipotle x2";
        QTest::newRow("1 entre dos") << qint64(1) << 2 << "Chipotle x1";
    }

    void textoSalsa()
    {
        QFETCH(qint64, porciones);
        QFETCH(int, salsasDeLinea);
        QTEST(DetallePedido::textoSalsa(
                  salsasEscogidas{3, porciones, 0, QStringLiteral("Chipotle ")}, salsasDeLinea),
              "texto");
    }

    void panel()
    {
        // What the order panel reads for an order with a personalizado line and a merged line.
        auto home = abrir();
        Pasos::correr(*home, QStringLiteral("d7 s3x2 s5x1 t3 e41x2 t4 d12 d12"));
        LineasPedidoModel *m = home->lineas();
        const QModelIndex p = m->index(0);
        QCOMPARE(m->data(p, LineasPedidoModel::TextoRole).toString(), QStringLiteral("Tacos"));
        // The line's amount is the dish price alone. The extras show theirs separately, here 2 x
        // 15 = 30, and the total adds them up: 85 + 30 + 91 = 206.
        QCOMPARE(m->data(p, LineasPedidoModel::ImporteRole).toString(), QStringLiteral("$85.00"));
        QCOMPARE(m->data(p, LineasPedidoModel::SalsasRole).toStringList(),
                 (QStringList{"Chipotle x2", "Habanero x1"}));
        const QVariantList extras = m->data(p, LineasPedidoModel::ExtrasRole).toList();
        QCOMPARE(extras.size(), 1);
        QCOMPARE(extras.at(0).toMap().value("texto").toString(), QStringLiteral("Queso x2"));
        QCOMPARE(extras.at(0).toMap().value("importe").toString(), QStringLiteral("$30.00"));
        const QModelIndex s = m->index(1);
        QCOMPARE(m->data(s, LineasPedidoModel::TextoRole).toString(),
                 QStringLiteral("Pizza chica   x2"));
        QCOMPARE(m->data(s, LineasPedidoModel::ImporteRole).toString(), QStringLiteral("$91.00"));
        QVERIFY(m->data(s, LineasPedidoModel::SalsasRole).toStringList().isEmpty());
        QCOMPARE(home->totalTexto(), QStringLiteral("$206.00"));

        QSignalSpy cambio(m, &QAbstractItemModel::dataChanged);
        home->alternarDesplegado(0);
        // Lines start unfolded, so one toggle folds this one, and the panel hears of it through a
        // single dataChanged.
        QCOMPARE(cambio.size(), 1);
        QCOMPARE(m->data(p, LineasPedidoModel::DesplegadoRole).toBool(), false);

        // While a dish is composed, the panel shows it and the lines cannot be changed.
        Pasos::correr(*home, QStringLiteral("d7 s3x1 s5x1"));
        QVERIFY(home->hayArticuloActual());
        QCOMPARE(home->nombreActual(), QStringLiteral("Tacos"));
        QCOMPARE(home->precioActualTexto(), QStringLiteral("$85.00"));
        QCOMPARE(home->salsasActualesTexto(), (QStringList{"Chipotle x1", "Habanero x1"}));
        home->agregar(1);
        QCOMPARE(home->pedido()->definitivo().count(QStringLiteral("PZ12|2|")), 1);
    }

    void verMas_data()
    {
        QTest::addColumn<QString>("pasos");
        QTest::addColumn<QList<double>>("posicion");
        QTest::addColumn<bool>("mostrar");
        QTest::newRow("cabe") << "d12" << QList<double>{0, 0, 0} << false;
        // The second value is the end of the scroll range and the third the current position: 120
        // of 500 leaves more to see, 500 of 500 does not. A position a fraction short, 499.6 of
        // 499.8, already counts as the end.
        QTest::newRow("sigue abajo") << "d12" << QList<double>{0, 500, 120} << true;
        QTest::newRow("al final") << "d12" << QList<double>{0, 500, 500} << false;
        QTest::newRow("al final con fracción") << "d12" << QList<double>{-3, 499.8, 499.6} << false;
        // Here the position is far from the end, yet the hint stays off: while a dish is composed,
        // or with no lines, a scroll report does not change it.
        QTest::newRow("componiendo no cambia") << "d12 d7" << QList<double>{0, 500, 0} << false;
        QTest::newRow("sin líneas no cambia") << "" << QList<double>{0, 500, 0} << false;
    }

    void verMas()
    {
        QFETCH(QString, pasos);
        QFETCH(QList<double>, posicion);
        auto home = abrir();
        Pasos::correr(*home, pasos);
        home->reportarScroll(posicion.at(0), posicion.at(1), posicion.at(2));
        QTEST(home->mostrarVerMas(), "mostrar");
        // Removing lines runs the listener again with the last position.
        if (home->mostrarVerMas()) {
            home->reportarScroll(0, 500, 500);
            QVERIFY(!home->mostrarVerMas());
        }
    }

    void tabDosVeces_data()
    {
        QTest::addColumn<QString>("pasos");
        QTest::newRow("tab 1") << "d7 s3x2 t3 e40x1 t1";
        QTest::newRow("tab 2") << "d7 s3x1";
        QTest::newRow("tab 3") << "d9 e42x1";
        QTest::newRow("tab 4") << "d12 d7 s3x1 t3 e41x1 t4";
        QTest::newRow("tab 0") << "d12 t0";
    }

    void tabDosVeces()
    {
        QFETCH(QString, pasos);
        auto home = abrir();
        Pasos::correr(*home, pasos);
        // Gathers what the tab listener could alter twice: both texts, the total, the number of
        // extras and sauces, and the stored progress text. The name of sauce 3 is included because
        // a suffix appended a second time would show there.
        const auto foto = [&] {
            const OrderState &st = home->pedido()->estado();
            return QStringList{DetallePedido::definitivo(st),
                               DetallePedido::progreso(st, true),
                               QString::number(st.total),
                               QString::number(st.extrasArticulo.size()),
                               nombreSalsa(*home, 3),
                               QString::number(st.salsasActuales.size()),
                               st.detallesProceso};
        };
        home->tabControlListener();
        // The picture is taken after one extra call and compared after another, so what is
        // required is that repeating the listener on the same tab changes nothing further.
        const QStringList una = foto();
        home->tabControlListener();
        QCOMPARE(foto(), una);
    }

    void entrarTab1LimpiaLaComposicion()
    {
        auto home = abrir();
        // Selects sauces and an extra that carries its own sauce, so each part of the composition
        // has something to clear when tab 1 is entered.
        Pasos::correr(*home, QStringLiteral("d7 s3x2 s5x1 t3 e40x1@3 t1"));
        const OrderState &st = home->pedido()->estado();
        QVERIFY(!home->hayArticuloActual());
        QVERIFY(st.salsasActuales.isEmpty());
        QVERIFY(st.extrasArticulo.isEmpty());
        QVERIFY(!st.articuloActual.personalizado);
        verificarCatalogoLimpio(*home);
    }

    void enviarPedidoVacio_data()
    {
        QTest::addColumn<QString>("pasos");
        QTest::newRow("sin nada") << "";
        // A dish being composed does not make an order: sending with that alone gives the same
        // message as sending with nothing.
        QTest::newRow("solo composición") << "d7 s3x1";
    }

    void enviarPedidoVacio()
    {
        QFETCH(QString, pasos);
        // Declared before the screen so that it is destroyed after it; the screen holds a pointer
        // to these services, and the message is read from them.
        Fixture::Kiosko kiosko;
        HomePage home(kiosko.services.get(), Fixture::catalogo());
        Pasos::correr(home, pasos);
        QSignalSpy terminar(&home, &HomePage::terminarSolicitado);
        home.enviarPedido();
        QCOMPARE(terminar.size(), 0);
        MensajesProvider *m = kiosko.services->mensajes();
        QCOMPARE(m->count(), 1);
        QCOMPARE(m->top()->title, QStringLiteral("Termina de añadir artículos a la lista"));
        QCOMPARE(m->top()->titleSize, 22);
        QCOMPARE(m->top()->actions.size(), 1);
        QCOMPARE(m->top()->actions.at(0).text, QStringLiteral("Aceptar"));
        QCOMPARE(m->top()->actions.at(0).color, QColor(0xC5, 0x14, 0x14));
        QCOMPARE(m->top()->actions.at(0).fontSize, 22);
    }

    void enviarPedidoActuaUnaVez()
    {
        auto home = abrir();
        Pasos::correr(*home, QStringLiteral("d12 d12 d7 s3x2"));
        QSignalSpy terminar(home.get(), &HomePage::terminarSolicitado);
        QSignalSpy cerrar(home.get(), &HomePage::cerrarSolicitado);
        home->enviarPedido();
        // The first send closes the matter: a second send and a cancel emit nothing, and
        // abrirTerminar refuses with false.
        home->enviarPedido();
        home->cancelarPedido();
        QVERIFY(!home->abrirTerminar(QStringLiteral("otro")));
        QCOMPARE(terminar.size(), 1);
        QCOMPARE(cerrar.size(), 0);
        // The signal carries the committed part of the order, 2 x 45.5 = 91. The dish still being
        // composed is left out of both the total and the text.
        QCOMPARE(terminar.at(0).at(0).toDouble(), 91.0);
        QCOMPARE(terminar.at(0).at(1).toString(), QStringLiteral("PZ12|2|45.5||Ç"));
        // limpiarListas reset the composed dish's sauce, though the composition stays.
        verificarCatalogoLimpio(*home);
    }
};

// Provides a main with a QCoreApplication, so no display is needed, and runs each private slot
// once per row of its _data function. The moc file is included below because the Q_OBJECT class is
// defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestPedido)
#include "tst_pedido.moc"
