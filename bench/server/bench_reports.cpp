// A big restaurant's years of orders: the back office's reports and the kiosks' orders beside
// them, against a real kiosk-server process on loopback.
//
//   bench_reports genera DIR [--pedidos N] [--dias D] [--lineas L]
//       fills the data folder DIR with N stored orders (default 1,000,000) spread over the last D
//       days (default 1,095), with 1 to 4 lines (or exactly L), sauces, extras and kitchen states;
//   bench_reports mide DIR [--rondas R] [--server PATH]
//       measures, in R alternating rounds: the sales page and its CSV for 366 and 7 days, the
//       list of orders, the kitchen view, and "guarda_comanda" on DIR and on an empty folder,
//       alone and while the year's report is computed over and over;
//   bench_reports crece [--pedidos N]
//       the growth of a data folder per 1,000 orders of 3 lines, by table and index (dbstat).
#include "restaurantserver.h"
#include "sample/samplemenu.h"
#include "store/adminstore.h"
#include "store/database.h"
#include "store/pedidoslote.h"
#include "store/photostore.h"
#include "admin/secreto.h"
#include "cifras.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <random>
#include <thread>

namespace {

// genera stores the hash of this password and Servidor::entra posts its plain text, so mide can
// log in only to a folder that holds this same password. It is pasted into a form body as it
// stands, so keep it to characters that need no URL encoding.
const QByteArray kClave = "bench-clave-de-la-oficina";

// ---- The generator ----

struct Ofrecido {
    QString articulo, nombre;
    // Prices here are whole hundredths, so totals add up without rounding.
    qint64 precio = 0;
    // The most pieces of this extra one line may take. pedido divides by it to draw a quantity, so
    // it must be at least 1.
    qint64 limite = 1;
};
struct Platillo {
    QString articulo, nombre;
    qint64 precio = 0;
    // How many sauce choices the dish allows; pedido makes one draw for each.
    qint64 salsas = 0;
    QList<Ofrecido> extras;
};

// Flattens the sample menu into dishes that carry the code, name and price of their own extras, so
// that pedido needs no lookups while it writes a million orders.
QList<Platillo> platillos()
{
    const SampleMenu::Menu &m = SampleMenu::menu();
    // Indexed by platillo_extra, the key by which each dish refers to the extras it offers.
    QHash<qint64, SampleMenu::Extra> extras;
    for (const auto &e : m.extras)
        extras.insert(e.platillo_extra, e);
    QList<Platillo> out;
    for (const auto &a : m.articulos) {
        // llround rather than a cast: a product such as 1.15 * 100 comes out just under 115 in
        // binary floating point, and truncation would lose a hundredth.
        Platillo p{a.articulo, a.nombre_articulo, std::llround(a.precio * 100), a.numero_salsas, {}};
        for (const auto &o : a.extras) {
            // The price and name come from the shared extra, while the limit belongs to the dish's
            // own offer of it.
            const auto &e = extras.value(o.platillo_extra);
            p.extras.append({e.articulo, e.nombre_articulo, std::llround(e.precio * 100), o.limite});
        }
        out.append(p);
    }
    return out;
}

/// The restaurant's hours: most orders at lunch and dinner, some all day from 9:00 to 23:00.
int segundoDelDia(std::mt19937_64 &azar)
{
    // Each order takes two draws, one for the part of the day and one for the moment within it.
    // With 0.5 and 0.5 the order falls in the dinner band at 19 + 3 * 0.5 = 20.5 hours, which is
    // second 73,800.
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const double r = u(azar);
    const auto entre = [&](double desde, double hasta) {
        return int((desde + (hasta - desde) * u(azar)) * 3600);
    };
    // The bounds are cumulative: 45 % of orders fall at lunch, the next 35 % at dinner and the
    // remaining 20 % anywhere in the opening hours, which include both meals again.
    if (r < 0.45)
        return entre(13.0, 15.5);
    if (r < 0.80)
        return entre(19.0, 22.0);
    return entre(9.0, 23.0);
}

// Builds one past order from draws on azar, both as structured lines and as the text a kiosk would
// send. The draws follow a fixed sequence, so adding, removing or moving one changes every later
// order made from the same seed. The menu must not be empty, nor the sauces if a dish allows some,
// as both sizes bound a draw.
PedidoPasado pedido(std::mt19937_64 &azar, const QList<Platillo> &menu,
                    const QStringList &salsas, const QDateTime &fecha, int lineasFijas,
                    const QDateTime &ahora)
{
    std::uniform_int_distribution<int> plato(0, int(menu.size()) - 1);
    std::uniform_int_distribution<int> cien(0, 99);
    PedidoPasado p;
    p.fecha = fecha;
    // The remainder of 6 gives last numbers 11 to 16, so the orders come from six different
    // clients.
    p.cliente = QStringLiteral("192.168.1.%1").arg(11 + cien(azar) % 6);
    // Drawn even when the number of lines is fixed, so that a fixed count does not shift the draws
    // that follow.
    const int c = cien(azar);
    // The shares are 35 % with one line, 35 % with two, 20 % with three and 10 % with four, about
    // 2.05 lines an order.
    const int lineas = lineasFijas > 0 ? lineasFijas : (c < 35 ? 1 : c < 70 ? 2 : c < 90 ? 3 : 4);
    QString detalles;
    for (int i = 0; i < lineas; ++i) {
        const Platillo &pl = menu[plato(azar)];
        // One to three pieces of the dish. Both price fields get the menu's price, so the line
        // shows no difference between them.
        OrderCheck::Linea l{pl.articulo, pl.nombre, 1 + cien(azar) % 3, pl.precio, pl.precio, {}, {}};
        QStringList elegidas;
        // Each allowed choice is used with a chance of 60 %, and the same sauce may be drawn
        // twice, so the list can be empty or hold repeats.
        for (qint64 s = 0; s < pl.salsas; ++s)
            if (cien(azar) < 60)
                elegidas.append(salsas[cien(azar) % salsas.size()]);
        l.salsas = elegidas.join(QStringLiteral(", "));
        QString textoExtras;
        // Each extra on offer is taken with a chance of 15 %, in a quantity from 1 to its limit.
        for (const Ofrecido &o : pl.extras)
            if (cien(azar) < 15) {
                const qint64 n = 1 + cien(azar) % o.limite;
                l.extras.append({o.articulo, o.nombre, n, o.precio, o.precio, {}});
                // The text form carries the price in whole units with one decimal, so 1500
                // hundredths become 15.0, and ends every extra with a semicolon.
                textoExtras += QStringLiteral("%1-%2-%3-;").arg(o.articulo).arg(n).arg(
                    double(o.precio) / 100.0, 0, 'f', 1);
            }
        // Extras are added once per line and are not multiplied by the dish's quantity: two dishes
        // at 5250 with one extra at 1500 make 12000.
        p.comanda.total += l.cantidad * l.precio;
        for (const auto &e : l.extras)
            p.comanda.total += e.cantidad * e.precio;
        // Fields are parted by bars and each line ends with the character 0xC7, the same layout
        // guardaComanda sends. The fourth field stays empty here; the chosen sauces are kept only
        // in the structured line.
        detalles += QStringLiteral("%1|%2|%3||%4").arg(l.articulo).arg(l.cantidad).arg(
                        double(l.precio) / 100.0, 0, 'f', 1).arg(textoExtras) +
                    QChar(0xC7);
        p.comanda.lineas.append(l);
    }
    // The kiosk's total is set equal to the computed one, so generated orders never show a
    // mismatch between the two.
    p.comanda.totalKiosco = p.comanda.total;
    p.detalles = detalles;
    // Served within minutes; only the last hour's orders may still be in the kitchen.
    const qint64 edad = fecha.secsTo(ahora);
    // Any order older than an hour is delivered without a further draw. Of the recent ones 30 %
    // are delivered, and the rest split evenly, so about 35 % are ready and 35 % only received.
    if (edad > 3600 || cien(azar) < 30) {
        // Ready 300 to 894 seconds after the order, and handed over 60 to 258 seconds after that.
        p.listo = fecha.addSecs(300 + cien(azar) * 6);
        p.entregado = p.listo.addSecs(60 + cien(azar) * 2);
        p.estado = QStringLiteral("entregado");
    } else if (cien(azar) < 50) {
        p.estado = QStringLiteral("listo");
        p.listo = fecha.addSecs(300);
    } else {
        p.estado = QStringLiteral("recibido");
    }
    return p;
}

/// The sample menu's folder with `n` orders over the `dias` days up to now.
bool genera(const QString &dir, qint64 n, int dias, int lineasFijas)
{
    Database db;
    std::unique_ptr<PhotoStore> photos;
    QString error;
    // Creates or opens the folder's database through the server's own code, so the tables and the
    // menu are those the real program works with.
    if (!RestaurantServer::preparaDatos(dir, db, photos, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    // Without this stored password mide could not log in to the back office of this folder.
    if (!AdminStore(db).guardaClave(Secreto::hash(kClave), error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    const QList<Platillo> menu = platillos();
    QStringList salsas;
    for (const auto &s : SampleMenu::menu().salsas)
        salsas.append(s.nombre_salsa);
    // A fixed seed repeats the same sequence of draws on each run. The dates still move, since
    // they are counted back from today.
    std::mt19937_64 azar(20270104);
    const QDateTime ahora = QDateTime::currentDateTime();
    // Today is the last of the days: with dias = 3 the first is the day before yesterday.
    const QDate primero = ahora.date().addDays(1 - dias);
    QElapsedTimer reloj;
    reloj.start();
    PedidosLote lote(db);
    qint64 hechos = 0;
    for (int d = 0; d < dias && hechos < n; ++d) {
        // The orders of each day in time order, as the kiosks stored them.
        const qint64 hoy = (n * (d + 1)) / dias - (n * d) / dias;
        QList<int> segundos;
        for (qint64 i = 0; i < hoy; ++i)
            segundos.append(segundoDelDia(azar));
        std::sort(segundos.begin(), segundos.end());
        const QDateTime inicio = primero.addDays(d).startOfDay();
        for (int s : segundos) {
            const QDateTime fecha = inicio.addSecs(s).addMSecs(qint64(azar() % 1000));
            // Times drawn for later today are brought back to the present moment, so no order is
            // dated in the future and its age is never negative.
            if (!lote.agrega(pedido(azar, menu, salsas, qMin(fecha, ahora), lineasFijas, ahora),
                             error)) {
                std::fprintf(stderr, "%s\n", qPrintable(error));
                return false;
            }
            ++hechos;
        }
    }
    // The batch has to be finished before success is reported; a failure here counts as much as
    // one while adding.
    if (!lote.termina(error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    std::printf("%lld orders over %d days in %.1f s\n", qlonglong(hechos), dias,
                reloj.elapsed() / 1000.0);
    return true;
}

// ---- The server and its clients ----

struct Respuesta {
    // Stays 0 when there was no connection or no HTTP/1.1 answer, so a comparison with 200 or 303
    // also catches those cases.
    int status = 0;
    QByteArray cabeza, cuerpo;
    double ms = 0;
};

/// One request on a fresh connection, as a kiosk or a browser sends it.
Respuesta pide(quint16 port, const QByteArray &metodo, const QByteArray &ruta,
               const QByteArray &cabeceras = {}, const QByteArray &cuerpo = {},
               const QByteArray &tipo = "application/x-www-form-urlencoded")
{
    // The clock starts before connecting and stops once the whole answer is read, so the figure
    // includes the connection's set-up and close.
    QElapsedTimer reloj;
    reloj.start();
    Respuesta r;
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!s.waitForConnected(10000))
        return r;
    // With Connection: close the end of the connection marks the end of the answer, so no length
    // has to be parsed. Extra headers are inserted as they are and must each end with their own
    // CRLF.
    QByteArray out = metodo + ' ' + ruta + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
                     cabeceras;
    if (metodo == "POST")
        out += "Content-Type: " + tipo + "\r\nContent-Length: " + QByteArray::number(cuerpo.size()) +
               "\r\n";
    s.write(out + "\r\n" + cuerpo);
    QByteArray todo;
    // Ends when the server closes the connection or sends nothing for 30 seconds.
    while (s.state() == QAbstractSocket::ConnectedState && s.waitForReadyRead(30000))
        todo += s.readAll();
    // Bytes that arrived together with the close are still buffered after the loop and would
    // otherwise be lost.
    todo += s.readAll();
    r.ms = reloj.nsecsElapsed() / 1e6;
    const qsizetype fin = todo.indexOf("\r\n\r\n");
    r.cabeza = todo.left(fin);
    r.cuerpo = todo.mid(fin + 4);
    // The code follows the nine characters of "HTTP/1.1 ", so "HTTP/1.1 200 OK" gives 200.
    r.status = todo.startsWith("HTTP/1.1 ") ? todo.mid(9, 3).toInt() : 0;
    return r;
}

// Shared by every call of guardaComanda whichever server it goes to, so consecutive orders always
// carry different numbers.
std::atomic<int> g_orden{0};
/// The kiosk-server program measured; `--server` names another build.
QString g_programa = QStringLiteral(KIOSK_SERVER_EXE);

/// A kiosk's order; each differs in its drinks, so none counts as a retry of the one before.
double guardaComanda(quint16 port)
{
    // The drinks run from 1 to 999 and then start again at 1. \xC3\x87 is 0xC7 in UTF-8, the line
    // separator pedido also writes. The literal is split before AGUA_JAMAICA because a hex escape
    // takes every hex digit that follows, and would swallow the A.
    const QByteArray cuerpo =
        R"({"db_host":"SAMPLEDB","action":"guarda_comanda","detalles":")"
        "TACOS_CAMPECHANOS|1|52.5|4,4,11,13,|QUESO_EXTRA-1-15.0-;SALSA_EXTRA-2-10.0-4,2,;\xC3\x87"
        "TACOS_POLLO|3|42.0|5,|\xC3\x87" "AGUA_JAMAICA|" +
        QByteArray::number(g_orden++ % 999 + 1) + "|30.0||\xC3\x87\"}";
    const Respuesta r = pide(port, "POST", "/quintorapi.php", {}, cuerpo, "application/json");
    // A status of 200 is not enough; the answer must also name the stored order. Failures return
    // -1, a time no real request can have, which mide looks for at the end.
    return r.status == 200 && r.cuerpo.contains("\"pedido\"") ? r.ms : -1.0;
}

class Servidor {
public:
    // Starts the program on port 0, so the system picks a free port and two servers can run side
    // by side, then reads the chosen port from the program's log. Returns false if it does not
    // start, exits early or never announces a port.
    bool arranca(const QString &dir)
    {
        m_registro = QDir(dir).filePath(QStringLiteral("bench-server.log"));
        m_proceso.setProgram(g_programa);
        m_proceso.setArguments({QStringLiteral("--port"), QStringLiteral("0"),
                                QStringLiteral("--data"), dir});
        m_proceso.setStandardOutputFile(QProcess::nullDevice());
        // QProcess empties this file on start, so the port of an earlier run in the same folder
        // cannot be read by mistake.
        m_proceso.setStandardErrorFile(m_registro);
        m_proceso.start();
        if (!m_proceso.waitForStarted(10000))
            return false;
        // The slash after the digits matters: a line caught half written does not match, so a
        // cut-off port number is never taken.
        static const QRegularExpression escucha(
            QStringLiteral("listening on http://127\\.0\\.0\\.1:(\\d+)/"));
        // Up to 600 tries 100 ms apart, about a minute for a large database to open; the wait
        // stops at once if the process ends.
        for (int i = 0; i < 600 && port == 0 && m_proceso.state() == QProcess::Running; ++i) {
            QFile f(m_registro);
            if (f.open(QIODevice::ReadOnly))
                if (const auto m = escucha.match(QString::fromUtf8(f.readAll())); m.hasMatch())
                    port = quint16(m.captured(1).toUInt());
            if (port == 0)
                QThread::msleep(100);
        }
        return port != 0;
    }
    ~Servidor()
    {
        // Asks the server to stop and allows it 10 seconds to close its database before killing
        // it.
        m_proceso.terminate();
        if (!m_proceso.waitForFinished(10000))
            m_proceso.kill();
    }
    /// The back office's session cookie header.
    QByteArray entra()
    {
        const Respuesta r = pide(port, "POST", "/admin/entrar", {}, "clave=" + kClave);
        // Takes only the name and value up to the first semicolon, since attributes such as Path
        // are not sent back. The header returned ends in CRLF, as pide expects; an empty result
        // means the login failed.
        static const QRegularExpression cookie(QStringLiteral("(?i)\r\nset-cookie: *([^;\r]+)"));
        const auto m = cookie.match(QString::fromLatin1(r.cabeza));
        return m.hasMatch() ? "Cookie: " + m.captured(1).toLatin1() + "\r\n" : QByteArray();
    }
    // Zero until arranca has found the port; its loop uses that as the sign to go on looking.
    quint16 port = 0;

private:
    QProcess m_proceso;
    QString m_registro;
};

/// The folder's menu grown to `n` dishes, copies of its own with codes of their own.
QByteArray menuGrande(const QByteArray &actual, int n)
{
    // ordered_json keeps the keys in the order of the downloaded file. The text must be valid JSON
    // with at least one dish, since the copies are picked by remainder of the dish count.
    auto carta = nlohmann::ordered_json::parse(actual.toStdString());
    auto &platillos = carta["platillos"];
    // A copy, not a reference: the list grows inside the loop, and the new dishes are to be
    // modelled on the original ones only.
    const auto base = platillos;
    for (int i = int(base.size()); i < n; ++i) {
        auto p = base[std::size_t(i) % base.size()];
        // Code, name and position all derive from i, so the copies differ from one another. A menu
        // that already has n dishes or more comes back with none added.
        p["clave_articulo"] = 100000 + i;
        p["articulo"] = "PLATILLO_" + std::to_string(i);
        p["orden"] = i;
        platillos.push_back(p);
    }
    return QByteArray::fromStdString(carta.dump());
}

/// Uploads a menu file through the back office's form, as a browser does.
Respuesta subeMenu(quint16 port, const QByteArray &cookie, const QByteArray &csrf,
                   const QByteArray &menu)
{
    // The boundary must not occur in the menu itself. Every part opens with two dashes and the
    // boundary, and the last one is closed by two more dashes.
    const QByteArray limite = "----limiteBenchReports";
    const QByteArray cuerpo = "--" + limite +
                              "\r\nContent-Disposition: form-data; name=\"csrf\"\r\n\r\n" + csrf +
                              "\r\n--" + limite +
                              "\r\nContent-Disposition: form-data; name=\"archivo\"; "
                              "filename=\"menu.json\"\r\nContent-Type: application/json\r\n\r\n" +
                              menu + "\r\n--" + limite + "--\r\n";
    return pide(port, "POST", "/admin/menu/archivo", cookie, cuerpo,
                "multipart/form-data; boundary=" + limite);
}

// A goal of 0 means that there is none, and nothing is printed for it.
void linea(const char *que, const Cifras &c, double meta)
{
    std::printf("  %-44s p50 %8.2f  p99 %8.2f  max %8.2f ms  (n=%lld)%s\n", que, c.mediana(),
                c.percentil(0.99), c.maximo(), qlonglong(c.cuenta()),
                meta > 0 ? qPrintable(QStringLiteral("  goal <= %1").arg(meta)) : "");
}

// Times the pages and orders one at a time, then orders under three kinds of background load,
// prints the figures and removes the orders it stored. Returns 0 when all went well, 1 when an
// order or an import failed and 2 when a server or the login did not work.
int mide(const QString &dir, int rondas)
{
    QTemporaryDir vacia; // the server makes its new database with the sample menu
    const QString archivo = QDir(dir).filePath(RestaurantServer::databaseFileName());
    // Gives -1 when the database cannot be read and 0 when it has no orders, as MAX is then NULL.
    const auto ultimoPedido = [&archivo] {
        Database db;
        QString error;
        if (!db.abreLectura(archivo, error))
            return qint64(-1);
        QSqlQuery q(QSqlDatabase::database(db.connectionName()));
        return q.exec(QStringLiteral("SELECT MAX(pedido) FROM pedidos")) && q.next()
                   ? q.value(0).toLongLong()
                   : qint64(-1);
    };
    // Read before the servers start, so that every order above this number belongs to this run;
    // the clean-up at the end depends on it.
    const qint64 generados = ultimoPedido();
    // Declared after the temporary folder, so the small server is stopped before its folder is
    // deleted.
    Servidor grande, pequeno;
    if (!grande.arranca(dir) || !pequeno.arranca(vacia.path())) {
        std::fprintf(stderr, "kiosk-server did not start\n");
        return 2;
    }
    const QByteArray cookie = grande.entra();
    if (cookie.isEmpty()) {
        std::fprintf(stderr, "back-office login failed\n");
        return 2;
    }
    const QDate hoy = QDate::currentDate();
    // Both ends count: rango(7) starts six days before today.
    const auto rango = [&](int dias) {
        return "?desde=" + hoy.addDays(1 - dias).toString(Qt::ISODate).toLatin1() +
               "&hasta=" + hoy.toString(Qt::ISODate).toLatin1();
    };
    const auto pagina = [&](const QByteArray &ruta, const QByteArray &cabeceras) {
        const Respuesta r = pide(grande.port, "GET", ruta, cabeceras);
        if (r.status != 200)
            std::fprintf(stderr, "%s: %d\n", ruta.constData(), r.status);
        return r.ms;
    };
    Cifras ano, csv, semana, lista, cocina, solo, vacio;
    // Each round takes every measurement once, so a slow spell of the machine touches all of them
    // rather than one.
    for (int i = 0; i < rondas; ++i) {
        ano.agrega(pagina("/admin/ventas" + rango(366), cookie));
        csv.agrega(pagina("/admin/ventas.csv" + rango(366), cookie));
        semana.agrega(pagina("/admin/ventas" + rango(7), cookie));
        lista.agrega(pagina("/admin/pedidos", cookie));
        cocina.agrega(pagina("/cocina/estado", {}));
        // The two servers take turns order by order, which keeps the ratio of their medians fair;
        // 10 rounds give 200 orders each.
        for (int k = 0; k < 20; ++k) {
            solo.agrega(guardaComanda(grande.port));
            vacio.agrega(guardaComanda(pequeno.port));
        }
    }

    // Orders alone and while the back office works, in alternating blocks: two browsers
    // computing the year's report again and again, then one importing a menu of 5,000 dishes.
    const QByteArray menu = menuGrande(pide(grande.port, "GET", "/admin/menu/archivo", cookie).cuerpo,
                                       5000);
    const QByteArray csrf = [&] {
        const QByteArray pagina = pide(grande.port, "GET", "/admin/menu", cookie).cuerpo;
        // 19 is the length of the searched text up to and including the opening quote, so the
        // token starts right after it.
        const qsizetype at = pagina.indexOf("name=\"csrf\" value=\"") + 19;
        return pagina.mid(at, pagina.indexOf('"', at) - at);
    }();
    // The order matters: a block's number modulo 3 is cast to this type.
    enum Carga { Nada, Informes, Importa };
    std::atomic<int> carga{Nada};
    std::atomic<bool> fin{false};
    std::atomic<int> informes{0}, importaciones{0}, importacionesMal{0}, enVuelo{0};
    // Needs no lock: only the importing thread adds to it, and the figures are read after that
    // thread has been joined.
    Cifras importa;
    // The body of all three background threads. Each follows carga and works only in the blocks
    // meant for it: two compute reports, and the one with importador set uploads menus.
    const auto oficina = [&](bool importador) {
        while (!fin) {
            // Counted before the block is looked at, so a block never starts with one in flight.
            ++enVuelo;
            // Milliseconds until the next look: 1 while idle, 0 after finished work to keep the
            // load up, and 50 after a failed report or a 503.
            int espera = 1;
            if (carga == Informes && !importador) {
                if (pide(grande.port, "GET", "/admin/ventas" + rango(366), cookie).status == 200) {
                    ++informes;
                    espera = 0;
                } else {
                    espera = 50;
                }
            } else if (carga == Importa && importador) {
                const Respuesta r = subeMenu(grande.port, cookie, csrf, menu);
                if (r.status == 503) { // reports still running: later, as asked
                    espera = 50;
                } else {
                    espera = 0;
                    importa.agrega(r.ms); // only this thread adds
                    // The form answers an accepted upload with a redirect, 303; any other status
                    // except 503 counts as a refusal.
                    ++(r.status == 303 ? importaciones : importacionesMal);
                    if (r.status != 303)
                        std::fprintf(stderr, "menu import: %d %s\n", r.status,
                                     r.cuerpo.left(300).constData());
                }
            }
            --enVuelo;
            if (espera > 0)
                QThread::msleep(espera);
        }
    };
    const auto fallo = [&] { return importacionesMal > 0; };
    std::thread a(oficina, false), b(oficina, false), c(oficina, true);
    Cifras idle, cargado, importando;
    for (int bloque = 0; bloque < 3 * rondas; ++bloque) {
        // Each block starts once the last one's requests have all been answered.
        carga = Nada;
        // Setting carga to Nada first stops new requests, so once the count reaches zero nothing
        // of the previous block is left running.
        while (enVuelo > 0)
            QThread::msleep(5);
        const Carga ahora = Carga(bloque % 3);
        carga = ahora;
        // Gives the background threads time to see the new load and send their first requests
        // before orders are timed.
        QThread::msleep(ahora == Nada ? 200 : 50);
        Cifras &destino = ahora == Nada ? idle : ahora == Informes ? cargado : importando;
        // An import block lasts until an import has gone through from start to end.
        // A report block lasts until two reports have been computed within it, an import block
        // until two imports have gone through, and the order after the last import (which
        // finds the kiosks' menu changed) counts in the import's block.
        const int informesAntes = informes, importacionesAntes = importaciones;
        // A failed import ends the waiting, since the number of successful ones might then never
        // be reached.
        const auto sigue = [&] {
            if (ahora == Informes)
                return informes < informesAntes + 2;
            return ahora == Importa && importaciones < importacionesAntes + 2 && !fallo();
        };
        // At least 50 orders per block, and more for as long as the background work has not
        // reached its count.
        for (int k = 0; k < 50 || sigue(); ++k) {
            destino.agrega(guardaComanda(grande.port));
            QThread::msleep(10);
        }
        if (ahora == Importa) {
            carga = Nada;
            while (enVuelo > 0)
                QThread::msleep(5);
            destino.agrega(guardaComanda(grande.port));
        }
    }
    // The threads use this function's variables by reference, so they must be stopped and joined
    // before those are printed or go away.
    carga = Nada;
    fin = true;
    a.join();
    b.join();
    c.join();

    const qint64 pedidos = generados;
    std::printf("kiosk-server (%s) on loopback, %lld stored orders, %d rounds, load %s\n",
                KIOSK_BUILD_TYPE, qlonglong(pedidos), rondas,
                qPrintable(QString::fromLatin1([] {
                    QFile f(QStringLiteral("/proc/loadavg"));
                    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
                }())));
    linea("sales page, 366 days", ano, 100);
    linea("sales CSV, 366 days", csv, 100);
    linea("sales page, 7 days", semana, 100);
    linea("order list page", lista, 20);
    linea("kitchen view (/cocina/estado)", cocina, 20);
    linea("guarda_comanda, this folder", solo, 0);
    linea("guarda_comanda, an empty folder", vacio, 0);
    std::printf("  p50 ratio, this folder / empty: %.2f (goal <= 1.2)\n",
                solo.mediana() / vacio.mediana());
    linea("guarda_comanda, nothing else running", idle, 0);
    linea("guarda_comanda, two year reports running", cargado, 50);
    std::printf("  p99 ratio, during reports / alone: %.2f (goal <= 2); %d reports computed\n",
                cargado.percentil(0.99) / idle.percentil(0.99), int(informes));
    linea("guarda_comanda, a 5,000-dish menu importing", importando, 50);
    std::printf("  p99 ratio, during imports / alone: %.2f (goal <= 2); %d imports (%d refused)\n",
                importando.percentil(0.99) / idle.percentil(0.99), int(importaciones),
                int(importacionesMal));
    linea("menu import of 5,000 dishes (the upload)", importa, 0);
    // Failed orders were recorded as -1, so one negative value in any of the five series is enough
    // to fail the run.
    const bool fallos = std::any_of(solo.valores().cbegin(), solo.valores().cend(),
                                    [](double v) { return v < 0; }) ||
                        cargado.minimo() < 0 || idle.minimo() < 0 || vacio.minimo() < 0 ||
                        importando.minimo() < 0 || importacionesMal > 0;
    if (fallos)
        std::printf("  some orders failed (negative figures above)\n");
    // The orders this run stored go again, so that the next run finds the folder as generated.
    if (generados > 0) {
        Database db;
        QString error;
        if (db.open(archivo, error)) {
            QSqlDatabase c = QSqlDatabase::database(db.connectionName());
            c.transaction();
            // The three deletions share a transaction, and the orders themselves go last, after
            // their extras and lines. A table's name cannot be a bound parameter, so it is put
            // into the text from this fixed list.
            for (const char *tabla : {"pedido_extras", "pedido_lineas", "pedidos"}) {
                QSqlQuery q(c);
                q.prepare(QStringLiteral("DELETE FROM %1 WHERE pedido > ?").arg(QLatin1String(tabla)));
                q.addBindValue(generados);
                q.exec();
            }
            c.commit();
        }
    }
    return fallos ? 1 : 0;
}

/// Bytes each table and index of the database takes, by dbstat.
QHash<QString, qint64> tamanos(Database &db)
{
    // dbstat has a row per page, so the sum per name covers whole pages, including their free
    // space. SQLite must be built with dbstat; if it is not, the error is printed and the result
    // is empty.
    QHash<QString, qint64> out;
    QSqlQuery q(QSqlDatabase::database(db.connectionName()));
    if (!q.exec(QStringLiteral("SELECT name, SUM(pgsize) FROM dbstat GROUP BY name")))
        std::fprintf(stderr, "dbstat: %s\n", qPrintable(q.lastError().text()));
    while (q.next())
        out.insert(q.value(0).toString(), q.value(1).toLongLong());
    return out;
}

// Makes a folder with the menu but no orders, notes the sizes, writes n orders of three lines and
// reports the difference. Returns 2 if any step fails.
int crece(qint64 n)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(RestaurantServer::databaseFileName());
    if (!genera(dir.path(), 0, 1, 0))
        return 2;
    Database db;
    QString error;
    if (!db.open(file, error))
        return 2;
    const auto antes = tamanos(db);
    {
        // The inner block ends the batch's life before the sizes are read again.
        PedidosLote lote(db);
        const QList<Platillo> menu = platillos();
        const QStringList salsas{QStringLiteral("Salsa Verde"), QStringLiteral("Habanero")};
        std::mt19937_64 azar(7);
        const QDateTime ahora = QDateTime::currentDateTime();
        // One order per second, the last a second ago: 20,000 of them reach back about five and a
        // half hours, so most are already delivered.
        for (qint64 i = 0; i < n; ++i)
            if (!lote.agrega(pedido(azar, menu, salsas, ahora.addSecs(-n + i), 3, ahora), error))
                return 2;
        if (!lote.termina(error))
            return 2;
    }
    const auto despues = tamanos(db);
    // Moves the write-ahead log into the database file and empties it, so that the file size
    // printed below includes the new orders.
    QSqlQuery(QSqlDatabase::database(db.connectionName()))
        .exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    std::printf("growth per 1,000 orders of 3 lines (%lld orders written, sizes by dbstat):\n",
                qlonglong(n));
    qint64 total = 0;
    QList<QPair<qint64, QString>> filas;
    for (auto it = despues.cbegin(); it != despues.cend(); ++it) {
        // A table or index that was absent before counts from 0.
        const qint64 d = it.value() - antes.value(it.key());
        total += d;
        // Only what grew is listed, but the total also takes in anything that shrank.
        if (d > 0)
            filas.append({d, it.key()});
    }
    // Pairs compare by size first, so the largest growth comes first.
    std::sort(filas.begin(), filas.end(), std::greater<>());
    // Scaled to 1,000 orders: 20 MiB over 20,000 orders is shown as 1024.0 KiB.
    for (const auto &[d, nombre] : filas)
        std::printf("  %-36s %8.1f KiB  %5.1f %%\n", qPrintable(nombre), d * 1000.0 / n / 1024.0,
                    100.0 * d / total);
    std::printf("  %-36s %8.1f KiB  (file %.1f MiB)\n", "total", total * 1000.0 / n / 1024.0,
                QFileInfo(file).size() / 1048576.0);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // Takes the argument after the name, or the default if the name is absent or comes last. Text
    // that is not a number gives 0.
    const auto opcion = [&](const QString &nombre, qint64 porDefecto) {
        const qsizetype i = args.indexOf(nombre);
        return i >= 0 && i + 1 < args.size() ? args[i + 1].toLongLong() : porDefecto;
    };
    // Has to succeed before genera hashes the password.
    if (!Secreto::inicia())
        return 2;
    const QString modo = args.value(0);
    if (modo == QLatin1String("genera") && args.size() >= 2)
        return genera(args[1], opcion(QStringLiteral("--pedidos"), 1000000),
                      int(opcion(QStringLiteral("--dias"), 1095)),
                      int(opcion(QStringLiteral("--lineas"), 0)))
                   ? 0
                   : 2;
    // Must come before mide runs, since Servidor::arranca reads g_programa when it starts each
    // server.
    if (const qsizetype i = args.indexOf(QStringLiteral("--server")); i >= 0 && i + 1 < args.size())
        g_programa = args[i + 1];
    if (modo == QLatin1String("mide") && args.size() >= 2)
        return mide(args[1], int(opcion(QStringLiteral("--rondas"), 10)));
    if (modo == QLatin1String("crece"))
        return crece(opcion(QStringLiteral("--pedidos"), 20000));
    std::fprintf(stderr, "usage: bench_reports genera DIR [--pedidos N] [--dias D] [--lineas L]\n"
                         "       bench_reports mide DIR [--rondas R] [--server PATH]\n"
                         "       bench_reports crece [--pedidos N]\n");
    return 1;
}
