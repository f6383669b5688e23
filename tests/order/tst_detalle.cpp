// The two forms of the order detail text, built from hand-made order states.
#include "order/detallepedido.h"

#include <QTest>

namespace {

// Key and article are separate on purpose: the progress text prints the key (12), the definitive
// text the article and unit price (PZ12, 45.5).
articulosEscogidos linea(const QString &articulo, qint64 clave, double precio, qint64 cantidad,
                         bool personalizado)
{
    articulosEscogidos l;
    l.articulo = articulo;
    l.nombre_articulo = articulo;
    l.clave_articulo = clave;
    l.precio = precio;
    l.cantidad = cantidad;
    l.personalizado = personalizado;
    return l;
}

// The order of the example: PZ12 x2, then TC07 with sauces 3 (2 portions) and 5 and extra SX40.
OrderState ejemplo()
{
    OrderState st;
    st.articulosPedido = {linea(QStringLiteral("PZ12"), 12, 45.5, 2, false),
                          linea(QStringLiteral("TC07"), 7, 85, 1, true)};
    // The third value is the index of the order line, here 1 for TC07. Portions are written out by
    // repetition, so sauce 3 with 2 portions followed by sauce 5 gives "3,3,5,".
    st.salsasPedido = {salsasEscogidas{3, 2, 1, QStringLiteral("Chipotle")},
                       salsasEscogidas{5, 1, 1, QStringLiteral("Habanero")}};
    st.extrasPedido = {extrasEscogidos{40, 1, 1, 10.0, 10.0, QStringLiteral("SX40"),
                                       QStringLiteral("Salsa Extra"), QStringLiteral("3,5,")}};
    return st;
}

std::shared_ptr<extras> extra(qint64 id, qint64 cantidad, const QString &salsas)
{
    auto x = std::make_shared<extras>();
    x->platillo_extra = id;
    x->cantidad = cantidad;
    x->salsas_extra = salsas;
    return x;
}

} // namespace

// Lets QTest store an OrderState in a data column; it must stand outside any namespace and before
// the first use.
Q_DECLARE_METATYPE(OrderState)

class TestDetalle : public QObject {
    Q_OBJECT
private slots:
    void formas_data()
    {
        QTest::addColumn<OrderState>("estado");
        QTest::addColumn<QString>("progreso");
        QTest::addColumn<QString>("conLinea");
        QTest::addColumn<QString>("definitivo");

        QTest::newRow("vacío") << OrderState{} << ""
                               << ""
                               << "";

        QTest::newRow("ejemplo") << ejemplo() << "12|2||Ç7|1|3,3,5,|40-1-3,5,;Ç"
                                 << "12|2||Ç7|1|3,3,5,|40-1-3,5,;Ç"
                                 << "PZ12|2|45.5||ÇTC07|1|85.0|3,3,5,|SX40-1-10.0-3,5,;Ç";

        // The line being composed is not in articulosPedido yet, so it shows only in the progress
        // text that asks for it.
        OrderState compuesta;
        compuesta.articuloActual = linea(QStringLiteral("PZ12"), 12, 45.5, 1, false);
        compuesta.articuloActual.numero_salsas = 0;
        QTest::newRow("línea compuesta sola") << compuesta << ""
                                              << "12|1||Ç"
                                              << "";

        OrderState cuatro = ejemplo();
        cuatro.articuloActual = linea(QStringLiteral("TC07"), 7, 85, 1, true);
        // Index 2 is the place the composed line would take after the two ordered ones. Its 4
        // portions become "3,3,3,3,".
        cuatro.salsasActuales = {salsasEscogidas{3, 4, 2, QStringLiteral("Chipotle")}};
        // Extras with quantity 0 are left out, even 42, which still holds a sauce. Extra 41 has
        // its sauce text trimmed, giving "41-2-3,;".
        cuatro.extrasArticulo = {extra(40, 0, QString()), extra(41, 2, QStringLiteral(" 3, ")),
                                 extra(42, 0, QStringLiteral("5,"))};
        QTest::newRow("compuesta con 4 porciones y extras")
            << cuatro << "12|2||Ç7|1|3,3,5,|40-1-3,5,;Ç"
            << "12|2||Ç7|1|3,3,5,|40-1-3,5,;Ç7|1|3,3,3,3,|41-2-3,;Ç"
            << "PZ12|2|45.5||ÇTC07|1|85.0|3,3,5,|SX40-1-10.0-3,5,;Ç";

        OrderState tres;
        // The article is trimmed to "AL08", and the price stays that of one unit: 99.99, not
        // multiplied by 3.
        tres.articulosPedido = {linea(QStringLiteral(" AL08  "), 8, 99.99, 3, false)};
        QTest::newRow("cantidad 3") << tres << "8|3||Ç"
                                    << "8|3||Ç"
                                    << "AL08|3|99.99||Ç";

        // After removing the first of two lines, the other is the first with its entries.
        OrderState quitada = ejemplo();
        quitada.articulosPedido.removeFirst();
        for (auto &s : quitada.salsasPedido)
            s.indice_articulo = 0;
        quitada.extrasPedido[0].indice_articulo = 0;
        QTest::newRow("tras eliminar") << quitada << "7|1|3,3,5,|40-1-3,5,;Ç"
                                       << "7|1|3,3,5,|40-1-3,5,;Ç"
                                       << "TC07|1|85.0|3,3,5,|SX40-1-10.0-3,5,;Ç";
    }

    void formas()
    {
        QFETCH(OrderState, estado);
        // The flag decides whether the line being composed is appended. The definitive form takes
        // no flag, as it covers ordered lines only.
        QTEST(DetallePedido::progreso(estado, false), "progreso");
        QTEST(DetallePedido::progreso(estado, true), "conLinea");
        QTEST(DetallePedido::definitivo(estado), "definitivo");
    }
};

QTEST_GUILESS_MAIN(TestDetalle)
#include "tst_detalle.moc"
