// The owner's side of a day of service: menu changes that lose no order, voided orders, sales
// that add up.
#include "serverfixture.h"

#include "admin/historial.h"
#include "kitchen/kitchenjson.h"
#include "store/adminstore.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <cmath>
#include <functional>

class TestOwnerDay : public QObject {
    Q_OBJECT
private slots:
    void menuChangesLoseNoOrder_data();
    void menuChangesLoseNoOrder();
    void voidedOrderLeavesSalesAndDisplay();
    void salesBreakdownsAddUpToTheTotal();
};

namespace {

using Cambio = std::function<void(Json &carta)>;

void cambiaMenu(ServerFixture &f, const Cambio &cambio)
{
    Json carta = f.db.carta();
    cambio(carta);
    QString error;
    QVERIFY2(f.db.reemplazaCatalogo(carta, error), qPrintable(error));
}

void quita(Json &lista, const char *miembro, const Json &valor)
{
    for (auto it = lista.begin(); it != lista.end();)
        it = it->at(miembro) == valor ? lista.erase(it) : it + 1;
}

Json &platillo(Json &carta, const char *codigo)
{
    for (Json &p : carta.at("platillos"))
        if (p.at("articulo") == codigo)
            return p;
    qFatal("no dish %s", codigo);
}

} // namespace

void TestOwnerDay::menuChangesLoseNoOrder_data()
{
    QTest::addColumn<Cambio>("antes");     // the menu as the kiosk last read it
    QTest::addColumn<Cambio>("cambio");    // what the owner changed during service
    QTest::addColumn<qint64>("horas");     // how long ago the change was made
    QTest::addColumn<QString>("detalles"); // the kiosk's order, priced by the earlier menu
    QTest::addColumn<int>("status");
    QTest::addColumn<qint64>("total");       // cents, as stored
    QTest::addColumn<QString>("avisoLinea"); // the line's mark
    QTest::addColumn<QString>("avisoExtra"); // its first extra's mark

    const Cambio nada = [](Json &) {};
    const Cambio precio50 = [](Json &c) { platillo(c, "TACOS_PASTOR")["precio"] = 50.0; };
    const Cambio quitaPastor = [](Json &c) { quita(c["platillos"], "articulo", "TACOS_PASTOR"); };
    const Cambio quitaQueso = [](Json &c) {
        quita(c["extras"], "articulo", "QUESO_EXTRA");
        for (Json &p : c["platillos"])
            quita(p["extras"], "articulo", "QUESO_EXTRA");
    };
    const Cambio quitaOferta = [](Json &c) {
        quita(platillo(c, "TACOS_PASTOR")["extras"], "articulo", "QUESO_EXTRA");
    };
    const Cambio quitaVerde = [](Json &c) { quita(c["salsas"], "salsa", 4); };
    const Cambio agota = [](Json &c) { platillo(c, "TACOS_PASTOR")["disponible"] = false; };
    const QString pastor = QStringLiteral("TACOS_PASTOR|1|45.0|4,4,|\u00C7");
    const QString conQueso = QStringLiteral("TACOS_PASTOR|1|45.0|4,4,|QUESO_EXTRA-1-15.0-;\u00C7");

    QTest::newRow("dish removed a minute ago, at its last price")
        << precio50 << quitaPastor << qint64(0) << pastor << 200 << qint64(5000)
        << QStringLiteral("RETIRADO") << QString();
    QTest::newRow("dish sold out a second ago")
        << nada << agota << qint64(0) << pastor << 200 << qint64(4500)
        << QStringLiteral("AGOTADO") << QString();
    QTest::newRow("extra removed") << nada << quitaQueso << qint64(0) << conQueso << 200
                                   << qint64(6000) << QString() << QStringLiteral("RETIRADO");
    QTest::newRow("extra no longer offered with the dish")
        << nada << quitaOferta << qint64(0) << conQueso << 200 << qint64(6000) << QString()
        << QStringLiteral("RETIRADO");
    QTest::newRow("sauce removed") << nada << quitaVerde << qint64(0) << pastor << 200
                                   << qint64(4500) << QStringLiteral("RETIRADO") << QString();
    QTest::newRow("dish removed a day and more ago")
        << nada << quitaPastor << qint64(25) << pastor << 400 << qint64(0) << QString()
        << QString();
    QTest::newRow("extra removed a day and more ago")
        << nada << quitaQueso << qint64(25) << conQueso << 400 << qint64(0) << QString()
        << QString();
    QTest::newRow("code never on the menu")
        << nada << quitaPastor << qint64(0) << QStringLiteral("TACOS_FANTASMA|1|45.0||\u00C7")
        << 400 << qint64(0) << QString() << QString();
    QTest::newRow("nothing changed") << nada << nada << qint64(0) << conQueso << 200
                                     << qint64(6000) << QString() << QString();
}

void TestOwnerDay::menuChangesLoseNoOrder()
{
    QFETCH(Cambio, antes);
    QFETCH(Cambio, cambio);
    QFETCH(qint64, horas);
    QFETCH(QString, detalles);
    QFETCH(int, status);
    QFETCH(qint64, total);
    QFETCH(QString, avisoLinea);
    QFETCH(QString, avisoExtra);
    ServerFixture f;
    cambiaMenu(f, antes);
    cambiaMenu(f, cambio);
    if (horas > 0) {
        QSqlQuery q(QSqlDatabase::database(f.db.connectionName()));
        q.prepare(QStringLiteral("UPDATE menu_retirados SET retirado = ?"));
        q.addBindValue(QDateTime::currentDateTimeUtc().addSecs(-3600 * horas).toString(Qt::ISODateWithMs));
        QVERIFY(q.exec());
    }
    if (status != 200)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("request refused")));
    else if (total != 4500 && total != 6000)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("the menu's")));
    const ApiReply reply =
        f.send(ServerFixture::request("guarda_comanda", "detalles", detalles.toStdString()));
    QCOMPARE(reply.status, status);
    const QList<PedidoCocina> pedidos = f.db.pedidosRecientes(5);
    if (status != 200) {
        QVERIFY(pedidos.isEmpty());
        return;
    }
    QCOMPARE(pedidos.size(), 1);
    const PedidoCocina &p = pedidos[0];
    QCOMPARE(p.total, total);
    QCOMPARE(p.lineas[0].aviso, avisoLinea);
    QCOMPARE(p.lineas[0].extras.value(0).aviso, avisoExtra);

    // The kitchen's ticket carries the marks, and so does the back office's list.
    const Json ticket = KitchenJson::pedido(p, {}, KitchenJson::Vista::Cocina);
    const Json &linea = ticket.at("lineas").at(0);
    const auto comoJson = [](const QString &aviso) {
        return aviso.isEmpty() ? Json(nullptr) : Json(aviso.toStdString());
    };
    QCOMPARE(linea.at("aviso").dump(), comoJson(avisoLinea).dump());
    if (!p.lineas[0].extras.isEmpty())
        QCOMPARE(linea.at("extras").at(0).at("aviso").dump(), comoJson(avisoExtra).dump());
    const QString lista = Historial::html(pedidos, QDateTime::currentDateTime());
    for (const QString &marca : {avisoLinea, avisoExtra})
        if (!marca.isEmpty())
            QVERIFY2(lista.contains(QStringLiteral(">%1<").arg(marca)), qPrintable(lista));
    // What left the menu stays out of the menu file.
    QCOMPARE(f.db.carta().dump().find("\"TACOS_PASTOR\"") == std::string::npos,
             avisoLinea == QLatin1String("RETIRADO") && total == 5000);
}

void TestOwnerDay::voidedOrderLeavesSalesAndDisplay()
{
    ServerFixture f;
    for (const char *detalles : {"LIMONADA|1|32.0||\u00C7", "TORTA_JAMON|1|62.0||\u00C7"})
        QCOMPARE(f.send(ServerFixture::request("guarda_comanda", "detalles", detalles)).status, 200);
    const qint64 limonada = f.db.pedidosRecientes(2).at(1).pedido;
    QCOMPARE(f.db.anulaPedido(limonada, QStringLiteral("No pagó"), QDateTime::currentDateTime()),
             std::optional<bool>(true));
    QCOMPARE(f.db.anulaPedido(limonada, QStringLiteral("otra vez"), QDateTime::currentDateTime()),
             std::optional<bool>(false));

    AdminStore store(f.db);
    const auto v = store.ventas(QDate::currentDate(), QDate::currentDate());
    QVERIFY(v);
    QCOMPARE(v->pedidos, 1);
    QCOMPARE(v->importe, 6200);
    QCOMPARE(v->articulos.size(), 1);
    QCOMPARE(v->anulados.size(), 1);
    QCOMPARE(v->anulados[0].motivo, QStringLiteral("No pagó"));
    QCOMPARE(v->anulados[0].importe, 3200);

    qint64 mas = 0;
    const auto abiertos = f.db.pedidosAbiertos(QDateTime::currentDateTime().addSecs(-60), 10, mas);
    QVERIFY(abiertos);
    QCOMPARE(abiertos->size(), 1);
    QVERIFY(abiertos->at(0).pedido != limonada);
    // The kitchen cannot move it either.
    QCOMPARE(f.db.cambiaEstado(limonada, QStringLiteral("recibido"), QStringLiteral("listo"),
                               QDateTime::currentDateTime()),
             std::optional<bool>(false));

    // The list keeps it, struck through, with its reason.
    const QString lista = Historial::html(f.db.pedidosRecientes(5), QDateTime::currentDateTime());
    QVERIFY2(lista.contains(QStringLiteral(" anulado\" id=\"pedido-%1\"").arg(limonada)),
             qPrintable(lista));
    QVERIFY(lista.contains(QStringLiteral(": No pagó</div>")));
}

void TestOwnerDay::salesBreakdownsAddUpToTheTotal()
{
    ServerFixture f;
    struct Pedido {
        const char *detalles;
        const char *terminal;
        double tasa;
    };
    // Orders from three terminals, with a change of the tax rate between them.
    const Pedido pedidos[] = {
        {"LIMONADA|3|32.0||\u00C7", "10.0.0.7", 0.16},
        {"TORTA_JAMON|1|62.0||\u00C7", "10.0.0.8", 0.16},
        {"TACOS_PASTOR|2|45.0|4,4,|QUESO_EXTRA-1-15.0-;\u00C7", "10.0.0.9", 0.08},
        {"LIMONADA|1|32.0||\u00C7", "10.0.0.7", 0.08},
    };
    qint64 subtotal = 0;
    qint64 total = 0;
    qint64 porHoraEsperado[24] = {};
    for (const Pedido &p : pedidos) {
        cambiaMenu(f, [&p](Json &c) { c["tasa_IVA"] = p.tasa; });
        const ApiReply r = f.send(ServerFixture::request("guarda_comanda", "detalles", p.detalles),
                                  QString::fromLatin1(p.terminal));
        QCOMPARE(r.status, 200);
        const PedidoCocina guardado = f.db.pedidosRecientes(1).at(0);
        total += guardado.total;
        subtotal += std::llround(double(guardado.total) / (1.0 + p.tasa));
        ++porHoraEsperado[guardado.fecha.time().hour()];
    }
    cambiaMenu(f, [](Json &c) { c["tasa_IVA"] = 0.5; }); // later changes leave stored orders be

    AdminStore store(f.db);
    const auto v = store.ventas(QDate::currentDate().addDays(-1), QDate::currentDate());
    QVERIFY(v);
    QCOMPARE(v->importe, total);
    QCOMPARE(v->subtotal, subtotal);
    QCOMPARE(v->sinTasa, 0);
    QCOMPARE(v->subtotal + v->iva, v->importe);
    qint64 porHora = 0, pedidosHora = 0;
    for (const auto &h : v->horas) {
        porHora += h.importe;
        pedidosHora += h.pedidos;
    }
    QCOMPARE(porHora, total);
    QCOMPARE(pedidosHora, qint64(std::size(pedidos)));
    QCOMPARE(v->horas.size(), 24);
    for (int h = 0; h < 24; ++h)
        QCOMPARE(v->horas[h].pedidos, porHoraEsperado[h]);
    qint64 porTerminal = 0;
    for (const auto &t : v->terminales)
        porTerminal += t.importe;
    QCOMPARE(porTerminal, total);
    QCOMPARE(v->terminales.size(), 3);
}

QTEST_GUILESS_MAIN(TestOwnerDay)
#include "tst_ownerday.moc"
