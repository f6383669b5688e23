// The answers of every action of the server script, as the kiosk reads them, and the rules that
// decide what is stored.
#include "serverfixture.h"

#include "admin/cocinaadmin.h"
#include "admin/formulario.h"
#include "admin/historial.h"
#include "protocol/photolist.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <cmath>

namespace {

/// True when `value` has the JSON type named by `type`: s string, i integer, f real,
/// S string or null, b boolean.
bool hasType(const Json &value, QChar type)
{
    // Integers and reals are kept apart: 45 passes as `i` and 45.0 as `f`, so a price written
    // without its decimal part fails. An unknown letter gives false, which makes a typing error in
    // a table of members fail too.
    switch (type.toLatin1()) {
    case 's':
        return value.is_string();
    case 'S':
        return value.is_string() || value.is_null();
    case 'i':
        return value.is_number_integer();
    case 'f':
        return value.is_number_float();
    case 'b':
        return value.is_boolean();
    default:
        return false;
    }
}

QString todayText()
{
    // The same eight-digit form in which a terminal's photo list states its dates.
    return QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
}

} // namespace

class TestServerActions : public QObject {
    Q_OBJECT
private slots:
    void connectionTestAnswersAnEmptyBody();
    void catalogueMembers_data();
    void catalogueMembers();
    void tasaIvaIsANumber();
    void sampleMenuCoversEveryFlow();
    void everyDishAndFamilyHasItsPhoto();
    void photoComparisonRules_data();
    void photoComparisonRules();
    void cargaImagenAnswersBase64OrNull();
    void guardaComandaNumbersAndStoresTheOrder();
    void orderNumbersNeverRepeatAcrossRestarts();
    void progressIsKeptPerClient();
    void badInputIsRefusedAndChangesNothing_data();
    void badInputIsRefusedAndChangesNothing();
    void ordersArePricedAndCheckedByTheMenu_data();
    void ordersArePricedAndCheckedByTheMenu();
    void progressIsCheckedByTheMenu_data();
    void progressIsCheckedByTheMenu();
    void retriedOrderIsStoredOnce();
    void kiosksBehindOneAddressAreApart();
    void catalogueReadFailureIsAServerError_data();
    void catalogueReadFailureIsAServerError();
    void orderListStaysBounded();
    void unorderableMenuIsRefused_data();
    void unorderableMenuIsRefused();
    void photoComparisonWritesNothingWhenNothingChanged();
    void databaseIsReadableByItsOwnerOnly();
};

// An empty action is the kiosk's test of the connection: success is status 200 with no body at
// all, not an empty JSON value.
void TestServerActions::connectionTestAnswersAnEmptyBody()
{
    ServerFixture f;
    const ApiReply reply = f.send(ServerFixture::request(""));
    QCOMPARE(reply.status, 200);
    QVERIFY(reply.body.isEmpty());
    // The kiosk sends null when it has no database name.
    QCOMPARE(f.send(Json{{"db_host", nullptr}, {"action", ""}}).status, 200);
}

// Each row gives an action, the list inside its answer and that list's members. The letters after
// the colons are those of hasType.
void TestServerActions::catalogueMembers_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("members"); // name:type in order
    QTest::newRow("familias") << "consulta_articulos"
                              << "familias"
                              << "familia:s nombre_familia:s archivo_imagen:s";
    // `ubicacion_URL` is the one member that may be null; `lleva_extras` travels as the integer 0
    // or 1, not as a boolean.
    QTest::newRow("articulos")
        << "consulta_articulos"
        << "articulos"
        << "articulo:s nombre_articulo:s familia:s archivo_imagen:s ubicacion_URL:S precio:f "
           "clave_articulo:i numero_salsas:i lleva_extras:i";
    QTest::newRow("extras") << "consulta_extras"
                            << "extras"
                            << "articulo_platillo:i platillo_extra:i limite:i es_salsa:i precio:f "
                               "articulo:s nombre_articulo:s";
    QTest::newRow("salsas") << "consulta_salsas"
                            << "salsas"
                            << "salsa:i picor:i nombre_salsa:s clave:s";
    QTest::newRow("picores") << "consulta_picores"
                             << "picores"
                             << "picor:i color_hex:s nombre_picor:s";
}

// Walks each record and its expected members side by side, so a missing, additional, renamed or
// moved member fails as well as a wrong type.
void TestServerActions::catalogueMembers()
{
    QFETCH(QString, action);
    QFETCH(QString, list);
    QFETCH(QString, members);
    ServerFixture f;
    const ApiReply reply = f.send(ServerFixture::request(action.toUtf8().constData()));
    QCOMPARE(reply.status, 200);
    const Json answer = ServerFixture::parse(reply);
    QVERIFY(answer.is_object());
    const Json &items = answer[list.toStdString()];
    QVERIFY(items.is_array());
    // An empty list would pass the loop below without checking anything.
    QVERIFY(!items.empty());
    const QStringList campos = members.split(QLatin1Char(' '));
    for (const Json &item : items) {
        // The equal count also keeps campos[i] within range in the loop that follows.
        QCOMPARE(qsizetype(item.size()), campos.size());
        qsizetype i = 0;
        for (auto it = item.begin(); it != item.end(); ++it, ++i) {
            const QStringList nameType = campos[i].split(QLatin1Char(':'));
            QCOMPARE(QString::fromStdString(it.key()), nameType[0]);
            QVERIFY2(hasType(it.value(), nameType[1][0]),
                     qPrintable(nameType[0] + QLatin1String(" = ") +
                                QString::fromStdString(it.value().dump())));
        }
    }
}

// Looks at the raw text of the answer, because the way the numbers are written is what matters
// here.
void TestServerActions::tasaIvaIsANumber()
{
    ServerFixture f;
    const ApiReply reply = f.send(ServerFixture::request("consulta_articulos"));
    QVERIFY(reply.body.contains("\"tasa_IVA\":0.16"));
    QVERIFY(reply.body.contains("\"precio\":45.0")); // prices travel as reals
}

// Checks that the sample menu has at least one case of every path through the kiosk and that its
// lists refer to each other consistently.
void TestServerActions::sampleMenuCoversEveryFlow()
{
    ServerFixture f;
    const Json cat = ServerFixture::parse(f.send(ServerFixture::request("consulta_articulos")));
    const Json extras =
        ServerFixture::parse(f.send(ServerFixture::request("consulta_extras")))["extras"];
    const Json salsas =
        ServerFixture::parse(f.send(ServerFixture::request("consulta_salsas")))["salsas"];
    const Json picores =
        ServerFixture::parse(f.send(ServerFixture::request("consulta_picores")))["picores"];

    QSet<QString> familias;
    for (const Json &fam : cat["familias"])
        familias.insert(QString::fromStdString(fam["familia"]));
    QVERIFY(familias.size() >= 6);
    QVERIFY(cat["articulos"].size() >= 30);

    QSet<qint64> porciones;
    QSet<qint64> llevaExtras;
    QSet<qint64> conExtras;
    bool sinNada = false;
    for (const Json &a : cat["articulos"]) {
        QVERIFY(familias.contains(QString::fromStdString(a["familia"])));
        porciones.insert(a["numero_salsas"].get<qint64>());
        llevaExtras.insert(a["lleva_extras"].get<qint64>());
        // Looks for a dish with neither sauces nor extras, the one that can be ordered without a
        // further choice.
        sinNada |= a["numero_salsas"] == 0 && a["lleva_extras"] == 0;
        if (a["lleva_extras"] == 1)
            conExtras.insert(a["clave_articulo"].get<qint64>());
    }
    // An exact set: each number of portions from 0 to 4 occurs, and no other.
    QCOMPARE(porciones, (QSet<qint64>{0, 1, 2, 3, 4}));
    QCOMPARE(llevaExtras, (QSet<qint64>{0, 1}));
    QVERIFY(sinNada);

    // Every dish that takes extras offers some, and "Salsa Extra" comes with a limit of 2.
    QSet<qint64> ofrecen;
    int salsaExtra = 0;
    for (const Json &e : extras) {
        ofrecen.insert(e["articulo_platillo"].get<qint64>());
        if (e["nombre_articulo"] == "Salsa Extra") {
            QCOMPARE(e["limite"].get<qint64>(), qint64(2));
            ++salsaExtra;
        }
    }
    // Equality works both ways: a dish marked as taking extras has offers, and no offers hang on a
    // dish without the mark.
    QCOMPARE(ofrecen, conExtras);
    QVERIFY(salsaExtra >= 3);

    QVERIFY(picores.size() >= 4);
    QSet<qint64> niveles;
    // Six upper-case hexadecimal digits after the #; lower case does not match.
    const QRegularExpression hex(QStringLiteral("^#[0-9A-F]{6}$"));
    for (const Json &p : picores) {
        QVERIFY(hex.match(QString::fromStdString(p["color_hex"])).hasMatch());
        niveles.insert(p["picor"].get<qint64>());
    }
    QVERIFY(salsas.size() >= 12);
    // A sauce whose heat level is not in the list of levels would have no colour or name to show.
    for (const Json &s : salsas)
        QVERIFY(niveles.contains(s["picor"].get<qint64>()));
}

void TestServerActions::everyDishAndFamilyHasItsPhoto()
{
    // A terminal with empty folders is sent one photo per record, under the very file name
    // that the record's archivo_imagen names.
    ServerFixture f;
    const Json cat = ServerFixture::parse(f.send(ServerFixture::request("consulta_articulos")));
    // Dishes and families follow the same rules, so one loop serves both; `member` is the field
    // that carries the record's code in the photo's entry.
    const struct {
        const char *action, *list, *member;
    } kinds[] = {{"compara_imagenes_articulos", "articulos", "articulo"},
                 {"compara_imagenes_familias", "familias", "familia"}};
    for (const auto &kind : kinds) {
        const Json answer =
            ServerFixture::parse(f.send(ServerFixture::request(kind.action, "archivos", "")));
        QSet<QString> served;
        for (const Json &img : answer["imagenes"]) {
            QVERIFY(img["foto"].is_number_integer());
            QVERIFY(img[kind.member].is_string());
            QVERIFY(img["extension"].is_string());
            // Rebuilds the file name as code, point and extension, to be compared with the
            // record's `archivo_imagen`.
            served.insert(QString::fromStdString(img[kind.member]) + QLatin1Char('.') +
                          QString::fromStdString(img["extension"]));
        }
        QSet<QString> wanted;
        for (const Json &record : cat[kind.list])
            wanted.insert(QString::fromStdString(record["archivo_imagen"]));
        // Comparing sets catches both a record without a photo and a photo that no record names.
        QCOMPARE(served, wanted);
    }
}

void TestServerActions::photoComparisonRules_data()
{
    QTest::addColumn<QString>("terminal");
    QTest::addColumn<QStringList>("sent");
    // The server holds TACO (2024-03-05) and SOPA (2024-03-10).
    QTest::newRow("empty folder") << "" << QStringList{"TACO", "SOPA"};
    // A photo is sent when the terminal's copy is older or missing; an equal date sends nothing.
    QTest::newRow("same dates") << "TACO|20240305ÇSOPA|20240310Ç" << QStringList{};
    // A newer date on the terminal, by a year or by one day, is left alone too.
    QTest::newRow("newer on the terminal") << "TACO|20250101ÇSOPA|20240311Ç" << QStringList{};
    // One day is enough: 20240304 is before the server's 2024-03-05, so TACO goes out and SOPA,
    // with equal dates, does not.
    QTest::newRow("one older") << "TACO|20240304ÇSOPA|20240310Ç" << QStringList{"TACO"};
    QTest::newRow("one missing") << "SOPA|20240310Ç" << QStringList{"TACO"};
    QTest::newRow("names compared without case") << "taco|20240305ÇSopa|20240310Ç" << QStringList{};
    // With 20200101 and 20240305 for the same name the later one decides; going by the first would
    // send TACO again.
    QTest::newRow("newest of two files counts")
        << "TACO|20200101ÇTACO|20240305ÇSOPA|20240310Ç" << QStringList{};
    // LEEME is no photo of the server's and changes nothing, while SOPA is sent because the list
    // lacks it.
    QTest::newRow("unknown files ignored")
        << "LEEME|20240101ÇTACO|20240305Ç" << QStringList{"SOPA"};
}

// Calls the parser and the comparison directly with a fixed list of server photos, so the dates do
// not depend on files on disk. The names are compared in the server's order.
void TestServerActions::photoComparisonRules()
{
    QFETCH(QString, terminal);
    QFETCH(QStringList, sent);
    const QList<PhotoList::FotoServidor> servidor = {
        {1, QStringLiteral("TACO"), QStringLiteral("png"), QDate(2024, 3, 5)},
        {2, QStringLiteral("SOPA"), QStringLiteral("jpg"), QDate(2024, 3, 10)}};
    QList<PhotoList::Entrada> entradas;
    QString error;
    QVERIFY2(PhotoList::parse(terminal, entradas, error), qPrintable(error));
    QStringList names;
    for (const auto &foto : PhotoList::porEnviar(servidor, entradas))
        names.append(foto.nombre);
    QCOMPARE(names, sent);
}

// Follows a photo from the comparison to the download: the id given by the first answer is what
// the second request asks for.
void TestServerActions::cargaImagenAnswersBase64OrNull()
{
    ServerFixture f;
    // A terminal that holds every family photo from today except TACOS gets only that one.
    QString held;
    // Builds the terminal's list in the form name, bar, date and Ç, leaving TACOS out so that its
    // photo is the one missing.
    for (const auto &fam : SampleMenu::menu().familias)
        if (fam.familia != QLatin1String("TACOS"))
            held += fam.familia + QLatin1Char('|') + todayText() + QChar(0x00C7);
    const Json answer = ServerFixture::parse(f.send(
        ServerFixture::request("compara_imagenes_familias", "archivos", held.toStdString())));
    QCOMPARE(answer["imagenes"].size(), size_t(1));
    const Json img = answer["imagenes"][0];
    QVERIFY(img["familia"] == "TACOS");
    // Both members are present in every entry; the one that does not apply is null.
    QVERIFY(img["articulo"].is_null());

    const ApiReply photo = f.send(ServerFixture::request("carga_imagen", "foto", img["foto"]));
    QCOMPARE(photo.status, 200);
    const Json content = ServerFixture::parse(photo);
    QVERIFY(content.is_string());
    // Strict decoding: a line break or any other character outside the alphabet gives an error
    // instead of being skipped.
    const auto bytes = QByteArray::fromBase64Encoding(QByteArray::fromStdString(content),
                                                      QByteArray::AbortOnBase64DecodingErrors);
    QVERIFY(bytes);
    QFile file(
        QDir(ServerFixture::photoDir()).filePath(QStringLiteral("fotos/familias/TACOS.png")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The kiosk gets the stored file byte for byte.
    QCOMPARE(*bytes, file.readAll());
    QCOMPARE(QImage::fromData(*bytes).size(), QSize(400, 300));

    // An id that does not exist is not an error of the request: the answer is 200 with a JSON
    // null.
    const ApiReply unknown = f.send(ServerFixture::request("carga_imagen", "foto", 99999));
    QCOMPARE(unknown.status, 200);
    QCOMPARE(unknown.body, QByteArray("null"));
}

// Sends an order with repeated sauces, extras and several lines, then checks the number, the
// amounts in cents and the names that the kitchen sees.
void TestServerActions::guardaComandaNumbersAndStoresTheOrder()
{
    ServerFixture f;
    const char *detalles = "TACOS_CAMPECHANOS|1|52.5|4,4,11,13,|QUESO_EXTRA-1-15.0-;"
                           "SALSA_EXTRA-2-10.0-4,2,;ÇTACOS_POLLO|3|42.0|5,|ÇLIMONADA|1|32.0||Ç";
    // The database the kiosk names is recorded, never used.
    Json body = ServerFixture::request("guarda_comanda", "detalles", detalles);
    // Points at a file that does not exist, so using the name as a database would create it; the
    // check below shows that it did not.
    body["db_host"] = f.dir.filePath(QStringLiteral("otra.sqlite")).toStdString();
    const ApiReply first = f.send(body);
    QCOMPARE(first.status, 200);
    // The number travels as a string, not as a JSON integer.
    QCOMPARE(first.body, QByteArray(R"({"pedido":"1"})"));
    QVERIFY(!QFile::exists(f.dir.filePath(QStringLiteral("otra.sqlite"))));
    // The next customer at the same terminal orders the same thing: a new order.
    QCOMPARE(f.send(ServerFixture::request("guarda_proceso", "detalles", "")).status, 200);
    QVERIFY(ServerFixture::parse(f.send(body))["pedido"] == "2");

    const QList<PedidoCocina> pedidos = f.db.pedidosRecientes(10);
    QCOMPARE(pedidos.size(), 2);
    QCOMPARE(pedidos[0].pedido, qint64(2)); // newest first
    // With the newest first, the first order sent is at index 1.
    const PedidoCocina &p = pedidos[1];
    QCOMPARE(p.cliente, QStringLiteral("10.0.0.7"));
    // In cents: 5250 for the dish, 1500 for the cheese, 2 × 1000 for the sauce extra, 3 × 4200 and
    // 3200, which make 24550.
    QCOMPARE(p.total, qint64(5250 + 1500 + 2 * 1000 + 3 * 4200 + 3200));
    QCOMPARE(p.totalKiosco, p.total);
    QCOMPARE(p.lineas.size(), 3);
    QCOMPARE(p.lineas[0].nombre, QStringLiteral("Tacos Campechanos"));
    // The codes "4,4,11,13," become names; the portion asked for twice is shown once with ×2.
    QCOMPARE(p.lineas[0].salsas, QStringLiteral("Salsa Verde \u00D72, Habanero, Xnipec"));
    QCOMPARE(p.lineas[0].extras.size(), 2);
    QCOMPARE(p.lineas[0].extras[1].nombre, QStringLiteral("Salsa Extra"));
    QCOMPARE(p.lineas[0].extras[1].cantidad, qint64(2));
    // An extra's sauces are resolved to names in the same way, separately from the sauces of its
    // dish.
    QCOMPARE(p.lineas[0].extras[1].salsas, QStringLiteral("Salsa Verde, Salsa de Aguacate"));
    QCOMPARE(p.lineas[1].cantidad, qint64(3));
    QCOMPARE(p.lineas[1].precio, qint64(4200));
    QCOMPARE(p.lineas[2].nombre, QStringLiteral("Limonada Natural"));
    QVERIFY(p.lineas[2].salsas.isEmpty());
}

// Opens the same file three times and deletes an order in between, to show that numbering does not
// go by the highest order still stored.
void TestServerActions::orderNumbersNeverRepeatAcrossRestarts()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("db.sqlite"));
    OrderCheck::Comanda linea;
    // The order is built by hand because guardaComanda takes it already checked and priced; this
    // slot tests storage alone.
    linea.lineas = {{QStringLiteral("LIMONADA"), QStringLiteral("Limonada Natural"), 1, 3200, 3200,
                     {}, {}, {}}};
    linea.total = linea.totalKiosco = 3200;
    const QString detalles = QStringLiteral("LIMONADA|1|32.0||\u00C7");
    // Each from another terminal, so none is taken for a retry of the one before.
    int terminal = 0;
    // Takes the database as a parameter so that all three openings share one count of terminals.
    // It gives -1 on failure, which no expected number matches.
    const auto guarda = [&](Database &db) {
        QString error;
        const auto guardada = db.guardaComanda(
            linea, detalles, QStringLiteral("10.0.0.%1").arg(++terminal), {}, error);
        return guardada ? guardada->pedido : -1;
    };
    QString error;
    {
        // The braces close the database before the file is opened again.
        Database db;
        QVERIFY(db.open(file, error));
        QCOMPARE(guarda(db), qint64(1));
        QCOMPARE(guarda(db), qint64(2));
    }
    {
        // Even with the newest order deleted by hand, its number is not handed out again.
        QSqlDatabase raw =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        raw.setDatabaseName(file);
        QVERIFY(raw.open());
        // The lines go first, then the order they belong to.
        QVERIFY(QSqlQuery(raw).exec(QStringLiteral("DELETE FROM pedido_lineas WHERE pedido = 2")));
        QVERIFY(QSqlQuery(raw).exec(QStringLiteral("DELETE FROM pedidos WHERE pedido = 2")));
        raw.close();
    }
    // A connection may be removed only when no QSqlDatabase or query still uses it, hence the
    // scope that ends just above.
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    {
        Database db;
        QVERIFY(db.open(file, error));
        // Order 1 is the highest left in the table, yet the next number is 3, not 2.
        QCOMPARE(guarda(db), qint64(3));
    }
    {
        Database db;
        QVERIFY(db.open(file, error));
        QCOMPARE(guarda(db), qint64(4));
        // Four numbers were given and three orders remain: 1, 3 and 4.
        QCOMPARE(db.cuentaPedidos(), qint64(3));
    }
}

// Keeps the texts of two terminals apart and shows the three things that can happen to one: it is
// replaced, deleted, or dropped when the order is stored.
void TestServerActions::progressIsKeptPerClient()
{
    ServerFixture f;
    const QString a = QStringLiteral("10.0.0.7");
    const QString b = QStringLiteral("10.0.0.8");
    const auto guarda = [&](const char *text, const QString &client) {
        return f.send(ServerFixture::request("guarda_proceso", "detalles", text), client);
    };
    const ApiReply saved = guarda("601|2||Ç101|1|4,5,|901-1-11,;Ç", a);
    QCOMPARE(saved.status, 200);
    QVERIFY(!saved.body.isEmpty());
    QCOMPARE(guarda("601|1||Ç", a).status, 200); // the latest text replaces the earlier one
    QCOMPARE(guarda("", b).status, 200);         // an order without lines yet
    QCOMPARE(f.db.proceso(a).value_or(QStringLiteral("<none>")), QStringLiteral("601|1||Ç"));
    QCOMPARE(f.db.proceso(b).value_or(QStringLiteral("<none>")), QStringLiteral(""));

    QCOMPARE(f.send(ServerFixture::request("elimina_proceso"), b).status, 200);
    QVERIFY(!f.db.proceso(b));
    // Deleting b's order in progress must leave a's untouched.
    QCOMPARE(f.db.proceso(a).value_or(QStringLiteral("<none>")), QStringLiteral("601|1||Ç"));

    // Storing the finished order drops the client's order in progress.
    QCOMPARE(f.send(ServerFixture::request("guarda_comanda", "detalles", "LIMONADA|1|32.0||Ç"), a)
                 .status,
             200);
    // b's text was deleted above and a's went with its stored order, so none is left.
    QCOMPARE(f.db.cuentaProcesos(), qint64(0));
}

// Rows hold raw bytes rather than JSON values, since several of them are not valid JSON at all.
void TestServerActions::badInputIsRefusedAndChangesNothing_data()
{
    QTest::addColumn<QByteArray>("body");
    // Builds a request with one member beside the action; a null member name stands for a request
    // without it.
    const auto req = [](const char *action, const char *member, Json value) {
        return QByteArray::fromStdString(ServerFixture::request(action, member, value).dump());
    };
    const auto comanda = [&](const char *text) { return req("guarda_comanda", "detalles", text); };
    const auto proceso = [&](const char *text) { return req("guarda_proceso", "detalles", text); };
    const auto fotos = [&](const char *text) {
        return req("compara_imagenes_articulos", "archivos", text);
    };

    QTest::newRow("not JSON") << QByteArray("action=guarda_comanda");
    QTest::newRow("truncated JSON") << QByteArray(R"({"action":"consulta_salsas")");
    QTest::newRow("not an object") << QByteArray(R"(["consulta_salsas"])");
    QTest::newRow("no action") << QByteArray(R"({"db_host":"SAMPLEDB"})");
    QTest::newRow("action not a string") << QByteArray(R"({"action":5})");
    QTest::newRow("unknown action") << QByteArray(R"({"action":"borra_todo"})");
    // Even the connection test, with its empty action, is refused when `db_host` has the wrong
    // type.
    QTest::newRow("db_host a number") << QByteArray(R"({"db_host":1,"action":""})");
    QTest::newRow("bad UTF-8") << QByteArray(
        "{\"action\":\"guarda_proceso\",\"detalles\":\"\xff\"}");
    QTest::newRow("archivos missing") << QByteArray(R"({"action":"compara_imagenes_familias"})");
    QTest::newRow("archivos a number") << req("compara_imagenes_familias", "archivos", 3);
    QTest::newRow("photo entry without end") << fotos("TACO|20240101");
    // Eight digits are not enough: month 13 is no date.
    QTest::newRow("photo date not a date") << fotos("TACO|20241340Ç");
    QTest::newRow("photo date short") << fotos("TACO|2024011Ç");
    QTest::newRow("photo entry three fields") << fotos("TACO|20240101|X\u00C7");
    QTest::newRow("foto a text") << req("carga_imagen", "foto", "1");
    // The id must be a JSON integer; 1.0 is refused although its value is whole.
    QTest::newRow("foto a real") << req("carga_imagen", "foto", 1.0);
    QTest::newRow("foto missing") << req("carga_imagen", nullptr, nullptr);
    QTest::newRow("detalles missing") << req("guarda_comanda", nullptr, nullptr);
    QTest::newRow("detalles a number") << req("guarda_comanda", "detalles", 12);
    QTest::newRow("order without lines") << comanda("");
    QTest::newRow("line without end") << comanda("LIMONADA|1|32.0||");
    QTest::newRow("four fields") << comanda("LIMONADA|1|32.0|Ç");
    // A line has exactly five fields, so one bar too many is refused just like one too few.
    QTest::newRow("six fields") << comanda("LIMONADA|1|32.0|||Ç");
    QTest::newRow("no code") << comanda("|1|32.0||Ç");
    QTest::newRow("quantity zero") << comanda("LIMONADA|0|32.0||Ç");
    QTest::newRow("quantity not a number") << comanda("LIMONADA|uno|32.0||Ç");
    // The price needs its decimal point: 32.0 is accepted elsewhere in these tests, 32 is not.
    QTest::newRow("price without point") << comanda("LIMONADA|1|32||Ç");
    QTest::newRow("price with comma") << comanda("LIMONADA|1|32,5||Ç");
    // Each sauce code must be closed by a comma, including the last.
    QTest::newRow("sauce without comma") << comanda("TACOS_POLLO|1|42.0|5|Ç");
    QTest::newRow("sauce not a number") << comanda("TACOS_POLLO|1|42.0|verde,|Ç");
    QTest::newRow("extra without semicolon")
        << comanda("TACOS_PASTOR|1|45.0|4,4,|QUESO_EXTRA-1-15.0-Ç");
    // An extra has four parts between hyphens; the last one, its sauces, may be empty but its
    // hyphen must be there.
    QTest::newRow("extra three fields") << comanda("TACOS_PASTOR|1|45.0|4,4,|QUESO_EXTRA-1-15.0;Ç");
    QTest::newRow("extra bad sauces") << comanda("TACOS_PASTOR|1|45.0|4,4,|SALSA_EXTRA-1-10.0-4;Ç");
    // The first line is valid, so this row shows that an order is stored whole or not at all.
    QTest::newRow("good line then bad") << comanda("LIMONADA|1|32.0||ÇLIMONADA|1|x||Ç");
    // A line of an order in progress has four fields, key, quantity, sauces and extras, and no
    // price; a finished order's line has five.
    QTest::newRow("progress with five fields") << proceso("12|1|32.0||Ç");
    QTest::newRow("progress key not a number") << proceso("TACO|1||Ç");
    QTest::newRow("progress extra bad") << proceso("12|1||40-1;Ç");
    // Only one JSON value, each member once, and a "db_host" the server can keep.
    QTest::newRow("NUL and bytes after the JSON")
        << comanda("LIMONADA|1|32.0||Ç") + QByteArray("\0garbage", 8);
    QTest::newRow("bytes after the JSON") << comanda("LIMONADA|1|32.0||Ç") + "{}";
    // If the last of two equal members won, this order would be answered as a connection test and
    // the kiosk would read a success.
    QTest::newRow("action twice")
        << QByteArray(R"({"action":"guarda_comanda","detalles":"LIMONADA|1|32.0||Ç","action":""})");
    QTest::newRow("member twice inside") << QByteArray(
        R"({"action":"guarda_comanda","detalles":"LIMONADA|1|32.0||Ç","x":{"a":1,"a":2}})");
    Json host = ServerFixture::request("guarda_comanda", "detalles", "LIMONADA|1|32.0||Ç");
    // One byte over the limit.
    host["db_host"] = std::string(ApiHandler::kMaxDbHost + 1, 'h');
    QTest::newRow("db_host over 255 bytes") << QByteArray::fromStdString(host.dump());
    // The ñ takes two bytes in UTF-8, so the text has as many characters as the limit allows but
    // one byte too many: the limit counts bytes.
    host["db_host"] = std::string(ApiHandler::kMaxDbHost - 1, 'h') + "\u00F1";
    QTest::newRow("db_host over 255 bytes of UTF-8") << QByteArray::fromStdString(host.dump());
    host["db_host"] = "SERVIDOR\n";
    QTest::newRow("db_host with a line break") << QByteArray::fromStdString(host.dump());
    // Valid otherwise: fewer lines than the most an order may hold.
    QTest::newRow("order over its lines and extras") << req(
        "guarda_comanda", "detalles",
        QStringLiteral("TACOS_PASTOR|1|45.0|4,4,|QUESO_EXTRA-1-15.0-;CEBOLLITAS-1-12.0-;Ç")
            .repeated(ApiHandler::kMaxRenglones / 3 + 1)
            .toStdString());
    // Starts from a valid order and inserts a filler member just after the opening brace, so the
    // body stays valid JSON and its size is the reason for the refusal.
    QByteArray big = comanda("LIMONADA|1|32.0||Ç");
    big.insert(1, "\"relleno\":\"" + QByteArray(ApiHandler::kMaxBody, 'x') + "\",");
    QTest::newRow("body over 1 MiB") << big;
}

void TestServerActions::badInputIsRefusedAndChangesNothing()
{
    QFETCH(QByteArray, body);
    ServerFixture f;
    // Leaves an order in progress before the bad request, so that the end of the slot can show it
    // unchanged.
    QCOMPARE(f.send(ServerFixture::request("guarda_proceso", "detalles", "601|1||Ç")).status, 200);
    // The warning must begin with the sender, which lets an operator find the terminal.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^10.0.0.7 request refused: ")));
    // Goes to the handler directly because f.send takes a JSON value, which cannot carry malformed
    // bytes.
    const ApiReply reply = f.api->handle(body, QStringLiteral("10.0.0.7"));
    QCOMPARE(reply.status, 400);
    const Json error = ServerFixture::parse(reply);
    QVERIFY(error["error"].is_string());
    // Keeps the refusal short even for a body over 1 MiB: the input is not echoed back in full.
    QVERIFY(reply.body.size() < 200);
    QCOMPARE(f.db.cuentaPedidos(), qint64(0));
    QCOMPARE(f.db.proceso(QStringLiteral("10.0.0.7")).value_or(QString()),
             QStringLiteral("601|1||Ç"));
}

// In accepted rows the menu's total is what counts and the kiosk's is kept beside it. In refused
// rows both totals are placeholders, and `marca` is a part of the error text.
void TestServerActions::ordersArePricedAndCheckedByTheMenu_data()
{
    QTest::addColumn<QString>("detalles");
    QTest::addColumn<int>("status");
    QTest::addColumn<qint64>("total");       // cents, at the menu's prices
    QTest::addColumn<qint64>("totalKiosco"); // cents, as the kiosk priced it
    QTest::addColumn<QString>("marca");      // the price cell the kitchen sees, or the refusal

    // An empty `marca` states that the kiosk's prices agree with the menu's.
    const auto ok = [](const char *name, const char *text, qint64 total, qint64 kiosco,
                       const char *marca = "") {
        QTest::newRow(name) << QString::fromUtf8(text) << 200 << total << kiosco
                            << QString::fromUtf8(marca);
    };
    const auto refused = [](const char *name, const QString &text, const char *why) {
        QTest::newRow(name) << text << 400 << qint64(0) << qint64(0) << QString::fromUtf8(why);
    };
    // The same dish on two lines, once plain and twice over, and once with extras: 9000 + 4500 +
    // 2000 + 3000 = 18500 cents on both sides.
    ok("menu prices", "TACOS_PASTOR|2|45.0||ÇTACOS_PASTOR|1|45.0|4,4,|SALSA_EXTRA-2-10.0-5,11,;"
                      "QUESO_EXTRA-2-15.0-;Ç",
       2 * 4500 + 4500 + 2000 + 3000, 2 * 4500 + 4500 + 2000 + 3000);
    // The kiosk's one cent is recorded, but the order is worth the menu's 4500.
    ok("dish under-priced", "TACOS_PASTOR|1|0.01|4,4,|Ç", 4500, 1, "kiosco $0.01");
    // The mark shows the price per unit, $40.00, while the totals cover three units: 9600 against
    // 12000.
    ok("dish over-priced", "LIMONADA|3|40.0||Ç", 3 * 3200, 3 * 4000, "kiosco $40.00");
    // The dish's price is right and the extra's is not: 4500 + 2 × 1000 = 6500 by the menu, 4500
    // by the kiosk.
    ok("extra at zero", "TACOS_PASTOR|1|45.0|4,4,|SALSA_EXTRA-2-0.0-4,4,;Ç", 6500, 4500,
       "kiosco $0.00");
    ok("dish without sauces or extras", "TORTA_JAMON|1|62.0||Ç", 6200, 6200);

    refused("unknown dish", QStringLiteral("TACOS_FANTASMA|1|45.0||Ç"), "unknown dish");
    // U+202E reverses how the text after it is displayed, so the code would look different from
    // what it is. It is refused for its characters, before any lookup on the menu.
    refused("dish code with a direction override",
            QStringLiteral("TACOS_PASTOR\u202E|1|45.0|4,4,|Ç"), "bad article code");
    refused("unknown sauce", QStringLiteral("TACOS_POLLO|1|42.0|999999999999999,|Ç"),
            "unknown sauce");
    // The limit counts portions, not different sauces: the same sauce twice is two.
    refused("more sauce portions than the dish takes", QStringLiteral("TACOS_POLLO|1|42.0|4,4,|Ç"),
            "2 sauce portions where at most 1");
    refused("sauces on a dish without sauces", QStringLiteral("LIMONADA|1|32.0|4,|Ç"),
            "1 sauce portions where at most 0");
    refused("unknown extra", QStringLiteral("TACOS_PASTOR|1|45.0|4,4,|PAPAS_EXTRA-1-1.0-;Ç"),
            "unknown extra");
    // This extra exists, but not for this dish, so the refusal differs from that of an unknown
    // one.
    refused("extra not offered with the dish",
            QStringLiteral("TACOS_PASTOR|1|45.0|4,4,|AGUACATE_EXTRA-1-20.0-;Ç"), "not offered");
    refused("extra over its limit", QStringLiteral("TACOS_PASTOR|1|45.0|4,4,|QUESO_EXTRA-3-15.0-;Ç"),
            "at most 2 are allowed");
    // The limit holds for the dish as a whole: 2 + 1 = 3 units are over 2, although each entry
    // alone is within it.
    refused("extra over its limit in two entries",
            QStringLiteral("TACOS_PASTOR|1|45.0|4,4,|QUESO_EXTRA-2-15.0-;QUESO_EXTRA-1-15.0-;Ç"),
            "at most 2 are allowed");
    refused("99,999 sauce extras at 0.0",
            QStringLiteral("TACOS_PASTOR|1|45.0|4,4,|SALSA_EXTRA-99999-0.0-;Ç"),
            "at most 2 are allowed");
    // A sauce extra takes at most one sauce per unit: one unit with sauces 4 and 5 is refused.
    refused("more sauce-extra sauces than units",
            QStringLiteral("TACOS_PASTOR|1|45.0|4,4,|SALSA_EXTRA-1-10.0-4,5,;Ç"),
            "2 sauce portions where at most 1");
    refused("sauces on an extra that is not a sauce",
            QStringLiteral("TACOS_PASTOR|1|45.0|4,4,|QUESO_EXTRA-1-15.0-4,;Ç"),
            "1 sauce portions where at most 0");
    refused("quantity over 999", QStringLiteral("LIMONADA|1000|32.0||Ç"), "quantity 1000");
    refused("price beyond any menu", QStringLiteral("LIMONADA|1|99999999.0||Ç"), "bad price");
    // One line more than an order may have; each line is valid by itself.
    refused("too many lines", QStringLiteral("LIMONADA|1|32.0||Ç").repeated(201),
            "201 lines where at most 200");
}

// Sends each row's order and checks the answer, the stored amounts and the back office's list. A
// refused order must leave no trace among the stored ones.
void TestServerActions::ordersArePricedAndCheckedByTheMenu()
{
    QFETCH(QString, detalles);
    QFETCH(int, status);
    QFETCH(qint64, total);
    QFETCH(qint64, totalKiosco);
    QFETCH(QString, marca);
    ServerFixture f;
    // The warning is announced before the request. Accepted rows expect one too when the kiosk's
    // total differs from the menu's.
    if (status != 200)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("request refused")));
    else if (total != totalKiosco)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("the menu's")));
    const ApiReply reply =
        f.send(ServerFixture::request("guarda_comanda", "detalles", detalles.toStdString()));
    QCOMPARE(reply.status, status);
    const QList<PedidoCocina> pedidos = f.db.pedidosRecientes(5);
    if (status != 200) {
        // The reply itself gives the reason, so the row can tell one refusal from another.
        QVERIFY2(reply.body.contains(marca.toUtf8()), reply.body.constData());
        QVERIFY(pedidos.isEmpty());
        return;
    }
    QCOMPARE(pedidos.size(), 1);
    QCOMPARE(pedidos[0].total, total);
    QCOMPARE(pedidos[0].totalKiosco, totalKiosco);
    // The list of orders shows the menu's amounts, and the kiosk's beside them where they differ.
    const QString page = Historial::html(pedidos, QDateTime::currentDateTime());
    QVERIFY(page.contains(OrderCheck::dinero(total)));
    // The note about a different price appears exactly in the rows that expect a mark, so equal
    // prices must show none.
    QCOMPARE(page.contains(QStringLiteral("Precio distinto al del kiosco")), !marca.isEmpty());
    if (!marca.isEmpty())
        QVERIFY2(page.contains(marca), qPrintable(marca));
}

// Orders in progress name dishes and extras by numeric key and carry no prices, but the menu's
// limits apply to them as they do to finished orders.
void TestServerActions::progressIsCheckedByTheMenu_data()
{
    QTest::addColumn<QString>("detalles");
    QTest::addColumn<int>("status");
    // Extras here are key, quantity and sauces: "901-2-5,11,;" is two units with a sauce for each.
    QTest::newRow("committed lines and the line being composed")
        << QStringLiteral("601|2||Ç101|1|4,4,|901-2-5,11,;902-2-;Ç") << 200;
    QTest::newRow("composed line with its sauces still being chosen")
        << QStringLiteral("106|1|4,|Ç") << 200;
    QTest::newRow("unknown dish key") << QStringLiteral("12|1||Ç") << 400;
    QTest::newRow("unknown sauce") << QStringLiteral("105|1|999,|Ç") << 400;
    QTest::newRow("too many portions") << QStringLiteral("105|1|4,4,|Ç") << 400;
    // Dish 101 offers 901 and 902, as the first row shows, but not 903.
    QTest::newRow("extra not offered") << QStringLiteral("101|1|4,4,|903-1-;Ç") << 400;
    QTest::newRow("extra over its limit") << QStringLiteral("101|1|4,4,|902-3-;Ç") << 400;
    QTest::newRow("quantity over 999") << QStringLiteral("601|1000||Ç") << 400;
}

void TestServerActions::progressIsCheckedByTheMenu()
{
    QFETCH(QString, detalles);
    QFETCH(int, status);
    ServerFixture f;
    if (status != 200)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("request refused")));
    QCOMPARE(f.send(ServerFixture::request("guarda_proceso", "detalles", detalles.toStdString()))
                 .status,
             status);
    // Whatever is refused must not be kept: a stored text exists exactly when the answer was 200.
    QCOMPARE(f.db.proceso(QStringLiteral("10.0.0.7")).has_value(), status == 200);
}

// Follows the key of an order through retries, a restart, other terminals, misuse and expiry. The
// order numbers go up by one with each stored order, so a repeated number shows that nothing new
// was stored.
void TestServerActions::retriedOrderIsStoredOnce()
{
    ServerFixture f;
    const char *orden = "LIMONADA|1|32.0||ÇTACOS_POLLO|1|42.0|5,|Ç";
    // Gives the order's number, or "status N" for a refusal, so that a single comparison covers
    // both outcomes.
    const auto comanda = [&](const char *text, const QByteArray &clave,
                             const QString &cliente = QStringLiteral("10.0.0.7")) {
        const ApiReply r =
            f.send(ServerFixture::request("guarda_comanda", "detalles", text), cliente, clave);
        return r.status == 200 ? QString::fromStdString(ServerFixture::parse(r)["pedido"]
                                                            .get<std::string>())
                               : QStringLiteral("status %1").arg(r.status);
    };
    const auto proceso = [&](const char *text) {
        QCOMPARE(f.send(ServerFixture::request("guarda_proceso", "detalles", text)).status, 200);
    };

    // A customer's order, its answer lost, and "Reintentar": one order, the same number, also
    // with a mirror in between and after a restart of the server.
    proceso("604|1||Ç105|1|5,|Ç");
    QCOMPARE(comanda(orden, "k1"), QStringLiteral("1"));
    // The second send finds the key and is answered with the number already given.
    QCOMPARE(comanda(orden, "k1"), QStringLiteral("1"));
    proceso("");
    // The key has to be found in the database file, not in memory, for the next send to be taken
    // as a retry.
    ServerFixture::reopen(f);
    QCOMPARE(comanda(orden, "k1"), QStringLiteral("1"));
    QCOMPARE(f.db.cuentaPedidos(), qint64(1));

    // The next customer orders the same, and the mirror of their order is lost: their own key
    // makes it a new order.
    QCOMPARE(comanda(orden, "k2"), QStringLiteral("2"));
    // The same key from another terminal is that terminal's own.
    QCOMPARE(comanda(orden, "k2", QStringLiteral("10.0.0.8")), QStringLiteral("3"));
    // Without a key every order is stored, the same text or not.
    QCOMPARE(comanda(orden, {}), QStringLiteral("4"));
    // The same text a third and fourth time without a key: the text alone never makes an order a
    // retry.
    QCOMPARE(comanda(orden, {}), QStringLiteral("5"));

    // A key used again for another order is refused, and stores nothing.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("reused the key")));
    // Neither the old number nor a new order would be a right answer here: the first would confirm
    // something else than was asked, so the request gets 422.
    QCOMPARE(comanda("LIMONADA|1|32.0||Ç", "k1"), QStringLiteral("status 422"));
    QCOMPARE(f.db.cuentaPedidos(), qint64(5));

    // A key holds for a day.
    QSqlQuery atras(QSqlDatabase::database(f.db.connectionName()));
    // Sets the key's time five seconds beyond its validity instead of waiting a day; the times are
    // stored as UTC text.
    QVERIFY(atras.exec(QStringLiteral("UPDATE claves_comanda SET fecha = '%1' WHERE clave = 'k1'")
                           .arg(QDateTime::currentDateTimeUtc()
                                    .addSecs(-Database::kVigenciaClaveSegundos - 5)
                                    .toString(Qt::ISODateWithMs))));
    // The expired key no longer points to order 1, so the same request becomes a new order.
    QCOMPARE(comanda(orden, "k1"), QStringLiteral("6"));
    QCOMPARE(f.db.cuentaPedidos(), qint64(6));
}

// Two kiosks share the proxy's address and are told apart by their terminal id, for orders in
// progress, for keys and for their names in the back office.
void TestServerActions::kiosksBehindOneAddressAreApart()
{
    ServerFixture f;
    // Builds the whole HTTP request by hand, since the headers are what is under test and the peer
    // address is the same for all.
    const auto pide = [&](const char *terminal, const Json &body, const QByteArray &clave = {}) {
        HttpRequest r;
        r.method = "POST";
        r.path = "/quintorapi.php";
        r.peer = QHostAddress(QStringLiteral("192.168.1.1"));
        if (terminal)
            r.headers.append({QByteArray("x-terminal-id"), QByteArray(terminal)});
        // A null key sends no header at all, while an empty one that is not null would still be
        // sent.
        if (!clave.isNull())
            r.headers.append({QByteArray("idempotency-key"), clave});
        r.body = QByteArray::fromStdString(body.dump());
        return f.api->handle(r);
    };
    const Json orden = ServerFixture::request("guarda_comanda", "detalles", "LIMONADA|1|32.0||Ç");
    const char *a = "6f1c0e0b9d3a4c52a1e27b58c0d4f9e1";
    const char *b = "0d8a3e77c2b14f6e9a5d31c7e08b2f44";

    // Each kiosk's order in progress is its own, though both come from the proxy's address.
    QCOMPARE(pide(a, ServerFixture::request("guarda_proceso", "detalles", "601|1||Ç")).status, 200);
    QCOMPARE(pide(b, ServerFixture::request("guarda_proceso", "detalles", "602|2||Ç")).status, 200);
    QCOMPARE(f.db.proceso(QString::fromLatin1(a)), QStringLiteral("601|1||Ç"));
    QCOMPARE(f.db.proceso(QString::fromLatin1(b)), QStringLiteral("602|2||Ç"));
    // With a usable terminal id nothing may be filed under the shared address, or the two kiosks
    // would overwrite each other.
    QVERIFY(!f.db.proceso(QStringLiteral("192.168.1.1")));

    // Both send the same order with the same key (in the Structured Field form and bare): two
    // orders, and each kiosk's retry gets its own number.
    const auto numero = [](const ApiReply &r) {
        // A refusal has no `pedido`; the empty default then fails the comparison instead of
        // throwing.
        return QString::fromStdString(ServerFixture::parse(r).value("pedido", std::string()));
    };
    QCOMPARE(numero(pide(a, orden, "\"k\"")), QStringLiteral("1"));
    // Storing a's order ended a's order in progress only.
    QVERIFY(!f.db.proceso(QString::fromLatin1(a)));
    // Shows that the deletion went by terminal id: b's text came from the same address and is
    // still there.
    QVERIFY(f.db.proceso(QString::fromLatin1(b)));
    QCOMPARE(numero(pide(b, orden, "k")), QStringLiteral("2"));
    QCOMPARE(numero(pide(b, orden, "k")), QStringLiteral("2"));
    // The key was first sent in quotes and is now bare, yet the number is the same: both forms are
    // one key.
    QCOMPARE(numero(pide(a, orden, "k")), QStringLiteral("1"));
    QCOMPARE(f.db.cuentaPedidos(), qint64(2));

    // A terminal id the server cannot keep leaves the address to name the sender; a malformed
    // key is refused.
    QCOMPARE(pide("bad id/with slash", ServerFixture::request("elimina_proceso")).status, 200);
    // The id is one character over the limit, so the address names the sender. An IPv4 address
    // mapped into IPv6 is reduced to its plain form, which gives one sender a single name.
    QCOMPARE(ApiHandler::claveCliente([] {
                 HttpRequest r;
                 r.peer = QHostAddress(QStringLiteral("::ffff:10.1.2.3"));
                 r.headers.append({QByteArray("x-terminal-id"), QByteArray(ApiHandler::kMaxTerminal + 1, 'a')});
                 return r;
             }()),
             QStringLiteral("10.1.2.3"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("malformed Idempotency")));
    // A space makes the key malformed. It is refused rather than ignored, because without its key
    // a retry would be stored as a second order.
    QCOMPARE(pide(a, orden, "two words").status, 400);
    QCOMPARE(f.db.cuentaPedidos(), qint64(2));

    // The back office names each kiosk by its id, the name kept and shown as typed.
    CocinaAdmin cocina(f.db);
    // "%1" is also the placeholder of QString::arg, so a page that filled in further values after
    // inserting the name would alter it.
    const QString nombre = QStringLiteral("Caja %1 norte");
    // In the form's encoding "+" is a space and "%25" a percent sign, so "Caja+%251+norte" reads
    // "Caja %1 norte".
    QVERIFY(cocina.terminal(Formulario::deCuerpo("application/x-www-form-urlencoded",
                                                 "direccion=" + QByteArray(a) + "&nombre=Caja+%251+norte"))
                .hecho);
    QCOMPARE(f.db.nombresTerminales().value(QString::fromLatin1(a)), nombre);
    const QByteArray pagina = cocina.pagina({}, {});
    QVERIFY2(pagina.contains("value=\"Caja %1 norte\" maxlength=\"40\""), pagina.constData());
    // b has no name yet, but is listed so that it can be given one.
    QVERIFY(pagina.contains(QByteArray(b)));
}

// `accion` is the request that needs `tabla`; dishes and families are two tables behind the same
// action, so each is broken in turn.
void TestServerActions::catalogueReadFailureIsAServerError_data()
{
    QTest::addColumn<QString>("tabla"); // the table that can no longer be read
    QTest::addColumn<QString>("accion");
    QTest::newRow("dishes") << "articulos" << "consulta_articulos";
    QTest::newRow("families") << "familias" << "consulta_articulos";
    QTest::newRow("extras offered") << "extras_platillo" << "consulta_extras";
    QTest::newRow("sauces") << "salsas" << "consulta_salsas";
    QTest::newRow("heat levels") << "picores" << "consulta_picores";
}

void TestServerActions::catalogueReadFailureIsAServerError()
{
    // A catalogue that cannot be read whole is never served as a shorter one.
    QFETCH(QString, tabla);
    QFETCH(QString, accion);
    ServerFixture f;
    const QByteArray action = accion.toLatin1();
    // Shows that the action works before the table goes, so the failure below comes from the
    // renaming.
    QCOMPARE(f.send(ServerFixture::request(action.constData())).status, 200);
    QSqlQuery q(QSqlDatabase::database(f.db.connectionName()));
    // Renaming makes every later query on the old name fail, which stands in for a table that
    // cannot be read.
    QVERIFY(q.exec(QStringLiteral("ALTER TABLE %1 RENAME TO ilegible").arg(tabla)));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("database error")));
    const ApiReply r = f.send(ServerFixture::request(action.constData()));
    QCOMPARE(r.status, 500);
    // Neither the list of dishes nor an empty list may appear: a kiosk would take either for the
    // real menu.
    QVERIFY(!r.body.contains("\"articulos\"") && !r.body.contains("[]"));
}

void TestServerActions::orderListStaysBounded()
{
    // Ten of the largest orders the server accepts: the list of orders reads and shows only as
    // many lines as a browser draws at once, and counts the older orders.
    ServerFixture f;
    // 200 lines is the most an order may have and 999 the highest quantity, so this is the limit
    // on both counts.
    const std::string grande = QStringLiteral("LIMONADA|999|32.0||Ç").repeated(200).toStdString();
    for (int i = 0; i < 10; ++i)
        QCOMPARE(f.send(ServerFixture::request("guarda_comanda", "detalles", grande),
                        QStringLiteral("10.0.0.%1").arg(i))
                     .status,
                 200);
    // Two limits apply together, one on orders and one on lines; with orders this large it is the
    // lines that run out first.
    const QList<PedidoCocina> pedidos =
        f.db.pedidosRecientes(Historial::kPedidosMostrados, Historial::kMaxRenglones);
    QCOMPARE(pedidos.size(), 10);
    // Omitted orders stay in the result, marked, which is how the page can count them: ten orders,
    // eight shown and two left out.
    QCOMPARE(std::count_if(pedidos.cbegin(), pedidos.cend(), [](const auto &p) { return p.omitido; }),
             2);
    // 200 × 999 × 3200 = 639,360,000 cents, shown below as $6,393,600.00.
    QCOMPARE(pedidos[0].total, qint64(200) * 999 * 3200);
    const QByteArray page = Historial::html(pedidos, QDateTime::currentDateTime()).toUtf8();
    QVERIFY(page.contains("2 pedidos anteriores no caben"));
    QVERIFY(page.contains("$6,393,600.00"));
    QVERIFY2(page.size() < 600 * 1024, QByteArray::number(page.size()).constData());
}

// Each row spoils one thing in a dish, its code or its price, so that it could not be ordered
// correctly.
void TestServerActions::unorderableMenuIsRefused_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<double>("precio");
    // These are the characters that divide an order's text. A code containing one of them would be
    // cut apart when the order is read back.
    for (const char *separador : {"|", "-", ",", ";", "\u00C7"})
        QTest::newRow(qPrintable(QStringLiteral("separator %1").arg(QString::fromUtf8(separador))))
            << QStringLiteral("TACO%1PASTOR").arg(QString::fromUtf8(separador)) << 45.0;
    QTest::newRow("control character") << QStringLiteral("TACO\u0007") << 45.0;
    QTest::newRow("direction override") << QStringLiteral("TACO\u202E") << 45.0;
    QTest::newRow("negative price") << QStringLiteral("TACO") << -1.0;
    // NaN gives false in every ordered comparison, so a test for a negative price alone would let
    // it through.
    QTest::newRow("price not a number") << QStringLiteral("TACO") << std::nan("");
    QTest::newRow("infinite price") << QStringLiteral("TACO") << HUGE_VAL;
}

void TestServerActions::unorderableMenuIsRefused()
{
    QFETCH(QString, codigo);
    QFETCH(double, precio);
    SampleMenu::Menu menu = SampleMenu::menu();
    // Changes one dish of a menu that is otherwise valid, so the refusal can come from this dish
    // alone.
    menu.articulos[3].articulo = codigo;
    menu.articulos[3].precio = precio;
    QTemporaryDir dir;
    Database db;
    QString error;
    QVERIFY(db.open(dir.filePath(QStringLiteral("db.sqlite")), error));
    QVERIFY(!db.cargaMenu(menu, error));
    QVERIFY(!error.isEmpty());
    // No part of the menu is kept, not even the dishes that were in order.
    QVERIFY(db.catalogoVacio());
}

// Every kiosk repeats this request, so it must not cost a write when the photos are the same.
void TestServerActions::photoComparisonWritesNothingWhenNothingChanged()
{
    ServerFixture f;
    const auto compara = [&] {
        return f.send(ServerFixture::request("compara_imagenes_articulos", "archivos", "")).status;
    };
    // Reads the last id handed out for photos. Rows deleted and inserted again would leave the
    // table looking the same but raise this counter. It gives -1 when the counter has no row.
    const auto maximo = [&] {
        QSqlQuery q(QSqlDatabase::database(f.db.connectionName()));
        q.exec(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'fotos'"));
        return q.next() ? q.value(0).toLongLong() : -1;
    };
    const QString wal = f.databaseFile() + QStringLiteral("-wal");
    // The first comparison registers the photos and may write; the measurements start after it.
    QCOMPARE(compara(), 200);
    const qint64 ids = maximo();
    // In write-ahead mode a commit is appended to this file first, so its size shows writes that
    // the main file does not show yet.
    const qint64 walSize = QFileInfo(wal).size();
    QVERIFY(ids > 0);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(compara(), 200);
    QCOMPARE(maximo(), ids);                   // no id handed out for nothing
    QCOMPARE(QFileInfo(wal).size(), walSize);  // nothing written, nothing synced
}

// Checks the database and its two companion files, since each of them holds order data, and then a
// file whose mode was wider before it was opened.
void TestServerActions::databaseIsReadableByItsOwnerOnly()
{
#ifndef Q_OS_UNIX
    QSKIP("file modes are a Unix matter");
#endif
    ServerFixture f;
    // Stores something first, so that the -wal and -shm files exist.
    QCOMPARE(f.send(ServerFixture::request("guarda_comanda", "detalles", "LIMONADA|1|32.0||Ç")).status,
             200);
    constexpr auto kOwner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        const QString file = f.databaseFile() + suffix;
        QVERIFY2(QFileInfo::exists(file), qPrintable(file));
        // On Unix, Qt also reports what the current user may do. Those two flags are masked out so
        // that the owner, group and other bits are what is compared.
        QCOMPARE(QFile::permissions(file) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 kOwner);
    }
    // A database left readable by an earlier version is closed up when it is opened.
    f.db.close();
    // Gives group and others read access while the database is closed; opening it again has to
    // take that away.
    QVERIFY(QFile::setPermissions(f.databaseFile(), kOwner | QFileDevice::ReadGroup |
                                                         QFileDevice::ReadOther));
    QString error;
    QVERIFY(f.db.open(f.databaseFile(), error));
    QCOMPARE(QFile::permissions(f.databaseFile()) &
                 ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
             kOwner);
}

// A QCoreApplication is enough: images are decoded in memory and nothing is drawn on a screen.
QTEST_GUILESS_MAIN(TestServerActions)
#include "tst_serveractions.moc"
