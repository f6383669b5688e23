// Catalogue records: how each JSON member is read, what is written back, and the colour texts.
#include "catalog/catalogo.h"
#include "catalog/errors.h"

#include <QTest>

// Feeds small JSON objects to the records' fromJson, then checks the fields, the type of error or
// the text that toJson gives back. The price, integer and text tests keep their rows as JSON
// source, so quotes and decimal points reach the parser as written; Qt Test runs such a test once
// per row of its _data partner. The later tests set fields on whole records and check which of
// them survive writing and reading. The last one does this for lists that must be refused. The
// tests share no state beyond a constant that marks a missing member.
class TestRecords : public QObject {
    Q_OBJECT
private slots:
    void precio_data();
    void precio();
    void integerMembers_data();
    void integerMembers();
    void textMembers_data();
    void textMembers();
    void colours_data();
    void colours();
    void toJsonWritesListedMembersInOrder();
    void roundTripKeepsJsonFieldsAndResetsRuntimeFields();
    void listFailsOnOneBadElement();
};

namespace {
// Starts from a complete article and changes one member, so a failed conversion can only come from
// that member.
Json article(const char *member, const Json &value)
{
    Json o = Json::parse(R"({"articulo":"TC07","nombre_articulo":"Taco","familia":"F1",
        "archivo_imagen":"taco.jpg","ubicacion_URL":null,"precio":85,"clave_articulo":7,
        "numero_salsas":2,"lleva_extras":1})");
    // Erasing is not the same as storing null: a null member stays in the object, and the tables
    // have a separate row for each case.
    if (value.is_discarded())
        o.erase(member);
    else
        o[member] = value;
    return o;
}
// Parsing a valid JSON text never yields a discarded value, so this marker cannot be confused with
// a row's own value.
const Json kMissing = Json(Json::value_t::discarded);
} // namespace

void TestRecords::precio_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("expected");
    QTest::newRow("integer") << "45" << true << 45.0;
    QTest::newRow("real") << "45.5" << true << 45.5;
    QTest::newRow("text") << "\"45.50\"" << true << 45.5;
    QTest::newRow("padded text") << "\" 12 \"" << true << 12.0;
    // A price is required: null and missing both fail here, while the integer and text members
    // accept them as absent.
    QTest::newRow("null") << "null" << false << 0.0;
    QTest::newRow("missing") << "" << false << 0.0;
    QTest::newRow("decimal comma") << "\"12,50\"" << false << 0.0;
    QTest::newRow("boolean") << "true" << false << 0.0;
    QTest::newRow("empty text") << "\"\"" << false << 0.0;
}

void TestRecords::precio()
{
    QFETCH(QString, json);
    QFETCH(bool, ok);
    QFETCH(double, expected);
    // An empty row must not reach Json::parse, which throws on empty input; it selects the missing
    // member instead.
    const Json o = article("precio", json.isEmpty() ? kMissing : Json::parse(json.toStdString()));
    for (int kind = 0; kind < 2; ++kind) { // articles and extras read "precio" the same way
        try {
            const double got = kind == 0 ? articulos::fromJson(o).precio
                                         : extras::fromJson(o).precio;
            // Reached only if fromJson did not throw, so a row that expects failure stops here.
            QVERIFY2(ok, "conversion should have failed");
            QCOMPARE(got, expected);
        } catch (const FormatError &) {
            // Only FormatError is caught. Another kind of exception would leave the function and
            // fail the test, so the error type is checked along with the failure.
            QVERIFY2(!ok, "conversion should have succeeded");
        }
    }
}

void TestRecords::integerMembers_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<int>("outcome"); // 0 value, 1 absent, 2 type error
    QTest::newRow("integer") << "7" << 0;
    // The parser stores a number with a fraction or an exponent as floating point, so 7.0 and 7e0
    // are type errors although both equal 7.
    QTest::newRow("real 7.0") << "7.0" << 2;
    QTest::newRow("text 7") << "\"7\"" << 2;
    QTest::newRow("exponent") << "7e0" << 2;
    QTest::newRow("null") << "null" << 1;
    QTest::newRow("missing") << "" << 1;
}

void TestRecords::integerMembers()
{
    QFETCH(QString, json);
    QFETCH(int, outcome);
    const Json o = article("clave_articulo", json.isEmpty() ? kMissing : Json::parse(json.toStdString()));
    try {
        const articulos a = articulos::fromJson(o);
        QVERIFY(outcome != 2);
        if (outcome == 0)
            QCOMPARE(a.clave_articulo.value(), 7);
        else {
            // Null and missing both end as an empty optional; after reading, the record no longer
            // tells them apart.
            QVERIFY(!a.clave_articulo.has_value());
            QCOMPARE(a.toJson()["clave_articulo"].dump(), std::string("null"));
        }
    } catch (const TypeError &) {
        QCOMPARE(outcome, 2);
    }
}

void TestRecords::textMembers_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<int>("outcome"); // 0 value, 1 absent, 2 type error
    QTest::newRow("text") << "\"Taco al pastor\"" << 0;
    QTest::newRow("number") << "12" << 2;
    QTest::newRow("array") << "[]" << 2;
    QTest::newRow("null") << "null" << 1;
    QTest::newRow("missing") << "" << 1;
}

void TestRecords::textMembers()
{
    QFETCH(QString, json);
    QFETCH(int, outcome);
    const Json o = article("nombre_articulo", json.isEmpty() ? kMissing : Json::parse(json.toStdString()));
    try {
        const articulos a = articulos::fromJson(o);
        QVERIFY(outcome != 2);
        // One comparison covers both remaining outcomes: the optional is filled for 0 and empty
        // for 1.
        QCOMPARE(a.nombre_articulo.has_value(), outcome == 0);
        if (outcome == 0)
            QCOMPARE(*a.nombre_articulo, QStringLiteral("Taco al pastor"));
    } catch (const TypeError &) {
        QCOMPARE(outcome, 2);
    }
}

void TestRecords::colours_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<quint32>("argb");
    QTest::newRow("# and lower case") << "#c51414" << true << 0xFFC51414u;
    // Six digits get an opaque alpha in front: C51414 becomes 0xFFC51414. Eight digits already
    // carry their own, as in the next row.
    QTest::newRow("six digits") << "C51414" << true << 0xFFC51414u;
    QTest::newRow("own alpha") << "80C51414" << true << 0x80C51414u;
    // The digits are read as one plain number, 0xFFF, and no alpha is added, so the colour has
    // alpha 0 instead of being opaque white.
    QTest::newRow("three digits not expanded") << "#FFF" << true << 0x00000FFFu;
    QTest::newRow("not hex") << "GG0000" << false << 0u;
    QTest::newRow("empty") << "#" << false << 0u;
    // The text is six characters long, so a check of length alone would let it through.
    QTest::newRow("blank inside") << "C5 414" << false << 0u;
}

void TestRecords::colours()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(quint32, argb);
    Json o = Json::parse(R"({"picor":1,"nombre_picor":"Suave"})");
    o["color_hex"] = text.toStdString();
    try {
        const picores p = picores::fromJson(o);
        QVERIFY(ok);
        QCOMPARE(p.color.value, argb);
        // The source text is kept as it came, with its # and its case; only the numeric colour is
        // normalised.
        QCOMPARE(p.color_hex.value(), text);
    } catch (const FormatError &) {
        QVERIFY(!ok);
    }
}

void TestRecords::toJsonWritesListedMembersInOrder()
{
    // The integer 45 is held as a double, which is why the expected text below has 45.0.
    articulos a = articulos::fromJson(article("precio", Json(45)));
    // Filled so that it would show up in the output if toJson wrote it; the expected text has no
    // such member.
    a.ubicacion_imagen = QStringLiteral("/fotos/taco.jpg");
    QCOMPARE(QString::fromStdString(a.toJson().dump()),
             QStringLiteral(R"({"articulo":"TC07","nombre_articulo":"Taco","familia":"F1",)"
                            R"("archivo_imagen":"taco.jpg","ubicacion_URL":null,"precio":45.0,)"
                            R"("clave_articulo":7,"numero_salsas":2,"lleva_extras":1})"));

    // The members come in a different order from the expected output, and the price comes as text:
    // "10" must be written as the number 10.0.
    extras e = extras::fromJson(Json::parse(R"({"nombre_articulo":"Salsa Extra","precio":"10",
        "limite":2,"articulo":"SX40","platillo_extra":40,"articulo_platillo":7,"es_salsa":1})"));
    e.cantidad = 2;
    e.importe = 20.0;
    e.salsas_extra = QStringLiteral("3,5,");
    QCOMPARE(QString::fromStdString(e.toJson().dump()),
             QStringLiteral(R"({"articulo_platillo":7,"platillo_extra":40,"limite":2,"es_salsa":1,)"
                            R"("precio":10.0,"articulo":"SX40","nombre_articulo":"Salsa Extra"})"));

    // archivo_imagen is not in the input, yet it is written as null, so an absent member still
    // keeps its place in the output.
    familias f = familias::fromJson(Json::parse(R"({"nombre_familia":"Tacos","familia":"F1"})"));
    f.ubicacion_imagen = QStringLiteral("x");
    QCOMPARE(QString::fromStdString(f.toJson().dump()),
             QStringLiteral(R"({"familia":"F1","nombre_familia":"Tacos","archivo_imagen":null})"));

    const picores p = picores::fromJson(Json::parse(R"({"nombre_picor":"Alto","color_hex":"#FF0000","picor":3})"));
    QCOMPARE(QString::fromStdString(p.toJson().dump()),
             QStringLiteral(R"({"picor":3,"color_hex":"#FF0000","nombre_picor":"Alto"})"));
}

void TestRecords::roundTripKeepsJsonFieldsAndResetsRuntimeFields()
{
    salsas s = salsas::fromJson(Json::parse(
        R"({"salsa":3,"picor":2,"nombre_salsa":"Verde","clave":"SV","seleccionada":true})"));
    QVERIFY(!s.seleccionada); // a "seleccionada" member is never read
    s.seleccionada = true;
    // The double space must survive the round trip, which shows that texts are not trimmed or
    // collapsed.
    s.nombre_salsa = QStringLiteral("Verde  x2");
    const Json written = s.toJson();
    // Unlike the other runtime fields tested here, this one is written; the reset happens on
    // reading, as the check on the reread record shows.
    QCOMPARE(written["seleccionada"].get<bool>(), true);
    const salsas back = salsas::fromJson(Json::parse(written.dump()));
    QCOMPARE(back.salsa, s.salsa);
    QCOMPARE(back.nombre_salsa, s.nombre_salsa);
    QCOMPARE(back.clave, s.clave);
    QVERIFY(!back.seleccionada);

    // The price goes in as the text "99.99", is held as a number, and is then written to text and
    // parsed again as part of a list.
    const Lista<articulos> list{std::make_shared<articulos>(articulos::fromJson(article("precio", Json("99.99"))))};
    const Lista<articulos> again =
        Catalogo::fromJsonArray<articulos>(Json::parse(Catalogo::toJsonText(list)), "articulos");
    QCOMPARE(again.size(), 1);
    QCOMPARE(again.first()->precio, 99.99);
    QCOMPARE(again.first()->clave_articulo, list.first()->clave_articulo);
    QVERIFY(!again.first()->ubicacion_imagen.has_value());

    // With only these two members given, the runtime fields must start at zero and empty.
    extras e = extras::fromJson(Json::parse(R"({"precio":5,"limite":1})"));
    QCOMPARE(e.cantidad, 0);
    QCOMPARE(e.importe, 0.0);
    QCOMPARE(e.salsas_extra, QString());
}

void TestRecords::listFailsOnOneBadElement()
{
    // The first element is valid and the second has a number where text is expected, so the call
    // must throw rather than return the one good record.
    const Json array = Json::parse(R"([{"familia":"A"},{"familia":3}])");
    QVERIFY_THROWS_EXCEPTION(TypeError, Catalogo::fromJsonArray<familias>(array, "familias"));
    // An empty object has nothing to loop over and could pass for an empty list, so the outer type
    // has to be checked by itself.
    QVERIFY_THROWS_EXCEPTION(TypeError, Catalogo::fromJsonArray<familias>(Json::parse("{}"), "familias"));
    QVERIFY_THROWS_EXCEPTION(TypeError, Catalogo::fromJsonArray<familias>(Json::parse("[1]"), "familias"));
}

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
