// The order against a scripted server: storing the order with "guarda_comanda" (number, failures,
// retry, giving up), and the mirroring of the order in progress and its deletion on cancel.
#include "backend/databaseprovider.h"
#include "consolerecorder.h"
#include "pedidofixture.h"
#include "order/homepage.h"
#include "pages/platillopage.h"
#include "pages/terminarpage.h"
#include "pasos.h"
#include "valla.h"

#include <QSignalSpy>
#include <QSignalSpy>
#include <QTest>

namespace {

// The definitive detail text: lines end in Ç and hold article|quantity|unit price|sauces|extras,
// so TC07 has sauce 3 twice, sauce 5 once and one SX40 at 10.0 with sauces 3 and 5. The pages
// under test get their total as a separate argument, so the totals used below need not add up to
// this text.
const QString kDetalles = QStringLiteral("PZ12|2|45.5||ÇTC07|1|85.0|3,3,5,|SX40-1-10.0-3,5,;Ç");

// Builds the expected request with the same envelope function the program offers, so bodies can be
// compared byte for byte. The two-argument form of envelope, used in cancelar, carries no
// "detalles".
QByteArray cuerpo(const QString &action, const QString &detalles)
{
    return DatabaseProvider::envelope(QStringLiteral("db.local"), action, "detalles",
                                      Json(detalles.toStdString()));
}

ScriptedReply respuesta(int status, const QByteArray &body)
{
    ScriptedReply r;
    r.status = status;
    r.body = body;
    return r;
}

// Waits until a sentinel request sent after everything else has reached the server, so that a
// request the code under test might still have started would have had its chance to arrive.
void esperarCalma(Fixture::Kiosko &kiosko)
{
    // The count is taken before the sentinel leaves. The first wait below can also be met by a
    // late request of the code under test, so the second one looks for the sentinel itself, which
    // is recorded under an empty action. A failed check here returns only from this helper; the
    // calling test runs on, though it is marked as failed.
    const int antes = static_cast<int>(kiosko.server.requests().size());
    kiosko.services->database()->conecctionIntent(
        nullptr, [](bool) {}, [](const ProviderError &) {});
    QVERIFY(kiosko.server.waitForRequests(antes + 1));
    QTRY_VERIFY(!kiosko.server.requestsFor(QString()).isEmpty());
}

} // namespace

// Each test builds its own kiosk, so the server's record starts empty and exact request counts
// hold. A reply is scripted before the page or screen that triggers the request is built.
class TestCheckout : public QObject {
    Q_OBJECT
private slots:
    void guardado_data()
    {
        // A status of 200 is not enough for success: the body must also hold a usable "pedido".
        // The number is trimmed, so "  125 " is shown as "125". For status 500 the detail is "0"
        // and the body "fallo" appears nowhere; for a 200 without a number it is a message text.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("enviado");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("detalle");
        QTest::newRow("200 con espacios")
            << 200 << QByteArray(R"({"pedido":"  125 "})") << true << "125"
            << "";
        QTest::newRow("500") << 500 << QByteArray("fallo") << false << ""
                             << "0";
        QTest::newRow("sin pedido") << 200 << QByteArray(R"({"otro":"1"})") << false << ""
                                    << "El servidor no dio un número de pedido";
        QTest::newRow("pedido nulo") << 200 << QByteArray(R"({"pedido":null})") << false << ""
                                     << "El servidor no dio un número de pedido";
    }

    void guardado()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, enviado);
        QFETCH(QString, detalle);
        Fixture::Kiosko kiosko;
        // The page sends the order by itself once built, with no call to enviarPedido here, so
        // both the reply and the console recorder have to be in place first.
        kiosko.server.on(QStringLiteral("guarda_comanda"), respuesta(status, body));
        ConsoleRecorder consola;
        TerminarPage pagina(kiosko.services.get(), 1234.5, kDetalles);
        QCOMPARE(pagina.totalTexto(), QStringLiteral("El total a pagar es de $1,234.50 pesos"));
        QVERIFY(consola.lines().contains(QStringLiteral("Detalles:") + kDetalles));

        MensajesProvider *m = kiosko.services->mensajes();
        // The outcome arrives asynchronously. Success shows in enviado, failure in two stacked
        // dialogs, so each case waits for its own sign before the shared checks read the page.
        if (enviado)
            QTRY_VERIFY(pagina.enviado());
        else
            QTRY_COMPARE(m->count(), 2);
        QTEST(pagina.enviado(), "enviado");
        QTEST(pagina.numeroTexto(), "numero");

        // Exactly one request, also on failure: the page does not try again until the customer
        // asks for it.
        const auto pedidos = kiosko.server.requestsFor(QStringLiteral("guarda_comanda"));
        QCOMPARE(pedidos.size(), 1);
        QCOMPARE(pedidos.at(0).body, cuerpo(QStringLiteral("guarda_comanda"), kDetalles));

        if (enviado) {
            QCOMPARE(m->count(), 0);
            return;
        }
        // The retry dialog lies under the detailed dialog.
        QCOMPARE(m->at(0)->title, QStringLiteral("Hubo un problema al guardar tu pedido"));
        QCOMPARE(m->at(0)->titleSize, 18);
        QCOMPARE(m->at(0)->actions.size(), 2);
        QCOMPARE(m->at(0)->actions.at(0).text, QStringLiteral("Reintentar"));
        QCOMPARE(m->at(0)->actions.at(1).text, QStringLiteral("Volver al Inicio"));
        QCOMPARE(m->at(0)->actions.at(1).fontSize, 17);
        QCOMPARE(m->at(0)->actions.at(1).color, QColor(0xC5, 0x14, 0x14));
        QCOMPARE(m->top()->title, QStringLiteral("Error al guardar la comanda"));
        QCOMPARE(m->top()->content, detalle);
        const int error =
            static_cast<int>(consola.lines().indexOf(QStringLiteral("Error al guardar comanda")));
        QVERIFY(error >= 0);
        QCOMPARE(consola.lines().value(error + 1), detalle);
    }

    void reintentar()
    {
        Fixture::Kiosko kiosko;
        int llamadas = 0;
        // The first call fails and every later one succeeds with number 77, so the third request,
        // sent by the second page below, is answered with 200 too.
        kiosko.server.on(QStringLiteral("guarda_comanda"), [&](const RecordedRequest &) {
            return ++llamadas == 1 ? respuesta(500, "") : respuesta(200, R"({"pedido":"77"})");
        });
        TerminarPage pagina(kiosko.services.get(), 91.0, kDetalles);
        MensajesProvider *m = kiosko.services->mensajes();
        QTRY_COMPARE(m->count(), 2);
        // Dialogs are pressed by id, not by row, so the id is read from the model first. Row 1 is
        // the upper, detailed dialog; closing it leaves the retry dialog alone in row 0.
        m->press(m->data(m->index(1), MensajesProvider::IdRole).toInt(), 0); // "OK"
        QCOMPARE(m->count(), 1);
        m->press(m->data(m->index(0), MensajesProvider::IdRole).toInt(), 0); // "Reintentar"
        QTRY_VERIFY(pagina.enviado());
        QCOMPARE(pagina.numeroTexto(), QStringLiteral("77"));
        const auto pedidos = kiosko.server.requestsFor(QStringLiteral("guarda_comanda"));
        QCOMPARE(pedidos.size(), 2);
        QCOMPARE(pedidos.at(1).body, pedidos.at(0).body);
        // The retry is the same order to the server: the same key; the next order has its own.
        const QByteArray clave = pedidos.at(0).headers.value("idempotency-key");
        QVERIFY(clave.size() == 34);
        QCOMPARE(pedidos.at(1).headers.value("idempotency-key"), clave);
        // A second page with the same total and details sends an identical body but a new key. The
        // key therefore stands for one order and not for its content: two customers ordering the
        // same dishes must not be merged into one order.
        TerminarPage siguiente(kiosko.services.get(), 91.0, kDetalles);
        QTRY_COMPARE(kiosko.server.requestsFor(QStringLiteral("guarda_comanda")).size(), 3);
        const auto otra = kiosko.server.requestsFor(QStringLiteral("guarda_comanda")).at(2);
        QCOMPARE(otra.body, pedidos.at(0).body);
        QVERIFY(otra.headers.value("idempotency-key") != clave);
    }

    void volverAlInicio()
    {
        Fixture::Kiosko kiosko;
        kiosko.server.on(QStringLiteral("guarda_comanda"), respuesta(500, ""));
        TerminarPage pagina(kiosko.services.get(), 91.0, kDetalles);
        QSignalSpy cerrar(&pagina, &TerminarPage::cerrar);
        MensajesProvider *m = kiosko.services->mensajes();
        QTRY_COMPARE(m->count(), 2);
        m->press(m->data(m->index(1), MensajesProvider::IdRole).toInt(), 0);
        m->press(m->data(m->index(0), MensajesProvider::IdRole).toInt(), 1); // "Volver al Inicio"
        QCOMPARE(m->count(), 0);
        QCOMPARE(cerrar.size(), 1);
        // After "Volver al Inicio" the page is finished: neither call may emit cerrar again or
        // send the order once more.
        pagina.regresar();
        pagina.enviarPedido();
        QCOMPARE(cerrar.size(), 1);
        // The sentinel has to come before the count, or a request still on its way would go
        // unnoticed.
        esperarCalma(kiosko);
        QCOMPARE(kiosko.server.requestsFor(QStringLiteral("guarda_comanda")).size(), 1);
    }

    void espejo_data()
    {
        QTest::addColumn<QString>("pasos");
        QTest::addColumn<QString>("enviado");
        QTest::newRow("agregar") << "d12 a0"
                                 << "12|2||Ç";
        QTest::newRow("quitar") << "d12 d12 q0"
                                << "12|1||Ç";
        QTest::newRow("quitar hasta vaciar") << "d12 q0"
                                             << "";
        QTest::newRow("eliminar la primera") << "d7 s3x1 t3 t4 d12 x0"
                                             << "12|1||Ç";
    }

    void espejo()
    {
        QFETCH(QString, pasos);
        QFETCH(QString, enviado);
        Fixture::Kiosko kiosko;
        // Every mirror fails, which shows that a failed mirror disturbs neither the order nor the
        // customer: the script still runs through and no dialog opens.
        kiosko.server.on(QStringLiteral("guarda_proceso"), respuesta(500, ""));
        ConsoleRecorder consola;
        HomePage home(kiosko.services.get(), Fixture::catalogo());
        Pasos::correr(home, pasos);
        esperarCalma(kiosko);
        // The last mirror started carries the changed order and reached the server; the failures
        // only reached the console.
        QStringList iniciados;
        for (const QString &l : consola.lines()) {
            // 22 is the length of the prefix, so "Detalles del proceso: 12|2||Ç" leaves "12|2||Ç".
            // An emptied order adds an empty string, which still counts as a started mirror.
            if (l.startsWith(QStringLiteral("Detalles del proceso: ")))
                iniciados.append(l.mid(22));
        }
        QVERIFY(!iniciados.isEmpty());
        QCOMPARE(iniciados.last(), enviado);
        QTRY_COMPARE(kiosko.server.requestsFor(QStringLiteral("guarda_proceso")).size(),
                     iniciados.size());
        // The body is looked up anywhere among the requests, since the order of arrival at the
        // server is not taken for granted.
        QList<QByteArray> cuerpos;
        for (const RecordedRequest &r : kiosko.server.requestsFor(QStringLiteral("guarda_proceso")))
            cuerpos.append(r.body);
        QVERIFY(cuerpos.contains(cuerpo(QStringLiteral("guarda_proceso"), enviado)));
        // One console error for each mirror started, so no failure is lost or reported twice.
        QTRY_COMPARE(consola.lines().count(QStringLiteral("Error en el guardado del proceso")),
                     iniciados.size());
        QCOMPARE(kiosko.services->mensajes()->count(), 0);
    }

    void paginaDePlatillosEnvia()
    {
        Fixture::Kiosko kiosko;
        HomePage home(kiosko.services.get(), Fixture::catalogo());
        // Ends with family 0 touched and its dishes listed, which the selections by index below
        // depend on.
        Pasos::correr(home, QStringLiteral("d12 t0 f0"));
        QCOMPARE(home.pedido()->estado().detallesProceso, QStringLiteral("12|1||Ç"));
        PlatilloPage pagina(&home);
        const QByteArray esperado =
            cuerpo(QStringLiteral("guarda_proceso"), QStringLiteral("12|1||Ç"));
        QTRY_VERIFY(std::any_of(kiosko.server.requests().cbegin(), kiosko.server.requests().cend(),
                                [&](const RecordedRequest &r) { return r.body == esperado; }));
        // One touch, one dish; the page has left when a second one arrives.
        const int tab = home.tabController()->index();
        pagina.seleccionarPlatillo(1);
        pagina.seleccionarPlatillo(0);
        pagina.regresar();
        // Dish 7 is at index 1. Had the second touch counted, the dish at index 0 would have
        // replaced it.
        QCOMPARE(home.pedido()->estado().articuloActual.clave_articulo, 7);
        QVERIFY(home.tabController()->index() != tab);
    }

    // The order screen's kept dish page: made hidden, it mirrors nothing and takes no tap; each
    // time it is shown it mirrors the order once and takes one tap again.
    void paginaDePlatillosConservada()
    {
        Fixture::Kiosko kiosko;
        HomePage home(kiosko.services.get(), Fixture::catalogo());
        Pasos::correr(home, QStringLiteral("d12 t0"));
        // Counts the requests that carry the order as it stands at the moment of the call, because
        // the expected body is rebuilt each time.
        const auto envios = [&] {
            const QByteArray esperado =
                cuerpo(QStringLiteral("guarda_proceso"), home.pedido()->estado().detallesProceso);
            return std::count_if(kiosko.server.requests().cbegin(),
                                 kiosko.server.requests().cend(),
                                 [&](const RecordedRequest &r) { return r.body == esperado; });
        };
        // Lets requests still under way from the script arrive before the base count is taken.
        QVERIFY(valla(*kiosko.services));
        const auto peticiones = kiosko.server.requests().size();
        PlatilloPage pagina;
        // Hidden is set before the page gets its home and is completed, so it never counts as
        // shown during set-up.
        pagina.setMostrada(false);
        pagina.setHome(&home);
        pagina.componentComplete();
        home.seleccionarFamilia(0);
        pagina.seleccionarPlatillo(0);
        QVERIFY(valla(*kiosko.services));
        QCOMPARE(kiosko.server.requests().size(), peticiones + 1); // the fence alone
        QCOMPARE(home.pedido()->estado().articuloActual.articulo, QString());

        // The second round proves that showing the page again renews both the single mirror and
        // the single tap.
        for (int visita = 1; visita <= 2; ++visita) {
            const auto antes = envios();
            pagina.setMostrada(true);
            QTRY_COMPARE(envios(), antes + 1);
            pagina.seleccionarPlatillo(1);
            pagina.seleccionarPlatillo(0);
            QCOMPARE(home.pedido()->estado().articuloActual.clave_articulo, 7);
            QCOMPARE(home.tabController()->index(), 2);
            pagina.setMostrada(false);
            // The tab is put back to 1 so that an ignored regresar can be told from one that
            // acted: the index has to stay at 1.
            home.tabController()->animateTo(1);
            pagina.regresar(); // hidden: no tap
            QCOMPARE(home.tabController()->index(), 1);
        }
    }

    void cancelar()
    {
        Fixture::Kiosko kiosko;
        kiosko.server.on(QStringLiteral("elimina_proceso"), respuesta(500, ""));
        ConsoleRecorder consola;
        // Held by pointer so that the screen can be destroyed while its deletion request may still
        // be open.
        auto home = std::make_unique<HomePage>(kiosko.services.get(), Fixture::catalogo());
        // Leaves traces in the catalogue to be cleared: sauce 3 chosen with two portions, and one
        // unit of extra 40 with sauce 5.
        Pasos::correr(*home, QStringLiteral("d7 s3x2 t3 e40x1@5"));
        QSignalSpy cerrar(home.get(), &HomePage::cerrarSolicitado);
        // Cancelling twice and then sending must act once: one close signal here, and one deletion
        // request below.
        home->cancelarPedido();
        home->cancelarPedido();
        home->enviarPedido();
        QCOMPARE(cerrar.size(), 1);
        // The catalogue is as loaded again for the next order.
        for (const auto &s : home->pedido()->estado().catalogo.salsasLista)
            QVERIFY(!s->seleccionada && !s->nombre_salsa->contains(QLatin1Char('x')));
        for (const auto &x : home->pedido()->estado().catalogo.extrasLista)
            QVERIFY(x->cantidad == 0 && x->salsas_extra.isEmpty());
        home.reset(); // the screen closes at once; the failure is still reported
        esperarCalma(kiosko);
        const auto borrados = kiosko.server.requestsFor(QStringLiteral("elimina_proceso"));
        QCOMPARE(borrados.size(), 1);
        QCOMPARE(borrados.at(0).body,
                 DatabaseProvider::envelope(QStringLiteral("db.local"),
                                            QStringLiteral("elimina_proceso")));
        QTRY_VERIFY(consola.lines().contains(QStringLiteral("Error al borrar el proceso")));
        const int i =
            static_cast<int>(consola.lines().indexOf(QStringLiteral("Error al borrar el proceso")));
        QCOMPARE(consola.lines().value(i + 1), QStringLiteral("false"));
    }
};

// No GUI application is needed, but the core one is: its event loop drives the network replies
// that the waiting checks depend on.
QTEST_GUILESS_MAIN(TestCheckout)
#include "tst_checkout.moc"
