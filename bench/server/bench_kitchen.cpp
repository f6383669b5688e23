// The kitchen's live screens under a steady stream of orders: a real kiosk-server process on
// loopback, 20 screens holding GET /events (14 kitchen displays and 6 pickup boards by default),
// orders posted by "guarda_comanda" at 5 a second, each marked ready through the kitchen's session
// 2 s after it was sent and handed over 4 s after, so the open list stays as short as in a working
// kitchen. For every event and every screen it measures the time from just before the request
// that caused it was sent to the event's arrival on that screen (and from the request's answer),
// counts the events a screen never got, and samples the server's resident memory every 10 s.
// It prints the figures and whether the budget is met; nothing here fails on a time.
//
//   bench_kitchen [--seconds 120] [--rate 5] [--displays 14] [--boards 6] [--server PATH]
//   (KIOSK_BENCH_KITCHEN_SECONDS sets the length too, for a soak: 1200 or 1800)
//
// Budget: every event on every screen within 1 s (99th percentile), none lost, and the server's
// memory flat however long the screens stay open (growth after the first minute ≤ 1 MB an hour).
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <queue>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr qint64 kMs = 1000 * 1000;
constexpr qint64 kS = 1000 * kMs;
const QByteArray kPin = "4321";

quint16 g_port = 0;

/// One clock for every thread: the sender's "sent" and the screens' "arrived" compare directly.
qint64 ahoraNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * kS + t.tv_nsec;
}

/// What an event changes, as its "estado" says; an order's events are told apart by it.
enum Tipo { Nuevo = 0, Listo = 1, Entregado = 2, kTipos = 3 };
const char *const kNombreTipo[] = {"new order", "marked ready", "handed over"};

qint64 clave(qint64 pedido, int tipo)
{
    return pedido * 4 + tipo;
}

int conecta(int segundos)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(g_port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval limite{segundos, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limite, sizeof(limite));
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limite, sizeof(limite));
    const int uno = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &uno, sizeof(uno));
    if (::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof(a)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool envia(int fd, const QByteArray &bytes)
{
    qsizetype enviado = 0;
    while (enviado < bytes.size()) {
        const ssize_t n =
            ::send(fd, bytes.constData() + enviado, size_t(bytes.size() - enviado), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        enviado += n;
    }
    return true;
}

struct Respuesta {
    int status = 0; ///< 0: no answer
    QByteArray cabeza;
    QByteArray cuerpo;
    qint64 enviadoNs = 0;    ///< just before connecting
    qint64 respondidoNs = 0; ///< the whole answer read
};

/// One request on a connection of its own, as the kiosk sends its orders; read to the end of
/// the answer (its Content-Length, or the close).
Respuesta intercambia(const QByteArray &peticion, int segundos = 10)
{
    Respuesta r;
    r.enviadoNs = ahoraNs();
    const int fd = conecta(segundos);
    if (fd < 0)
        return r;
    if (!envia(fd, peticion)) {
        ::close(fd);
        return r;
    }
    QByteArray todo;
    char buffer[16384];
    qint64 total = -1;
    while (total < 0 || todo.size() < total) {
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n <= 0)
            break;
        todo.append(buffer, n);
        const qsizetype fin = todo.indexOf("\r\n\r\n");
        if (total < 0 && fin >= 0) {
            static const QRegularExpression largo(
                QStringLiteral("(?i)\r\ncontent-length: *(\\d+)"));
            const auto m = largo.match(QString::fromLatin1(todo.left(fin)));
            if (m.hasMatch())
                total = fin + 4 + m.captured(1).toLongLong();
        }
    }
    r.respondidoNs = ahoraNs();
    ::close(fd);
    const qsizetype fin = todo.indexOf("\r\n\r\n");
    if (!todo.startsWith("HTTP/1.1 ") || fin < 0)
        return r;
    r.status = todo.mid(9, 3).toInt();
    r.cabeza = todo.left(fin);
    r.cuerpo = todo.mid(fin + 4);
    return r;
}

QByteArray post(const QByteArray &ruta, const QByteArray &tipo, const QByteArray &cuerpo,
                const QByteArray &cabeceras = {})
{
    return "POST " + ruta + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(g_port) +
           "\r\nConnection: close\r\nContent-Type: " + tipo +
           "\r\nContent-Length: " + QByteArray::number(cuerpo.size()) + "\r\n" + cabeceras +
           "\r\n" + cuerpo;
}

/// The n-th order. All come from one address, and the server takes an order identical to that
/// address's last one for a retry, so the quantity changes from one to the next.
QByteArray pedidoTexto(int n)
{
    return R"({"db_host":"SAMPLEDB","action":"guarda_comanda","detalles":"LIMONADA|)" +
           QByteArray::number(n % 999 + 1) + "|32.0||\xC3\x87\"}";
}

// ---------------------------------------------------------------------------------------------
// The screens: one thread reads every stream with poll(), so an order's requests never hold a
// screen's reading up, and notes when each event arrived.

struct Pantalla {
    bool tablero = false;
    int fd = -1;
    QByteArray buffer;
    bool cabezaLeida = false;
    QByteArray ultimoId;
    qint64 reconectaNs = 0; ///< closed: opened again at this time (the pages wait 1 s too)
    int aperturas = 0;
    int vistas = 0; ///< whole views ("estado"): the first, and one after a reconnection
    int duplicados = 0;
    int rotos = 0;                  ///< "pedido" events whose data could not be read
    QHash<qint64, qint64> llegadas; ///< clave(pedido, tipo) → arrival
};

class Pantallas {
public:
    Pantallas(int displays, int boards)
    {
        for (int i = 0; i < displays + boards; ++i) {
            Pantalla p;
            p.tablero = i >= displays;
            m_pantallas.push_back(std::move(p));
        }
    }

    void arranca()
    {
        m_hilo = std::thread([this] { corre(); });
    }
    void para()
    {
        m_parar = true;
        if (m_hilo.joinable())
            m_hilo.join();
    }
    /// Every screen has its first whole view.
    [[nodiscard]] bool listas() const { return m_listas.load() == int(m_pantallas.size()); }
    /// Read only once the thread has stopped.
    [[nodiscard]] const std::vector<Pantalla> &pantallas() const { return m_pantallas; }

private:
    void abre(Pantalla &p)
    {
        ++p.aperturas;
        p.buffer.clear();
        p.cabezaLeida = false;
        p.fd = conecta(5);
        QByteArray peticion = "GET /events" + QByteArray(p.tablero ? "?vista=tablero" : "") +
                              " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(g_port) +
                              "\r\nAccept: text/event-stream\r\nCache-Control: no-cache\r\n";
        if (!p.ultimoId.isEmpty())
            peticion += "Last-Event-ID: " + p.ultimoId + "\r\n";
        peticion += "\r\n";
        if (p.fd < 0 || !envia(p.fd, peticion)) {
            cierra(p);
            return;
        }
        ::fcntl(p.fd, F_SETFL, ::fcntl(p.fd, F_GETFL) | O_NONBLOCK);
    }

    void cierra(Pantalla &p)
    {
        if (p.fd >= 0)
            ::close(p.fd);
        p.fd = -1;
        p.reconectaNs = ahoraNs() + 1000 * kMs;
    }

    void evento(Pantalla &p, const QByteArray &bloque, qint64 cuando)
    {
        QByteArray nombre = "message";
        QByteArray datos;
        bool hayDatos = false;
        for (const QByteArray &linea : bloque.split('\n')) {
            if (linea.isEmpty() || linea.startsWith(':'))
                continue; // a comment: the server's ping
            const qsizetype dos = linea.indexOf(':');
            const QByteArray campo = dos < 0 ? linea : linea.left(dos);
            QByteArray valor = dos < 0 ? QByteArray() : linea.mid(dos + 1);
            if (valor.startsWith(' '))
                valor.remove(0, 1);
            if (campo == "id") {
                p.ultimoId = valor;
            } else if (campo == "event") {
                nombre = valor;
            } else if (campo == "data") {
                if (hayDatos)
                    datos += '\n';
                datos += valor;
                hayDatos = true;
            }
        }
        if (!hayDatos)
            return;
        if (nombre == "estado") {
            if (++p.vistas == 1)
                ++m_listas;
            return;
        }
        if (nombre != "pedido")
            return;
        const QJsonObject o = QJsonDocument::fromJson(datos).object();
        const qint64 pedido = o.value(QStringLiteral("pedido")).toInteger(0);
        const QString estado = o.value(QStringLiteral("estado")).toString();
        const int tipo = estado == QLatin1String("recibido")    ? Nuevo
                         : estado == QLatin1String("listo")     ? Listo
                         : estado == QLatin1String("entregado") ? Entregado
                                                                : -1;
        if (pedido <= 0 || tipo < 0) {
            ++p.rotos;
            return;
        }
        const qint64 k = clave(pedido, tipo);
        if (p.llegadas.contains(k))
            ++p.duplicados;
        else
            p.llegadas.insert(k, cuando);
    }

    void lee(Pantalla &p)
    {
        char buffer[65536];
        while (true) {
            const ssize_t n = ::recv(p.fd, buffer, sizeof(buffer), 0);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                break;
            if (n <= 0) {
                cierra(p);
                return;
            }
            const qint64 cuando = ahoraNs();
            p.buffer.append(buffer, n);
            if (!p.cabezaLeida) {
                const qsizetype fin = p.buffer.indexOf("\r\n\r\n");
                if (fin < 0)
                    continue;
                if (!p.buffer.startsWith("HTTP/1.1 200")) {
                    std::fprintf(stderr, "a screen's stream was refused: %s\n",
                                 p.buffer.left(fin).constData());
                    cierra(p);
                    return;
                }
                p.buffer.remove(0, fin + 4);
                p.cabezaLeida = true;
            }
            qsizetype fin;
            while ((fin = p.buffer.indexOf("\n\n")) >= 0) {
                const QByteArray bloque = p.buffer.left(fin);
                p.buffer.remove(0, fin + 2);
                evento(p, bloque, cuando);
            }
        }
    }

    void corre()
    {
        for (Pantalla &p : m_pantallas)
            abre(p);
        std::vector<pollfd> fds;
        std::vector<Pantalla *> de;
        while (!m_parar) {
            fds.clear();
            de.clear();
            const qint64 ahora = ahoraNs();
            for (Pantalla &p : m_pantallas) {
                if (p.fd < 0 && ahora >= p.reconectaNs)
                    abre(p);
                if (p.fd >= 0) {
                    fds.push_back({p.fd, POLLIN, 0});
                    de.push_back(&p);
                }
            }
            if (::poll(fds.data(), nfds_t(fds.size()), 50) <= 0)
                continue;
            for (size_t i = 0; i < fds.size(); ++i)
                if (fds[i].revents != 0)
                    lee(*de[i]);
        }
        for (Pantalla &p : m_pantallas)
            if (p.fd >= 0)
                ::close(p.fd);
    }

    std::vector<Pantalla> m_pantallas;
    std::thread m_hilo;
    std::atomic<bool> m_parar{false};
    std::atomic<int> m_listas{0};
};

// ---------------------------------------------------------------------------------------------
// The kiosks and the kitchen: one thread sends the orders on a fixed timetable and, for each
// order stored, its two changes of state at their times.

struct Enviado {
    qint64 pedido = 0;
    int tipo = Nuevo;
    qint64 enviadoNs = 0;
    qint64 respondidoNs = 0;
};

struct Emisor {
    QByteArray cookie;
    QByteArray csrf;
    qint64 inicioNs = 0;
    int pedidos = 0;
    qint64 periodoNs = 0;
    std::vector<Enviado> enviados;          ///< every request answered as it should be
    std::vector<double> msPeticion[kTipos]; ///< each request's time to its whole answer
    int fallidos[kTipos] = {};
    int repetidos = 0; ///< answered with a number already given (taken for a retry)
    std::atomic<int> hechos{0};

    void corre()
    {
        struct Accion {
            qint64 cuandoNs;
            int tipo;
            qint64 pedido;
            bool operator>(const Accion &o) const { return cuandoNs > o.cuandoNs; }
        };
        std::priority_queue<Accion, std::vector<Accion>, std::greater<>> cocina;
        QHash<qint64, bool> vistos;
        int siguiente = 0;
        while (siguiente < pedidos || !cocina.empty()) {
            const qint64 turnoPedido =
                siguiente < pedidos ? inicioNs + siguiente * periodoNs : INT64_MAX;
            const bool esPedido = cocina.empty() || turnoPedido <= cocina.top().cuandoNs;
            const qint64 turno = esPedido ? turnoPedido : cocina.top().cuandoNs;
            const qint64 espera = turno - ahoraNs();
            if (espera > 0)
                std::this_thread::sleep_for(std::chrono::nanoseconds(espera));
            if (esPedido) {
                const Respuesta r = intercambia(
                    post("/quintorapi.php", "application/json", pedidoTexto(siguiente)));
                ++siguiente;
                hechos = siguiente;
                static const QRegularExpression numero(QStringLiteral("\"pedido\":\"(\\d+)\""));
                const auto m = numero.match(QString::fromUtf8(r.cuerpo));
                if (r.status != 200 || !m.hasMatch()) {
                    ++fallidos[Nuevo];
                    continue;
                }
                msPeticion[Nuevo].push_back((r.respondidoNs - r.enviadoNs) / double(kMs));
                const qint64 pedido = m.captured(1).toLongLong();
                if (vistos.contains(pedido)) {
                    ++repetidos;
                    continue;
                }
                vistos.insert(pedido, true);
                enviados.push_back({pedido, Nuevo, r.enviadoNs, r.respondidoNs});
                cocina.push({r.enviadoNs + 2 * kS, Listo, pedido});
                cocina.push({r.enviadoNs + 4 * kS, Entregado, pedido});
                continue;
            }
            const Accion a = cocina.top();
            cocina.pop();
            const Respuesta r = intercambia(
                post(a.tipo == Listo ? "/cocina/listo" : "/cocina/entregado",
                     "application/x-www-form-urlencoded", "pedido=" + QByteArray::number(a.pedido),
                     "Cookie: " + cookie + "\r\nX-CSRF-Token: " + csrf + "\r\n"));
            if (r.status != 200) {
                ++fallidos[a.tipo];
                if (fallidos[a.tipo] <= 3)
                    std::fprintf(stderr, "kitchen change of order %lld: %d %s\n",
                                 qlonglong(a.pedido), r.status, r.cuerpo.constData());
                continue;
            }
            msPeticion[a.tipo].push_back((r.respondidoNs - r.enviadoNs) / double(kMs));
            enviados.push_back({a.pedido, a.tipo, r.enviadoNs, r.respondidoNs});
        }
    }
};

// ---------------------------------------------------------------------------------------------

struct Muestra {
    double segundos = 0;
    double mb = -1;      ///< VmRSS
    double anonMb = -1;  ///< of it, the heap and other private memory (RssAnon)
    double filesMb = -1; ///< of it, mapped files and shared memory (RssFile + RssShmem)
};

/// The server's resident memory now; mb < 0 when the process is gone.
Muestra residente(qint64 pid, double segundos)
{
    Muestra m;
    m.segundos = segundos;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return m;
    const auto mb = [](const QByteArray &linea, const char *campo) {
        return linea.mid(qstrlen(campo)).trimmed().split(' ').first().toLong() / 1024.0;
    };
    double files = 0;
    for (const QByteArray &linea : status.readAll().split('\n')) {
        if (linea.startsWith("VmRSS:"))
            m.mb = mb(linea, "VmRSS:");
        else if (linea.startsWith("RssAnon:"))
            m.anonMb = mb(linea, "RssAnon:");
        else if (linea.startsWith("RssFile:"))
            files += mb(linea, "RssFile:");
        else if (linea.startsWith("RssShmem:"))
            files += mb(linea, "RssShmem:");
    }
    m.filesMb = files;
    return m;
}

/// Open descriptors of the process: a connection that is never let go shows here.
int descriptores(qint64 pid)
{
    return int(QDir(QStringLiteral("/proc/%1/fd").arg(pid))
                   .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                   .size());
}

/// The process's processor time so far (user and system), in seconds.
double cpuSegundos(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray texto = stat.readAll();
    // The fields after the command's closing parenthesis: state is field 3, utime 14, stime 15.
    const QList<QByteArray> campos = texto.mid(texto.lastIndexOf(')') + 2).split(' ');
    if (campos.size() < 13)
        return 0;
    return (campos[11].toDouble() + campos[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
}

/// Nearest rank: the smallest value with at least p of them at or below it.
double percentil(const std::vector<double> &ordenados, double p)
{
    if (ordenados.empty())
        return NAN;
    const auto rango = size_t(std::ceil(p * double(ordenados.size())));
    return ordenados[std::clamp<size_t>(rango, 1, ordenados.size()) - 1];
}

QByteArray ms(double v)
{
    return std::isnan(v) ? QByteArray("-") : QByteArray::number(v, 'f', 1);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Orders and their changes of state reaching the kitchen's live screens, and the server's "
        "memory while they stay open."));
    parser.addHelpOption();
    const QByteArray segundosEnv = qgetenv("KIOSK_BENCH_KITCHEN_SECONDS");
    const QCommandLineOption segundosOpcion(
        QStringLiteral("seconds"),
        QStringLiteral("How long orders arrive (default 120, or KIOSK_BENCH_KITCHEN_SECONDS)."),
        QStringLiteral("S"),
        segundosEnv.isEmpty() ? QStringLiteral("120") : QString::fromLatin1(segundosEnv));
    const QCommandLineOption ritmoOpcion(QStringLiteral("rate"), QStringLiteral("Orders a second."),
                                         QStringLiteral("N"), QStringLiteral("5"));
    const QCommandLineOption displaysOpcion(QStringLiteral("displays"),
                                            QStringLiteral("Kitchen display streams."),
                                            QStringLiteral("N"), QStringLiteral("14"));
    const QCommandLineOption boardsOpcion(QStringLiteral("boards"),
                                          QStringLiteral("Pickup board streams."),
                                          QStringLiteral("N"), QStringLiteral("6"));
    const QCommandLineOption serverOpcion(QStringLiteral("server"),
                                          QStringLiteral("The kiosk-server program."),
                                          QStringLiteral("PATH"), QStringLiteral(KIOSK_SERVER_EXE));
    parser.addOptions({segundosOpcion, ritmoOpcion, displaysOpcion, boardsOpcion, serverOpcion});
    parser.process(app);
    const int segundos = qMax(10, parser.value(segundosOpcion).toInt());
    const double ritmo = qBound(0.1, parser.value(ritmoOpcion).toDouble(), 1000.0);
    const int displays = qMax(0, parser.value(displaysOpcion).toInt());
    const int boards = qMax(0, parser.value(boardsOpcion).toInt());
    const QString programa = parser.value(serverOpcion);
    if (displays + boards == 0) {
        std::fprintf(stderr, "bench_kitchen: no screens to measure\n");
        return 1;
    }

    QTemporaryDir dir;
    const QString registro = QDir(dir.path()).filePath(QStringLiteral("server.log"));

    // The kitchen's PIN, set as the restaurant sets it, before the server starts.
    {
        QProcess pin;
        pin.start(programa, {QStringLiteral("admin"), QStringLiteral("kitchen-pin"),
                             QStringLiteral("--data"), dir.path()});
        pin.write(kPin + '\n');
        pin.closeWriteChannel();
        if (!pin.waitForFinished(60000) || pin.exitCode() != 0) {
            std::fprintf(stderr, "cannot set the kitchen PIN: %s\n",
                         pin.readAllStandardError().constData());
            return 2;
        }
    }

    QProcess server;
    server.setProgram(programa);
    server.setArguments(
        {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), dir.path()});
    server.setStandardOutputFile(QProcess::nullDevice());
    // The log goes to a file, so nothing in this process has to keep a pipe drained.
    server.setStandardErrorFile(registro);
    server.start();
    if (!server.waitForStarted(10000)) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(programa));
        return 2;
    }
    static const QRegularExpression escucha(
        QStringLiteral("listening on http://127\\.0\\.0\\.1:(\\d+)/"));
    for (int i = 0; i < 300 && g_port == 0 && server.state() == QProcess::Running; ++i) {
        QFile f(registro);
        if (f.open(QIODevice::ReadOnly)) {
            const auto m = escucha.match(QString::fromUtf8(f.readAll()));
            if (m.hasMatch())
                g_port = quint16(m.captured(1).toUInt());
        }
        if (g_port == 0)
            QThread::msleep(100);
    }
    const auto termina = [&server] {
        server.terminate();
        if (!server.waitForFinished(10000))
            server.kill();
    };
    if (g_port == 0) {
        QFile f(registro);
        f.open(QIODevice::ReadOnly);
        std::fprintf(stderr, "kiosk-server did not start:\n%s\n", f.readAll().constData());
        termina();
        return 2;
    }
    const qint64 pid = server.processId();

    // The kitchen's session: the PIN, then its cookie and the token its changes carry.
    Emisor emisor;
    {
        const Respuesta r = intercambia(
            post("/cocina/entrar", "application/x-www-form-urlencoded", "pin=" + kPin), 60);
        static const QRegularExpression cookie(QStringLiteral("(?i)\r\nset-cookie: *([^;\r]+)"));
        const auto c = cookie.match(QString::fromLatin1(r.cabeza));
        emisor.csrf = QJsonDocument::fromJson(r.cuerpo)
                          .object()
                          .value(QStringLiteral("csrf"))
                          .toString()
                          .toLatin1();
        if (r.status != 200 || !c.hasMatch() || emisor.csrf.isEmpty()) {
            std::fprintf(stderr, "kitchen login failed: %d %s\n", r.status, r.cuerpo.constData());
            termina();
            return 2;
        }
        emisor.cookie = c.captured(1).toLatin1();
    }

    Pantallas pantallas(displays, boards);
    pantallas.arranca();
    for (int i = 0; i < 200 && !pantallas.listas(); ++i)
        QThread::msleep(50);
    if (!pantallas.listas()) {
        std::fprintf(stderr, "not every screen got its first view within 10 s\n");
        pantallas.para();
        termina();
        return 2;
    }

    std::printf("kitchen screens under load: kiosk-server on loopback, %d display + %d board "
                "streams,\n%.1f orders/s for %d s, each marked ready 2 s and handed over 4 s "
                "after it was sent\n",
                displays, boards, ritmo, segundos);
    std::fflush(stdout);

    emisor.pedidos = int(std::lround(segundos * ritmo));
    emisor.periodoNs = qint64(kS / ritmo);
    emisor.inicioNs = ahoraNs() + 100 * kMs;
    const double cpuAntes = cpuSegundos(pid);
    const int descriptoresAntes = descriptores(pid);
    std::vector<Muestra> muestras;
    muestras.push_back(residente(pid, 0.0));
    std::thread hiloEmisor([&emisor] { emisor.corre(); });

    // The memory every 10 s while the orders come, and a line a minute to show the run goes on.
    int siguienteMuestra = 1;
    while (true) {
        const bool fin = emisor.hechos.load() >= emisor.pedidos;
        const double t = (ahoraNs() - emisor.inicioNs) / double(kS);
        if (t >= siguienteMuestra * 10.0 || fin) {
            const Muestra m = residente(pid, t);
            if (m.mb < 0)
                break; // the server is gone
            muestras.push_back(m);
            if (siguienteMuestra % 6 == 0 && !fin) {
                std::printf("  %5.0f s: %d orders sent, server RSS %.1f MB (%.1f private, %.1f "
                            "files)\n",
                            t, emisor.hechos.load(), m.mb, m.anonMb, m.filesMb);
                std::fflush(stdout);
            }
            ++siguienteMuestra;
            if (fin)
                break;
        }
        QThread::msleep(100);
    }
    hiloEmisor.join();
    // The last changes of state were sent; what has not arrived within 5 s more never will.
    QThread::msleep(5000);
    const int descriptoresDespues = descriptores(pid);
    pantallas.para();
    const double cpu = cpuSegundos(pid) - cpuAntes;
    const double duracion = (ahoraNs() - emisor.inicioNs) / double(kS);
    const bool vivo = server.state() == QProcess::Running;
    termina();

    // Each event against each screen.
    std::vector<double> desdeEnvio[kTipos + 1];
    std::vector<double> desdeRespuesta[kTipos + 1];
    qint64 faltan[kTipos + 1] = {};
    QHash<qint64, bool> esperados;
    for (const Enviado &e : emisor.enviados) {
        esperados.insert(clave(e.pedido, e.tipo), true);
        for (const Pantalla &p : pantallas.pantallas()) {
            const auto it = p.llegadas.constFind(clave(e.pedido, e.tipo));
            if (it == p.llegadas.cend()) {
                ++faltan[e.tipo];
                ++faltan[kTipos];
                continue;
            }
            const double a = (*it - e.enviadoNs) / double(kMs);
            const double b = (*it - e.respondidoNs) / double(kMs);
            desdeEnvio[e.tipo].push_back(a);
            desdeEnvio[kTipos].push_back(a);
            desdeRespuesta[e.tipo].push_back(b);
            desdeRespuesta[kTipos].push_back(b);
        }
    }
    int aperturas = 0, vistas = 0, duplicados = 0, rotos = 0, ajenos = 0;
    for (const Pantalla &p : pantallas.pantallas()) {
        aperturas += p.aperturas;
        vistas += p.vistas;
        duplicados += p.duplicados;
        rotos += p.rotos;
        for (auto it = p.llegadas.cbegin(); it != p.llegadas.cend(); ++it)
            ajenos += esperados.contains(it.key()) ? 0 : 1;
    }
    for (auto &v : desdeEnvio)
        std::sort(v.begin(), v.end());
    for (auto &v : desdeRespuesta)
        std::sort(v.begin(), v.end());

    const int nPantallas = displays + boards;
    std::printf("\ntime to each screen, ms, from just before the request was sent "
                "(from its answer in brackets;\nnegative: the event came before the answer)\n");
    std::printf("%-14s %9s %16s %16s %16s %8s\n", "event", "arrivals", "median", "p99", "max",
                "missing");
    for (int t = 0; t <= kTipos; ++t) {
        const auto &a = desdeEnvio[t];
        const auto &b = desdeRespuesta[t];
        const auto celda = [](double x, double y) {
            return QByteArray(ms(x) + " (" + ms(y) + ")");
        };
        std::printf("%-14s %9zu %16s %16s %16s %8lld\n", t < kTipos ? kNombreTipo[t] : "all",
                    a.size(), celda(percentil(a, 0.5), percentil(b, 0.5)).constData(),
                    celda(percentil(a, 0.99), percentil(b, 0.99)).constData(),
                    celda(a.empty() ? NAN : a.back(), b.empty() ? NAN : b.back()).constData(),
                    qlonglong(faltan[t]));
    }

    std::printf("\nrequests (time to the whole answer, ms)\n");
    for (int t = 0; t < kTipos; ++t) {
        auto v = emisor.msPeticion[t];
        std::sort(v.begin(), v.end());
        std::printf("  %-13s %6zu answered, %d failed; median %s, p99 %s, max %s\n",
                    t == Nuevo   ? "orders"
                    : t == Listo ? "ready"
                                 : "handed over",
                    v.size(), emisor.fallidos[t], ms(percentil(v, 0.5)).constData(),
                    ms(percentil(v, 0.99)).constData(), ms(v.empty() ? NAN : v.back()).constData());
    }
    if (emisor.repetidos > 0)
        std::printf("  %d orders answered with a number already given (taken for a retry)\n",
                    emisor.repetidos);
    std::printf("streams: %d screens, %d openings (%d reconnections), %d whole views, "
                "%d events twice, %d unreadable, %d for requests not counted\n",
                nPantallas, aperturas, aperturas - nPantallas, vistas, duplicados, rotos, ajenos);

    // Memory: the first minute's value, the last, and the slope after the first minute.
    double primerMinuto = muestras.front().mb;
    for (const Muestra &m : muestras)
        if (m.segundos <= 60.5)
            primerMinuto = m.mb;
    double pico = 0;
    for (const Muestra &m : muestras)
        pico = std::max(pico, m.mb);
    int n = 0;
    double desde = 0, hasta = 0;
    // Least squares over the samples after the first minute, in MB an hour.
    const auto pendiente = [&](double Muestra::*campo) {
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        n = 0;
        for (const Muestra &m : muestras) {
            if (m.segundos < 59.5)
                continue;
            if (n == 0)
                desde = m.segundos;
            hasta = m.segundos;
            ++n;
            sx += m.segundos;
            sy += m.*campo;
            sxx += m.segundos * m.segundos;
            sxy += m.segundos * m.*campo;
        }
        const double d = n * sxx - sx * sx;
        // + 0.0: an exactly flat line prints as +0.00, not -0.00
        return n >= 2 && d > 0 ? (n * sxy - sx * sy) / d * 3600 + 0.0 : NAN;
    };
    const double porHoraAnon = pendiente(&Muestra::anonMb);
    const double porHoraFiles = pendiente(&Muestra::filesMb);
    const double porHora = pendiente(&Muestra::mb);
    std::printf("\nserver memory (VmRSS, every 10 s): at start %.1f MB, after the first minute "
                "%.1f MB,\nat the end %.1f MB, peak %.1f MB; ",
                muestras.front().mb, primerMinuto, muestras.back().mb, pico);
    if (std::isnan(porHora))
        std::printf("growth not measured (no samples after the first minute)\n");
    else
        std::printf(
            "growth %+.2f MB per hour (fit over %d samples, %.0f-%.0f s;\n"
            "private %.1f -> %.1f MB, %+.2f MB/hour; files %.1f -> %.1f MB, %+.2f MB/hour)\n",
            porHora, n, desde, hasta, muestras.front().anonMb, muestras.back().anonMb, porHoraAnon,
            muestras.front().filesMb, muestras.back().filesMb, porHoraFiles);
    std::printf("server processor time: %.1f s in %.0f s (%.0f %% of one core); open descriptors "
                "%d before the orders, %d after\n",
                cpu, duracion, 100.0 * cpu / duracion, descriptoresAntes, descriptoresDespues);
    qint64 baseBytes = 0;
    for (const QFileInfo &f :
         QDir(dir.path()).entryInfoList({QStringLiteral("*.sqlite*")}, QDir::Files))
        baseBytes += f.size();
    std::printf("database files at the end: %.1f MB\n", baseBytes / 1e6);

    // What the server said beyond its request lines: warnings, refusals, errors.
    {
        QFile f(registro);
        int avisos = 0;
        QList<QByteArray> primeros;
        if (f.open(QIODevice::ReadOnly)) {
            for (const QByteArray &linea : f.readAll().split('\n')) {
                if (linea.contains(" warning: ") || linea.contains(" error: ") ||
                    linea.contains(" fatal: ")) {
                    if (++avisos <= 5)
                        primeros.append(linea);
                }
            }
        }
        std::printf("server log: %d warnings or errors%s\n", avisos, avisos ? ", first ones:" : "");
        for (const QByteArray &l : primeros)
            std::printf("  %s\n", l.constData());
    }

    const double p99 = percentil(desdeEnvio[kTipos], 0.99);
    const bool latencia = !std::isnan(p99) && p99 <= 1000.0;
    const bool completos =
        faltan[kTipos] == 0 && emisor.fallidos[0] + emisor.fallidos[1] + emisor.fallidos[2] == 0;
    const bool largo = hasta - desde >= 600;
    const bool memoria = !std::isnan(porHora) && porHora <= 1.0;
    std::printf("\nbudget: each event on every screen within 1 s (p99): %s (%s ms)\n",
                latencia ? "met" : "MISSED", ms(p99).constData());
    std::printf("        every event on every screen, every request answered: %s (%lld missing)\n",
                completos ? "met" : "MISSED", qlonglong(faltan[kTipos]));
    if (std::isnan(porHora))
        std::printf("        memory growth after the first minute <= 1 MB/hour: not measured\n");
    else
        std::printf(
            "        memory growth after the first minute <= 1 MB/hour: %s (%+.2f MB/hour)%s\n",
            memoria ? "met" : "MISSED", porHora,
            largo ? "" : "; too short to tell, run --seconds 1200 or more");
    std::printf("        server still running at the end: %s\n", vivo ? "yes" : "NO");
    return vivo ? 0 : 1;
}
