// The sauce area laid out in strips (the layout a flow of flowing groups gives), the photo
// assignment with many records and files, and writes of unchanged preferences.
#include "catalog/mismaforma.h"
#include "pages/salsasmodel.h"
#include "platform/preferencias.h"
#include "startup/fotoscarpeta.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// Each call makes fresh records, so two calls give equal content under different pointers, which
// formaListas relies on. The id is the position plus one: index 4 holds sauce 5, named "Salsa 5".
Lista<salsas> sauces(int n)
{
    Lista<salsas> lista;
    for (int i = 0; i < n; ++i) {
        auto s = std::make_shared<salsas>();
        s->salsa = i + 1;
        s->nombre_salsa = QStringLiteral("Salsa %1").arg(i + 1);
        lista.append(s);
    }
    return lista;
}

/// Groups of the given sizes over consecutive sauces, coloured by their position.
QList<SalsaFilasModel::Grupo> grupos(const QList<int> &tamanos)
{
    QList<SalsaFilasModel::Grupo> out;
    // The counter runs on across groups, so sizes {1, 2, 2} give the index lists {0}, {1, 2} and
    // {3, 4}. A group of size 0 is still appended and uses up a position without taking an index.
    int siguiente = 0;
    for (int g = 0; g < tamanos.size(); ++g) {
        SalsaFilasModel::Grupo grupo;
        // The red channel carries the group's position, and tira reads it back as the number after
        // the slash. A channel holds 0 to 255, so this marking works for at most 256 groups.
        grupo.color = QColor::fromRgb(g, 0, 0);
        for (int i = 0; i < tamanos.at(g); ++i)
            grupo.indices.append(siguiente++);
        out.append(grupo);
    }
    return out;
}

/// A strip as "sauce@column/group ...", e.g. "0@0/0 1@1/0 2@2/1".
QString tira(const QList<SalsaFilaModel::Tarjeta> &tarjetas)
{
    QStringList partes;
    for (const auto &t : tarjetas)
        partes.append(QStringLiteral("%1@%2/%3").arg(t.indice).arg(t.columna).arg(t.color.red()));
    return partes.join(QLatin1Char(' '));
}

/// Records that differ from `base` in one field each (JSON fields and runtime fields alike):
/// mismaForma must agree with comparing their toJson forms for every pair, and every member of
/// the JSON form must be changed by some variant, so a member added to toJson needs a variant
/// here and a field in mismaForma.
template <class T>
void compruebaForma(const T &base, const QList<std::function<void(T &)>> &cambios)
{
    // The unchanged base is the first variant, so it is also compared with itself and with every
    // changed copy.
    QList<T> variantes{base};
    for (const auto &cambio : cambios) {
        // Each change starts again from base, so changes never pile up and a difference can be
        // traced to one field.
        T v = base;
        cambio(v);
        variantes.append(v);
    }
    QSet<QString> cubiertos;
    const Json forma = base.toJson();
    for (const T &v : variantes) {
        const Json otra = v.toJson();
        // Only the keys in base's form are walked. A key missing from the variant reads as a null
        // Json, so a field dropped from the form counts as changed too, provided base has a
        // non-null value there. This is why the callers fill in the JSON fields of base before
        // they reset some of them.
        for (auto it = forma.begin(); it != forma.end(); ++it)
            if (otra.value(it.key(), Json()) != it.value())
                cubiertos.insert(QString::fromStdString(it.key()));
        // Every ordered pair is tried, including each variant with itself, so a comparison that
        // depends on the order of its arguments would show up. The ten changes for articulos give
        // 11 variants and 121 comparisons. toJson decides what counts: a change to a runtime field
        // leaves the forms equal, and mismaForma must then return true.
        for (const T &w : variantes)
            QCOMPARE(Catalogo::mismaForma(v, w), v.toJson() == w.toJson());
    }
    // Reached only when all pairs agreed. The message names the key that no variant changed.
    for (auto it = forma.begin(); it != forma.end(); ++it)
        QVERIFY2(cubiertos.contains(QString::fromStdString(it.key())), it.key().c_str());
}

// One byte is enough for the file to exist under its name. If it cannot be opened, QVERIFY records
// the failure and leaves this function, but the caller's loop goes on.
void escribe(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data supplies the rows
// for the slot with the same name before the suffix.
class TestEscala : public QObject {
    Q_OBJECT
private slots:
    void tiras_data();
    void tiras();
    void refrescaLaTarjeta();
    void asignaMuchas();
    void formaArticulos();
    void formaOtros();
    void formaListas();
    void preferenciaIgualNoReescribe_data();
    void preferenciaIgualNoReescribe();
};

void TestEscala::tiras_data()
{
    QTest::addColumn<QList<int>>("tamanos");
    QTest::addColumn<int>("porFila");
    QTest::addColumn<QStringList>("esperadas");

    // A group wraps its own cards at porFila; the next group starts a new row of the area when
    // its width would pass porFila cards, and sits beside the previous one otherwise.
    QTest::newRow("one group wraps")
        << QList<int>{5} << 3 << QStringList{"0@0/0 1@1/0 2@2/0", "3@0/0 4@1/0"};
    // 1 + 2 = 3 cards still fit in a row of 3; adding the third group would make 5, so it starts
    // the next row at column 0.
    QTest::newRow("small groups share a row, the next starts another")
        << QList<int>{1, 2, 2} << 3 << QStringList{"0@0/0 1@1/1 2@2/1", "3@0/2 4@1/2"};
    QTest::newRow("groups fill a row exactly")
        << QList<int>{2, 3} << 5 << QStringList{"0@0/0 1@1/0 2@2/1 3@3/1 4@4/1"};
    QTest::newRow("a full group, then the next below")
        << QList<int>{4, 2} << 4 << QStringList{"0@0/0 1@1/0 2@2/0 3@3/0", "4@0/1 5@1/1"};
    // 3 + 3 = 6 passes 5, so the second group moves down whole: it is not split to use the two
    // free columns.
    QTest::newRow("the second group does not fit beside the first")
        << QList<int>{3, 3} << 5 << QStringList{"0@0/0 1@1/0 2@2/0", "3@0/1 4@1/1 5@2/1"};
    // Empty groups keep their number though they show nothing, so the two cards report groups 1
    // and 3 while taking columns 0 and 1.
    QTest::newRow("empty groups take no room")
        << QList<int>{0, 1, 0, 1} << 2 << QStringList{"0@0/1 1@1/3"};
    QTest::newRow("one card to a row")
        << QList<int>{2, 1} << 1 << QStringList{"0@0/0", "1@0/0", "2@0/1"};
    QTest::newRow("nothing") << QList<int>{} << 3 << QStringList{};
}

void TestEscala::tiras()
{
    QFETCH(QList<int>, tamanos);
    QFETCH(int, porFila);
    QFETCH(QStringList, esperadas);

    // The list must hold exactly as many sauces as the groups refer to, since grupos numbers them
    // from 0 up to this total minus one.
    int total = 0;
    for (int t : tamanos)
        total += t;
    // The model receives the address of this list, so the list is declared first and outlives it.
    const Lista<salsas> lista = sauces(total);
    SalsaFilasModel modelo;
    modelo.construye(&lista, grupos(tamanos), porFila);
    QStringList obtenidas;
    for (int f = 0; f < modelo.rowCount(); ++f)
        obtenidas.append(tira(modelo.tarjetasDe(f)));
    QCOMPARE(obtenidas, esperadas);
}

void TestEscala::refrescaLaTarjeta()
{
    // Five cards at three to a row make strips of sauces 0 to 2 and 3 to 4, so the sauce at index
    // 4 is row 1 of the second strip.
    const Lista<salsas> lista = sauces(5);
    SalsaFilasModel modelo;
    modelo.construye(&lista, grupos({5}), 3);
    auto *segunda = qobject_cast<QAbstractItemModel *>(
        modelo.data(modelo.index(1), SalsaFilasModel::TarjetasRole).value<QObject *>());
    QVERIFY(segunda);
    QSignalSpy cambios(segunda, &QAbstractItemModel::dataChanged);
    // The list is const but its records are reached through shared pointers and can still be
    // edited. The edit itself emits nothing; the view hears of it through refrescaSalsa.
    lista.at(4)->seleccionada = true;
    // The blanks at both ends must go from the displayed name, while the double blank before "x2"
    // must stay, so collapsing all white space would fail here.
    lista.at(4)->nombre_salsa = QStringLiteral(" Salsa 5  x2 ");
    // The argument is the position in the whole list, not the sauce's id, which is 5 here.
    modelo.refrescaSalsa(4);
    QCOMPARE(cambios.count(), 1);
    QCOMPARE(cambios.at(0).at(0).toModelIndex().row(), 1);
    QCOMPARE(segunda->data(segunda->index(1, 0), SalsaFilaModel::NombreRole).toString(),
             QStringLiteral("Salsa 5  x2"));
    QCOMPARE(segunda->data(segunda->index(1, 0), SalsaFilaModel::SeleccionadaRole).toBool(), true);
    // The role gives the position in the whole list, 4, and not the row within the strip, 1.
    QCOMPARE(segunda->data(segunda->index(1, 0), SalsaFilaModel::IndiceRole).toInt(), 4);
}

void TestEscala::asignaMuchas()
{
    // Thousands of records and files: each file goes to the first record of its name, whatever
    // the case and the blanks around the record's name; records without a file keep what they had.
    QTemporaryDir dir;
    Lista<articulos> lista;
    for (int i = 0; i < 3000; ++i) {
        auto a = std::make_shared<articulos>();
        a->archivo_imagen =
            (i % 2 ? QStringLiteral(" pl%1.PNG ") : QStringLiteral("PL%1.png")).arg(i);
        a->ubicacion_imagen = QStringLiteral("antes");
        lista.append(a);
        // Multiples of 3 get no file. There are 1000 of them below 3000, which leaves the 2000
        // assignments expected further down.
        if (i % 3 != 0)
            escribe(dir.filePath(QStringLiteral("PL%1.png").arg(i)));
    }
    // This record competes with the one at index 1, whose name " pl1.PNG " matches the same file
    // once trimmed and compared without case. Being later in the list, it must lose and keep its
    // unset location.
    auto repetido = std::make_shared<articulos>();
    repetido->archivo_imagen = QStringLiteral("PL1.png");
    lista.append(repetido);
    int asignadas = 0;

    FotosCarpeta::asigna(lista, dir.path(), [&] { ++asignadas; });

    QCOMPARE(asignadas, 2000);
    for (int i = 0; i < 3000; ++i) {
        // The expected path has the spelling of the file on disk, "PL1.png", even where the record
        // says " pl1.PNG ".
        const QString esperada =
            i % 3 != 0 ? DriveFolders::join(dir.path(), QStringLiteral("PL%1.png").arg(i))
                       : QStringLiteral("antes");
        QCOMPARE(lista.at(i)->ubicacion_imagen, std::optional<QString>(esperada));
    }
    QCOMPARE(repetido->ubicacion_imagen, std::nullopt); // only the first record of a name
}

void TestEscala::formaArticulos()
{
    articulos a;
    a.articulo = QStringLiteral("TC07");
    a.nombre_articulo = QStringLiteral("Tacos");
    a.familia = QStringLiteral("TACOS");
    a.archivo_imagen = QStringLiteral("TC07.png");
    a.ubicacion_URL = QStringLiteral("http://x/TC07.png");
    a.precio = 85.5;
    a.clave_articulo = 7;
    a.numero_salsas = 2;
    a.lleva_extras = 1;
    // The trailing blank in "TACOS " and the lower case "tc07.png" must count as differences: the
    // form is compared exactly, unlike the lenient name matching for photos.
    compruebaForma<articulos>(
        a, {[](articulos &r) { r.articulo = QStringLiteral("TC08"); },
            [](articulos &r) { r.nombre_articulo.reset(); },
            [](articulos &r) { r.familia = QStringLiteral("TACOS "); },
            [](articulos &r) { r.archivo_imagen = QStringLiteral("tc07.png"); },
            [](articulos &r) { r.ubicacion_URL.reset(); }, [](articulos &r) { r.precio = 85.25; },
            [](articulos &r) { r.clave_articulo = 8; },
            [](articulos &r) { r.numero_salsas.reset(); }, [](articulos &r) { r.lleva_extras = 0; },
            // runtime only: not in the JSON form
            [](articulos &r) { r.ubicacion_imagen = QStringLiteral("/fotos/TC07.png"); }});
}

void TestEscala::formaOtros()
{
    familias f;
    f.familia = QStringLiteral("TACOS");
    f.nombre_familia = QStringLiteral("Tacos");
    f.archivo_imagen = QStringLiteral("TACOS.png");
    compruebaForma<familias>(f, {[](familias &r) { r.familia = QStringLiteral("T"); },
                                 [](familias &r) { r.nombre_familia.reset(); },
                                 [](familias &r) { r.archivo_imagen = QStringLiteral("x.png"); },
                                 [](familias &r) { r.ubicacion_imagen = QStringLiteral("/f"); }});
    // Stops at the first type that fails, so that later checks do not add to its report.
    if (QTest::currentTestFailed())
        return;
    extras e;
    e.articulo_platillo = 7;
    e.platillo_extra = 40;
    e.limite = 2;
    e.es_salsa = 1;
    e.precio = 10;
    e.articulo = QStringLiteral("SX40");
    e.nombre_articulo = QStringLiteral("Salsa Extra");
    compruebaForma<extras>(e, {[](extras &r) { r.articulo_platillo = 8; },
                               [](extras &r) { r.platillo_extra.reset(); },
                               [](extras &r) { r.limite = 3; }, [](extras &r) { r.es_salsa = 0; },
                               [](extras &r) { r.precio = 12.5; },
                               [](extras &r) { r.articulo = QStringLiteral("SX41"); },
                               [](extras &r) { r.nombre_articulo.reset(); },
                               [](extras &r) { r.cantidad = 2; }, [](extras &r) { r.importe = 20; },
                               [](extras &r) { r.salsas_extra = QStringLiteral("3,"); }});
    if (QTest::currentTestFailed())
        return;
    salsas s;
    s.salsa = 3;
    s.picor = 1;
    s.nombre_salsa = QStringLiteral("Chipotle");
    s.clave = QStringLiteral("CH");
    compruebaForma<salsas>(s, {[](salsas &r) { r.salsa = 4; }, [](salsas &r) { r.picor.reset(); },
                               [](salsas &r) { r.nombre_salsa = QStringLiteral("Chipotle  x2"); },
                               [](salsas &r) { r.clave = QStringLiteral("C"); },
                               [](salsas &r) { r.seleccionada = true; }});
    if (QTest::currentTestFailed())
        return;
    picores p;
    p.picor = 1;
    p.color_hex = QStringLiteral("#00FF00");
    p.nombre_picor = QStringLiteral("Suave");
    compruebaForma<picores>(p, {[](picores &r) { r.picor = 2; },
                                [](picores &r) { r.color_hex = QStringLiteral("#00FF01"); },
                                [](picores &r) { r.nombre_picor.reset(); },
                                [](picores &r) { r.color = HexColor(QStringLiteral("#FF0000")); }});
}

void TestEscala::formaListas()
{
    const Lista<salsas> a = sauces(3);
    Lista<salsas> b = sauces(3); // other records, the same forms
    QVERIFY(Catalogo::mismaForma(a, b));
    QVERIFY(Catalogo::mismaForma(a, a));
    // Only the last record changes, so the comparison has to reach the end of the list to notice.
    // The records of a are separate and stay as they were.
    b.at(2)->nombre_salsa = QStringLiteral("Otra");
    QVERIFY(!Catalogo::mismaForma(a, b));
    // The two sauces here equal the first two of a, so only the length tells the lists apart.
    QVERIFY(!Catalogo::mismaForma(a, sauces(2)));
    QVERIFY(!Catalogo::mismaForma(sauces(0), a));
    QVERIFY(Catalogo::mismaForma(sauces(0), sauces(0)));
}

void TestEscala::preferenciaIgualNoReescribe_data()
{
    QTest::addColumn<bool>("real");
    QTest::newRow("text") << false;
    QTest::newRow("real") << true;
}

void TestEscala::preferenciaIgualNoReescribe()
{
    QFETCH(bool, real);
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("kiosk.ini"));
    // Writes one key through the setter for the row's type: n = 1 gives 1.16 or [{"a": 1}]. The
    // text holds quotes, so the last check also shows that they survive the trip through the file.
    const auto pon = [real](Preferencias &p, int n) {
        if (real)
            p.setDouble(QStringLiteral("clave"), 0.16 + n);
        else
            p.setString(QStringLiteral("clave"), QStringLiteral("[{\"a\": %1}]").arg(n));
    };
    {
        // Each phase has its own Preferencias in its own block, so the object is gone before the
        // file is touched directly.
        Preferencias p(ini);
        pon(p, 1);
        p.sync();
    }
    // A trace in the file that only a rewrite would remove.
    {
        QFile f(ini);
        QVERIFY(f.open(QIODevice::Append));
        f.write("; kept while nothing changes\n");
    }
    const QByteArray antes = [&] {
        QFile f(ini);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    {
        // A new object has no memory of the earlier write, so it can tell that the value is
        // unchanged only from what the file holds.
        Preferencias p(ini);
        pon(p, 1); // the same value: the file stays as it is
        p.sync();
    }
    QFile f(ini);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), antes);
    // Closed before the next write, so the test's own open handle cannot get in the way of
    // replacing the file.
    f.close();
    {
        Preferencias p(ini);
        pon(p, 2); // a new value is written
        p.sync();
    }
    // Read through another new object, so the value comes from the file. The getters return
    // optionals, and a missing key would compare unequal.
    Preferencias leida(ini);
    if (real)
        QCOMPARE(leida.getDouble(QStringLiteral("clave")), std::optional<double>(2.16));
    else
        QCOMPARE(leida.getString(QStringLiteral("clave")),
                 std::optional<QString>(QStringLiteral("[{\"a\": 2}]")));
}

// Runs with a QCoreApplication and so needs no display; QColor is used here only as a plain value.
QTEST_GUILESS_MAIN(TestEscala)
#include "tst_escala.moc"
