// Start-up to the attract view: the kiosk program (bench_startup_kiosk, the kiosk's own start with
// a probe) against kiosk-server on loopback, in turn with the floor, a bare Qt Quick program that
// shows one full-screen Rectangle (bench_startup_floor). Each time is from the moment this
// program starts the process to the moment the process's frame reached the display.
//
// First, for the sample menu, the cold start: empty catalogue cache and no photos (the kiosk then
// stays until its photos have arrived, so that every later start is a warm one). The large menu's
// photos are copied to the terminal instead, as if downloaded before, and one start fills its
// cache. Then one start of each that is not counted, and `--pairs` pairs of kiosk and floor starts.
//
//   bench_startup [--menu sample|large] [--pairs 10] [--data DIR] [--no-cold] [--cold]
#include "cifras.h"
#include "kioskdriver.h"
#include "sondacuadro.h"
#include "terminalbench.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

struct Arranque {
    double ms = -1;      ///< to the first frame (the attract view for the kiosk)
    double fotosMs = -1; ///< kiosk: to the first frame with the attract view's pictures
    qint64 picoKiB = -1;
    QMap<QByteArray, double> etapas; ///< kiosk: every "<stage>-ns" line, in ms from the start
    bool software = false; ///< kiosk: it chose Qt Quick's software renderer
};

/// The server every start is made against ("127.0.0.1:PORT").
QString g_host;

void esperaServidor(const QString &host);

std::optional<qint64> valor(const QByteArray &salida, const QByteArray &clave)
{
    for (const QByteArray &linea : salida.split('\n')) {
        if (linea.startsWith(clave + ' '))
            return linea.mid(clave.size() + 1).trimmed().toLongLong();
    }
    return std::nullopt;
}

/// Starts `programa` and waits for it to end; the times are from just before the start.
std::optional<Arranque> arranca(const QString &programa, const QStringList &argumentos,
                                const QProcessEnvironment &entorno, const QByteArray &clave)
{
    if (!g_host.isEmpty())
        esperaServidor(g_host);
    QProcess p;
    p.setProcessEnvironment(entorno);
    p.setProgram(programa);
    p.setArguments(argumentos);
    p.setStandardErrorFile(QProcess::nullDevice());
    const qint64 inicio = SondaCuadro::ahoraNs();
    p.start();
    if (!p.waitForStarted(10000) || !p.waitForFinished(30 * 60 * 1000)) {
        std::fprintf(stderr, "%s did not run to its end\n", qPrintable(programa));
        p.kill();
        p.waitForFinished();
        return std::nullopt;
    }
    const QByteArray salida = p.readAllStandardOutput();
    const auto cuadro = valor(salida, clave);
    if (!cuadro || *cuadro < 0) {
        std::fprintf(stderr, "%s printed no \"%s\" (exit %d)\n", qPrintable(programa),
                     clave.constData(), p.exitCode());
        return std::nullopt;
    }
    Arranque a;
    a.ms = (*cuadro - inicio) / 1e6;
    if (const auto fotos = valor(salida, "attract-pictures-ns"); fotos && *fotos > 0)
        a.fotosMs = (*fotos - inicio) / 1e6;
    a.picoKiB = valor(salida, "peak-rss-kib").value_or(-1);
    a.software = salida.contains("se dibuja por software");
    for (const QByteArray &linea : salida.split('\n')) {
        const QList<QByteArray> partes = linea.split(' ');
        if (partes.size() == 2 && partes.at(0).endsWith("-ns") && partes.at(1).toLongLong() > 0)
            a.etapas.insert(partes.at(0).chopped(3), (partes.at(1).toLongLong() - inicio) / 1e6);
    }
    return a;
}

/// Waits until the server has answered everything a kiosk that has gone left it (the large menu's
/// photo comparison keeps kiosk-server busy for seconds): a small request to the end of its queue.
void esperaServidor(const QString &host)
{
    QNetworkAccessManager red;
    QNetworkRequest pedido(QUrl(QStringLiteral("http://%1/quintorapi.php").arg(host)));
    pedido.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    pedido.setTransferTimeout(120000);
    QNetworkReply *r =
        red.post(pedido, QByteArrayLiteral(R"({"db_host":"BENCHDB","action":"consulta_picores"})"));
    QEventLoop loop;
    QObject::connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    r->deleteLater();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption menuOption(QStringLiteral("menu"), QStringLiteral("sample or large."),
                                        QStringLiteral("MENU"), QStringLiteral("sample"));
    const QCommandLineOption pairsOption(QStringLiteral("pairs"),
                                         QStringLiteral("Pairs of kiosk and floor starts."),
                                         QStringLiteral("N"), QStringLiteral("10"));
    const QCommandLineOption dataOption(QStringLiteral("data"),
                                        QStringLiteral("Folder of the benchmark's data."),
                                        QStringLiteral("DIR"), QStringLiteral(KIOSK_BENCH_DATA));
    const QCommandLineOption noColdOption(QStringLiteral("no-cold"),
                                          QStringLiteral("Skip the cold start (sample menu)."));
    const QCommandLineOption coldOption(
        QStringLiteral("cold"),
        QStringLiteral("Measure the cold start also for the large menu (5,300 photo downloads)."));
    parser.addOptions({menuOption, pairsOption, dataOption, noColdOption, coldOption});
    parser.process(app);
    const QString menu = parser.value(menuOption);
    const int pares = qMax(1, parser.value(pairsOption).toInt());
    const QDir datos(parser.value(dataOption));
    if (menu != QLatin1String("sample") && menu != QLatin1String("large")) {
        std::fprintf(stderr, "--menu is sample or large\n");
        return 2;
    }

    // The server's data folder: the sample menu is what a fresh folder starts with; the large
    // one is generated once.
    const QString datosServidor = datos.filePath(menu + QStringLiteral("-server"));
    if (menu == QLatin1String("large")) {
        const int r = QProcess::execute(QStringLiteral(KIOSK_BENCH_MENU_EXE),
                                        {QStringLiteral("--data"), datosServidor});
        if (r != 0) {
            std::fprintf(stderr, "kiosk-bench-menu failed\n");
            return 1;
        }
    }
    ServerProcess servidor(datosServidor);
    if (!servidor.start(0, 10 * 60 * 1000)) {
        std::fprintf(stderr, "kiosk-server did not start:\n%s\n", qPrintable(servidor.log()));
        return 1;
    }
    g_host = servidor.hostValue();
    TerminalBench terminal(datos.filePath(menu + QStringLiteral("-terminal")));
    QString error;
    if (!terminal.prepara(servidor.hostValue(), error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const int fotosPlatillos =
        TerminalBench::archivos(QDir(datosServidor).filePath(QStringLiteral("fotos/platillos")));
    const int fotosFamilias =
        TerminalBench::archivos(QDir(datosServidor).filePath(QStringLiteral("fotos/familias")));
    const QString kiosko = QStringLiteral(KIOSK_BENCH_KIOSK_EXE);
    const QString suelo = QStringLiteral(KIOSK_BENCH_FLOOR_EXE);
    const QStringList asentar = {QStringLiteral("--settle"), QString::number(fotosPlatillos),
                                 QString::number(fotosFamilias)};
    const QProcessEnvironment entorno = terminal.entorno();

    std::printf(
        "Start-up to the attract view, %s menu (%d dish and %d family photos), "
        "platform %s\n",
        qPrintable(menu), fotosPlatillos, fotosFamilias,
        qPrintable(entorno.value(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("(default)"))));
    std::fflush(stdout);

    // The large menu's photos are put on the terminal's disk as they are on the server's (a first
    // start would have to download 5,300 of them); their files are newer than the server's, so
    // the photo comparison names none.
    if (menu == QLatin1String("large") && !parser.isSet(coldOption)) {
        for (const auto &[desde, hacia] :
             {std::pair{QStringLiteral("fotos/platillos"), terminal.platillos()},
              std::pair{QStringLiteral("fotos/familias"), terminal.familias()}}) {
            const QDir origen(QDir(datosServidor).filePath(desde));
            for (const QString &f : origen.entryList(QDir::Files)) {
                const QString destino = QDir(hacia).filePath(f);
                if (!QFile::exists(destino))
                    QFile::copy(origen.filePath(f), destino);
            }
        }
    }
    const bool cacheLista = QFile::exists(terminal.preferencias()) &&
                            TerminalBench::archivos(terminal.platillos()) >= fotosPlatillos &&
                            TerminalBench::archivos(terminal.familias()) >= fotosFamilias;
    const bool frio = parser.isSet(coldOption) ||
                      (menu == QLatin1String("sample") && !parser.isSet(noColdOption));
    if (frio) {
        terminal.olvida();
        const auto primero = arranca(kiosko, asentar, entorno, "attract-ns");
        if (!primero)
            return 1;
        std::printf("cold start (empty cache, no photos): %.1f ms to the attract view, %.1f ms "
                    "with its pictures\n",
                    primero->ms, primero->fotosMs);
    } else if (!cacheLista) {
        // Without a cache (the large menu's first run): one start fills it.
        terminal.olvida(false);
        std::printf("filling the catalogue cache first...\n");
        if (!arranca(kiosko, asentar, entorno, "attract-ns"))
            return 1;
    }
    // A warm terminal has the cards' thumbnails too: without them every start would make them in
    // the background while it starts. One start makes them (about 16 s of a core for the large
    // menu).
    if (terminal.miniaturasHechas() < fotosPlatillos + fotosFamilias) {
        std::printf("making the cards' thumbnails first...\n");
        std::fflush(stdout);
        if (!arranca(kiosko, asentar, entorno, "attract-ns"))
            return 1;
        std::printf("thumbnails: %d of %d photos\n", terminal.miniaturasHechas(),
                    fotosPlatillos + fotosFamilias);
    }
    std::fflush(stdout);

    // One uncounted start of each: the files they read are in the system's cache afterwards.
    // The floor is a bare Qt Quick window; it draws with the renderer the kiosk chose, set the
    // way a user sets it, in the environment.
    const auto previo = arranca(kiosko, {}, entorno, "attract-ns");
    if (!previo)
        return 1;
    QProcessEnvironment entornoSuelo = entorno;
    if (previo->software && !entornoSuelo.contains(QStringLiteral("QT_QUICK_BACKEND")))
        entornoSuelo.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    std::printf("renderer: %s (the floor gets QT_QUICK_BACKEND=%s)\n",
                previo->software ? "software, as the kiosk chose" : "Qt's default",
                qPrintable(entornoSuelo.value(QStringLiteral("QT_QUICK_BACKEND"),
                                              QStringLiteral("(unset)"))));
    if (!arranca(suelo, {}, entornoSuelo, "first-frame-ns"))
        return 1;

    Cifras kiosk;
    QMap<QByteArray, Cifras> etapas;
    Cifras kioskFotos;
    Cifras floor;
    Cifras ratio;
    QList<qint64> picoKiosk;
    QList<qint64> picoFloor;
    for (int i = 0; i < pares; ++i) {
        // The pair's order alternates, so neither program always starts after the other.
        std::optional<Arranque> k;
        std::optional<Arranque> f;
        if (i % 2 == 0) {
            k = arranca(kiosko, {}, entorno, "attract-ns");
            f = arranca(suelo, {}, entornoSuelo, "first-frame-ns");
        } else {
            f = arranca(suelo, {}, entornoSuelo, "first-frame-ns");
            k = arranca(kiosko, {}, entorno, "attract-ns");
        }
        if (!k || !f)
            return 1;
        kiosk.agrega(k->ms);
        for (auto it = k->etapas.cbegin(); it != k->etapas.cend(); ++it)
            etapas[it.key()].agrega(it.value());
        kioskFotos.agrega(k->fotosMs);
        floor.agrega(f->ms);
        ratio.agrega(k->ms / f->ms);
        picoKiosk.append(k->picoKiB);
        picoFloor.append(f->picoKiB);
        std::printf("  pair %2d (%s first): kiosk %7.1f ms (pictures %7.1f)  floor %6.1f ms  "
                    "ratio %.2f\n",
                    i + 1, i % 2 == 0 ? "kiosk" : "floor", k->ms, k->fotosMs, f->ms, k->ms / f->ms);
        std::fflush(stdout);
    }
    std::sort(picoKiosk.begin(), picoKiosk.end());
    std::sort(picoFloor.begin(), picoFloor.end());
    std::printf("kiosk, warm, to the attract view:  %s\n", qPrintable(kiosk.resumen()));
    std::printf("kiosk, warm, with its pictures:    %s\n", qPrintable(kioskFotos.resumen()));
    std::printf("floor (one Rectangle):             %s\n", qPrintable(floor.resumen()));
    std::printf("kiosk stages (median ms from the start):");
    QList<std::pair<double, QByteArray>> orden;
    for (auto it = etapas.cbegin(); it != etapas.cend(); ++it)
        orden.append({it.value().mediana(), it.key()});
    std::sort(orden.begin(), orden.end());
    for (const auto &[ms, nombre] : orden)
        std::printf("  %s %.1f", nombre.constData(), ms);
    std::printf("\n");
    std::printf("kiosk / floor: %.2f (median kiosk / median floor); median of the pair ratios "
                "%.2f\n",
                kiosk.mediana() / floor.mediana(), ratio.mediana());
    std::printf("peak resident memory at the attract view: kiosk %lld KiB, floor %lld KiB "
                "(medians)\n",
                static_cast<long long>(picoKiosk.at(picoKiosk.size() / 2)),
                static_cast<long long>(picoFloor.at(picoFloor.size() / 2)));
    return 0;
}
