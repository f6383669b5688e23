// The back office's reports: their figures through the orders' time index against every stored
// order, across the restaurant's midnights (the suite runs it in a time zone with summer time),
// the kiosks' orders stored while a report reads, and the bound on reports at once.
#include "admin/adminhandler.h"
#include "admin/secreto.h"
#include "protocol/apihandler.h"
#include "restaurantserver.h"
#include "store/adminstore.h"
#include "store/database.h"
#include "store/pedidoslote.h"
#include "store/photostore.h"
#include "store/reportrunner.h"

#include <QLoggingCategory>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <random>

namespace {

// Compares the sales figures that AdminStore gives for a range of days with sums kept in memory,
// then checks that reports neither hold up new orders nor exceed their bound. initTestCase has to
// succeed first: it creates the database, logs in and stores the orders that the later tests
// share, remembering each in m_escritos. Requests go through pide, which hides whether the handler
// answered at once or later. Qt Test runs the slots in the order they are declared, and
// ordersBesideAReadingReport stores orders that m_escritos doesn't hold, so the comparison of
// figures comes before it.
const QByteArray kClave = "clave-de-prueba-larga";

/// What the test itself expects of a range, summed from the orders it wrote.
struct Esperado {
    QMap<QDate, QPair<qint64, qint64>> dias; ///< orders and cents per local day
    // The bool keeps an extra apart from a dish sold under the same code.
    QMap<QPair<bool, QString>, QPair<qint64, qint64>> articulos; ///< (extra, code): qty, cents
};

struct Escrito {
    QDate dia; ///< the local day
    OrderCheck::Comanda comanda;
};

} // namespace

class TestReports : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void figuresMatchEveryStoredOrder_data();
    void figuresMatchEveryStoredOrder();
    void ordersBesideAReadingReport();
    void reportsBeyondTheBoundAreAskedToWait_data();
    void reportsBeyondTheBoundAreAskedToWait();

private:
    HttpResponse pide(const QByteArray &method, const QByteArray &target,
                      const QByteArray &body = {});
    // Both ends of the range belong to it.
    [[nodiscard]] Esperado espera(QDate desde, QDate hasta) const;

    // Members are destroyed from the last to the first, so the handlers go before the photo store
    // and database they were built on, and the directory holding the files goes last.
    QTemporaryDir m_dir;
    Database m_db;
    std::unique_ptr<PhotoStore> m_photos;
    std::unique_ptr<AdminHandler> m_admin;
    std::unique_ptr<ApiHandler> m_api;
    // Empty until initTestCase has logged in; pide sends it along from then on.
    QByteArray m_cookie;
    QList<Escrito> m_escritos;
};

HttpResponse TestReports::pide(const QByteArray &method, const QByteArray &target,
                               const QByteArray &body)
{
    HttpRequest r;
    r.method = method;
    // Splits at the first question mark: "/admin/ventas?desde=2026-01-01&hasta=2026-12-31" becomes
    // the path "/admin/ventas" and the rest as query. Without one, indexOf gives -1 and the whole
    // target is the path.
    const qsizetype q = target.indexOf('?');
    r.path = q < 0 ? target : target.left(q);
    r.query = q < 0 ? QByteArray() : target.mid(q + 1);
    r.version = "HTTP/1.1";
    r.headers = {{"host", "127.0.0.1"}, {"content-type", "application/x-www-form-urlencoded"}};
    if (!m_cookie.isEmpty())
        r.headers.append({"cookie", m_cookie});
    r.body = body;
    r.peer = QHostAddress::LocalHost;
    std::optional<HttpResponse> tarde;
    bool aplazada = false;
    // The handler calls the second argument when it means to answer later, and gets back the
    // function that takes the late reply. The value returned by handle counts only if that call
    // was not made.
    const HttpResponse ya = m_admin->handle(r, [&] {
        aplazada = true;
        return [&tarde](const HttpResponse &respuesta) { tarde = respuesta; };
    });
    if (!aplazada)
        return ya;
    // qWaitFor keeps the event loop running, which a blocking wait would not, so a reply delivered
    // through it can arrive. After a minute the result has status 0, which no check accepts.
    if (!QTest::qWaitFor([&] { return tarde.has_value(); }, 60000))
        return {0, {}, {}, {}};
    return *tarde;
}

void TestReports::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("kiosk.server.info=false"));
    QVERIFY(Secreto::inicia());
    QString error;
    QVERIFY2(RestaurantServer::preparaDatos(m_dir.path(), m_db, m_photos, error), qPrintable(error));
    QVERIFY2(AdminStore(m_db).guardaClave(Secreto::hash(kClave), error), qPrintable(error));
    m_admin = std::make_unique<AdminHandler>(m_db, *m_photos, AdminHandler::Opciones{});
    m_api = std::make_unique<ApiHandler>(m_db, *m_photos);
    const HttpResponse entrada = pide("POST", "/admin/entrar", "clave=" + kClave.toPercentEncoding());
    QVERIFY2(entrada.status == 303, entrada.body.constData());
    // Keeps the name=value part before the first semicolon; the attributes after it are
    // instructions to a browser and aren't sent back.
    for (const auto &[nombre, valor] : entrada.headers)
        if (nombre == "Set-Cookie")
            m_cookie = valor.left(valor.indexOf(';'));
    QVERIFY(!m_cookie.isEmpty());

    // Orders at the edges of local days, on both days the clocks change and around them, and
    // on the last days of the year, with lines, prices and extras of every kind.
    std::mt19937 azar(33);
    const QStringList codigos{QStringLiteral("TACOS_PASTOR"), QStringLiteral("LIMONADA"),
                              QStringLiteral("TORTA_CUBANA"), QStringLiteral("FLAN")};
    // Builds an order of one to three lines and adds up its total in cents. An extra's quantity
    // stands for the whole line and is not multiplied by the dish's: 2 dishes at 1005 with 1 extra
    // at 1505 make 2010 + 1505 = 3515. The generator has a fixed seed, so each run writes the same
    // orders.
    const auto orden = [&](const QDateTime &cuando) {
        Escrito e{cuando.toLocalTime().date(), {}};
        const int lineas = 1 + int(azar() % 3);
        for (int i = 0; i < lineas; ++i) {
            const QString codigo = codigos[azar() % codigos.size()];
            // Prices in whole cents that a double does not hold exactly.
            const qint64 precio = 1000 + qint64(azar() % 9000) + (i == 0 ? 5 : 1);
            OrderCheck::Linea l{codigo, codigo.toLower(), 1 + qint64(azar() % 3), precio, precio,
                                {}, {}, {}};
            if (azar() % 2)
                l.extras.append({QStringLiteral("QUESO_EXTRA"), QStringLiteral("Queso"),
                                 1 + qint64(azar() % 2), 1505, 1505, {}, {}});
            e.comanda.total += l.cantidad * l.precio;
            for (const auto &x : l.extras)
                e.comanda.total += x.cantidad * x.precio;
            e.comanda.lineas.append(l);
        }
        e.comanda.totalKiosco = e.comanda.total;
        return e;
    };
    PedidosLote lote(m_db, 50);
    QList<QDateTime> horas;
    // Each date starts five consecutive days with eight times each, so 120 candidates. The
    // millisecond before a day's start belongs to the day before, which puts one order on March
    // 26, outside the five. It is also the same instant as the 23:59:59.999 of the previous day in
    // the group, so two orders can share a time and both have to count.
    for (const QDate &d : {QDate(2026, 3, 27), QDate(2026, 10, 23), QDate(2026, 12, 29)}) {
        for (int k = 0; k < 5; ++k) {
            const QDate dia = d.addDays(k);
            // startOfDay gives the day's first valid moment, which in some zones is not 00:00 on a
            // day the clocks change.
            const QDateTime inicio = dia.startOfDay();
            horas << inicio << inicio.addMSecs(1) << inicio.addMSecs(-1)
                  << QDateTime(dia, QTime(1, 30)) << QDateTime(dia, QTime(2, 30))
                  << QDateTime(dia, QTime(12, 0)) << QDateTime(dia, QTime(23, 59, 59, 999));
            // The UTC midnight, an hour or two from the local one.
            horas << QDateTime(dia, QTime(0, 0), Qt::UTC).toLocalTime();
        }
    }
    for (const QDateTime &h : horas) {
        if (!h.isValid())
            continue; // a time the clocks skip
        Escrito e = orden(h);
        PedidoPasado p;
        p.comanda = e.comanda;
        p.cliente = QStringLiteral("10.0.0.1");
        p.fecha = h;
        QVERIFY2(lote.agrega(p, error), qPrintable(error));
        // Remembered only once the batch has taken it, so a skipped time leaves no trace in the
        // expected figures either.
        m_escritos.append(e);
    }
    // Ends the batch before any test reads; an error here stops the run at its setup.
    QVERIFY2(lote.termina(error), qPrintable(error));
}

Esperado TestReports::espera(QDate desde, QDate hasta) const
{
    Esperado out;
    // Days without orders are entered as zeros, because the report is expected to list them too.
    // For March 25 to 31 that makes seven entries, the 25th with none.
    for (QDate d = desde; d <= hasta; d = d.addDays(1))
        out.dias.insert(d, {0, 0});
    for (const Escrito &e : m_escritos) {
        if (e.dia < desde || e.dia > hasta)
            continue;
        auto &dia = out.dias[e.dia];
        ++dia.first;
        dia.second += e.comanda.total;
        for (const auto &l : e.comanda.lineas) {
            // operator[] creates a missing pair as zeros, so the first sale of a code needs no
            // special case.
            auto &a = out.articulos[{false, l.articulo}];
            a.first += l.cantidad;
            a.second += l.cantidad * l.precio;
            for (const auto &x : l.extras) {
                auto &b = out.articulos[{true, x.articulo}];
                b.first += x.cantidad;
                b.second += x.cantidad * x.precio;
            }
        }
    }
    return out;
}

void TestReports::figuresMatchEveryStoredOrder_data()
{
    QTest::addColumn<QDate>("desde");
    QTest::addColumn<QDate>("hasta");
    // Where the clocks change on these dates, this day lasts 23 hours and the one in October 25.
    // Taking a day as 24 hours from its start would move an order near midnight into the wrong
    // day.
    QTest::newRow("the day clocks go forward") << QDate(2026, 3, 29) << QDate(2026, 3, 29);
    QTest::newRow("the day clocks go back") << QDate(2026, 10, 25) << QDate(2026, 10, 25);
    QTest::newRow("the day after a change") << QDate(2026, 10, 26) << QDate(2026, 10, 26);
    QTest::newRow("a week across a change") << QDate(2026, 3, 25) << QDate(2026, 3, 31);
    QTest::newRow("across the new year") << QDate(2026, 12, 30) << QDate(2027, 1, 2);
    QTest::newRow("the first order's day only") << QDate(2026, 3, 27) << QDate(2026, 3, 27);
    QTest::newRow("a whole year") << QDate(2026, 3, 1) << QDate(2027, 2, 28);
}

void TestReports::figuresMatchEveryStoredOrder()
{
    QFETCH(QDate, desde);
    QFETCH(QDate, hasta);
    const Esperado esperado = espera(desde, hasta);

    // Through the index, and through a plain scan of a copy without it.
    QTemporaryDir otra;
    const QString copia = otra.filePath(QStringLiteral("copia.sqlite"));
    // VACUUM INTO writes a complete copy, indexes included, which is why the index is dropped from
    // it afterwards. The target must not exist yet with content, hence the new directory.
    QSqlQuery(QSqlDatabase::database(m_db.connectionName()))
        .exec(QStringLiteral("VACUUM INTO '%1'").arg(copia));
    // Declared after the directory, so it is destroyed before the directory is removed.
    Database sinIndice;
    QString error;
    QVERIFY2(sinIndice.open(copia, error), qPrintable(error));
    QSqlQuery quita(QSqlDatabase::database(sinIndice.connectionName()));
    QVERIFY(quita.exec(QStringLiteral("DROP INDEX pedidos_fecha")));

    // The reports' reads of a range of times go through an index in the database the server
    // keeps, not through every order.
    for (auto *db : {&m_db, &sinIndice}) {
        QSqlQuery plan(QSqlDatabase::database(db->connectionName()));
        // SQLite says COVERING INDEX when the index alone holds the columns asked for. Here that
        // means both fecha and total, so an index on fecha alone would fail this check although it
        // narrows the range.
        QVERIFY(plan.exec(QStringLiteral("EXPLAIN QUERY PLAN SELECT fecha, total FROM pedidos"
                                         " WHERE fecha >= '2026' AND fecha < '2027'")));
        QString pasos;
        while (plan.next())
            pasos += plan.value(3).toString() + QLatin1Char('\n');
        QCOMPARE(pasos.contains(QStringLiteral("COVERING INDEX")), db == &m_db);
    }

    for (auto *db : {&m_db, &sinIndice}) {
        const auto v = AdminStore(*db).ventas(desde, hasta);
        QVERIFY(v);
        // The sizes are compared first because value() returns zeros for a missing key: an
        // unexpected day with no sales would otherwise pass the loop below.
        QCOMPARE(v->dias.size(), esperado.dias.size());
        qint64 pedidos = 0, importe = 0;
        for (const auto &d : v->dias) {
            QVERIFY2(esperado.dias.value(d.dia) == qMakePair(d.pedidos, d.importe),
                     qPrintable(QStringLiteral("%1: %2 orders, %3 cents; expected %4, %5")
                                    .arg(d.dia.toString(Qt::ISODate))
                                    .arg(d.pedidos)
                                    .arg(d.importe)
                                    .arg(esperado.dias.value(d.dia).first)
                                    .arg(esperado.dias.value(d.dia).second)));
            pedidos += d.pedidos;
            importe += d.importe;
        }
        // The report's totals must agree with its own daily rows, which were just matched to the
        // expected ones.
        QCOMPARE(v->pedidos, pedidos);
        QCOMPARE(v->importe, importe);
        QCOMPARE(v->articulos.size(), esperado.articulos.size());
        for (const auto &a : v->articulos)
            QCOMPARE(esperado.articulos.value({a.extra, a.articulo}),
                     qMakePair(a.cantidad, a.importe));
    }
}

void TestReports::ordersBesideAReadingReport()
{
    // A report on a worker that has read the orders and is still reading.
    const QByteArray orden = R"({"db_host":"X","action":"guarda_comanda","detalles":")"
                             "TACOS_PASTOR|2|45.0||SALSA_EXTRA-2-10.0-4,11,;\xC3\x87\"}";
    // Stores one order as the given terminal and returns its number, which the reply carries as a
    // string. A failed status, unreadable JSON or a missing number gives -1; parse is told not to
    // throw.
    const auto guarda = [&](const QString &terminal) {
        const ApiReply r = m_api->handle(orden, terminal);
        const auto json = nlohmann::json::parse(r.body.toStdString(), nullptr, false);
        return r.status == 200 && json.contains("pedido")
                   ? QString::fromStdString(json["pedido"].get<std::string>()).toLongLong()
                   : qint64(-1);
    };
    // This order serves twice: its number is where the next ones continue, and its stored form is
    // what they must equal, since the same text is sent each time.
    const qint64 antes = guarda(QStringLiteral("10.0.0.50"));
    QVERIFY(antes > 0);
    const auto referencia = m_db.pedidoCocina(antes);
    QVERIFY(referencia);

    ReportRunner informes(QSqlDatabase::database(m_db.connectionName()).databaseName(), 1);
    QSemaphore leyendo, sigue;
    using Cuentas = QPair<qint64, qint64>;
    std::optional<Cuentas> cuentas;
    const bool lanzado = informes.lanza<Cuentas>(
        [&](Database *db) {
            // Without a database the worker never signals leyendo, so the wait below runs out and
            // the test fails.
            if (!db)
                return qMakePair(qint64(-1), qint64(-1));
            QSqlDatabase c = QSqlDatabase::database(db->connectionName());
            // In SQLite a plain BEGIN fixes no snapshot; the first read does. The first count
            // therefore has to come before leyendo.release(), or the new orders could slip into
            // it. If it finds N, the second must find N too, while m_db already counts N + 5.
            c.transaction();
            const qint64 primero = db->cuentaPedidos();
            leyendo.release();
            // The time limit keeps a failed check in the test from blocking the worker for good.
            sigue.tryAcquire(1, 60000);
            const qint64 segundo = db->cuentaPedidos();
            c.commit();
            return qMakePair(primero, segundo);
        },
        [&](Cuentas c) { cuentas = c; });
    QVERIFY(lanzado);
    QVERIFY(leyendo.tryAcquire(1, 60000));

    // The kiosks' orders are stored and answered meanwhile, just as without the report.
    QList<qint64> numeros;
    for (int i = 0; i < 5; ++i)
        numeros.append(guarda(QStringLiteral("10.0.0.%1").arg(60 + i)));
    // Released only after the five orders are in, so that they fall between the two counts.
    sigue.release();
    QVERIFY(QTest::qWaitFor([&] { return cuentas.has_value(); }, 60000));
    for (int i = 0; i < numeros.size(); ++i) {
        // Numbers run on without gaps in the order of storing: after 120 come 121 to 125.
        QCOMPARE(numeros[i], antes + 1 + i);
        const auto p = m_db.pedidoCocina(numeros[i]);
        QVERIFY(p);
        QCOMPARE(p->total, referencia->total);
        QCOMPARE(p->lineas.size(), referencia->lineas.size());
        QCOMPARE(p->lineas[0].cantidad, referencia->lineas[0].cantidad);
        QCOMPARE(p->lineas[0].precio, referencia->lineas[0].precio);
        QCOMPARE(p->lineas[0].extras.size(), referencia->lineas[0].extras.size());
    }
    // The report read one snapshot from start to end.
    QCOMPARE(cuentas->first, m_db.cuentaPedidos() - numeros.size());
    QCOMPARE(cuentas->second, cuentas->first);
}

void TestReports::reportsBeyondTheBoundAreAskedToWait_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("sales page") << QByteArray("/admin/ventas?desde=2026-01-01&hasta=2026-12-31");
    QTest::newRow("sales CSV") << QByteArray("/admin/ventas.csv?desde=2026-01-01&hasta=2026-12-31");
    QTest::newRow("order list") << QByteArray("/admin/pedidos");
}

void TestReports::reportsBeyondTheBoundAreAskedToWait()
{
    QFETCH(QByteArray, target);
    ReportRunner &informes = m_admin->informes();
    // The handler was made with default options, so its bound must be the default one.
    QCOMPARE(informes.maximo(), AdminHandler::Opciones{}.informesALaVez);
    // Reports that wait until released; released too when a check below fails, and their
    // state outlives this function, since the runner outlives it.
    struct Estado {
        QSemaphore sigue;
        int hechos = 0;
    };
    const auto estado = std::make_shared<Estado>();
    const auto suelta = qScopeGuard([&] { estado->sigue.release(informes.maximo()); });
    // Holds a worker until a permit comes, then returns the function that delivers the result.
    // hechos is a plain int, so this relies on deliveries running on the test's own thread.
    const auto espera = [estado](Database *) {
        estado->sigue.tryAcquire(1, 60000);
        return ReportRunner::Entrega([estado] { ++estado->hechos; });
    };
    for (int i = 0; i < informes.maximo(); ++i)
        QVERIFY(informes.lanza(espera));
    // With the bound reached, one more is refused at once instead of being queued.
    QVERIFY(!informes.lanza(espera));

    const HttpResponse ocupado = pide("GET", target);
    QCOMPARE(ocupado.status, 503);
    const auto retry = std::find_if(ocupado.headers.cbegin(), ocupado.headers.cend(),
                                    [](const auto &h) { return h.first == "Retry-After"; });
    QVERIFY(retry != ocupado.headers.cend());
    // toInt gives 0 for text that isn't a number, so the header has to be a count of seconds, not
    // a date.
    QVERIFY(retry->second.toInt() > 0);

    estado->sigue.release(informes.maximo());
    // Waiting for the deliveries, not just releasing the workers, lets the reports finish before
    // the same page is asked for again and must succeed.
    QVERIFY(QTest::qWaitFor([&] { return estado->hechos == informes.maximo(); }, 60000));
    QCOMPARE(pide("GET", target).status, 200);
}

// Runs with an event loop but needs no display. The moc file is included because a class with
// Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(TestReports)
#include "tst_reports.moc"
