// The kitchen's screens against the running server over plain HTTP: who may move an order
// through its states and when, and the live event stream with its catching up on reconnection.

#include "admin/acceso.h"
#include "admin/cocinaadmin.h"
#include "admin/formulario.h"
#include "admin/secreto.h"
#include "restaurantserver.h"
#include "store/adminstore.h"
#include "store/database.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include "esquemaanterior.h"
#include "rawhttp.h"

namespace {

// Four digits, though CocinaAdmin::revisaPin() wants at least six for a new PIN: initTestCase()
// stores the hash directly, without that check.
const QByteArray kPin = "4321";

using RawHttp::Answer;

/// One event of a stream.
struct Evento {
    QByteArray id;
    QByteArray nombre;
    QByteArray data;
};

/// A reader of an event stream over its own connection, fed by the event loop.
class Oyente {
public:
    // The request is written without waiting for the connection: QTcpSocket keeps it in its buffer
    // and sends it once connected. With ultimo the reader poses as a screen coming back, naming
    // the last event it saw in the header browsers use for that.
    Oyente(quint16 port, const QByteArray &path, const QByteArray &ultimo = {})
    {
        m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        QByteArray request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        if (!ultimo.isEmpty())
            request += "Last-Event-ID: " + ultimo + "\r\n";
        m_socket.write(request + "\r\n");
    }

    /// The next event (comments skipped); nothing when none comes within the wait.
    std::optional<Evento> siguiente(int ms = 5000)
    {
        // Polls under qWaitFor(), which runs the event loop between tries so that the sockets can
        // move on. On a timeout the bytes read so far stay in m_buffer, and a later call goes on
        // from them.
        std::optional<Evento> e;
        // Whether one came is `e` itself.
        (void)QTest::qWaitFor(
            [&] {
                m_buffer += m_socket.readAll();
                if (!m_cabecera) {
                    // The response head comes once per connection, ahead of the first event. It is
                    // cut off together with the blank line that ends it, 4 bytes.
                    const qsizetype fin = m_buffer.indexOf("\r\n\r\n");
                    if (fin < 0)
                        return false;
                    m_estado = m_buffer.left(fin);
                    m_buffer.remove(0, fin + 4);
                    m_cabecera = true;
                }
                // Takes blocks until one carries data, then stops: further events already received
                // wait in the buffer for the next call, so a burst is handed out one by one and in
                // order.
                while (!e) {
                    const qsizetype fin = m_buffer.indexOf("\n\n");
                    if (fin < 0)
                        return false;
                    const QByteArray bloque = m_buffer.left(fin);
                    m_buffer.remove(0, fin + 2);
                    Evento leido;
                    // The cuts are the lengths of the prefixes with their space: "id: 7" from
                    // position 4 on gives 7. Other lines, such as comments starting with a colon,
                    // match no prefix and leave leido empty.
                    for (const QByteArray &linea : bloque.split('\n')) {
                        if (linea.startsWith("id: "))
                            leido.id = linea.mid(4);
                        else if (linea.startsWith("event: "))
                            leido.nombre = linea.mid(7);
                        else if (linea.startsWith("data: "))
                            leido.data = linea.mid(6);
                    }
                    if (!leido.data.isEmpty())
                        e = leido;
                    if (!leido.id.isEmpty())
                        m_ultimo = leido.id;
                }
                return true;
            },
            ms);
        return e;
    }

    // The whole response head, not just the status line, so the content type can be looked for in
    // it as well. Empty until siguiente() has read it.
    [[nodiscard]] QByteArray estadoHttp() const { return m_estado; }
    [[nodiscard]] QByteArray ultimo() const { return m_ultimo; }

private:
    QTcpSocket m_socket;
    QByteArray m_buffer;
    QByteArray m_estado;
    QByteArray m_ultimo;
    bool m_cabecera = false;
};

} // namespace

// One server, one data folder and one clock serve these tests, which Qt Test runs in the order of
// their declaration. Orders, failed PINs and clock moves of one test are thus still there in the
// next, so orders are looked up by their number and the PIN failures compared with a count taken
// before. Orders come in through pedidoNuevo() as from a kiosk, and entra() gives the cookie and
// token that send() passes on for changes.
class TestKitchen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void stateChanges_data();
    void stateChanges();
    void eventsReachEveryScreenAndCatchUp();
    void boardStreamCarriesOnlyNumbers();
    void upgradeCountsOldOrdersHandedOver();
    void pinGuessingIsSlowedGlobally();
    void wrongPinsCloseEveryAddressAndAreShown();
    void newPinHasSixDigits_data();
    void newPinHasSixDigits();
    void soldOutFromTheKitchen();
    void recallListsTheLastTwoHours();

private:
    Answer send(const QByteArray &method, const QByteArray &path, const QByteArray &body = {},
                const QList<QPair<QByteArray, QByteArray>> &headers = {});
    qint64 pedidoNuevo();
    /// Logs in with a PIN: the cookie and the CSRF token, empty when refused.
    QPair<QByteArray, QByteArray> entra(const QByteArray &pin, int *status = nullptr);

    // Declared before the server so that it is destroyed after it: the folder is removed only when
    // the server is gone.
    QTemporaryDir m_dir;
    RestaurantServer m_server;
    // The server's kitchen clock in milliseconds. Tests add to it, so 30 seconds or two days pass
    // without any waiting.
    qint64 m_reloj = 1000000;
    int m_pedidos = 0;
};

void TestKitchen::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("kiosk.server.info=false"));
    ServerOptions options;
    // Port 0 lets the system pick a free one, which m_server.port() then tells.
    options.port = 0;
    options.dataDir = m_dir.path();
    options.cocina.relojMs = [this] { return m_reloj; };
    // Far below the default brake, where the first two failures of an address cost 1000 and 2000
    // ms.
    options.cocina.freno.primeraMs = 10;
    options.cocina.freno.maximaMs = 20;
    QString error;
    QVERIFY2(m_server.start(options, error), qPrintable(error));
    QVERIFY(Secreto::inicia());
    QVERIFY(AdminStore(m_server.database()).guardaPinCocina(Secreto::hash(kPin), error));
}

Answer TestKitchen::send(const QByteArray &method, const QByteArray &path, const QByteArray &body,
                         const QList<QPair<QByteArray, QByteArray>> &headers)
{
    // RawHttp::request() takes the content type as an argument of its own, so it is picked out of
    // the list; left in, it would go out twice. Without one the body counts as a form.
    QByteArray lines;
    QByteArray type = "application/x-www-form-urlencoded";
    for (const auto &h : headers) {
        if (h.first == "Content-Type")
            type = h.second;
        else
            lines += h.first + ": " + h.second + "\r\n";
    }
    return RawHttp::request(m_server.port(), method, path, lines, body, 20000, type);
}

qint64 TestKitchen::pedidoNuevo()
{
    // Each order differs from the last, or the server would take it for a retry of it.
    const QByteArray texto = R"({"db_host":"X","action":"guarda_comanda","detalles":"LIMONADA|)" +
                             QByteArray::number(++m_pedidos) + R"(|32.0||\u00C7"})";
    const Answer a = send("POST", "/quintorapi.php", texto, {{"Content-Type", "application/json"}});
    // The number comes as a JSON string, such as "1", hence the way through toString(); an answer
    // without it ends as 0.
    return QJsonDocument::fromJson(a.body)[QStringLiteral("pedido")].toString().toLongLong();
}

QPair<QByteArray, QByteArray> TestKitchen::entra(const QByteArray &pin, int *status)
{
    const Answer a = send("POST", "/cocina/entrar", "pin=" + pin,
                          {{"Content-Type", "application/x-www-form-urlencoded"}});
    if (status)
        *status = a.status;
    if (a.status != 200)
        return {};
    // Set-Cookie is name=value followed by attributes after semicolons; a Cookie header wants just
    // the first part.
    const QByteArray cookie = a.header("Set-Cookie").split(';').first();
    return {cookie, QJsonDocument::fromJson(a.body)[QStringLiteral("csrf")].toString().toLatin1()};
}

void TestKitchen::stateChanges_data()
{
    // Each row: how the screen logs in, then steps "action:status[:state]" run in order on one
    // new order; "+31" moves the clock 31 s on. The state is the order's after the step.
    QTest::addColumn<QByteArray>("acceso");
    // listo:200:listo posts to /cocina/listo, expects status 200 and then the state listo. After a
    // refusal the third part is the state the order had before.
    QTest::addColumn<QByteArray>("pasos");
    QTest::newRow("received, ready, handed over")
        << QByteArray("pin") << QByteArray("listo:200:listo entregado:200:entregado");
    QTest::newRow("handed over only once ready")
        << QByteArray("pin") << QByteArray("entregado:409:recibido listo:200:listo");
    QTest::newRow("ready twice") << QByteArray("pin") << QByteArray("listo:200:listo listo:409:listo");
    QTest::newRow("nothing after handed over")
        << QByteArray("pin")
        << QByteArray("listo:200:listo entregado:200:entregado listo:409:entregado");
    QTest::newRow("undo within 30 s")
        << QByteArray("pin") << QByteArray("listo:200:listo +29 deshacer:200:recibido");
    QTest::newRow("undo of handed over")
        << QByteArray("pin")
        << QByteArray("listo:200:listo entregado:200:entregado deshacer:200:listo");
    QTest::newRow("undo only once")
        << QByteArray("pin")
        << QByteArray("listo:200:listo deshacer:200:recibido deshacer:409:recibido");
    QTest::newRow("undo after 30 s")
        << QByteArray("pin") << QByteArray("listo:200:listo +31 deshacer:409:listo");
    // Undo goes back one change per call, entregado to listo to recibido; the third finds nothing
    // left.
    QTest::newRow("undo of more than the last change")
        << QByteArray("pin")
        << QByteArray("listo:200:listo entregado:200:entregado deshacer:200:listo "
                      "deshacer:200:recibido deshacer:409:recibido");
    // Each change has its own 30 s. At 40 s the hand-over is 20 s old and can be undone, while the
    // ready mark is 40 s old and cannot.
    QTest::newRow("undo of the changes still within 30 s")
        << QByteArray("pin")
        << QByteArray("listo:200:listo +20 entregado:200:entregado +20 deshacer:200:listo "
                      "deshacer:409:listo");
    // The part after the dash says where a recall goes. It counts as a change of its own, so
    // undoing it returns to entregado and not to the listo before that.
    QTest::newRow("recall of a handed over order to preparation")
        << QByteArray("pin")
        << QByteArray("listo:200:listo entregado:200:entregado recupera-recibido:200:recibido "
                      "deshacer:200:entregado");
    QTest::newRow("recall of a handed over order to ready")
        << QByteArray("pin")
        << QByteArray("listo:200:listo entregado:200:entregado +600 recupera-listo:200:listo "
                      "entregado:200:entregado");
    QTest::newRow("recall of a ready order")
        << QByteArray("pin")
        << QByteArray("listo:200:listo recupera-listo:409:listo recupera-recibido:200:recibido "
                      "recupera-listo:409:recibido");
    QTest::newRow("recall without a session")
        << QByteArray("ninguno") << QByteArray("recupera-recibido:401:recibido");
    QTest::newRow("without a session") << QByteArray("ninguno") << QByteArray("listo:401:recibido");
    // A refused login gives no cookie, so the step is answered 401 as without a session; the two
    // rows below have a session and get 403.
    QTest::newRow("wrong PIN") << QByteArray("pin-malo") << QByteArray("listo:401:recibido");
    QTest::newRow("wrong CSRF token")
        << QByteArray("csrf-malo") << QByteArray("listo:403:recibido");
    QTest::newRow("from another site")
        << QByteArray("otro-sitio") << QByteArray("listo:403:recibido");
}

void TestKitchen::stateChanges()
{
    QFETCH(QByteArray, acceso);
    QFETCH(QByteArray, pasos);
    const qint64 pedido = pedidoNuevo();
    QVERIFY(pedido > 0);

    QPair<QByteArray, QByteArray> sesion;
    if (acceso == "pin-malo") {
        int status = 0;
        // Has to stand before the request that logs the warning. The test also fails if the
        // warning does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("wrong PIN")));
        sesion = entra("1111", &status);
        QCOMPARE(status, 403);
    } else if (acceso != "ninguno") {
        sesion = entra(kPin);
        QVERIFY(!sesion.first.isEmpty());
        QVERIFY(!sesion.second.isEmpty());
    }
    QList<QPair<QByteArray, QByteArray>> headers = {
        {"Content-Type", "application/x-www-form-urlencoded"}};
    if (!sesion.first.isEmpty())
        headers.append(qMakePair(QByteArray("Cookie"), sesion.first));
    // One extra letter in front makes a token that is present but wrong, a different case from a
    // missing one.
    if (!sesion.second.isEmpty())
        headers.append(qMakePair(QByteArray("X-CSRF-Token"),
                                 acceso == "csrf-malo" ? "x" + sesion.second : sesion.second));
    if (acceso == "otro-sitio")
        headers.append(qMakePair(QByteArray("Origin"), QByteArray("http://elsewhere.example")));

    qint64 cambios = 0;
    for (const QByteArray &paso : pasos.split(' ')) {
        if (paso.startsWith('+')) {
            m_reloj += paso.mid(1).toLongLong() * 1000;
            continue;
        }
        const QList<QByteArray> partes = paso.split(':');
        // recupera-recibido splits into the path /cocina/recupera and the field hacia=recibido; a
        // step without a dash has no hacia.
        const QList<QByteArray> accion = partes[0].split('-');
        QByteArray cuerpo = "pedido=" + QByteArray::number(pedido);
        if (accion.size() > 1)
            cuerpo += "&hacia=" + accion[1];
        // An undo names no order: the server itself knows which change it takes back.
        const Answer a = send("POST", "/cocina/" + accion[0],
                              accion[0] == "deshacer" ? QByteArray() : cuerpo, headers);
        QVERIFY2(a.status == partes[1].toInt(), (paso + " -> " + a.head.left(12) + a.body).constData());
        // Read from the database and not from the answer, so refused steps are checked for side
        // effects too.
        const auto p = m_server.database().pedidoCocina(pedido);
        QVERIFY(p);
        QCOMPARE(p->estado, QString::fromLatin1(partes[2]));
        // Each state's time is stored with the order, and an undo clears it.
        QCOMPARE(p->listo.isValid(), p->estado != QLatin1String("recibido"));
        QCOMPARE(p->entregado.isValid(), p->estado == QLatin1String("entregado"));
        // Every change is kept with its time.
        if (a.status == 200)
            ++cambios;
        // An undo adds a row and deletes none: in the case "undo only once" the count goes 1, 2
        // and, after the refusal, still 2. MIN over no rows gives NULL, which is right only before
        // the first change.
        QSqlQuery q(QSqlDatabase::database(m_server.database().connectionName()));
        q.prepare(QStringLiteral("SELECT COUNT(*), MIN(cuando) FROM pedido_cambios WHERE pedido = ?"));
        q.addBindValue(pedido);
        QVERIFY(q.exec() && q.next());
        QCOMPARE(q.value(0).toLongLong(), cambios);
        QCOMPARE(q.value(1).isNull(), cambios == 0);
    }
}

void TestKitchen::eventsReachEveryScreenAndCatchUp()
{
    // Both readers take their opening view before the order below is stored; otherwise it could
    // come inside the view and not as an event of its own.
    Oyente uno(m_server.port(), "/events");
    Oyente dos(m_server.port(), "/events");
    for (Oyente *o : {&uno, &dos}) {
        const auto inicio = o->siguiente();
        QVERIFY(inicio);
        QVERIFY(o->estadoHttp().contains("200 OK"));
        QVERIFY(o->estadoHttp().contains("text/event-stream"));
        QCOMPARE(inicio->nombre, QByteArray("estado"));
        QVERIFY(QJsonDocument::fromJson(inicio->data).object().contains(QStringLiteral("pedidos")));
    }

    // An order stored through the kiosks' script reaches both screens.
    const qint64 pedido = pedidoNuevo();
    for (Oyente *o : {&uno, &dos}) {
        const auto e = o->siguiente();
        QVERIFY(e);
        QCOMPARE(e->nombre, QByteArray("pedido"));
        const QJsonObject p = QJsonDocument::fromJson(e->data).object();
        QCOMPARE(p[QStringLiteral("pedido")].toInteger(), pedido);
        QCOMPARE(p[QStringLiteral("estado")].toString(), QStringLiteral("recibido"));
        QCOMPARE(p[QStringLiteral("lineas")].toArray()[0][QStringLiteral("nombre")].toString(),
                 QStringLiteral("Limonada Natural"));
    }

    // A screen that was away names the last event it saw and gets what it missed, in order.
    const QByteArray visto = uno.ultimo();
    // This is the id of the event for the first order, so what follows it is exactly what the
    // returning screen missed.
    QVERIFY(!visto.isEmpty());
    const qint64 segundo = pedidoNuevo();
    const auto sesion = entra(kPin);
    QCOMPARE(send("POST", "/cocina/listo", "pedido=" + QByteArray::number(pedido),
                  {{"Content-Type", "application/x-www-form-urlencoded"},
                   {"Cookie", sesion.first},
                   {"X-CSRF-Token", sesion.second}})
                 .status,
             200);
    // No opening view this time: the first event is already the second order, then the first order
    // again with its new state.
    Oyente vuelve(m_server.port(), "/events", visto);
    const auto a = vuelve.siguiente();
    const auto b = vuelve.siguiente();
    QVERIFY(a && b);
    QCOMPARE(a->nombre, QByteArray("pedido"));
    QCOMPARE(QJsonDocument::fromJson(a->data)[QStringLiteral("pedido")].toInteger(), segundo);
    QCOMPARE(b->nombre, QByteArray("pedido"));
    QCOMPARE(QJsonDocument::fromJson(b->data)[QStringLiteral("pedido")].toInteger(), pedido);
    QCOMPARE(QJsonDocument::fromJson(b->data)[QStringLiteral("estado")].toString(),
             QStringLiteral("listo"));

    // An id from another run of the server (or long gone) gets the whole view again.
    Oyente ajeno(m_server.port(), "/events", "otracorrida-3");
    const auto todo = ajeno.siguiente();
    QVERIFY(todo);
    QCOMPARE(todo->nombre, QByteArray("estado"));
    const QByteArray vista = todo->data;
    QVERIFY(vista.contains("\"pedido\":" + QByteArray::number(segundo)));
}

void TestKitchen::boardStreamCarriesOnlyNumbers()
{
    Oyente tablero(m_server.port(), "/events?vista=tablero");
    const auto inicio = tablero.siguiente();
    QVERIFY(inicio);
    QCOMPARE(inicio->nombre, QByteArray("estado"));
    const qint64 pedido = pedidoNuevo();
    const auto e = tablero.siguiente();
    QVERIFY(e);
    QCOMPARE(e->nombre, QByteArray("pedido"));
    const QJsonObject p = QJsonDocument::fromJson(e->data).object();
    QCOMPARE(p[QStringLiteral("pedido")].toInteger(), pedido);
    // QJsonObject gives its keys sorted, hence the alphabetical list. Comparing the full list
    // makes the test fail as soon as the board is sent a further field.
    QCOMPARE(p.keys(), (QStringList{QStringLiteral("estado"), QStringLiteral("listo"),
                                    QStringLiteral("numero"), QStringLiteral("pedido")}));
    QVERIFY(!inicio->data.contains("Limonada"));
    QVERIFY(!inicio->data.contains("total"));
}

void TestKitchen::upgradeCountsOldOrdersHandedOver()
{
    // A database from before the kitchen display: its orders of long ago must not flood the
    // display as open tickets, while the last hour's may still be on their way.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("viejo.sqlite"));
    QString error;
    {
        // Made with the current tables first and then taken back step by step; the block ends
        // before the file is opened again for the upgrade.
        Database db;
        QVERIFY2(db.open(file, error), qPrintable(error));
        QSqlDatabase c = QSqlDatabase::database(db.connectionName());
        QSqlQuery q(c);
        const QDateTime ahora = QDateTime::currentDateTimeUtc();
        for (const QDateTime &t : {ahora.addDays(-2), ahora.addSecs(-7200), ahora.addSecs(-600)}) {
            q.prepare(QStringLiteral("INSERT INTO pedidos (fecha, cliente, detalles, total)"
                                     " VALUES (?, '10.0.0.5', 'LIMONADA|1|32.0||\u00C7', 32)"));
            q.addBindValue(t.toString(Qt::ISODateWithMs));
            QVERIFY(q.exec());
        }
        // Back to version 4's tables: version 5's kitchen states and sessions go too.
        QList<const char *> pasos = deshazHastaVersion5();
        // The index goes before the columns, since SQLite refuses to drop a column an index still
        // uses. user_version is set back last, once the tables match it.
        pasos << "DROP INDEX pedidos_abiertos" << "ALTER TABLE pedidos DROP COLUMN estado"
              << "ALTER TABLE pedidos DROP COLUMN listo" << "ALTER TABLE pedidos DROP COLUMN entregado"
              << "DROP TABLE terminales" << "DROP TABLE cocina_sesiones" << "PRAGMA user_version=4";
        for (const char *sql : pasos)
            QVERIFY2(q.exec(QString::fromLatin1(sql)), sql);
    }
    Database db;
    QVERIFY2(db.open(file, error), qPrintable(error));
    // With the limit of one hour, the order 7200 s old counts as handed over and the one 600 s old
    // as still open.
    const QStringList estados = {db.pedidoCocina(1)->estado, db.pedidoCocina(2)->estado,
                                 db.pedidoCocina(3)->estado};
    QCOMPARE(estados, (QStringList{QStringLiteral("entregado"), QStringLiteral("entregado"),
                                   QStringLiteral("recibido")}));
    // Starts at -1, so the 0 expected below must have been written by pedidosAbiertos().
    qint64 mas = -1;
    const auto abiertos = db.pedidosAbiertos(QDateTime::currentDateTime().addDays(-7), 10, mas);
    QVERIFY(abiertos);
    QCOMPARE(abiertos->size(), 1);
    QCOMPARE(abiertos->first().pedido, 3);
    QCOMPARE(mas, 0);
}

void TestKitchen::pinGuessingIsSlowedGlobally()
{
    // 49 addresses guess a 4-digit PIN, each as soon as the brakes let it: on average the PIN
    // falls at the 5,000th guess, which must take at least 30 days. The clock is simulated.
    constexpr qint64 kDia = 24 * 3600 * 1000LL;
    // Default options, not the short waits the server of these tests runs with. A four-digit PIN
    // has 10,000 values, half of which is 5,000 guesses; 30 days are 2,592,000,000 ms, so each
    // guess must cost about 518 s on average. That sum no longer fits a signed 32-bit integer,
    // hence qint64.
    Freno freno{Freno::Opciones()};
    QList<qint64> libre(49, 0); // when each address may try again
    qint64 ahora = 0;
    for (int intento = 0; intento < 5000; ++intento) {
        // The address free soonest guesses next. The clock jumps to its time and then adds the
        // global wait, so both brakes are obeyed and the guessing is as fast as they allow.
        const auto cual = std::min_element(libre.begin(), libre.end());
        ahora = std::max(ahora, *cual);
        ahora += freno.esperaGlobal(ahora);
        const QString cliente = QStringLiteral("10.0.0.%1").arg(cual - libre.begin());
        // Each attempt is opened with empieza() and closed with termina(), its failure reported in
        // between; the wait returned by fallo() is applied to this address alone.
        QVERIFY(freno.empieza(cliente));
        const int espera = freno.fallo(cliente, ahora);
        freno.termina(cliente);
        *cual = ahora + espera;
    }
    QVERIFY2(ahora >= 30 * kDia, qPrintable(QString::number(double(ahora) / kDia) + " days"));
    // Braked, the addresses cannot try together: while one attempt is checked, the others wait.
    ahora += freno.esperaGlobal(ahora);
    // Opened and not yet closed, an attempt keeps the global wait above 0; termina() without a
    // failure brings it back to 0.
    QVERIFY(freno.empieza(QStringLiteral("10.0.0.1")));
    QVERIFY(freno.esperaGlobal(ahora) > 0);
    freno.termina(QStringLiteral("10.0.0.1"));
    QCOMPARE(freno.esperaGlobal(ahora), 0);

    // Once the guessing stops, the brake eases within a day; a cook who then mistypes twice
    // waits a second and two, and nobody else waits at all.
    ahora += kDia;
    QCOMPARE(freno.esperaGlobal(ahora), 0);
    // The wait doubles per address, 1000 then 2000 ms. Another address starts at 1000 again.
    QCOMPARE(freno.fallo(QStringLiteral("10.0.0.200"), ahora), 1000);
    QCOMPARE(freno.fallo(QStringLiteral("10.0.0.200"), ahora + 1000), 2000);
    QCOMPARE(freno.esperaGlobal(ahora + 3000), 0);
    QCOMPARE(freno.fallo(QStringLiteral("10.0.0.201"), ahora + 3000), 1000);
}

void TestKitchen::wrongPinsCloseEveryAddressAndAreShown()
{
    // Wrong PINs from eleven addresses: past ten, every address waits, even with the right PIN.
    m_reloj += 2 * 24 * 3600 * 1000LL; // earlier tests' wrong PINs eased
    const qint64 antes = m_server.database().ajuste(QStringLiteral("pin_fallos")).toLongLong();
    for (int i = 2; i <= 12; ++i) {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("wrong PIN")));
        QTcpSocket s;
        // Binding the source address makes each connection a different client on the loopback
        // network; send() has no way to do so.
        s.bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(i)));
        s.connectToHost(QHostAddress::LocalHost, m_server.port());
        QVERIFY(QTest::qWaitFor([&] { return s.state() == QAbstractSocket::ConnectedState; }, 5000));
        // Content-Length is the 8 bytes of pin=1111. With Connection: close the server hangs up
        // after its answer, and that is how the loop below knows it is complete.
        s.write("POST /cocina/entrar HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Type: "
                "application/x-www-form-urlencoded\r\nContent-Length: 8\r\n\r\npin=1111");
        QByteArray r;
        (void)QTest::qWaitFor(
            [&] {
                r += s.readAll();
                return s.state() == QAbstractSocket::UnconnectedState;
            },
            10000);
        QVERIFY2(r.startsWith("HTTP/1.1 403"), r.constData());
    }
    int status = 0;
    QVERIFY(entra(kPin, &status).first.isEmpty());
    QCOMPARE(status, 429);
    // Just over a second on the simulated clock ends the wait, and the same PIN is accepted.
    m_reloj += 1001;
    QVERIFY(!entra(kPin).first.isEmpty());
    // The back office counts them.
    QCOMPARE(m_server.database().ajuste(QStringLiteral("pin_fallos")).toLongLong(), antes + 11);
    const QByteArray pagina = CocinaAdmin(m_server.database()).pagina({}, {});
    QVERIFY2(pagina.contains(QStringLiteral("Intentos fallidos con este PIN: %1; el último")
                                 .arg(antes + 11)
                                 .toUtf8()),
             pagina.constData());
    QVERIFY(pagina.contains("desde 127.0.0.12."));
    m_reloj += 2 * 24 * 3600 * 1000LL; // the brake eased for the tests after
}

void TestKitchen::newPinHasSixDigits_data()
{
    QTest::addColumn<QByteArray>("pin");
    QTest::addColumn<bool>("aceptado");
    QTest::newRow("4 digits") << QByteArray("4321") << false;
    QTest::newRow("5 digits") << QByteArray("54321") << false;
    QTest::newRow("6 digits") << QByteArray("654321") << true;
    QTest::newRow("8 digits") << QByteArray("87654321") << true;
    // Longer is refused as well: 8 digits pass, 9 do not.
    QTest::newRow("9 digits") << QByteArray("987654321") << false;
}

void TestKitchen::newPinHasSixDigits()
{
    // A PIN set anew has 6 digits or more; the 4-digit PIN these tests log in with still works.
    QFETCH(QByteArray, pin);
    // The same PIN in both fields, so that its length is the only thing left to object to.
    const Formulario form = Formulario::deCuerpo("application/x-www-form-urlencoded",
                                                 "pin=" + pin + "&pin2=" + pin);
    // An empty text from revisaPin() means no objection.
    QTEST(CocinaAdmin::revisaPin(form).isEmpty(), "aceptado");
}

void TestKitchen::soldOutFromTheKitchen()
{
    // Only a kitchen session with its token marks a dish sold out; the kiosks are no longer
    // offered it, and then offered it again.
    const auto ofrecido = [this] {
        const auto articulos = m_server.database().articulos();
        return std::any_of(articulos.begin(), articulos.end(), [](const auto &a) {
            return a.value("articulo", "") == "TACOS_PASTOR";
        });
    };
    QVERIFY(ofrecido());
    const QByteArray cuerpo = "articulo=TACOS_PASTOR&disponible=0";
    // Tried step by step: no session gives 401, a session without its token 403, both together
    // 200. After the two refusals the dish must still be offered.
    QCOMPARE(send("POST", "/cocina/agotado", cuerpo).status, 401);
    const auto sesion = entra(kPin);
    QVERIFY(!sesion.first.isEmpty());
    QCOMPARE(send("POST", "/cocina/agotado", cuerpo, {{"Cookie", sesion.first}}).status, 403);
    QVERIFY(ofrecido());
    const QList<QPair<QByteArray, QByteArray>> conSesion = {{"Cookie", sesion.first},
                                                            {"X-CSRF-Token", sesion.second}};
    const Answer a = send("POST", "/cocina/agotado", cuerpo, conSesion);
    QCOMPARE(a.status, 200);
    QVERIFY(!ofrecido());
    // The kitchen's own list keeps the sold-out dish, marked as not available, and is read here
    // without a session.
    const QJsonArray platillos =
        QJsonDocument::fromJson(send("GET", "/cocina/platillos").body)[QStringLiteral("platillos")]
            .toArray();
    QVERIFY(std::any_of(platillos.begin(), platillos.end(), [](const QJsonValue &v) {
        return v[QStringLiteral("articulo")] == QStringLiteral("TACOS_PASTOR") &&
               v[QStringLiteral("disponible")] == false;
    }));
    QCOMPARE(send("POST", "/cocina/agotado", "articulo=NO_EXISTE&disponible=0", conSesion).status,
             409);
    QCOMPARE(send("POST", "/cocina/agotado", "articulo=TACOS_PASTOR&disponible=1", conSesion)
                 .status,
             200);
    QVERIFY(ofrecido());
}

void TestKitchen::recallListsTheLastTwoHours()
{
    // Orders ready or handed over within 2 hours, the last changed first; one called again is
    // stamped ready anew, so that the board (which drops a number 15 minutes after it was
    // ready) shows it.
    Database &db = m_server.database();
    const QDateTime ahora = QDateTime::currentDateTime();
    const qint64 viejo = pedidoNuevo();     // handed over 3 hours ago
    const qint64 entregado = pedidoNuevo(); // handed over 1 hour ago
    const qint64 listo = pedidoNuevo();     // ready 10 minutes ago
    const qint64 abierto = pedidoNuevo();   // still in preparation
    QVERIFY(abierto > 0);
    const QString r = QStringLiteral("recibido");
    const QString l = QStringLiteral("listo");
    const QString e = QStringLiteral("entregado");
    // Set through the store, since the kitchen's requests carry no time. The state expected before
    // comes first, then the new one and its time.
    QVERIFY(*db.cambiaEstado(viejo, r, l, ahora.addSecs(-3 * 3600 - 60)));
    QVERIFY(*db.cambiaEstado(viejo, l, e, ahora.addSecs(-3 * 3600)));
    // Ready three hours ago but handed over one hour ago: the last change decides, so it is still
    // listed.
    QVERIFY(*db.cambiaEstado(entregado, r, l, ahora.addSecs(-3 * 3600)));
    QVERIFY(*db.cambiaEstado(entregado, l, e, ahora.addSecs(-3600)));
    QVERIFY(*db.cambiaEstado(listo, r, l, ahora.addSecs(-600)));
    // The earlier tests' orders are on the same server: only these four are looked at.
    const QList<qint64> estos = {viejo, entregado, listo, abierto};
    const auto lista = [this, estos] {
        QList<qint64> out;
        const QJsonArray pedidos =
            QJsonDocument::fromJson(send("GET", "/cocina/recientes").body)[QStringLiteral("pedidos")]
                .toArray();
        for (const QJsonValue &p : pedidos)
            if (estos.contains(p[QStringLiteral("pedido")].toInteger()))
                out.append(p[QStringLiteral("pedido")].toInteger());
        return out;
    };
    // listo changed 600 s ago and comes before entregado with 3600 s; viejo is past the 2 hours,
    // and abierto has had no change.
    QCOMPARE(lista(), (QList<qint64>{listo, entregado}));

    const auto sesion = entra(kPin);
    QVERIFY(!sesion.first.isEmpty());
    const Answer a = send("POST", "/cocina/recupera",
                          "pedido=" + QByteArray::number(entregado) + "&hacia=listo",
                          {{"Cookie", sesion.first}, {"X-CSRF-Token", sesion.second}});
    QCOMPARE(a.status, 200);
    const auto p = db.pedidoCocina(entregado);
    QCOMPARE(p->estado, l);
    QVERIFY(!p->entregado.isValid());
    // Its old ready time was three hours back, so under 60 s proves a new stamp.
    QVERIFY(p->listo.secsTo(QDateTime::currentDateTime()) < 60);
    // The recall is now the latest change and moves the order to the front.
    QCOMPARE(lista(), (QList<qint64>{entregado, listo}));
}

QTEST_GUILESS_MAIN(TestKitchen)
#include "tst_kitchen.moc"
