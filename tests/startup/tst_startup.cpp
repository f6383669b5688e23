// The start-up of the attract screen against a scripted server, on a temporary drive and a
// temporary preferences file: what it asks, prints, shows, stores and writes.
#include "consolerecorder.h"
#include "startup/carouselpage.h"
#include "terminal.h"
#include "valla.h"

#include <QDirIterator>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

using Vista = CarouselPage::Vista;

namespace {

// Title of the dialog expected whenever no address could be read from the configuration file,
// whatever the reason.
const QString kSinDireccion = QStringLiteral("No se logró obtener la dirección del servidor");
// Titles of the four failed catalogue queries. The answers may come in any order, so the test
// sorts both sides before comparing them.
const QStringList kConsultas = {QStringLiteral("Error en la consulta de artículos"),
                                QStringLiteral("Error en la consulta de extras"),
                                QStringLiteral("Error en la consulta de salsas"),
                                QStringLiteral("Error en la consulta de picores")};

// Gives an empty text when the body is not an object or has no such member, which then fails the
// comparison with the expected name.
QString dbHost(const RecordedRequest &r)
{
    return QJsonDocument::fromJson(r.body).object().value(QStringLiteral("db_host")).toString();
}

// A file that cannot be opened gives an empty text, not a failure, so QTRY_COMPARE can go on
// asking until the file has been written.
QString leeTodo(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The day is fixed, so the name of an error log can be foretold: 9:05 gives error202403150905.txt.
QDateTime momento(int hora, int minuto)
{
    return QDateTime(QDate(2024, 3, 15), QTime(hora, minuto));
}

/// `niveles` arrays, each inside the one before.
QByteArray anida(int niveles)
{
    return QByteArray(niveles, '[') + QByteArray(niveles, ']');
}

/// The sample's article answer with the price `precio` for its first dish.
QByteArray conPrecio(int precio)
{
    QByteArray answer = Muestra::respuesta("articulos");
    answer.replace("\"precio\":45,", "\"precio\":" + QByteArray::number(precio) + ",");
    return answer;
}

/// The requests of `acciones` among `requests`, as two starts must send them alike, sorted
/// (they go out side by side and arrive in any order).
QByteArrayList peticiones(const QList<RecordedRequest> &requests, const QStringList &acciones)
{
    QByteArrayList out;
    for (const RecordedRequest &r : requests)
        if (acciones.contains(r.action))
            out.append(lineaYCuerpo(r));
    std::sort(out.begin(), out.end());
    return out;
}

// The exact line printed for a cached text beyond 64 levels. It tells the refusal for depth from
// other parse errors.
const QString kDemasiadoAnidada =
    QStringLiteral("Error de formato: la respuesta anida más de 64 niveles de JSON");

} // namespace

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void primerInicioSinMemoria();
    void inicioEnDosPartes();
    void fallasDeConsulta_data();
    void fallasDeConsulta();
    void recuperaLoQueFallo_data();
    void recuperaLoQueFallo();
    void primerInicioSinCarpetas();
    void recargaEntreClientes();
    void extrasVaciosConservanMemoria();
    void configuracion_data();
    void configuracion();
    void reintentarTrasLlenarArchivo();
    void memoriaIlegible_data();
    void memoriaIlegible();
    void memoriaAnidadaArrancaDelServidor();
    void fotos();
    void miniaturasTrasLaRespuesta();
    void anuncios();
    void anunciosSinCarpeta();
    void entregaAlPedido();
    void carpetaErroresLaCrea();
};

// Checks the start in two halves: what init() has done when it returns, with no answer handled
// yet, and what the screen holds once the event loop has let the answers in.
void TestStartup::primerInicioSinMemoria()
{
    Terminal t;
    ScriptedServer server;
    Muestra::sirve(server);
    t.configura(server.hostValue() + QStringLiteral("|SRV"));
    // Made before init(), whose cache steps print while it is still running.
    ConsoleRecorder consola;
    CarouselPage page(t.services());

    page.init();

    // The cache steps ran before anything came back: counts 0 and 0.0.
    QCOMPARE(consola.lines(),
             QStringList({QStringLiteral("Lista de Familias cargadas de memoria: 0"),
                          QStringLiteral("Lista de Articulos cargados de memoria: 0"),
                          QStringLiteral("Tasa IVA cargada de memoria: 0.0"),
                          QStringLiteral("Lista de Extras cargados de memoria: 0"),
                          QStringLiteral("Lista de Salsas cargadas de memoria: 0"),
                          QStringLiteral("Lista de Picores cargados de memoria: 0")}));
    // With nothing stored the articles' part already counts as ready, while extras, salsas and
    // picores wait for the server.
    QVERIFY(page.articulosListos());
    QVERIFY(!page.extrasListos());
    QVERIFY(!page.salsasListas());
    QVERIFY(!page.picoresListos());
    QVERIFY(!page.fotosArticulosListas());
    QVERIFY(!page.fotosFamiliasListas());
    QVERIFY(!page.conexionLista());
    QCOMPARE(page.vista(), Vista::Cargando);

    // The photo flags wait for the comparison, which waits for the article answer.
    QTRY_COMPARE_WITH_TIMEOUT(page.vista(), Vista::Respaldo, 10000);
    QCOMPARE(page.articulosLista().size(), 3);
    QCOMPARE(page.extrasLista().size(), 1);
    // The rate was 0.0 after the cache step; 0.16 can only have come with the server's answer.
    QCOMPARE(page.tasaIVA(), 0.16);

    // Seven requests: the connection test and four queries, in whatever order they arrive, then
    // the two photo comparisons, which need the articles first. Comparing the first five as a set
    // with five different names also rules out a repeated one.
    QStringList acciones;
    for (const RecordedRequest &r : server.requests()) {
        acciones.append(r.action);
        QCOMPARE(dbHost(r), QStringLiteral("SRV"));
    }
    QCOMPARE(acciones.size(), 7);
    QCOMPARE(QSet<QString>(acciones.begin(), acciones.begin() + 5),
             QSet<QString>({QString(), QStringLiteral("consulta_articulos"),
                            QStringLiteral("consulta_extras"), QStringLiteral("consulta_salsas"),
                            QStringLiteral("consulta_picores")}));
    // Compared byte for byte, so the order of the members counts as well. `archivos` is empty
    // because this new terminal has no photos yet.
    QCOMPARE(server.requestsFor(QStringLiteral("compara_imagenes_familias")).value(0).body,
             QByteArray(R"({"db_host":"SRV","action":"compara_imagenes_familias","archivos":""})"));
    QCOMPARE(server.requestsFor(QStringLiteral("compara_imagenes_articulos")).size(), 1);

    // The answers are the cache of the next start (read back by a fresh store).
    t.prefs().sync();
    // A second store on the same file sees what was really written, not what the first one holds
    // in memory; hence the sync() before it.
    Preferencias otra(t.iniPath());
    QCOMPARE(otra.getDouble(QStringLiteral("tasa_IVA")), std::optional<double>(0.16));
    // The price stays "10.0" in the stored text, and the members keep this order.
    QCOMPARE(
        otra.getString(QStringLiteral("extrasLista")),
        std::optional<QString>(QStringLiteral(
            R"([{"articulo_platillo":1,"platillo_extra":9,"limite":2,"es_salsa":0,"precio":10.0,"articulo":"QX","nombre_articulo":"Queso extra"}])")));
    QCOMPARE(otra.getString(QStringLiteral("host")), std::optional<QString>(server.hostValue()));
    // A first start without a cache is not an error for the person at the screen: no dialog is
    // opened.
    QCOMPARE(t.services().mensajes()->count(), 0);
}

void TestStartup::inicioEnDosPartes()
{
    // The program starts the sequence's first steps before the view is made and its catalogue
    // steps later: the same steps, in the same order, each once.
    Terminal t;
    ScriptedServer server;
    Muestra::sirve(server);
    t.configura(server.hostValue() + QStringLiteral("|SRV"));
    ConsoleRecorder consola;
    CarouselPage page(t.services());
    const auto deMemoria = [&] {
        return consola.lines().filter(QStringLiteral("de memoria: "));
    };

    page.initHastaAnuncios();
    QVERIFY(server.waitForRequests(1));
    QVERIFY(valla(t.services()));
    QCOMPARE(server.requests().size(), 2); // the connection test and the fence
    QCOMPARE(server.requests().at(0).action, QString());
    QVERIFY(deMemoria().isEmpty());
    QVERIFY(!page.articulosListos());

    page.init();
    QCOMPARE(deMemoria().size(), 6);
    QCOMPARE(deMemoria().at(0), QStringLiteral("Lista de Familias cargadas de memoria: 0"));
    QVERIFY(page.articulosListos());
    QTRY_COMPARE_WITH_TIMEOUT(page.vista(), Vista::Respaldo, 10000);
    page.init();
    page.initHastaAnuncios();
    QVERIFY(valla(t.services()));
    QCOMPARE(deMemoria().size(), 6);
    for (const QString &accion :
         {QStringLiteral("consulta_articulos"), QStringLiteral("consulta_extras"),
          QStringLiteral("consulta_salsas"), QStringLiteral("consulta_picores"),
          QStringLiteral("compara_imagenes_articulos"), QStringLiteral("compara_imagenes_familias")})
        QCOMPARE(server.requestsFor(accion).size(), 1);
    QCOMPARE(server.requestsFor(QString()).size(), 3); // one connection test and two fences
    QCOMPARE(server.requests().size(), 9);
}

void TestStartup::fallasDeConsulta_data()
{
    QTest::addColumn<bool>("apagado");
    QTest::addColumn<QString>("contenido"); // empty: the transport error, whatever its words

    QTest::newRow("servidor apagado") << true << QString();
    // The dialog shows "[]" for a status of 500, not the "fallo" that the server sends as its
    // body.
    QTest::newRow("estado 500") << false << QStringLiteral("[]");
}

void TestStartup::fallasDeConsulta()
{
    QFETCH(bool, apagado);
    QFETCH(QString, contenido);

    Terminal t;
    Muestra::guardaMemoria(t.prefs());
    ScriptedServer server;
    server.setDefault(ScriptedReply{500, QByteArray("fallo")});
    server.on(QString(), ScriptedReply{500, QByteArray()});
    t.configura(server.hostValue() + QStringLiteral("|SRV"));
    if (apagado)
        server.stop();
    CarouselPage page(t.services());
    page.errorLog().setClock([] { return momento(12, 30); });
    MensajesProvider *m = t.services().mensajes();

    page.init();

    QTRY_COMPARE_WITH_TIMEOUT(m->count(), 5, 10000);
    QStringList detallados = titulos(m);
    QVERIFY(detallados.removeOne(QStringLiteral("Error")));
    std::sort(detallados.begin(), detallados.end());
    QStringList esperados = kConsultas;
    std::sort(esperados.begin(), esperados.end());
    QCOMPARE(detallados, esperados);

    // The four failures are in the log of that minute, each with the text its dialog shows.
    const QString log = leeTodo(page.errorLog().fileFor(momento(12, 30)));
    QCOMPARE(log.count(QStringLiteral("\n----------\n")), 4);
    for (int i = 0; i < m->count(); ++i) {
        const DialogDescription *d = m->at(i);
        if (d->title == QStringLiteral("Error")) {
            QCOMPARE(d->content, QStringLiteral("No se pudo establecer conexión"));
            QCOMPARE(d->actions.size(), 2);
            QCOMPARE(d->actions.at(0).text, QStringLiteral("Reintentar"));
            QVERIFY(d->actions.at(0).destructive);
            QCOMPARE(d->actions.at(1).text, QStringLiteral("Aceptar"));
            continue;
        }
        QCOMPARE(d->actions.size(), 1);
        QCOMPARE(d->actions.at(0).text, QStringLiteral("OK"));
        if (!contenido.isEmpty())
            QCOMPARE(d->content, contenido);
        QVERIFY(!d->content.isEmpty());
        QVERIFY(log.contains(d->title + QStringLiteral("\n----------\n") + d->content +
                             QStringLiteral("\n\n")));
    }

    // The cache is complete, the connection is not: the loading view stays.
    QTRY_VERIFY(page.puedeIniciar());
    QCOMPARE(page.vista(), Vista::Cargando);
    QCOMPARE(page.tasaIVA(), 0.16);
    QCOMPARE(page.extrasLista().size(), 2);

    // The server comes back with a new price; "Reintentar" tests the connection and asks again
    // for the catalogue: the attract view comes with the server's menu, not the cache's.
    if (apagado)
        QVERIFY(server.restart());
    Muestra::sirve(server);
    server.on(QStringLiteral("consulta_articulos"), ScriptedReply{200, conPrecio(49)});
    // What the attract view shows the moment it leaves the loading view.
    std::optional<std::pair<double, qsizetype>> alMostrar;
    connect(&page, &CarouselPage::stateChanged, this, [&] {
        if (!alMostrar && page.vista() != Vista::Cargando)
            alMostrar = {page.articulosLista().at(0)->precio, page.extrasLista().size()};
    });
    QVERIFY(pulsa(m, QStringLiteral("Error"), 0));
    QTRY_VERIFY_WITH_TIMEOUT(page.conexionLista(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(page.vista(), Vista::Respaldo, 10000);
    QCOMPARE(alMostrar, (std::optional<std::pair<double, qsizetype>>({49.0, 1})));
    QCOMPARE(m->count(), 4); // the failures' dialogs, still to be closed; no new one
}

void TestStartup::recuperaLoQueFallo_data()
{
    QTest::addColumn<bool>("apagado");          // connections refused at the start
    QTest::addColumn<bool>("memoria");          // a cache of a previous start
    QTest::addColumn<QStringList>("fallan");    // answered with status 500 at the start
    QTest::addColumn<QStringList>("repetidas"); // asked again after "Reintentar", sorted

    const QStringList consultas = {"consulta_articulos", "consulta_extras", "consulta_salsas",
                                   "consulta_picores"};
    const QStringList todas = {"carga_imagen",
                               "compara_imagenes_articulos",
                               "compara_imagenes_familias",
                               "consulta_articulos",
                               "consulta_extras",
                               "consulta_picores",
                               "consulta_salsas"};
    QTest::newRow("apagado, terminal nueva") << true << false << QStringList() << todas;
    QTest::newRow("estado 500, con memoria") << false << true << consultas << todas;
    QTest::newRow("solo extras") << false << true << QStringList{"consulta_extras"}
                                 << QStringList{"consulta_extras"};
    QTest::newRow("comparación de familias")
        << false << false << QStringList{"compara_imagenes_familias"}
        << QStringList{"compara_imagenes_familias"};
    QTest::newRow("una descarga") << false << false << QStringList{"carga_imagen"}
                                  << QStringList{"carga_imagen"};
}

void TestStartup::recuperaLoQueFallo()
{
    // The connection test fails at the start with some steps; after "Reintentar" passes the
    // test, just those steps are made again, as a normal start makes them.
    QFETCH(bool, apagado);
    QFETCH(bool, memoria);
    QFETCH(QStringList, fallan);
    QFETCH(QStringList, repetidas);

    Terminal t;
    if (memoria)
        Muestra::guardaMemoria(t.prefs());
    ScriptedServer server;
    const auto sirve = [&] {
        Muestra::sirve(server);
        server.on(QStringLiteral("compara_imagenes_articulos"),
                  ScriptedReply{200, R"({"imagenes":[{"foto":5,"articulo":"TACO",)"
                                     R"("familia":null,"extension":"jpg"}]})"});
        server.on(QStringLiteral("carga_imagen"),
                  ScriptedReply{200, "\"" + QByteArray("foto").toBase64() + "\""});
    };
    sirve();
    server.on(QString(), ScriptedReply{500, QByteArray()});
    for (const QString &accion : fallan)
        server.on(accion, ScriptedReply{500, QByteArray()});
    t.configura(server.hostValue() + QStringLiteral("|SRV"));
    if (apagado)
        server.stop();
    CarouselPage page(t.services());
    MensajesProvider *m = t.services().mensajes();

    page.init();
    const int dialogos = 1 + (apagado ? 4 : int(fallan.size()));
    QTRY_COMPARE_WITH_TIMEOUT(m->count(), dialogos, 10000);
    QVERIFY(valla(t.services()));
    QCOMPARE(m->count(), dialogos);
    QCOMPARE(page.vista(), Vista::Cargando);

    if (apagado)
        QVERIFY(server.restart());
    sirve();
    server.clearRequests();
    QVERIFY(pulsa(m, QStringLiteral("Error"), 0));
    QTRY_COMPARE_WITH_TIMEOUT(page.vista(), Vista::Respaldo, 10000);
    QVERIFY(valla(t.services()));
    QCOMPARE(m->count(), dialogos - 1);
    // The downloaded photo is the dish's.
    QTRY_COMPARE(page.articulosLista().at(0)->ubicacion_imagen,
                 std::optional<QString>(DriveFolders::join(t.folders().imagenesPlatillos(),
                                                           QStringLiteral("TACO.jpg"))));
    const QList<RecordedRequest> despues = server.requests();
    QStringList acciones;
    for (const RecordedRequest &r : despues)
        if (!r.action.isEmpty())
            acciones.append(r.action);
    acciones.removeDuplicates();
    acciones.sort();
    QCOMPARE(acciones, repetidas);

    // A normal start of a new terminal against the server as it is now.
    server.clearRequests();
    Terminal normal;
    normal.configura(server.hostValue() + QStringLiteral("|SRV"));
    CarouselPage otra(normal.services());
    otra.init();
    QTRY_COMPARE_WITH_TIMEOUT(otra.vista(), Vista::Respaldo, 10000);
    QTRY_VERIFY(QFile::exists(
        DriveFolders::join(normal.folders().imagenesPlatillos(), QStringLiteral("TACO.jpg"))));
    QCOMPARE(peticiones(despues, repetidas), peticiones(server.requests(), repetidas));
}

void TestStartup::primerInicioSinCarpetas()
{
    // A new terminal: only the configuration folder is there. Each photo step makes its folder,
    // says so, and goes on with it empty: the comparisons send their empty lists, the photos they
    // name are downloaded and given to the records.
    Terminal t(false);
    QVERIFY(QDir().mkpath(t.folders().fondavista()));
    ScriptedServer server;
    Muestra::sirve(server);
    server.on(QStringLiteral("compara_imagenes_articulos"),
              ScriptedReply{200, R"({"imagenes":[{"foto":1,"articulo":"TACO","familia":null,)"
                                 R"("extension":"jpg"}]})"});
    server.on(QStringLiteral("compara_imagenes_familias"),
              ScriptedReply{200, R"({"imagenes":[{"foto":7,"articulo":null,"familia":"TACOS",)"
                                 R"("extension":"png"}]})"});
    // The photos come slowly: a customer may touch before they are in.
    ScriptedReply lenta{200, "\"" + QByteArray("foto").toBase64() + "\""};
    lenta.trickleMs = 4;
    server.on(QStringLiteral("carga_imagen"), lenta);
    t.configura(server.hostValue() + QStringLiteral("|SRV"));
    ConsoleRecorder consola;
    CarouselPage page(t.services());
    MensajesProvider *m = t.services().mensajes();
    QSignalSpy pedidos(&page, &CarouselPage::pedidoIniciado);

    page.init();

    const QStringList faltan = {QStringLiteral("El directorio de anuncios no se encontro"),
                                QStringLiteral("El directorio de familias no se encontro"),
                                QStringLiteral("El directorio de platillos no se encontro")};
    QTRY_COMPARE_WITH_TIMEOUT(titulos(m), faltan, 10000);
    for (const QString &texto : faltan)
        QVERIFY(consola.lines().contains(texto));
    for (const QString &texto : faltan)
        QVERIFY(pulsa(m, texto, 0));
    QTRY_COMPARE_WITH_TIMEOUT(page.vista(), Vista::Respaldo, 10000);
    QVERIFY(page.toca());
    const CatalogoListas abierta = pedidos.at(0).at(0).value<CatalogoListas>();
    for (const char *accion : {"compara_imagenes_articulos", "compara_imagenes_familias"}) {
        const QList<RecordedRequest> r = server.requestsFor(QLatin1String(accion));
        QCOMPARE(r.size(), 1);
        QCOMPARE(QJsonDocument::fromJson(r.at(0).body).object().value("archivos"), QString());
    }
    QTRY_COMPARE(server.requestsFor(QStringLiteral("carga_imagen")).size(), 2);
    const QString taco = DriveFolders::join(t.folders().imagenesPlatillos(), "TACO.jpg");
    const QString tacos = DriveFolders::join(t.folders().imagenesFamilias(), "TACOS.png");
    QTRY_COMPARE(page.articulosLista().at(0)->ubicacion_imagen, std::optional<QString>(taco));
    QTRY_COMPARE(page.familiasLista().at(0)->ubicacion_imagen, std::optional<QString>(tacos));
    QCOMPARE(page.articulosLista().at(1)->ubicacion_imagen, std::nullopt); // first match only
    QCOMPARE(leeTodo(taco), QStringLiteral("foto"));
    QCOMPARE(m->count(), 0);
    // The order screen opened before the photos came keeps its records as they were.
    QCOMPARE(abierta.articulosLista.at(0)->ubicacion_imagen, std::nullopt);
    QCOMPARE(abierta.familiasLista.at(0)->ubicacion_imagen, std::nullopt);
}

void TestStartup::recargaEntreClientes()
{
    Terminal t;
    ScriptedServer server;
    Muestra::sirve(server);
    t.configura(server.hostValue() + QStringLiteral("|SRV"));
    CarouselPage page(t.services());
    page.errorLog().setClock([] { return momento(10, 0); });
    MensajesProvider *m = t.services().mensajes();
    QSignalSpy pedidos(&page, &CarouselPage::pedidoIniciado);
    const auto abre = [&] {
        const bool abierto = page.toca();
        return abierto ? pedidos.takeLast().at(0).value<CatalogoListas>() : CatalogoListas();
    };
    page.init();
    QTRY_COMPARE_WITH_TIMEOUT(page.vista(), Vista::Respaldo, 10000);
    QVERIFY(!page.recargando()); // the first show of the attract screen reloads nothing
    page.vuelveAlFrente();
    QVERIFY(!page.recargando());

    // A customer orders; meanwhile the price of the taco changes, the burrito is sold out (left
    // out of the list), the server has a new photo of the taco, and the family's photo, whose
    // download ended after the last listing, is in its folder.
    const CatalogoListas abierta = abre();
    QCOMPARE(abierta.articulosLista.size(), 3);
    QByteArray menu = conPrecio(49);
    const qsizetype burrito = menu.indexOf(",\n{\"articulo\":\"B\"");
    QVERIFY(burrito > 0);
    menu.remove(burrito, menu.indexOf("}]", burrito) + 1 - burrito);
    server.on(QStringLiteral("consulta_articulos"), ScriptedReply{200, menu});
    server.on(QStringLiteral("consulta_extras"), ScriptedReply{200, R"({"extras":[]})"});
    server.on(QStringLiteral("compara_imagenes_articulos"),
              ScriptedReply{200, R"({"imagenes":[{"foto":3,"articulo":"TACO","familia":null,)"
                                 R"("extension":"jpg"}]})"});
    server.on(QStringLiteral("carga_imagen"),
              ScriptedReply{200, "\"" + QByteArray("foto").toBase64() + "\""});
    Terminal::escribe(t.folders().imagenesFamilias(), QStringLiteral("tacos.png"), "f");
    server.clearRequests();

    page.vuelveAlFrente(); // the order is over
    QVERIFY(page.recargando());
    const QString taco = DriveFolders::join(t.folders().imagenesPlatillos(), "TACO.jpg");
    QTRY_COMPARE_WITH_TIMEOUT(page.articulosLista().value(0)->ubicacion_imagen,
                              std::optional<QString>(taco), 10000);
    QTRY_VERIFY(!page.recargando());
    const QList<RecordedRequest> recarga = server.requests();

    // The next customer gets the new menu and photos.
    const CatalogoListas siguiente = abre();
    QCOMPARE(siguiente.articulosLista.size(), 2);
    QCOMPARE(siguiente.articulosLista.at(0)->precio, 49.0);
    QCOMPARE(siguiente.articulosLista.at(0)->ubicacion_imagen, std::optional<QString>(taco));
    QCOMPARE(
        siguiente.familiasLista.at(0)->ubicacion_imagen,
        std::optional<QString>(DriveFolders::join(t.folders().imagenesFamilias(), "tacos.png")));
    QVERIFY(siguiente.extrasLista.isEmpty());
    // The screen that was open keeps its lists and records as they were.
    QCOMPARE(abierta.articulosLista.size(), 3);
    QCOMPARE(abierta.articulosLista.at(0)->precio, 45.0);
    QCOMPARE(abierta.articulosLista.at(0)->ubicacion_imagen, std::nullopt);
    QCOMPARE(abierta.familiasLista.at(0)->ubicacion_imagen, std::nullopt);
    QCOMPARE(abierta.extrasLista.size(), 1);
    QCOMPARE(m->count(), 0);

    // The reload asked what a normal start of this terminal asks now, the connection test aside.
    QStringList acciones;
    for (const RecordedRequest &r : recarga)
        acciones.append(r.action);
    QVERIFY(!acciones.contains(QString()));
    acciones.removeDuplicates();
    server.clearRequests();
    {
        // Another terminal whose folders hold what this one's held at the reload.
        Terminal normal;
        normal.configura(server.hostValue() + QStringLiteral("|SRV"));
        Terminal::escribe(normal.folders().imagenesFamilias(), QStringLiteral("tacos.png"), "f");
        CarouselPage inicio(normal.services());
        inicio.init();
        QTRY_COMPARE_WITH_TIMEOUT(inicio.vista(), Vista::Respaldo, 10000);
        QTRY_COMPARE(server.requestsFor(QStringLiteral("carga_imagen")).size(), 1);
    }
    QCOMPARE(peticiones(recarga, acciones), peticiones(server.requests(), acciones));
    QCOMPARE(acciones.size(), 7);

    // A reload that fails is printed and logged, never shown; the catalogue stays.
    ConsoleRecorder consola;
    server.stop();
    const CatalogoListas antes = abre();
    page.vuelveAlFrente();
    QTRY_VERIFY_WITH_TIMEOUT(!page.recargando(), 10000);
    QCOMPARE(m->count(), 0);
    QVERIFY(consola.lines().contains(QStringLiteral("Error en la consulta de artículos")));
    QCOMPARE(leeTodo(page.errorLog().fileFor(momento(10, 0))).count("\n----------\n"), 4);
    QCOMPARE(page.articulosLista().constData(), antes.articulosLista.constData());
    QCOMPARE(page.salsasLista().constData(), antes.salsasLista.constData());

    // A touch while the photos are still being compared gets the lists that are complete: the
    // new sauces, the dishes of before.
    QVERIFY(server.restart());
    server.clearRequests();
    server.on(QStringLiteral("consulta_salsas"),
              ScriptedReply{200, R"({"salsas":[{"salsa":9,"nombre_salsa":"Nueva","picor":1}]})"});
    ScriptedReply colgada;
    colgada.hang = true;
    server.on(QStringLiteral("compara_imagenes_articulos"), colgada);
    abre();
    page.vuelveAlFrente();
    QTRY_COMPARE_WITH_TIMEOUT(page.salsasLista().size(), 1, 10000);
    QTRY_COMPARE(server.requestsFor(QStringLiteral("compara_imagenes_articulos")).size(), 1);
    const CatalogoListas durante = abre();
    QVERIFY(page.recargando());
    QCOMPARE(durante.salsasLista.size(), 1);
    QCOMPARE(durante.articulosLista.constData(), antes.articulosLista.constData());
}

// An empty list from the server empties the screen but does not overwrite the stored list, so the
// next start without a server has extras again.
void TestStartup::extrasVaciosConservanMemoria()
{
    Terminal t;
    Muestra::guardaMemoria(t.prefs());
    // Taken before the page exists, to be compared with the stored text after the empty answer.
    const std::optional<QString> cache = t.prefs().getString(QStringLiteral("extrasLista"));
    ScriptedServer server;
    Muestra::sirve(server);
    server.on(QStringLiteral("consulta_extras"), ScriptedReply{200, R"({"extras":[]})"});
    t.configura(server.hostValue() + QStringLiteral("|SRV"));
    {
        // Lives in a block of its own because the terminal restarts below, and the page must be
        // gone by then.
        CarouselPage page(t.services());
        page.init();
        QCOMPARE(page.extrasLista().size(), 2); // from the cache
        // Two from the cache, then none: the change shows that the empty answer has been handled,
        // so the checks that follow do not run too early.
        QTRY_COMPARE_WITH_TIMEOUT(page.extrasLista().size(), 0, 10000);
        QVERIFY(page.extrasListos());
        QCOMPARE(t.prefs().getString(QStringLiteral("extrasLista")), cache);
    }
    t.reinicia();
    // With the server off, the two extras of the second start can come from nowhere but the cache.
    server.stop();
    ConsoleRecorder consola;
    CarouselPage page(t.services());
    page.init();
    QVERIFY(consola.lines().contains(QStringLiteral("Lista de Extras cargados de memoria: 2")));
    QVERIFY(page.extrasListos());
}

void TestStartup::configuracion_data()
{
    QTest::addColumn<QVariantMap>("archivos"); // name -> content; "{host}" is the scripted server
    QTest::addColumn<bool>("conCarpeta");
    // A null text and an empty one differ here: configuracion() tests isNull() to choose between
    // "nothing stored" and a name to compare.
    QTest::addColumn<QString>("servidor");     // null: nothing stored, no test
    QTest::addColumn<QStringList>("dialogos"); // bottom first
    QTest::addColumn<QString>("consola");      // a line that must be printed

    const QString c = QStringLiteral("configuracion.txt");
    const QString error = QStringLiteral("Error en la lectura de la dirección de conexión");
    const QString sinBarra = QStringLiteral(
        "Error: la dirección de conexión no tiene el separador \"|\" entre host y servidor");
    const QString falta = QStringLiteral("El directorio de Fondavista no se encontro");

    QTest::newRow("puerto en host")
        << QVariantMap{{c, "{host}|SQLSRV"}} << true << "SQLSRV" << QStringList() << QString();
    QTest::newRow("salto de línea al final")
        << QVariantMap{{c, "{host}|SQLSRV\n"}} << true << "SQLSRV\n"
        << QStringList() << QString();
    // The text is cut at the first bar, so "SQL|SRV" remains whole as the server's name.
    QTest::newRow("dos barras") << QVariantMap{{c, "{host}|SQL|SRV"}} << true << "SQL|SRV"
                                << QStringList() << QString();
    QTest::newRow("blancos intactos") << QVariantMap{{c, "{host}| SQL SRV "}} << true << " SQL SRV "
                                      << QStringList() << QString();
    QTest::newRow("nombre en mayúsculas") << QVariantMap{{"CONFIGURACION.TXT", "{host}|A"}} << true
                                          << "A" << QStringList() << QString();
    // The name may have something before "configuracion.txt", and its case does not matter, but it
    // must end so: the ".bak" row below is not read.
    QTest::newRow("nombre más largo") << QVariantMap{{"sucursal_configuracion.txt", "{host}|B"}}
                                      << true << "B" << QStringList() << QString();
    // Both files match and are read in name order, "a_configuracion.txt" first, so the address of
    // the second one is what stays.
    QTest::newRow("el último leído gana")
        << QVariantMap{{"a_configuracion.txt", "otro|X"}, {c, "{host}|C"}} << true << "C"
        << QStringList() << QString();
    QTest::newRow("archivo vacío")
        << QVariantMap{{c, ""}} << true << QString() << QStringList{kSinDireccion} << QString();
    QTest::newRow("sin archivo") << QVariantMap{} << true << QString() << QStringList{kSinDireccion}
                                 << QString();
    QTest::newRow("otro nombre") << QVariantMap{{"configuracion.txt.bak", "{host}|D"}} << true
                                 << QString() << QStringList{kSinDireccion} << QString();
    // The reason is printed on the console; the dialog says only that there is no address.
    QTest::newRow("sin barra") << QVariantMap{{c, "{host}SQLSRV"}} << true << QString()
                               << QStringList{kSinDireccion} << sinBarra;
    // 0xFF occurs nowhere in UTF-8, so the reading itself fails. That opens a dialog of its own
    // under the one for the missing address.
    QTest::newRow("no es UTF-8") << QVariantMap{{c, QByteArray("\xff\xfe|x")}} << true << QString()
                                 << QStringList{error, kSinDireccion} << error;
    QTest::newRow("sin carpeta") << QVariantMap{} << false << QString()
                                 << QStringList{falta, kSinDireccion} << falta;
}

void TestStartup::configuracion()
{
    QFETCH(QVariantMap, archivos);
    QFETCH(bool, conCarpeta);
    QFETCH(QString, servidor);
    QFETCH(QStringList, dialogos);
    QFETCH(QString, consola);

    Terminal t(conCarpeta);
    ScriptedServer server;
    Muestra::sirve(server);
    for (auto it = archivos.cbegin(); it != archivos.cend(); ++it) {
        // A text becomes UTF-8 here and a byte array stays as it is, so the invalid bytes reach
        // the file unchanged.
        QByteArray bytes = it.value().toByteArray();
        // The server's address is known only now that it runs, so the rows carry "{host}" in its
        // place.
        bytes.replace("{host}", server.hostValue().toUtf8());
        Terminal::escribe(t.folders().fondavista(), it.key(), bytes);
    }
    ConsoleRecorder lineas;
    CarouselPage page(t.services());

    // Called alone, without init(), so no catalogue query is sent and the count of one request
    // below is exact.
    page.configuraServidor();

    QCOMPARE(titulos(t.services().mensajes()), dialogos);
    if (!consola.isEmpty())
        QVERIFY2(lineas.lines().contains(consola), qPrintable(lineas.lines().join('\n')));
    // Neither half may be stored when the address was not accepted, not even the host of a file
    // without a bar.
    if (servidor.isNull()) {
        QCOMPARE(t.prefs().getString(QStringLiteral("host")), std::nullopt);
        QCOMPARE(t.prefs().getString(QStringLiteral("servidor")), std::nullopt);
        QVERIFY(!page.conexionLista());
        return;
    }
    QCOMPARE(t.prefs().getString(QStringLiteral("host")),
             std::optional<QString>(server.hostValue()));
    QCOMPARE(t.prefs().getString(QStringLiteral("servidor")), std::optional<QString>(servidor));
    QTRY_VERIFY_WITH_TIMEOUT(page.conexionLista(), 10000);
    QCOMPARE(server.requests().size(), 1);
    // Blanks and the line break at the end travel as well: the name is neither trimmed on storing
    // nor on sending.
    QCOMPARE(dbHost(server.requests().at(0)), servidor); // sent as stored
}

void TestStartup::reintentarTrasLlenarArchivo()
{
    Terminal t;
    ScriptedServer server;
    Muestra::sirve(server);
    // An empty file exists but gives no address, which leads to the dialog with a single button.
    t.configura(QString());
    CarouselPage page(t.services());
    MensajesProvider *m = t.services().mensajes();
    page.configuraServidor();
    QCOMPARE(titulos(m), QStringList{kSinDireccion});
    QCOMPARE(m->top()->actions.size(), 1);
    QVERIFY(m->top()->actions.at(0).destructive);

    t.configura(server.hostValue() + QStringLiteral("|SRV"));
    // The button must read the file again, not just repeat the test: without the new content there
    // would be no address to call.
    QVERIFY(pulsa(m, kSinDireccion, 0));
    QTRY_VERIFY_WITH_TIMEOUT(page.conexionLista(), 10000);
    QCOMPARE(m->count(), 0);

    // A second passed test leaves the flag as it was.
    page.pruebaServidor();
    QTRY_COMPARE(server.requests().size(), 2);
    QVERIFY(page.conexionLista());
}

void TestStartup::memoriaIlegible_data()
{
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("error"); // empty: any text

    // Cut off in the middle of a member, so the text cannot be parsed at all. The next two rows
    // are valid JSON of the wrong shape: a text where a number belongs, and an object where a list
    // does.
    QTest::newRow("extras no es JSON") << "extrasLista"
                                       << "[{\"articulo_platillo\":" << QString();
    QTest::newRow("salsas con tipo erróneo") << "salsasLista"
                                             << "[{\"salsa\":\"1\"}]" << QString();
    QTest::newRow("familias no es arreglo") << "familiasLista"
                                            << "{\"familia\":\"T\"}" << QString();
    // Nested too deep: refused before anything is built, wherever the depth lies.
    QTest::newRow("familias anidadas 100000")
        << "familiasLista" << QString::fromLatin1(anida(100000)) << kDemasiadoAnidada;
    QTest::newRow("extras con un valor profundo primero")
        << "extrasLista"
        << QString::fromLatin1("[{\"z\":" + anida(100000) + ",\"articulo_platillo\":1}]")
        << kDemasiadoAnidada;
    // The outer array and the object make two levels and the 63 arrays reach 65, one over the
    // limit. The depth comes after a good member, so reading the start of the text would not
    // reveal it.
    QTest::newRow("salsas anidadas 65")
        << "salsasLista" << QString::fromLatin1("[{\"salsa\":1,\"x\":" + anida(63) + "}]")
        << kDemasiadoAnidada;
}

// Spoils one stored list and runs the four cache steps directly, with no server involved, to show
// that the damage stays within the part that reads it.
void TestStartup::memoriaIlegible()
{
    QFETCH(QString, clave);
    QFETCH(QString, texto);
    QFETCH(QString, error);

    Terminal t;
    Muestra::guardaMemoria(t.prefs());
    // Written over the good value, so the other keys still hold the sample.
    t.prefs().setString(clave, texto);
    ConsoleRecorder consola;
    CarouselPage page(t.services());

    page.getArticulosFromMemory();
    page.getExtrasFromMemory();
    page.getSalsasFromMemory();
    page.getPicoresFromMemory();

    // The line that names the key and the line with the error are printed one after the other, so
    // the second is looked for right behind the first.
    const int linea =
        consola.lines().indexOf(QStringLiteral("Error al leer de memoria \"%1\"").arg(clave));
    QVERIFY2(linea >= 0, qPrintable(consola.lines().join('\n')));
    QVERIFY(!consola.lines().value(linea + 1).isEmpty()); // the error itself
    if (!error.isEmpty())
        QCOMPARE(consola.lines().value(linea + 1), error);
    // That part takes nothing from the cache and sets no flag; the others are unaffected.
    QCOMPARE(page.extrasListos(), clave != QStringLiteral("extrasLista"));
    QCOMPARE(page.extrasLista().size(), clave == QStringLiteral("extrasLista") ? 0 : 2);
    QCOMPARE(page.salsasListas(), clave != QStringLiteral("salsasLista"));
    // The families are read as part of the articles' step. When they are unreadable the articles
    // are not taken either, though their own text is good, and the list stays empty.
    QCOMPARE(page.articulosListos(), clave != QStringLiteral("familiasLista"));
    QCOMPARE(page.articulosLista().size(), clave == QStringLiteral("familiasLista") ? 0 : 3);
    QVERIFY(page.picoresListos());
}

void TestStartup::memoriaAnidadaArrancaDelServidor()
{
    // Every cached list is nested 100,000 levels deep, as a hostile server's answer once cached
    // would be, and read back by a fresh store as at a real start. The kiosk starts: each list is
    // unreadable, the server's lists take their place, and the cache holds them for the next start.
    Terminal t;
    Muestra::guardaMemoria(t.prefs());
    const QStringList claves = {QStringLiteral("familiasLista"), QStringLiteral("articulosLista"),
                                QStringLiteral("extrasLista"), QStringLiteral("salsasLista"),
                                QStringLiteral("picoresLista")};
    for (const QString &clave : claves)
        t.prefs().setString(clave, QString::fromLatin1(anida(100000)));
    t.reinicia();
    ScriptedServer server;
    Muestra::sirve(server);
    t.configura(server.hostValue() + QStringLiteral("|SRV"));
    ConsoleRecorder consola;
    CarouselPage page(t.services());

    page.init();

    // The articles' part stops at its first unreadable list.
    for (const QString &clave : {claves[0], claves[2], claves[3], claves[4]}) {
        const int linea =
            consola.lines().indexOf(QStringLiteral("Error al leer de memoria \"%1\"").arg(clave));
        QVERIFY2(linea >= 0, qPrintable(clave));
        QCOMPARE(consola.lines().value(linea + 1), kDemasiadoAnidada);
    }
    QTRY_COMPARE_WITH_TIMEOUT(page.vista(), Vista::Respaldo, 10000);
    QCOMPARE(page.articulosLista().size(), 3);
    QCOMPARE(page.salsasLista().size(), 2);
    // Unreadable cached lists are reported on the console only; no dialog stands in the way of the
    // start.
    QCOMPARE(t.services().mensajes()->count(), 0);

    t.prefs().sync();
    Preferencias otra(t.iniPath());
    for (const QString &clave : claves) {
        const std::optional<QString> texto = otra.getString(clave);
        // The nested text was 200,000 characters long, so a short one shows that the server's list
        // has replaced it.
        QVERIFY2(texto && texto->size() < 2000, qPrintable(clave));
        QVERIFY(DatabaseProvider::decodeJson(*texto).is_array());
    }
}

// Follows the photos through a start: the list of files sent for comparison, the pictures assigned
// to the articles, and the downloads that arrive afterwards, one of them under a name that must
// not be written.
void TestStartup::fotos()
{
    Terminal t;
    const QString platillos = t.folders().imagenesPlatillos();
    const QString familias = t.folders().imagenesFamilias();
    // Writes a photo and gives it a fixed day, since the day of the last change is part of what
    // the terminal sends. The file has to be open for setFileTime(), and noon keeps the time well
    // away from the change of day.
    const auto conFecha = [&](const QString &name, const QByteArray &bytes, QDate dia) {
        Terminal::escribe(platillos, name, bytes);
        QFile f(DriveFolders::join(platillos, name));
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime(dia, QTime(12, 0)), QFileDevice::FileModificationTime));
    };
    conFecha(QStringLiteral("TACO.jpg"), "viejo", QDate(2024, 1, 20));
    conFecha(QStringLiteral("LEEME"), "sin punto", QDate(2024, 1, 21));
    conFecha(QStringLiteral("Burrito.Grande.png"), "b", QDate(2023, 3, 5));

    ScriptedServer server;
    Muestra::sirve(server);
    // The first name has blanks around it and must still reach TACO.jpg. The second tries to leave
    // the photo folder.
    server.on(QStringLiteral("compara_imagenes_articulos"), ScriptedReply{200, R"({"imagenes":[
{"foto":1,"articulo":" TACO ","familia":null,"extension":"jpg"},
{"foto":2,"articulo":"../FUERA","familia":null,"extension":"jpg"}]})"});
    server.on(
        QStringLiteral("compara_imagenes_familias"),
        ScriptedReply{
            200,
            R"({"imagenes":[{"foto":7,"articulo":null,"familia":"TACOS","extension":"png"}]})"});
    // Answers according to the id asked for: 1 is the new photo, 7 the one of the family, and the
    // rest get "fuera". The bytes travel as base64 inside a JSON text.
    server.on(QStringLiteral("carga_imagen"), [](const RecordedRequest &r) {
        const int foto =
            QJsonDocument::fromJson(r.body).object().value(QStringLiteral("foto")).toInt();
        const QByteArray bytes = foto == 1 ? "nuevo" : foto == 7 ? "familia" : "fuera";
        return ScriptedReply{200, "\"" + bytes.toBase64() + "\""};
    });
    t.configura(server.hostValue() + QStringLiteral("|SRV"));
    ConsoleRecorder consola;
    CarouselPage page(t.services());

    page.init();

    QTRY_COMPARE_WITH_TIMEOUT(page.vista(), Vista::Respaldo, 10000);
    // The photo list text: name order, upper case cut at the first ".", the day, "Ç"; LEEME out.
    const QJsonObject compara =
        QJsonDocument::fromJson(
            server.requestsFor(QStringLiteral("compara_imagenes_articulos")).value(0).body)
            .object();
    // "Burrito.Grande.png" is cut at its first dot to BURRITO and comes before TACO, although it
    // was written last.
    QCOMPARE(compara.value(QStringLiteral("archivos")).toString(),
             QStringLiteral("BURRITO|20230305ÇTACO|20240120Ç"));
    QVERIFY(consola.lines().contains(
        QStringLiteral("Error: el archivo LEEME no tiene \".\" en su nombre")));

    // The assignment right after the comparison: files already there, first matching record only.
    const Lista<articulos> &lista = page.articulosLista();
    // These paths are set from the files already on the drive, so they do not depend on the
    // downloads having ended.
    QCOMPARE(lista.at(0)->ubicacion_imagen,
             std::optional<QString>(DriveFolders::join(platillos, QStringLiteral("TACO.jpg"))));
    // No file belongs to the second article, so it has no path at all instead of an empty one.
    QCOMPARE(lista.at(1)->ubicacion_imagen, std::nullopt);
    QCOMPARE(lista.at(2)->ubicacion_imagen, std::optional<QString>(DriveFolders::join(
                                                platillos, QStringLiteral("Burrito.Grande.png"))));
    QVERIFY(consola.lines().contains(QStringLiteral("Fotos cargadas")));
    QVERIFY(consola.lines().contains(QStringLiteral("Fotos familias cargadas")));

    // The downloads: the old photo replaced, the family photo written, the hostile name refused.
    QTRY_COMPARE(leeTodo(DriveFolders::join(platillos, QStringLiteral("TACO.jpg"))),
                 QStringLiteral("nuevo"));
    QTRY_COMPARE(leeTodo(DriveFolders::join(familias, QStringLiteral("TACOS.png"))),
                 QStringLiteral("familia"));
    QTRY_VERIFY(consola.lines().contains(QStringLiteral(
        "Error: nombre de foto no permitido (carácter no permitido): \"../FUERA\" \"jpg\"")));
    QVERIFY(!QFile::exists(t.root() + QStringLiteral("/FUERA.jpg")));
    // Still the three files written at the beginning: the replaced photo keeps its name, LEEME is
    // left alone and the refused one adds nothing.
    QCOMPARE(QDir(platillos).entryList(QDir::Files).size(), 3);
    QCOMPARE(t.services().mensajes()->count(), 0);
}

void TestStartup::miniaturasTrasLaRespuesta()
{
    // A warm terminal whose three photos have their thumbnails: the server's lists replace the
    // cached ones (their records without photos until the comparisons are answered), and no
    // thumbnail may go in between, to be made again at the next assignment.
    Terminal t;
    const auto foto = [](const QString &carpeta, const QString &nombre) {
        QImage imagen(400, 300, QImage::Format_RGB32);
        imagen.fill(Qt::darkGreen);
        QVERIFY(imagen.save(DriveFolders::join(carpeta, nombre)));
    };
    foto(t.folders().imagenesPlatillos(), QStringLiteral("TACO.jpg"));
    foto(t.folders().imagenesPlatillos(), QStringLiteral("Burrito.Grande.png"));
    foto(t.folders().imagenesFamilias(), QStringLiteral("TACOS.png"));
    Muestra::guardaMemoria(t.prefs());
    ScriptedServer server;
    Muestra::sirve(server);
    // The dishes' comparison answers last, slowly: the families' photos are assigned again, and
    // their thumbnails' pass done, while the dishes' records still have none.
    server.on(QStringLiteral("compara_imagenes_familias"), ScriptedReply{200, R"({"imagenes":[]})"});
    ScriptedReply lenta{200, R"({"imagenes":[]})"};
    lenta.trickleMs = 4;
    server.on(QStringLiteral("compara_imagenes_articulos"), lenta);
    t.configura(server.hostValue() + QStringLiteral("|SRV"));
    const QString carpetaMiniaturas = t.root() + QStringLiteral("/../miniaturas");
    const auto miniaturas = [&] {
        QStringList nombres;
        QDirIterator it(carpetaMiniaturas, {QStringLiteral("*.png")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            nombres.append(it.next());
        nombres.sort();
        return nombres;
    };

    const QDateTime antes(QDate(2024, 5, 1), QTime(9, 0));
    QStringList hechas;
    for (int inicio = 0; inicio < 2; ++inicio) {
        ConsoleRecorder consola;
        CarouselPage page(t.services());
        page.setAltoFotoTarjetas(162);
        page.init();
        // Both lists assigned twice: from the cache, then after the server's comparisons.
        QTRY_COMPARE_WITH_TIMEOUT(consola.lines().count(QStringLiteral("Fotos cargadas")), 2,
                                  10000);
        QTRY_COMPARE_WITH_TIMEOUT(consola.lines().count(QStringLiteral("Fotos familias cargadas")),
                                  2, 10000);
        t.services().miniaturas().esperaPreparadas();
        if (inicio == 0) {
            hechas = miniaturas();
            QCOMPARE(hechas.size(), 3);
            for (const QString &ruta : hechas) {
                QFile f(ruta);
                QVERIFY(f.open(QIODevice::ReadWrite));
                QVERIFY(f.setFileTime(antes, QFileDevice::FileModificationTime));
            }
            t.reinicia();
        }
    }
    QCOMPARE(miniaturas(), hechas);
    for (const QString &ruta : hechas)
        QCOMPARE(QFileInfo(ruta).lastModified(), antes);
}

void TestStartup::anuncios()
{
    Terminal t;
    const QString carpeta = t.folders().anunciosQuintor();
    // The content is no picture at all, so the choice rests on the name: .png and .jpg in either
    // case are taken, while .jpeg, .gif and a .jpg followed by another ending are not.
    for (const char *name : {"b.png", "a.JPG", "c.jpeg", "d.gif", "e.jpg.txt"})
        Terminal::escribe(carpeta, QString::fromLatin1(name), "x");
    // A folder with the name of a picture must not be listed as one.
    QDir().mkdir(DriveFolders::join(carpeta, QStringLiteral("f.png")));
    CarouselPage page(t.services());
    QSignalSpy redibujos(&page, &CarouselPage::stateChanged);

    page.cargaFotosCarrusel();

    // In name order, not in the order in which the files were written.
    QCOMPARE(page.anuncios(), QStringList({DriveFolders::join(carpeta, QStringLiteral("a.JPG")),
                                           DriveFolders::join(carpeta, QStringLiteral("b.png"))}));
    QCOMPARE(redibujos.count(), 2);
    // The view gets file URLs, in the same order as the paths.
    QCOMPARE(page.fuentesAnuncios().value(0),
             QUrl::fromLocalFile(DriveFolders::join(carpeta, QStringLiteral("a.JPG"))).toString());
}

void TestStartup::anunciosSinCarpeta()
{
    Terminal t(false);
    // Makes the configuration folder, so that the folder of the advertisements is the one found
    // missing.
    QDir().mkpath(t.folders().fondavista());
    ConsoleRecorder consola;
    CarouselPage page(t.services());

    page.cargaFotosCarrusel();

    const QString texto = QStringLiteral("El directorio de anuncios no se encontro");
    QCOMPARE(consola.lines(), QStringList{texto});
    QCOMPARE(titulos(t.services().mensajes()), QStringList{texto});
    QVERIFY(page.anuncios().isEmpty());
    // The folder is made after the call has returned, so the event loop has to run before it can
    // be seen.
    QTRY_VERIFY(QFileInfo(t.folders().anunciosQuintor()).isDir()); // created afterwards
}

// Checks when a touch starts an order and what it hands over: lists shared with the screen at that
// moment, which later changes to the screen do not reach.
void TestStartup::entregaAlPedido()
{
    Terminal t;
    CarouselPage page(t.services());
    QSignalSpy pedidos(&page, &CarouselPage::pedidoIniciado);
    QVERIFY(!page.toca()); // nothing ready yet
    QCOMPARE(pedidos.count(), 0);

    Muestra::guardaMemoria(t.prefs());
    // Without a stored rate the order still starts, and receives 0.0 as checked below.
    t.prefs().remove(QStringLiteral("tasa_IVA"));
    page.getArticulosFromMemory();
    page.getExtrasFromMemory();
    page.getSalsasFromMemory();
    page.getPicoresFromMemory();
    // The photo flags are set only once the event loop runs, after the four cache steps, and a
    // touch is not accepted before everything is ready.
    QTRY_VERIFY(page.fotosArticulosListas() && page.fotosFamiliasListas());

    QVERIFY(page.toca()); // the connection is not asked for by the touch itself
    QCOMPARE(pedidos.count(), 1);
    const CatalogoListas listas = pedidos.at(0).at(0).value<CatalogoListas>();
    // The very lists of the screen, sharing their records.
    QCOMPARE(listas.articulosLista.constData(), page.articulosLista().constData());
    QCOMPARE(listas.familiasLista.constData(), page.familiasLista().constData());
    QCOMPARE(listas.extrasLista.constData(), page.extrasLista().constData());
    QCOMPARE(listas.picoresLista.constData(), page.picoresLista().constData());
    QCOMPARE(listas.salsasLista.constData(), page.salsasLista().constData());
    QVERIFY(listas.comentariosLista.isEmpty());
    QCOMPARE(listas.tasaIVA, 0.0);

    // A later answer replaces the screen's lists; the order screen keeps the ones it was given.
    page.getExtrasFromMemory();
    // The screen has a new block of its own, while the order's list still holds its two records:
    // replacing the one does not touch the other.
    QVERIFY(listas.extrasLista.constData() != page.extrasLista().constData());
    QCOMPARE(listas.extrasLista.size(), 2);
}

void TestStartup::carpetaErroresLaCrea()
{
    Terminal t(false);
    CarouselPage page(t.services());
    // Decides the name of the log file, which is made of the date, the hour and the minute:
    // 2024-03-15 at 9:05 gives 202403150905.
    page.errorLog().setClock([] { return momento(9, 5); });

    page.carpetaErrores();
    QVERIFY(!QFileInfo(t.folders().fondavista()).isDir()); // asked for, not waited for
    QTRY_VERIFY(QFileInfo(t.folders().fondavista()).isDir());

    page.guardaError(QStringLiteral("Error en la consulta de extras"), QStringLiteral("[]"));
    // Read straight after the call, with no wait: guardaError() has written the entry when it
    // returns.
    QCOMPARE(leeTodo(DriveFolders::join(t.folders().fondavista(),
                                        QStringLiteral("error202403150905.txt"))),
             QStringLiteral("Error en la consulta de extras\n----------\n[]\n\n"));
}

// Runs with QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
