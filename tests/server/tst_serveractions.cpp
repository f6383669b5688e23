// The answers of every action of the server script, as the kiosk reads them, and the rules that
// decide what is stored.
#include "serverfixture.h"

#include "photolist.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

namespace {

/// True when `value` has the JSON type named by `type`: s string, i integer, f real,
/// S string or null, b boolean.
bool hasType(const Json &value, QChar type)
{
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
};

void TestServerActions::connectionTestAnswersAnEmptyBody()
{
    ServerFixture f;
    const ApiReply reply = f.send(ServerFixture::request(""));
    QCOMPARE(reply.status, 200);
    QVERIFY(reply.body.isEmpty());
    // The kiosk sends null when it has no database name.
    QCOMPARE(f.send(Json{{"db_host", nullptr}, {"action", ""}}).status, 200);
}

void TestServerActions::catalogueMembers_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("members"); // name:type in order
    QTest::newRow("familias") << "consulta_articulos"
                              << "familias"
                              << "familia:s nombre_familia:s archivo_imagen:s";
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
    QVERIFY(!items.empty());
    const QStringList spec = members.split(QLatin1Char(' '));
    for (const Json &item : items) {
        QCOMPARE(qsizetype(item.size()), spec.size());
        qsizetype i = 0;
        for (auto it = item.begin(); it != item.end(); ++it, ++i) {
            const QStringList nameType = spec[i].split(QLatin1Char(':'));
            QCOMPARE(QString::fromStdString(it.key()), nameType[0]);
            QVERIFY2(hasType(it.value(), nameType[1][0]),
                     qPrintable(nameType[0] + QLatin1String(" = ") +
                                QString::fromStdString(it.value().dump())));
        }
    }
}

void TestServerActions::tasaIvaIsANumber()
{
    ServerFixture f;
    const ApiReply reply = f.send(ServerFixture::request("consulta_articulos"));
    QVERIFY(reply.body.contains("\"tasa_IVA\":0.16"));
    QVERIFY(reply.body.contains("\"precio\":45.0")); // prices travel as reals
}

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
        sinNada |= a["numero_salsas"] == 0 && a["lleva_extras"] == 0;
        if (a["lleva_extras"] == 1)
            conExtras.insert(a["clave_articulo"].get<qint64>());
    }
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
    QCOMPARE(ofrecen, conExtras);
    QVERIFY(salsaExtra >= 3);

    QVERIFY(picores.size() >= 4);
    QSet<qint64> niveles;
    const QRegularExpression hex(QStringLiteral("^#[0-9A-F]{6}$"));
    for (const Json &p : picores) {
        QVERIFY(hex.match(QString::fromStdString(p["color_hex"])).hasMatch());
        niveles.insert(p["picor"].get<qint64>());
    }
    QVERIFY(salsas.size() >= 12);
    for (const Json &s : salsas)
        QVERIFY(niveles.contains(s["picor"].get<qint64>()));
}

void TestServerActions::everyDishAndFamilyHasItsPhoto()
{
    // A terminal with empty folders is sent one photo per record, under the very file name
    // that the record's archivo_imagen names.
    ServerFixture f;
    const Json cat = ServerFixture::parse(f.send(ServerFixture::request("consulta_articulos")));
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
            served.insert(QString::fromStdString(img[kind.member]) + QLatin1Char('.') +
                          QString::fromStdString(img["extension"]));
        }
        QSet<QString> wanted;
        for (const Json &record : cat[kind.list])
            wanted.insert(QString::fromStdString(record["archivo_imagen"]));
        QCOMPARE(served, wanted);
    }
}

void TestServerActions::photoComparisonRules_data()
{
    QTest::addColumn<QString>("terminal");
    QTest::addColumn<QStringList>("sent");
    // The server holds TACO (2024-03-05) and SOPA (2024-03-10).
    QTest::newRow("empty folder") << "" << QStringList{"TACO", "SOPA"};
    QTest::newRow("same dates") << "TACO|20240305ÇSOPA|20240310Ç" << QStringList{};
    QTest::newRow("newer on the terminal") << "TACO|20250101ÇSOPA|20240311Ç" << QStringList{};
    QTest::newRow("one older") << "TACO|20240304ÇSOPA|20240310Ç" << QStringList{"TACO"};
    QTest::newRow("one missing") << "SOPA|20240310Ç" << QStringList{"TACO"};
    QTest::newRow("names compared without case") << "taco|20240305ÇSopa|20240310Ç" << QStringList{};
    QTest::newRow("newest of two files counts")
        << "TACO|20200101ÇTACO|20240305ÇSOPA|20240310Ç" << QStringList{};
    QTest::newRow("unknown files ignored")
        << "LEEME|20240101ÇTACO|20240305Ç" << QStringList{"SOPA"};
}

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

void TestServerActions::cargaImagenAnswersBase64OrNull()
{
    ServerFixture f;
    // A terminal that holds every family photo from today except TACOS gets only that one.
    QString held;
    for (const auto &fam : SampleMenu::menu().familias)
        if (fam.familia != QLatin1String("TACOS"))
            held += fam.familia + QLatin1Char('|') + todayText() + QChar(0x00C7);
    const Json answer = ServerFixture::parse(f.send(
        ServerFixture::request("compara_imagenes_familias", "archivos", held.toStdString())));
    QCOMPARE(answer["imagenes"].size(), size_t(1));
    const Json img = answer["imagenes"][0];
    QVERIFY(img["familia"] == "TACOS");
    QVERIFY(img["articulo"].is_null());

    const ApiReply photo = f.send(ServerFixture::request("carga_imagen", "foto", img["foto"]));
    QCOMPARE(photo.status, 200);
    const Json content = ServerFixture::parse(photo);
    QVERIFY(content.is_string());
    const auto bytes = QByteArray::fromBase64Encoding(QByteArray::fromStdString(content),
                                                      QByteArray::AbortOnBase64DecodingErrors);
    QVERIFY(bytes);
    QFile file(
        QDir(ServerFixture::photoDir()).filePath(QStringLiteral("fotos/familias/TACOS.png")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(*bytes, file.readAll());
    QCOMPARE(QImage::fromData(*bytes).size(), QSize(400, 300));

    const ApiReply unknown = f.send(ServerFixture::request("carga_imagen", "foto", 99999));
    QCOMPARE(unknown.status, 200);
    QCOMPARE(unknown.body, QByteArray("null"));
}

void TestServerActions::guardaComandaNumbersAndStoresTheOrder()
{
    ServerFixture f;
    const char *detalles = "TACOS_CAMPECHANOS|1|52.5|4,4,11,13,|QUESO_EXTRA-1-15.0-;"
                           "SALSA_EXTRA-2-10.0-4,2,;ÇTACOS_POLLO|3|42.0|5,|ÇLIMONADA|1|32.0||Ç";
    // The database the kiosk names is recorded, never used.
    Json body = ServerFixture::request("guarda_comanda", "detalles", detalles);
    body["db_host"] = f.dir.filePath(QStringLiteral("otra.sqlite")).toStdString();
    const ApiReply first = f.send(body);
    QCOMPARE(first.status, 200);
    QCOMPARE(first.body, QByteArray(R"({"pedido":"1"})"));
    QVERIFY(!QFile::exists(f.dir.filePath(QStringLiteral("otra.sqlite"))));
    QVERIFY(ServerFixture::parse(f.send(body))["pedido"] == "2");

    const QList<PedidoCocina> pedidos = f.db.pedidosRecientes(10);
    QCOMPARE(pedidos.size(), 2);
    QCOMPARE(pedidos[0].pedido, qint64(2)); // newest first
    const PedidoCocina &p = pedidos[1];
    QCOMPARE(p.cliente, QStringLiteral("10.0.0.7"));
    QCOMPARE(p.total, 52.5 + 15.0 + 2 * 10.0 + 3 * 42.0 + 32.0);
    QCOMPARE(p.lineas.size(), 3);
    QCOMPARE(p.lineas[0].nombre, QStringLiteral("Tacos Campechanos"));
    QCOMPARE(p.lineas[0].salsas, QStringLiteral("Salsa Verde \u00D72, Habanero, Xnipec"));
    QCOMPARE(p.lineas[0].extras.size(), 2);
    QCOMPARE(p.lineas[0].extras[1].nombre, QStringLiteral("Salsa Extra"));
    QCOMPARE(p.lineas[0].extras[1].cantidad, qint64(2));
    QCOMPARE(p.lineas[0].extras[1].salsas, QStringLiteral("Salsa Verde, Salsa de Aguacate"));
    QCOMPARE(p.lineas[1].cantidad, qint64(3));
    QCOMPARE(p.lineas[1].precio, 42.0);
    QCOMPARE(p.lineas[2].nombre, QStringLiteral("Limonada Natural"));
    QVERIFY(p.lineas[2].salsas.isEmpty());
}

void TestServerActions::orderNumbersNeverRepeatAcrossRestarts()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("db.sqlite"));
    const QList<OrderText::LineaFinal> linea = {{QStringLiteral("LIMONADA"), 1, 32.0, {}, {}}};
    const QString detalles = QStringLiteral("LIMONADA|1|32.0||\u00C7");
    const QString cliente = QStringLiteral("10.0.0.7");
    QString error;
    {
        Database db;
        QVERIFY(db.open(file, error));
        QCOMPARE(db.guardaComanda(linea, detalles, cliente, {}, error).value_or(-1), qint64(1));
        QCOMPARE(db.guardaComanda(linea, detalles, cliente, {}, error).value_or(-1), qint64(2));
    }
    {
        // Even with the newest order deleted by hand, its number is not handed out again.
        QSqlDatabase raw =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        raw.setDatabaseName(file);
        QVERIFY(raw.open());
        QVERIFY(QSqlQuery(raw).exec(QStringLiteral("DELETE FROM pedido_lineas WHERE pedido = 2")));
        QVERIFY(QSqlQuery(raw).exec(QStringLiteral("DELETE FROM pedidos WHERE pedido = 2")));
        raw.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    {
        Database db;
        QVERIFY(db.open(file, error));
        QCOMPARE(db.guardaComanda(linea, detalles, cliente, {}, error).value_or(-1), qint64(3));
    }
    {
        Database db;
        QVERIFY(db.open(file, error));
        QCOMPARE(db.guardaComanda(linea, detalles, cliente, {}, error).value_or(-1), qint64(4));
        QCOMPARE(db.cuentaPedidos(), qint64(3));
    }
}

void TestServerActions::progressIsKeptPerClient()
{
    ServerFixture f;
    const QString a = QStringLiteral("10.0.0.7");
    const QString b = QStringLiteral("10.0.0.8");
    const auto guarda = [&](const char *text, const QString &client) {
        return f.send(ServerFixture::request("guarda_proceso", "detalles", text), client);
    };
    const ApiReply saved = guarda("12|2||Ç7|1|3,3,5,|40-1-3,5,;Ç", a);
    QCOMPARE(saved.status, 200);
    QVERIFY(!saved.body.isEmpty());
    QCOMPARE(guarda("12|1||Ç", a).status, 200); // the latest text replaces the earlier one
    QCOMPARE(guarda("", b).status, 200);        // an order without lines yet
    QCOMPARE(f.db.proceso(a).value_or(QStringLiteral("<none>")), QStringLiteral("12|1||Ç"));
    QCOMPARE(f.db.proceso(b).value_or(QStringLiteral("<none>")), QStringLiteral(""));

    QCOMPARE(f.send(ServerFixture::request("elimina_proceso"), b).status, 200);
    QVERIFY(!f.db.proceso(b));
    QCOMPARE(f.db.proceso(a).value_or(QStringLiteral("<none>")), QStringLiteral("12|1||Ç"));

    // Storing the finished order drops the client's order in progress.
    QCOMPARE(f.send(ServerFixture::request("guarda_comanda", "detalles", "LIMONADA|1|32.0||Ç"), a)
                 .status,
             200);
    QCOMPARE(f.db.cuentaProcesos(), qint64(0));
}

void TestServerActions::badInputIsRefusedAndChangesNothing_data()
{
    QTest::addColumn<QByteArray>("body");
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
    QTest::newRow("db_host a number") << QByteArray(R"({"db_host":1,"action":""})");
    QTest::newRow("bad UTF-8") << QByteArray(
        "{\"action\":\"guarda_proceso\",\"detalles\":\"\xff\"}");
    QTest::newRow("archivos missing") << QByteArray(R"({"action":"compara_imagenes_familias"})");
    QTest::newRow("archivos a number") << req("compara_imagenes_familias", "archivos", 3);
    QTest::newRow("photo entry without end") << fotos("TACO|20240101");
    QTest::newRow("photo date not a date") << fotos("TACO|20241340Ç");
    QTest::newRow("photo date short") << fotos("TACO|2024011Ç");
    QTest::newRow("photo entry three fields") << fotos("TACO|20240101|X\u00C7");
    QTest::newRow("foto a text") << req("carga_imagen", "foto", "1");
    QTest::newRow("foto a real") << req("carga_imagen", "foto", 1.0);
    QTest::newRow("foto missing") << req("carga_imagen", nullptr, nullptr);
    QTest::newRow("detalles missing") << req("guarda_comanda", nullptr, nullptr);
    QTest::newRow("detalles a number") << req("guarda_comanda", "detalles", 12);
    QTest::newRow("order without lines") << comanda("");
    QTest::newRow("line without end") << comanda("LIMONADA|1|32.0||");
    QTest::newRow("four fields") << comanda("LIMONADA|1|32.0|Ç");
    QTest::newRow("six fields") << comanda("LIMONADA|1|32.0|||Ç");
    QTest::newRow("no code") << comanda("|1|32.0||Ç");
    QTest::newRow("quantity zero") << comanda("LIMONADA|0|32.0||Ç");
    QTest::newRow("quantity not a number") << comanda("LIMONADA|uno|32.0||Ç");
    QTest::newRow("price without point") << comanda("LIMONADA|1|32||Ç");
    QTest::newRow("price with comma") << comanda("LIMONADA|1|32,5||Ç");
    QTest::newRow("sauce without comma") << comanda("TACOS_POLLO|1|42.0|5|Ç");
    QTest::newRow("sauce not a number") << comanda("TACOS_POLLO|1|42.0|verde,|Ç");
    QTest::newRow("extra without semicolon")
        << comanda("TACOS_PASTOR|1|45.0|4,4,|QUESO_EXTRA-1-15.0-Ç");
    QTest::newRow("extra three fields") << comanda("TACOS_PASTOR|1|45.0|4,4,|QUESO_EXTRA-1-15.0;Ç");
    QTest::newRow("extra bad sauces") << comanda("TACOS_PASTOR|1|45.0|4,4,|SALSA_EXTRA-1-10.0-4;Ç");
    QTest::newRow("good line then bad") << comanda("LIMONADA|1|32.0||ÇLIMONADA|1|x||Ç");
    QTest::newRow("progress with five fields") << proceso("12|1|32.0||Ç");
    QTest::newRow("progress key not a number") << proceso("TACO|1||Ç");
    QTest::newRow("progress extra bad") << proceso("12|1||40-1;Ç");
    QByteArray big = comanda("LIMONADA|1|32.0||Ç");
    big.insert(1, "\"relleno\":\"" + QByteArray(ApiHandler::kMaxBody, 'x') + "\",");
    QTest::newRow("body over 1 MiB") << big;
}

void TestServerActions::badInputIsRefusedAndChangesNothing()
{
    QFETCH(QByteArray, body);
    ServerFixture f;
    QCOMPARE(f.send(ServerFixture::request("guarda_proceso", "detalles", "12|1||Ç")).status, 200);
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^10.0.0.7 request refused: ")));
    const ApiReply reply = f.api->handle(body, QStringLiteral("10.0.0.7"));
    QCOMPARE(reply.status, 400);
    const Json error = ServerFixture::parse(reply);
    QVERIFY(error["error"].is_string());
    QVERIFY(reply.body.size() < 200);
    QCOMPARE(f.db.cuentaPedidos(), qint64(0));
    QCOMPARE(f.db.proceso(QStringLiteral("10.0.0.7")).value_or(QString()),
             QStringLiteral("12|1||Ç"));
}

QTEST_GUILESS_MAIN(TestServerActions)
#include "tst_serveractions.moc"
