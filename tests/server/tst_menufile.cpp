// The menu file: `kiosk-server menu export|import` on a data folder, run as the technician runs
// it. A file with errors changes nothing and names each error's place; a good one replaces the
// catalogue the kiosks read.
#include "menu/fotokiosco.h"
#include "menu/menufile.h"
#include "protocol/apihandler.h"
#include "restaurantserver.h"
#include "store/database.h"
#include "store/photostore.h"

#include <QDir>
#include <QHash>
#include <QImage>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using Json = nlohmann::ordered_json;

namespace {

// Outcome of one child process. A status of -1 marks a crash, so it can't be mistaken for the exit
// codes the tests expect: 0 for done, 2 for a refused file, 9 for an import cut short.
struct Run {
    int status = -1;
    QString out;
    QString err;
};

// Runs the real executable and blocks until it ends, so a test can read the data folder straight
// afterwards. A non-empty corte reaches the child through an environment variable and ends the
// import at that point; an empty one leaves the inherited environment as it is.
Run kioskServer(const QStringList &args, const QByteArray &corte = {})
{
    QProcess p;
    if (!corte.isEmpty()) {
        // setProcessEnvironment replaces the whole environment, so the copy starts from the
        // system's; with the one variable alone the child would lose its search paths.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KIOSK_SERVER_CORTA_IMPORTACION"), QString::fromLatin1(corte));
        p.setProcessEnvironment(env);
    }
    p.start(QStringLiteral(KIOSK_SERVER_EXE), args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// A file that can't be opened reads as empty. Comparisons with the sample still fail then, because
// initTestCase has checked that the sample isn't empty.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces what the file held and reports a short write as false. The file closes on return, so a
// process started next reads all of it.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

// Qt Test runs the slots in declared order after initTestCase, which fills m_sample. The first two
// tests share m_data and rely on its menu staying equal to that sample; the tests that import a
// changed menu make a data folder of their own. A new test that alters the catalogue must do the
// same, or the byte comparisons with m_sample break.
class TestMenuFile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void exportImportExportGivesTheSameBytes();
    void badFilesChangeNothingAndNameEachPlace_data();
    void badFilesChangeNothingAndNameEachPlace();
    void importedMenuIsWhatKiosksRead();
    void importCutShortKeepsPhotosWithTheirCatalogue_data();
    void importCutShortKeepsPhotosWithTheirCatalogue();

private:
    // Works on the shared m_data only. Tests with their own data folder build the same argument
    // list themselves.
    Run menu(const QString &action, const QString &file, const QStringList &more = {})
    {
        return kioskServer(QStringList{QStringLiteral("menu"), action, QStringLiteral("--data"),
                                       m_data.path(), file} + more);
    }
    QString path(const QString &name) const { return m_work.filePath(name); }

    // Starts empty: the first export has to produce the sample menu from a folder with nothing in
    // it.
    QTemporaryDir m_data;
    // Menu files go here, apart from the data folder, so writing one can't disturb what is being
    // tested.
    QTemporaryDir m_work;
    QByteArray m_sample; ///< the sample menu's export
};

void TestMenuFile::initTestCase()
{
    // Applies to this process only, where some tests call the server's classes directly; the child
    // processes keep their own logging.
    QLoggingCategory::setFilterRules(QStringLiteral("kiosk.server.info=false"));
    const Run r = menu(QStringLiteral("export"), path(QStringLiteral("muestra.json")));
    QVERIFY2(r.status == 0, qPrintable(r.err));
    m_sample = readAll(path(QStringLiteral("muestra.json")));
    // Fixes the format of the file: two-space indent, the version first, then the tax rate. It
    // also stops the run here if the export couldn't be read back.
    QVERIFY(m_sample.startsWith("{\n  \"formato\": 1,\n  \"tasa_IVA\": 0.16,"));
}

void TestMenuFile::exportImportExportGivesTheSameBytes()
{
    const Run in = menu(QStringLiteral("import"), path(QStringLiteral("muestra.json")));
    QVERIFY2(in.status == 0, qPrintable(in.err));
    // Importing what was just exported has to count as no change at all, not as a rewrite of the
    // dishes.
    QVERIFY(in.out.contains(QStringLiteral("Platillos cambiados: 0")));
    QCOMPARE(menu(QStringLiteral("export"), path(QStringLiteral("otra.json"))).status, 0);
    QCOMPARE(readAll(path(QStringLiteral("otra.json"))), m_sample);
    // Standard output works too.
    const Run out = menu(QStringLiteral("export"), QStringLiteral("-"));
    // The comparison covers the whole of standard output, so a single progress message printed
    // there would fail it.
    QCOMPARE(out.out.toUtf8(), m_sample);
}

void TestMenuFile::badFilesChangeNothingAndNameEachPlace_data()
{
    // A JSON pointer: list positions count from 0, so /platillos/12/precio is the price of the
    // thirteenth dish.
    QTest::addColumn<QString>("puntero"); // what is changed in the sample menu
    QTest::addColumn<QByteArray>("valor"); // its new JSON value; "-" removes it
    QTest::addColumn<QString>("lugar");   // the place the error must name
    QTest::addColumn<QString>("texto");   // and a part of what it says

    // valor stays as raw bytes because it is pasted into the file's text; the other columns are
    // decoded as UTF-8 for comparing with the program's messages.
    const auto row = [](const char *name, const char *ptr, const QByteArray &v, const char *lugar,
                        const char *texto) {
        QTest::newRow(name) << QString::fromUtf8(ptr) << v << QString::fromUtf8(lugar)
                            << QString::fromUtf8(texto);
    };
    row("negative price", "/platillos/12/precio", "-1", "/platillos/12/precio", "precio");
    row("price as text", "/platillos/12/precio", "\"45.0\"", "/platillos/12/precio", "precio");
    // JSON has no infinite numbers: the whole file is refused as not JSON.
    row("infinite price", "/platillos/12/precio", "1e400", "/", "no es JSON válido");
    // Removing a member must still be reported at the place where it should have been, though
    // nothing stands there in the file.
    row("missing member", "/platillos/3/precio", "-", "/platillos/3/precio", "falta");
    row("unknown member", "/platillos/3/precioo", "5", "/platillos/3/precioo", "desconocido");
    row("unknown top member", "/comentarios", "[]", "/comentarios", "desconocido");
    // Dish 0 already has this code. The error belongs to the later dish and its text points back
    // to the earlier one.
    row("dish code twice", "/platillos/1/articulo", "\"TACOS_PASTOR\"", "/platillos/1/articulo",
        "repetido: ya está en /platillos/0/articulo");
    row("dish key twice", "/platillos/1/clave_articulo", "101", "/platillos/1/clave_articulo",
        "repetido");
    row("family code twice", "/familias/1/familia", "\"TACOS\"", "/familias/1/familia", "repetido");
    row("dish in a missing family", "/platillos/2/familia", "\"NADA\"", "/platillos/2/familia",
        "no hay una familia");
    row("sauce of a missing heat level", "/salsas/0/picor", "77", "/salsas/0/picor", "no hay un picor");
    row("extra limit below 0", "/platillos/0/extras/0/limite", "-1", "/platillos/0/extras/0/limite",
        "entero");
    row("dish offers a missing extra", "/platillos/0/extras/0/articulo", "\"NADA\"",
        "/platillos/0/extras/0/articulo", "no hay un extra");
    row("tax rate over 1", "/tasa_IVA", "1.5", "/tasa_IVA", "de 0 a 1");
    row("tax rate below 0", "/tasa_IVA", "-0.1", "/tasa_IVA", "de 0 a 1");
    row("photo up a folder", "/familias/0/archivo_imagen", "\"../TACOS.png\"",
        "/familias/0/archivo_imagen", "nombre de archivo sencillo");
    row("photo in a folder", "/platillos/0/archivo_imagen", "\"a/b.png\"",
        "/platillos/0/archivo_imagen", "sencillo");
    // Windows reserves CON as a device name even with an extension, so such a file couldn't be
    // stored there as an ordinary photo.
    row("photo named as a device", "/platillos/0/archivo_imagen", "\"CON.png\"",
        "/platillos/0/archivo_imagen", "dispositivo");
    row("photo that is not a picture name", "/platillos/0/archivo_imagen", "\"menu.exe\"",
        "/platillos/0/archivo_imagen", ".png");
    // Several of these characters separate the fields of an order's detalles, as in
    // TACOS_PASTOR|1|45.0|4,4,|Ç, so a code holding one would split wrongly. The doubled
    // backslashes leave JSON escapes in the file, which the parser turns into a control character
    // and a right-to-left override. The last code starts with a space.
    for (const char *bad : {"A|B", "A-B", "A,B", "A;B", "A\u00C7B", "A\\u0007B", "A\\u202EB", " A"})
        row(qPrintable(QStringLiteral("code %1").arg(QString::fromUtf8(bad))), "/platillos/4/articulo",
            "\"" + QByteArray(bad) + "\"", "/platillos/4/articulo", "código");
    row("heat level colour", "/picores/0/color_hex", "\"verde\"", "/picores/0/color_hex", "#RRGGBB");
    // JSON keeps numbers and booleans apart, so 1 is not taken as true.
    row("flag as a number", "/platillos/0/disponible", "1", "/platillos/0/disponible", "true o false");
    row("wrong version", "/formato", "2", "/formato", "debe ser 1");
}

// Makes one row's mistake in a copy of the sample, imports it and checks three things: the exit
// code, the error lines by place, and that a fresh export still equals the sample.
void TestMenuFile::badFilesChangeNothingAndNameEachPlace()
{
    QFETCH(QString, puntero);
    QFETCH(QByteArray, valor);
    QFETCH(QString, lugar);
    QFETCH(QString, texto);
    Json carta = Json::parse(m_sample.toStdString());
    // A second, unrelated mistake: every error is reported, not only the first.
    carta["platillos"][20]["nombre_articulo"] = "";
    const Json::json_pointer at(puntero.toStdString());
    // Erasing goes through the parent by member name, so "-" suits members of an object, not items
    // of a list. For other rows the assignment also creates a member that wasn't there, as the
    // unknown-member rows need.
    if (valor == "-")
        carta[at.parent_pointer()].erase(at.back());
    else
        carta[at] = 12345678.0; // a placeholder replaced in the text below
    // Editing the text lets a row hold what the JSON library couldn't store as a value, such as
    // 1e400. The placeholder is written out as 12345678.0, so the search finds it; after a removal
    // there is none and the replacement does nothing.
    QByteArray text = QByteArray::fromStdString(carta.dump(1));
    text.replace("12345678.0", valor);
    const QString file = path(QStringLiteral("mal.json"));
    QVERIFY(writeAll(file, text));

    const Run r = menu(QStringLiteral("import"), file);
    QCOMPARE(r.status, 2);
    const QString expected = lugar + QStringLiteral(": ");
    // Finds the error line for one place. The colon is part of the match, so /platillos/3/precio
    // doesn't accept a line about /platillos/3/precioo. With no such line the result is empty and
    // the checks below fail.
    const auto line = [&](const QString &place) {
        for (const QString &l : r.err.split(QLatin1Char('\n')))
            if (l.trimmed().startsWith(place + QStringLiteral(": ")))
                return l;
        return QString();
    };
    QVERIFY2(line(lugar).contains(texto), qPrintable(r.err));
    // A file that isn't JSON is refused before its dishes can be looked at, so the second mistake
    // can't be reported for it.
    if (lugar != QLatin1String("/"))
        QVERIFY2(!line(QStringLiteral("/platillos/20/nombre_articulo")).isEmpty(), qPrintable(r.err));
    QVERIFY(r.err.contains(QStringLiteral("el menú no cambió")));
    QCOMPARE(menu(QStringLiteral("export"), path(QStringLiteral("despues.json"))).status, 0);
    QCOMPARE(readAll(path(QStringLiteral("despues.json"))), m_sample);
}

// Follows one menu change from start to end: an order under the old menu, a refused import, a good
// one, then the answers kiosks get and an order from a kiosk with old prices.
void TestMenuFile::importedMenuIsWhatKiosksRead()
{
    QTemporaryDir data;
    const auto run = [&](const QString &action, const QString &file, const QStringList &more = {}) {
        return kioskServer(QStringList{QStringLiteral("menu"), action, QStringLiteral("--data"),
                                       data.path(), file} + more);
    };
    // A stored order of a dish that the new menu removes.
    {
        // The inner block destroys the database and photo store before the import runs as another
        // process on the same folder.
        Database db;
        std::unique_ptr<PhotoStore> photos;
        QString error;
        QVERIFY2(RestaurantServer::preparaDatos(data.path(), db, photos, error), qPrintable(error));
        ApiHandler api(db, *photos);
        QCOMPARE(api.handle(R"({"db_host":"X","action":"guarda_comanda","detalles":"TACOS_SUADERO|1|46.0|4,4,|\u00C7"})",
                            QStringLiteral("10.0.0.7"))
                     .status,
                 200);
    }
    Json carta = Json::parse(m_sample.toStdString());
    // A reference, so the edits below change carta itself, which is what gets written.
    Json &platillos = carta["platillos"];
    platillos[0]["precio"] = 49.5;        // TACOS_PASTOR
    platillos[1]["disponible"] = false;   // TACOS_BISTEC
    platillos[0]["archivo_imagen"] = "PASTOR_NUEVO.jpg";
    // Comes after the edits by position, since erasing moves each later dish down by one.
    platillos.erase(2);                   // TACOS_SUADERO
    for (Json &p : platillos)             // every dessert sold out: the family goes too
        if (p["familia"] == "POSTRES")
            p["disponible"] = false;
    const QString file = path(QStringLiteral("nuevo.json"));
    QVERIFY(writeAll(file, MenuFile::escribe(carta)));
    QTemporaryDir fotos;

    // The new photo must be a real picture: a corrupt one is refused at its place.
    QVERIFY(writeAll(fotos.filePath(QStringLiteral("PASTOR_NUEVO.jpg")), "\xFF\xD8\xFFno"));
    Run r = run(QStringLiteral("import"), file, {QStringLiteral("--photos"), fotos.path()});
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains(QStringLiteral("/platillos/0/archivo_imagen: la foto PASTOR_NUEVO.jpg")),
             qPrintable(r.err));
    // Overwrites the corrupt file under the same name, so the second import differs from the first
    // in the photo alone.
    QImage(64, 48, QImage::Format_RGB32).save(fotos.filePath(QStringLiteral("PASTOR_NUEVO.jpg")), "JPEG");
    r = run(QStringLiteral("import"), file, {QStringLiteral("--photos"), fotos.path()});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QVERIFY(r.out.contains(QStringLiteral("Platillos quitados: 1: TACOS_SUADERO")));
    QVERIFY(r.out.contains(QStringLiteral("TACOS_PASTOR, TACOS_BISTEC")));

    Database db;
    std::unique_ptr<PhotoStore> photos;
    QString error;
    QVERIFY(RestaurantServer::preparaDatos(data.path(), db, photos, error));
    ApiHandler api(db, *photos);
    const Json answer = Json::parse(
        api.handle(R"({"db_host":"X","action":"consulta_articulos"})", QStringLiteral("10.0.0.7")).body.toStdString());
    QString codigos;
    for (const Json &a : answer["articulos"])
        codigos += QString::fromStdString(a["articulo"].get<std::string>()) + QLatin1Char(' ');
    QVERIFY(!codigos.contains(QStringLiteral("TACOS_BISTEC ")));
    QVERIFY(!codigos.contains(QStringLiteral("FLAN_NAPOLITANO ")));
    QVERIFY(!codigos.contains(QStringLiteral("TACOS_SUADERO ")));
    QCOMPARE(answer["articulos"][0]["precio"].get<double>(), 49.5);
    QVERIFY(answer["articulos"][0]["archivo_imagen"] == "PASTOR_NUEVO.jpg");
    // The family is still in the menu file, but with all its dishes unavailable it must not be
    // offered.
    for (const Json &f : answer["familias"])
        QVERIFY(f["familia"] != "POSTRES");
    // The new photo is offered by the comparison the kiosks already make.
    const QByteArray lista =
        api.handle(R"({"db_host":"X","action":"compara_imagenes_articulos","archivos":""})",
                   QStringLiteral("10.0.0.7"))
            .body;
    QVERIFY2(lista.contains(R"("articulo":"PASTOR_NUEVO","familia":null,"extension":"jpg")"),
             lista.constData());
    // A kiosk started before the change still orders the sold-out dish at its old price: the
    // order is stored at the menu's price, marked, and the earlier order keeps its dish's name.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("the menu's")));
    QCOMPARE(api.handle(R"({"db_host":"X","action":"guarda_comanda","detalles":"TACOS_PASTOR|1|45.0|4,4,|\u00C7"})",
                        QStringLiteral("10.0.0.8"))
                 .status,
             200);
    // Newest first: position 0 is the order just sent, position 1 the one stored before the
    // import.
    const QList<PedidoCocina> pedidos = db.pedidosRecientes(5);
    // Totals are whole hundredths: the menu's 49.5 gives 4950, while the 45.0 the kiosk sent is
    // kept beside it as 4500.
    QCOMPARE(pedidos[0].total, qint64(4950));
    QCOMPARE(pedidos[0].totalKiosco, qint64(4500));
    // TACOS_SUADERO is no longer in the catalogue, so the name has to come from what was stored
    // with the order.
    QCOMPARE(pedidos[1].lineas[0].nombre, QStringLiteral("Tacos de Suadero"));
}

void TestMenuFile::importCutShortKeepsPhotosWithTheirCatalogue_data()
{
    QTest::addColumn<QByteArray>("corte"); // where the import's process ends
    QTest::addColumn<bool>("nuevo");       // the catalogue found at the next start
    // Ending before the catalogue is stored must leave the old menu with its old photos. Once
    // photos have begun to move the new catalogue holds, and the rest of its photos must be in
    // place after the next start.
    QTest::newRow("before the catalogue") << QByteArray("catalogo") << false;
    QTest::newRow("after the first photo moved") << QByteArray("1") << true;
    QTest::newRow("after 20 photos moved") << QByteArray("20") << true;
    QTest::newRow("not cut") << QByteArray() << true;
}

// Changes all prices and photos, ends the import at the row's point, then opens the folder as a
// server start would. Prices tell which catalogue survived; the photos' bytes must all belong to
// that same one.
void TestMenuFile::importCutShortKeepsPhotosWithTheirCatalogue()
{
    QFETCH(QByteArray, corte);
    QFETCH(bool, nuevo);
    QTemporaryDir data;
    QString error;
    // Every dish a peso dearer, and a new photo for every dish and family.
    Json carta = Json::parse(m_sample.toStdString());
    // Makes the two catalogues distinguishable by the price of any dish.
    for (Json &p : carta["platillos"])
        p["precio"] = p["precio"].get<double>() + 1.0;
    const QString file = path(QStringLiteral("corte.json"));
    QVERIFY(writeAll(file, MenuFile::escribe(carta)));
    QTemporaryDir fotos;
    QHash<QString, QByteArray> viejas, nuevas; // by the photo's place in the data folder
    {
        Database db;
        std::unique_ptr<PhotoStore> photos;
        QVERIFY2(RestaurantServer::preparaDatos(data.path(), db, photos, error), qPrintable(error));
        int n = 0;
        for (const MenuFile::Foto &f : MenuFile::fotos(carta)) {
            const QString lugar = QDir(photos->carpeta(f.familia ? PhotoStore::Tipo::Familia
                                                                : PhotoStore::Tipo::Articulo))
                                      .filePath(f.archivo);
            // Read before the import, while the folder still holds the sample's photo.
            viejas.insert(lugar, readAll(lugar));
            QImage img(8, 8, QImage::Format_RGB32);
            // A different colour for each photo makes the source pictures differ, which helps
            // expose one that ends up in another's place.
            img.fill(QColor::fromRgb(0x102030 + ++n));
            QVERIFY(img.save(fotos.filePath(f.archivo), "PNG"));
            // What the import places: the photo made fit for kiosks.
            const auto tratada = FotoKiosco::comoSeNombra(readAll(fotos.filePath(f.archivo)), lugar);
            QVERIFY(tratada);
            // The expected bytes are those of the treated photo, not of the PNG saved above,
            // because the import stores the treated form.
            nuevas.insert(lugar, *tratada);
        }
        // Ensures that the cut after 20 photos falls in the middle of the work, with others still
        // to be moved.
        QVERIFY(n > 40);
    }
    const Run r = kioskServer({QStringLiteral("menu"), QStringLiteral("import"), QStringLiteral("--data"),
                               data.path(), file, QStringLiteral("--photos"), fotos.path()},
                              corte);
    // The deliberate cut ends with code 9, which shows that the import really reached that point
    // rather than finishing or being refused.
    QCOMPARE(r.status, corte.isEmpty() ? 0 : 9);

    // The next start finds the photos of the catalogue it holds, every one.
    Database db;
    std::unique_ptr<PhotoStore> photos;
    // This call does the recovery under test: after a cut at "1" or "20", the photos not yet moved
    // have to be put in place here, before the comparisons.
    QVERIFY2(RestaurantServer::preparaDatos(data.path(), db, photos, error), qPrintable(error));
    // The first dish's price shows which catalogue is held: the sample's, or the sample's plus
    // 1.0.
    QCOMPARE(db.articulos(true)[0]["precio"].get<double>(),
             Json::parse(m_sample.toStdString())["platillos"][0]["precio"].get<double>() +
                 (nuevo ? 1.0 : 0.0));
    int iguales = 0;
    // Both maps have the same keys, so one loop serves either outcome. Each match adds 1, and the
    // total must reach the number of photos; a single old photo among new ones fails.
    for (auto it = viejas.cbegin(); it != viejas.cend(); ++it)
        iguales += readAll(it.key()) == (nuevo ? nuevas : viejas).value(it.key());
    QCOMPARE(iguales, viejas.size());
    // No half-placed photo may remain in either folder once the start has finished.
    for (const auto tipo : {PhotoStore::Tipo::Articulo, PhotoStore::Tipo::Familia})
        QVERIFY(QDir(photos->carpeta(tipo)).entryList({QStringLiteral("*.nueva")}).isEmpty());
    // If the list can't be read, value_or supplies a list with one blank entry, so a failed read
    // fails the check instead of passing as nothing pending.
    QVERIFY(db.fotosPendientes().value_or(QList<FotoPendiente>{{}}).isEmpty());
}

// Runs without a GUI application, so no display is needed; QImage works without one.
QTEST_GUILESS_MAIN(TestMenuFile)
#include "tst_menufile.moc"
