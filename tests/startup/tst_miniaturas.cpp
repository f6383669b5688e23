// The card photos' thumbnails: decoded as Qt Quick decodes the photo for the card, kept for the
// photo as it is, made ahead in the background, and what the cards are given.
#include "frame/lectorfotos.h"
#include "frame/myapp.h"
#include "order/homepage.h"
#include "order/tarjetasmodel.h"
#include "pedidofixture.h"
#include "platform/miniaturas.h"
#include "services/kioskservices.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrl>

#include <memory>

namespace {

/// A photo with detail in every pixel, so that any other scaling shows.
QImage foto(QSize tamano, QColor color)
{
    QImage imagen(tamano, QImage::Format_RGB32);
    for (int y = 0; y < tamano.height(); ++y)
        for (int x = 0; x < tamano.width(); ++x)
            imagen.setPixel(x, y, qRgb((x * 7 + y) % 256, (y * 5) % 256, color.blue()));
    QPainter p(&imagen);
    p.setPen(color);
    p.drawEllipse(QRect(QPoint(0, 0), tamano / 2));
    return imagen;
}

QString escribe(const QTemporaryDir &dir, const QString &nombre, const QImage &imagen)
{
    const QString ruta = dir.filePath(nombre);
    if (!imagen.save(ruta, "PNG"))
        qFatal("cannot write %s", qPrintable(ruta));
    return ruta;
}

/// The size Qt Quick's own Image gives the picture at `url` with this `sourceSize` (invalid when
/// it does not load).
QSize tamanoEnQtQuick(QQmlEngine &engine, const QUrl &url, QSize pedido)
{
    QQmlComponent component(&engine);
    component.setData(
        QStringLiteral("import QtQuick\nImage { fillMode: Image.PreserveAspectFit }").toUtf8(),
        QUrl());
    std::unique_ptr<QObject> imagen(component.createWithInitialProperties(
        {{QStringLiteral("sourceSize"), pedido}, {QStringLiteral("source"), url}}));
    auto *item = qobject_cast<QQuickItem *>(imagen.get());
    // Ready (1); a provider that answers later leaves it Loading (2) meanwhile.
    if (!item || !QTest::qWaitFor([item] { return item->property("status").toInt() != 2; }) ||
        item->property("status").toInt() != 1)
        return {};
    return {qRound(item->implicitWidth()), qRound(item->implicitHeight())};
}

} // namespace

class TstMiniaturas : public QObject {
    Q_OBJECT
private slots:
    void comoQtQuick_data();
    void comoQtQuick();
    void lectorComoQtQuick_data();
    void lectorComoQtQuick();
    void guardadaYVueltaALeer();
    void fotoNuevaMiniaturaNueva();
    void preparaLasQueFaltan();
    void quitaLasQueSobran();
    void soloElUltimoTamano();
    void tarjetasConMiniatura();
    void precargaDeLaFamiliaElegida();
};

void TstMiniaturas::comoQtQuick_data()
{
    QTest::addColumn<QSize>("original");
    QTest::addColumn<QSize>("pedido");
    QTest::newRow("dish photo, card height 162") << QSize(400, 300) << QSize(0, 162);
    QTest::newRow("odd ratio rounds") << QSize(401, 299) << QSize(0, 153);
    QTest::newRow("tall photo") << QSize(300, 500) << QSize(0, 97);
    QTest::newRow("width and height, fitted") << QSize(400, 300) << QSize(100, 100);
    QTest::newRow("smaller than asked: enlarged") << QSize(16, 16) << QSize(0, 162);
}

// The thumbnail is the very picture Qt Quick makes of the photo for the card: the same size
// (checked against an Image) and the same pixels.
void TstMiniaturas::comoQtQuick()
{
    QFETCH(QSize, original);
    QFETCH(QSize, pedido);
    QTemporaryDir dir;
    const QString ruta = escribe(dir, QStringLiteral("PL.png"), foto(original, Qt::red));
    QQmlEngine engine;
    const QSize esperado = tamanoEnQtQuick(engine, QUrl::fromLocalFile(ruta), pedido);
    QVERIFY(esperado.isValid());
    QCOMPARE(Miniaturas::tamanoPara(original, pedido), esperado);

    Miniaturas miniaturas(dir.filePath(QStringLiteral("miniaturas")));
    QSize leido;
    const QImage imagen = miniaturas.lee(ruta, pedido, &leido);
    QCOMPARE(leido, original);
    QCOMPARE(imagen.size(), esperado);
    QImageReader lector(ruta);
    lector.setScaledSize(esperado);
    QCOMPARE(imagen, lector.read());
    // Read back from the thumbnail, the same picture again.
    QCOMPARE(miniaturas.lee(ruta, pedido), imagen);
}

void TstMiniaturas::lectorComoQtQuick_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QSize>("pedido");
    QTest::newRow("thumbnail at its size") << QStringLiteral("PL.png") << QSize(0, 162);
    QTest::newRow("scaled like a file") << QStringLiteral("PL.png") << QSize(0, 97);
    QTest::newRow("path with blanks, % and #") << QStringLiteral("a b%41#c.png") << QSize(0, 120);
}

// The views' photo reader finds the file whatever its name and gives the picture the size Qt
// Quick gives the same file read directly.
void TstMiniaturas::lectorComoQtQuick()
{
    QFETCH(QString, nombre);
    QFETCH(QSize, pedido);
    QTemporaryDir dir;
    const QString ruta = escribe(dir, nombre, foto({216, 162}, Qt::red));
    QQmlEngine engine;
    MyApp::prepareEngine(engine);
    const QSize directo = tamanoEnQtQuick(engine, QUrl::fromLocalFile(ruta), pedido);
    QVERIFY(directo.isValid());
    QCOMPARE(tamanoEnQtQuick(engine, LectorFotos::url(ruta), pedido), directo);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("File not found")));
    QVERIFY(
        !tamanoEnQtQuick(engine, LectorFotos::url(ruta + QStringLiteral("x")), pedido).isValid());
}

void TstMiniaturas::guardadaYVueltaALeer()
{
    QTemporaryDir dir;
    const QString ruta = escribe(dir, QStringLiteral("PL.png"), foto({400, 300}, Qt::red));
    Miniaturas miniaturas(dir.filePath(QStringLiteral("miniaturas")));
    const QString miniatura = miniaturas.rutaMiniatura(ruta, {0, 162});
    QVERIFY(!miniatura.isEmpty());
    QVERIFY(!QFile::exists(miniatura));
    QVERIFY(!miniaturas.lee(ruta, {0, 162}).isNull());
    QVERIFY(QFile::exists(miniatura));
    // The next read takes the thumbnail, not the photo.
    QImage marca(216, 162, QImage::Format_RGB32);
    marca.fill(Qt::green);
    QVERIFY(marca.save(miniatura, "PNG"));
    QCOMPARE(miniaturas.lee(ruta, {0, 162}).pixel(5, 5), QColor(Qt::green).rgb());
    // Another size has a thumbnail of its own.
    QVERIFY(miniaturas.rutaMiniatura(ruta, {0, 120}) != miniatura);
    QVERIFY(
        miniaturas.rutaMiniatura(dir.filePath(QStringLiteral("falta.png")), {0, 162}).isEmpty());
    QVERIFY(miniaturas.lee(dir.filePath(QStringLiteral("falta.png")), {0, 162}).isNull());
}

// A photo downloaded anew under the same name is not shown from the old one's thumbnail.
void TstMiniaturas::fotoNuevaMiniaturaNueva()
{
    QTemporaryDir dir;
    const QString ruta = escribe(dir, QStringLiteral("PL.png"), foto({400, 300}, Qt::red));
    Miniaturas miniaturas(dir.filePath(QStringLiteral("miniaturas")));
    const QImage vieja = miniaturas.lee(ruta, {0, 162});
    const QString antes = miniaturas.rutaMiniatura(ruta, {0, 162});
    QVERIFY(QFile::remove(ruta));
    escribe(dir, QStringLiteral("PL.png"), foto({400, 300}, Qt::blue));
    QVERIFY(miniaturas.rutaMiniatura(ruta, {0, 162}) != antes);
    const QImage nueva = miniaturas.lee(ruta, {0, 162});
    QVERIFY(nueva != vieja);
    QImageReader lector(ruta);
    lector.setScaledSize({216, 162});
    QCOMPARE(nueva, lector.read());
}

void TstMiniaturas::preparaLasQueFaltan()
{
    QTemporaryDir dir;
    const QString grande = escribe(dir, QStringLiteral("A.png"), foto({400, 300}, Qt::red));
    const QString otra = escribe(dir, QStringLiteral("B.png"), foto({800, 600}, Qt::blue));
    const QString chica = escribe(dir, QStringLiteral("C.png"), foto({16, 16}, Qt::blue));
    const QString falta = dir.filePath(QStringLiteral("D.png"));
    Miniaturas miniaturas(dir.filePath(QStringLiteral("miniaturas")));
    miniaturas.prepara({grande, falta, otra, chica}, {0, 162});
    miniaturas.esperaPreparadas();
    QVERIFY(QFile::exists(miniaturas.rutaMiniatura(grande, {0, 162})));
    QVERIFY(QFile::exists(miniaturas.rutaMiniatura(otra, {0, 162})));
    // A photo no larger than it is shown is read as it is: no thumbnail for it.
    QVERIFY(!QFile::exists(miniaturas.rutaMiniatura(chica, {0, 162})));
    QImageReader lector(miniaturas.rutaMiniatura(otra, {0, 162}));
    QCOMPARE(lector.size(), QSize(216, 162));
}

// The window takes its final height a moment after the views are made: a pass asked for at the
// first height and replaced at once by one at the final height makes nothing at the first.
void TstMiniaturas::soloElUltimoTamano()
{
    QTemporaryDir dir;
    QStringList rutas;
    for (int i = 0; i < 20; ++i)
        rutas.append(escribe(dir, QStringLiteral("F%1.png").arg(i), foto({400, 300}, Qt::red)));
    Miniaturas miniaturas(dir.filePath(QStringLiteral("miniaturas")));
    miniaturas.prepara(rutas, {0, 120}, true);
    QThread::msleep(Miniaturas::kCalmaMs / 2);
    miniaturas.prepara(rutas, {0, 162}, true);
    miniaturas.esperaPreparadas();
    for (const QString &ruta : rutas) {
        QVERIFY(QFile::exists(miniaturas.rutaMiniatura(ruta, {0, 162})));
        QVERIFY(!QFile::exists(miniaturas.rutaMiniatura(ruta, {0, 120})));
    }
}

// A pass over every photo removes the thumbnails of photos replaced or gone, at its size only; a
// pass over part of them removes nothing.
void TstMiniaturas::quitaLasQueSobran()
{
    QTemporaryDir dir;
    const QString queda = escribe(dir, QStringLiteral("A.png"), foto({400, 300}, Qt::red));
    const QString cambia = escribe(dir, QStringLiteral("B.png"), foto({400, 300}, Qt::green));
    const QString sale = escribe(dir, QStringLiteral("C.png"), foto({400, 300}, Qt::blue));
    Miniaturas miniaturas(dir.filePath(QStringLiteral("miniaturas")));
    miniaturas.prepara({queda, cambia, sale}, {0, 162}, true);
    miniaturas.esperaPreparadas();
    miniaturas.prepara({queda}, {0, 120}, true);
    miniaturas.esperaPreparadas();
    const QString deQueda = miniaturas.rutaMiniatura(queda, {0, 162});
    const QString deCambia = miniaturas.rutaMiniatura(cambia, {0, 162});
    const QString deSale = miniaturas.rutaMiniatura(sale, {0, 162});
    const QString otroTamano = miniaturas.rutaMiniatura(queda, {0, 120});
    QVERIFY(QFile::exists(deQueda) && QFile::exists(deCambia) && QFile::exists(deSale));
    QVERIFY(QFile::exists(otroTamano));

    // Part of the photos: nothing goes.
    miniaturas.prepara({queda}, {0, 162});
    miniaturas.esperaPreparadas();
    QVERIFY(QFile::exists(deCambia) && QFile::exists(deSale));

    // Every photo, one of them written anew and one gone.
    QVERIFY(QFile::remove(cambia) && QFile::remove(sale));
    escribe(dir, QStringLiteral("B.png"), foto({400, 300}, Qt::yellow));
    miniaturas.prepara({queda, cambia, sale}, {0, 162}, true);
    miniaturas.esperaPreparadas();
    QVERIFY(QFile::exists(deQueda));
    QVERIFY(QFile::exists(miniaturas.rutaMiniatura(cambia, {0, 162})));
    QVERIFY(!QFile::exists(deCambia));
    QVERIFY(!QFile::exists(deSale));
    QVERIFY(QFile::exists(otroTamano));
}

// The cards are given the thumbnail once there is one, the photo before, the logo without one.
void TstMiniaturas::tarjetasConMiniatura()
{
    QTemporaryDir dir;
    const QString conMiniatura = escribe(dir, QStringLiteral("A.png"), foto({400, 300}, Qt::red));
    const QString sinMiniatura = escribe(dir, QStringLiteral("B.png"), foto({400, 300}, Qt::blue));
    const QList<TarjetasModel::Tarjeta> tarjetas = {{QStringLiteral("A"), conMiniatura},
                                                    {QStringLiteral("B"), sinMiniatura},
                                                    {QStringLiteral("C"), std::nullopt}};
    TarjetasModel modelo([&] { return tarjetas.size(); },
                         [&](qsizetype i) { return tarjetas.at(i); });
    Miniaturas miniaturas(dir.filePath(QStringLiteral("miniaturas")));
    miniaturas.prepara({conMiniatura}, {0, 162});
    miniaturas.esperaPreparadas();
    const auto imagen = [&](int fila) {
        return modelo.data(modelo.index(fila), TarjetasModel::ImagenRole).toString();
    };
    QCOMPARE(imagen(0), QUrl::fromLocalFile(conMiniatura).toString());
    modelo.usaMiniaturas(&miniaturas, {0, 162});
    QCOMPARE(imagen(0),
             LectorFotos::url(miniaturas.rutaMiniatura(conMiniatura, {0, 162})).toString());
    QCOMPARE(imagen(1), QUrl::fromLocalFile(sinMiniatura).toString());
    QCOMPARE(imagen(2), QString::fromLatin1(TarjetasModel::kLogo));
}

// Choosing a family has the thumbnails of its dishes decoded into memory, where the views'
// photo reader answers from at once; the other families' stay on disk.
void TstMiniaturas::precargaDeLaFamiliaElegida()
{
    Fixture::Kiosko kiosko;
    QTemporaryDir dir;
    CatalogoListas catalogo = Fixture::catalogo();
    QStringList rutas;
    for (int i = 0; i < catalogo.articulosLista.size(); ++i) {
        rutas.append(escribe(dir, QStringLiteral("PL%1.png").arg(i), foto({400, 300}, Qt::red)));
        catalogo.articulosLista.at(i)->ubicacion_imagen = rutas.last();
    }
    // One dish of another family.
    catalogo.articulosLista.last()->familia = QStringLiteral("OTRA");
    Miniaturas &miniaturas = kiosko.services->miniaturas();
    miniaturas.prepara(rutas, {0, 162});
    miniaturas.esperaPreparadas();

    HomePage home(kiosko.services.get(), catalogo);
    home.setAltoFoto(162);
    const QString familia = catalogo.familiasLista.at(0)->familia.value_or(QString()).trimmed();
    QVERIFY(miniaturas.enMemoria(miniaturas.rutaMiniatura(rutas.at(0), {0, 162})).isNull());
    home.seleccionarFamilia(0);
    miniaturas.esperaPrecargadas();
    int deLaFamilia = 0;
    for (int i = 0; i < catalogo.articulosLista.size(); ++i) {
        const bool suya =
            catalogo.articulosLista.at(i)->familia.value_or(QString()).trimmed() == familia;
        deLaFamilia += suya;
        const QImage enMemoria =
            miniaturas.enMemoria(miniaturas.rutaMiniatura(rutas.at(i), {0, 162}));
        QCOMPARE(!enMemoria.isNull(), suya);
        if (suya)
            QCOMPARE(enMemoria, miniaturas.lee(rutas.at(i), {0, 162}));
    }
    QVERIFY(deLaFamilia > 0);
    QVERIFY(deLaFamilia < catalogo.articulosLista.size());

    // The views' reader answers from memory: the file is no longer needed.
    const QString miniatura = miniaturas.rutaMiniatura(rutas.at(0), {0, 162});
    QVERIFY(QFile::remove(miniatura));
    QQmlEngine engine;
    MyApp::prepareEngine(engine, &miniaturas);
    QCOMPARE(tamanoEnQtQuick(engine, LectorFotos::url(miniatura), {0, 162}), QSize(216, 162));
}

QTEST_MAIN(TstMiniaturas)
#include "tst_miniaturas.moc"
