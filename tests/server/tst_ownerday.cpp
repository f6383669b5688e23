// The owner's side of a day of service: menu changes that lose no order, voided orders, sales
// that add up.
#include "serverfixture.h"

#include "admin/formulario.h"
#include "admin/historial.h"
#include "admin/terminalesadmin.h"
#include "kitchen/kitchenjson.h"
#include "menu/fotokiosco.h"
#include "restaurantserver.h"
#include "store/adminstore.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <cmath>
#include <functional>

// Drives the server's request handler, database and admin pages in-process and compares what one
// owner action leaves in each of them. Most slots build a ServerFixture, change the menu through
// cambiaMenu or send orders as a kiosk would, then read the result back from the database, the
// kitchen's JSON and the back office's HTML. The photo slots work on pictures generated here, so
// colours, sizes and metadata are known exactly. The class has no fields: each slot makes its own
// fixture or temporary folder, and nothing passes from one slot to the next through it.
class TestOwnerDay : public QObject {
    Q_OBJECT
private slots:
    void menuChangesLoseNoOrder_data();
    void menuChangesLoseNoOrder();
    void voidedOrderLeavesSalesAndDisplay();
    void salesBreakdownsAddUpToTheTotal();
    void photosAreFitForKiosks_data();
    void photosAreFitForKiosks();
    void storedPhotosAreTreatedOnceAtTheUpgrade();
    void everyTerminalThatSpokeIsListedAndNamedInOneForm();
};

namespace {

using Cambio = std::function<void(Json &carta)>;

// Reads the whole menu as JSON, lets `cambio` edit that copy and hands it back whole, so an edit
// goes through the same replacement and checks as a complete new menu. It returns void because
// QVERIFY2 leaves a function with a bare return.
void cambiaMenu(ServerFixture &f, const Cambio &cambio)
{
    Json carta = f.db.carta();
    cambio(carta);
    QString error;
    QVERIFY2(f.db.reemplazaCatalogo(carta, error), qPrintable(error));
}

// Removes every entry whose `miembro` equals `valor`, not just the first; a value that is not
// there leaves the list as it was. `lista` must be an array whose entries all have that member,
// since at() throws on a missing one.
void quita(Json &lista, const char *miembro, const Json &valor)
{
    // The loop header has no increment because erase() already gives the position after the
    // removed entry; stepping again would skip a neighbour.
    for (auto it = lista.begin(); it != lista.end();)
        it = it->at(miembro) == valor ? lista.erase(it) : it + 1;
}

// Returns a reference into `carta`, so callers can assign to the dish in place. It holds only
// until the list of dishes is changed.
Json &platillo(Json &carta, const char *codigo)
{
    for (Json &p : carta.at("platillos"))
        if (p.at("articulo") == codigo)
            return p;
    // qFatal ends the program, so a mistyped code stops the run here and no reference has to be
    // returned.
    qFatal("no dish %s", codigo);
}

/// A picture as a camera stores it: left half red, right half blue, encoded as `formato`.
QByteArray dibujo(QSize tamano, const char *formato, bool transparente = false)
{
    // The format has an alpha channel so that the transparent case can be drawn; a JPEG drops the
    // channel on saving.
    QImage imagen(tamano, QImage::Format_ARGB32);
    // Fills the whole picture first; the red rectangle then covers the left half, which leaves
    // this colour, or transparency, on the right.
    imagen.fill(transparente ? Qt::transparent : Qt::blue);
    QPainter p(&imagen);
    p.fillRect(0, 0, tamano.width() / 2, tamano.height(), Qt::red);
    // Painting has to be finished before the image is encoded below.
    p.end();
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    // The high quality keeps JPEG colours close to pure red and blue, which the colour thresholds
    // of photosAreFitForKiosks rely on.
    imagen.save(&b, formato, 95);
    return bytes;
}

/// The APP1 segment a phone writes: orientation 6 (turn 90° clockwise to see it upright) and
/// a GPS directory with the place it was taken.
QByteArray exif(quint16 orientacion)
{
    // The TIFF header: "MM" for big-endian, the number 42, and 8 as the offset of the first
    // directory. The explicit length is needed because the text contains zero bytes.
    QByteArray tiff("MM\0\x2a\0\0\0\x08", 8);
    const auto u16 = [&tiff](quint16 v) { tiff.append(char(v >> 8)).append(char(v & 0xff)); };
    const auto u32 = [&](quint32 v) { u16(quint16(v >> 16)); u16(quint16(v & 0xffff)); };
    u16(2);                                     // IFD0: two entries
    // An entry takes 12 bytes: tag, type, count and a four-byte value. A 16-bit value sits in the
    // first half of that field, so a zero fills the rest.
    u16(0x0112), u16(3), u32(1), u16(orientacion), u16(0);
    // Offsets count from the start of the TIFF header: 8 for the header, 2 for the entry count, 2
    // × 12 for the entries and 4 for the link to a next directory make 38. Another entry in the
    // first directory would move this and the 56 below.
    u16(0x8825), u16(4), u32(1), u32(38);        // the GPS directory at 38
    u32(0);
    u16(1);                                     // GPS: one entry
    // 37 bytes: the eight-byte character code, 28 characters of text and the closing zero. The
    // text is the marker that the photo tests search for.
    const QByteArray lugar("ASCII\0\0\0CASA-DEL-DUENO 19.43N 99.13W", 37);
    // A value longer than four bytes is stored elsewhere and the entry holds its offset: 38 + 2 +
    // 12 + 4 = 56, right behind this directory.
    u16(0x001C), u16(7), u32(quint32(lugar.size())), u32(56);
    u32(0);
    tiff.append(lugar);
    const QByteArray cuerpo = QByteArray("Exif\0\0", 6) + tiff;
    // A JPEG segment's length counts its own two bytes but not the marker: 6 + 56 + 37 = 99 bytes
    // of body give 101.
    const quint16 largo = quint16(cuerpo.size() + 2);
    return QByteArray("\xff\xe1", 2) + char(largo >> 8) + char(largo & 0xff) + cuerpo;
}

// Expects a JPEG, whose first two bytes are the start-of-image marker. The pixels stay as drawn;
// only the orientation tag says how they should be turned.
QByteArray conExif(const QByteArray &jpeg, quint16 orientacion)
{
    return jpeg.left(2) + exif(orientacion) + jpeg.mid(2); // right after the start of image
}

} // namespace

// Every row starts from the sample menu, applies `antes` and then `cambio`, and sends an order
// composed before the change. Rows with status 400 expect nothing stored, so their total and marks
// are placeholders that are not compared.
void TestOwnerDay::menuChangesLoseNoOrder_data()
{
    QTest::addColumn<Cambio>("antes");     // the menu as the kiosk last read it
    QTest::addColumn<Cambio>("cambio");    // what the owner changed during service
    QTest::addColumn<qint64>("horas");     // how long ago the change was made
    QTest::addColumn<QString>("detalles"); // the kiosk's order, priced by the earlier menu
    QTest::addColumn<int>("status");
    QTest::addColumn<qint64>("total");       // cents, as stored
    QTest::addColumn<QString>("avisoLinea"); // the line's mark
    QTest::addColumn<QString>("avisoExtra"); // its first extra's mark

    const Cambio nada = [](Json &) {};
    // Puts the menu's price above the 45.0 the kiosk sends, so the stored total tells which of the
    // two prices was used.
    const Cambio precio50 = [](Json &c) { platillo(c, "TACOS_PASTOR")["precio"] = 50.0; };
    const Cambio quitaPastor = [](Json &c) { quita(c["platillos"], "articulo", "TACOS_PASTOR"); };
    // The extra stands in two places, the list of extras and each dish's own offers; this takes it
    // out of both, while quitaOferta below leaves it on the menu and drops it from one dish.
    const Cambio quitaQueso = [](Json &c) {
        quita(c["extras"], "articulo", "QUESO_EXTRA");
        for (Json &p : c["platillos"])
            quita(p["extras"], "articulo", "QUESO_EXTRA");
    };
    const Cambio quitaOferta = [](Json &c) {
        quita(platillo(c, "TACOS_PASTOR")["extras"], "articulo", "QUESO_EXTRA");
    };
    // Sauce 4 is the one both portions of the kiosk's order name.
    const Cambio quitaVerde = [](Json &c) { quita(c["salsas"], "salsa", 4); };
    const Cambio agota = [](Json &c) { platillo(c, "TACOS_PASTOR")["disponible"] = false; };
    // A line is code, quantity, price, sauces and extras between bars, closed by Ç. Each sauce
    // ends in a comma, so "4,4," is two portions of sauce 4.
    const QString pastor = QStringLiteral("TACOS_PASTOR|1|45.0|4,4,|\u00C7");
    // The extra adds 15.0 to the 45.0 of the dish, hence 6000 cents in the rows that use this
    // text.
    const QString conQueso = QStringLiteral("TACOS_PASTOR|1|45.0|4,4,|QUESO_EXTRA-1-15.0-;\u00C7");

    // The kiosk sent 45.0 but the last menu price was 50.0: the order is stored at 5000 and its
    // line marked.
    QTest::newRow("dish removed a minute ago, at its last price")
        << precio50 << quitaPastor << qint64(0) << pastor << 200 << qint64(5000)
        << QStringLiteral("RETIRADO") << QString();
    QTest::newRow("dish sold out a second ago")
        << nada << agota << qint64(0) << pastor << 200 << qint64(4500)
        << QStringLiteral("AGOTADO") << QString();
    QTest::newRow("extra removed") << nada << quitaQueso << qint64(0) << conQueso << 200
                                   << qint64(6000) << QString() << QStringLiteral("RETIRADO");
    QTest::newRow("extra no longer offered with the dish")
        << nada << quitaOferta << qint64(0) << conQueso << 200 << qint64(6000) << QString()
        << QStringLiteral("RETIRADO");
    // A sauce has no mark of its own here; its removal is shown on the line that carries it.
    QTest::newRow("sauce removed") << nada << quitaVerde << qint64(0) << pastor << 200
                                   << qint64(4500) << QStringLiteral("RETIRADO") << QString();
    // 25 hours is past the day during which a removed dish can still be ordered, so the same text
    // that is accepted at 0 hours is refused.
    QTest::newRow("dish removed a day and more ago")
        << nada << quitaPastor << qint64(25) << pastor << 400 << qint64(0) << QString()
        << QString();
    QTest::newRow("extra removed a day and more ago")
        << nada << quitaQueso << qint64(25) << conQueso << 400 << qint64(0) << QString()
        << QString();
    // Being removed recently is what lets a code through, not being unknown: this one was never on
    // the menu and is refused although another dish has just been removed.
    QTest::newRow("code never on the menu")
        << nada << quitaPastor << qint64(0) << QStringLiteral("TACOS_FANTASMA|1|45.0||\u00C7")
        << 400 << qint64(0) << QString() << QString();
    QTest::newRow("nothing changed") << nada << nada << qint64(0) << conQueso << 200
                                     << qint64(6000) << QString() << QString();
}

void TestOwnerDay::menuChangesLoseNoOrder()
{
    QFETCH(Cambio, antes);
    QFETCH(Cambio, cambio);
    QFETCH(qint64, horas);
    QFETCH(QString, detalles);
    QFETCH(int, status);
    QFETCH(qint64, total);
    QFETCH(QString, avisoLinea);
    QFETCH(QString, avisoExtra);
    ServerFixture f;
    // Two separate replacements, so that the server has held the `antes` menu, with its price,
    // before the dish goes. Merged into one, the 50.0 would never have been on the menu.
    cambiaMenu(f, antes);
    cambiaMenu(f, cambio);
    // Moves the recorded removal time into the past instead of waiting for hours to go by.
    if (horas > 0) {
        QSqlQuery q(QSqlDatabase::database(f.db.connectionName()));
        q.prepare(QStringLiteral("UPDATE menu_retirados SET retirado = ?"));
        q.addBindValue(QDateTime::currentDateTimeUtc().addSecs(-3600 * horas).toString(Qt::ISODateWithMs));
        QVERIFY(q.exec());
    }
    // An announced message must really arrive or the slot fails, so it is announced just for the
    // rows that log it, and before the request that causes it.
    if (status != 200)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("request refused")));
    else if (total != 4500 && total != 6000)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("the menu's")));
    const ApiReply reply =
        f.send(ServerFixture::request("guarda_comanda", "detalles", detalles.toStdString()));
    QCOMPARE(reply.status, status);
    const QList<PedidoCocina> pedidos = f.db.pedidosRecientes(5);
    if (status != 200) {
        QVERIFY(pedidos.isEmpty());
        return;
    }
    QCOMPARE(pedidos.size(), 1);
    const PedidoCocina &p = pedidos[0];
    QCOMPARE(p.total, total);
    QCOMPARE(p.lineas[0].aviso, avisoLinea);
    // value(0) gives an empty extra when the line has none, so rows without extras compare an
    // empty mark.
    QCOMPARE(p.lineas[0].extras.value(0).aviso, avisoExtra);

    // The kitchen's ticket carries the marks, and so does the back office's list.
    const Json ticket = KitchenJson::pedido(p, {}, KitchenJson::Vista::Cocina);
    const Json &linea = ticket.at("lineas").at(0);
    // An absent mark travels as JSON null, not as an empty string.
    const auto comoJson = [](const QString &aviso) {
        return aviso.isEmpty() ? Json(nullptr) : Json(aviso.toStdString());
    };
    QCOMPARE(linea.at("aviso").dump(), comoJson(avisoLinea).dump());
    if (!p.lineas[0].extras.isEmpty())
        QCOMPARE(linea.at("extras").at(0).at("aviso").dump(), comoJson(avisoExtra).dump());
    const QString lista = Historial::html(pedidos, QDateTime::currentDateTime());
    for (const QString &marca : {avisoLinea, avisoExtra})
        if (!marca.isEmpty())
            QVERIFY2(lista.contains(QStringLiteral(">%1<").arg(marca)), qPrintable(lista));
    // What left the menu stays out of the menu file.
    QCOMPARE(f.db.carta().dump().find("\"TACOS_PASTOR\"") == std::string::npos,
             avisoLinea == QLatin1String("RETIRADO") && total == 5000);
}

// Voids one of two orders and follows it through sales, the open orders, a change of state and the
// back office's list.
void TestOwnerDay::voidedOrderLeavesSalesAndDisplay()
{
    ServerFixture f;
    for (const char *detalles : {"LIMONADA|1|32.0||\u00C7", "TORTA_JAMON|1|62.0||\u00C7"})
        QCOMPARE(f.send(ServerFixture::request("guarda_comanda", "detalles", detalles)).status, 200);
    // The list is newest first, so index 1 is the lemonade, sent before the sandwich.
    const qint64 limonada = f.db.pedidosRecientes(2).at(1).pedido;
    QCOMPARE(f.db.anulaPedido(limonada, QStringLiteral("No pagó"), QDateTime::currentDateTime()),
             std::optional<bool>(true));
    // False means that nothing was changed: the second call finds the order already voided, and
    // the first reason is the one read back below.
    QCOMPARE(f.db.anulaPedido(limonada, QStringLiteral("otra vez"), QDateTime::currentDateTime()),
             std::optional<bool>(false));

    AdminStore store(f.db);
    const auto v = store.ventas(QDate::currentDate(), QDate::currentDate());
    QVERIFY(v);
    QCOMPARE(v->pedidos, 1);
    // Just the sandwich's 62.00 counts; the lemonade's 32.00 appears among the voided orders
    // instead.
    QCOMPARE(v->importe, 6200);
    QCOMPARE(v->articulos.size(), 1);
    QCOMPARE(v->anulados.size(), 1);
    QCOMPARE(v->anulados[0].motivo, QStringLiteral("No pagó"));
    QCOMPARE(v->anulados[0].importe, 3200);

    qint64 mas = 0;
    const auto abiertos = f.db.pedidosAbiertos(QDateTime::currentDateTime().addSecs(-60), 10, mas);
    QVERIFY(abiertos);
    QCOMPARE(abiertos->size(), 1);
    QVERIFY(abiertos->at(0).pedido != limonada);
    // The kitchen cannot move it either.
    QCOMPARE(f.db.cambiaEstado(limonada, QStringLiteral("recibido"), QStringLiteral("listo"),
                               QDateTime::currentDateTime()),
             std::optional<bool>(false));

    // The list keeps it, struck through, with its reason.
    const QString lista = Historial::html(f.db.pedidosRecientes(5), QDateTime::currentDateTime());
    QVERIFY2(lista.contains(QStringLiteral(" anulado\" id=\"pedido-%1\"").arg(limonada)),
             qPrintable(lista));
    QVERIFY(lista.contains(QStringLiteral(": No pagó</div>")));
}

// Checks that sales split by tax, hour and terminal each sum to the same total when the tax rate
// changes between orders.
void TestOwnerDay::salesBreakdownsAddUpToTheTotal()
{
    ServerFixture f;
    struct Pedido {
        const char *detalles;
        const char *terminal;
        double tasa;
    };
    // Orders from three terminals, with a change of the tax rate between them.
    const Pedido pedidos[] = {
        {"LIMONADA|3|32.0||\u00C7", "10.0.0.7", 0.16},
        {"TORTA_JAMON|1|62.0||\u00C7", "10.0.0.8", 0.16},
        {"TACOS_PASTOR|2|45.0|4,4,|QUESO_EXTRA-1-15.0-;\u00C7", "10.0.0.9", 0.08},
        {"LIMONADA|1|32.0||\u00C7", "10.0.0.7", 0.08},
    };
    qint64 subtotal = 0;
    qint64 total = 0;
    qint64 porHoraEsperado[24] = {};
    for (const Pedido &p : pedidos) {
        // The rate is set before the order is sent, since each order has to keep the rate in force
        // when it was stored.
        cambiaMenu(f, [&p](Json &c) { c["tasa_IVA"] = p.tasa; });
        const ApiReply r = f.send(ServerFixture::request("guarda_comanda", "detalles", p.detalles),
                                  QString::fromLatin1(p.terminal));
        QCOMPARE(r.status, 200);
        const PedidoCocina guardado = f.db.pedidosRecientes(1).at(0);
        total += guardado.total;
        // Tax is taken out and rounded per order: 9600 cents at 0.16 give 8276 before tax.
        // Rounding once over the sum could differ by a cent, and no single rate fits all four
        // orders.
        subtotal += std::llround(double(guardado.total) / (1.0 + p.tasa));
        // Uses the hour stored with the order rather than the present one, so a run that crosses
        // an hour still agrees.
        ++porHoraEsperado[guardado.fecha.time().hour()];
    }
    cambiaMenu(f, [](Json &c) { c["tasa_IVA"] = 0.5; }); // later changes leave stored orders be

    AdminStore store(f.db);
    // The range begins yesterday so that orders stored just before midnight are still counted.
    const auto v = store.ventas(QDate::currentDate().addDays(-1), QDate::currentDate());
    QVERIFY(v);
    QCOMPARE(v->importe, total);
    QCOMPARE(v->subtotal, subtotal);
    QCOMPARE(v->sinTasa, 0);
    QCOMPARE(v->subtotal + v->iva, v->importe);
    qint64 porHora = 0, pedidosHora = 0;
    for (const auto &h : v->horas) {
        porHora += h.importe;
        pedidosHora += h.pedidos;
    }
    QCOMPARE(porHora, total);
    QCOMPARE(pedidosHora, qint64(std::size(pedidos)));
    // There is one entry per hour, empty hours included, which lets the loop below use the hour as
    // index.
    QCOMPARE(v->horas.size(), 24);
    for (int h = 0; h < 24; ++h)
        QCOMPARE(v->horas[h].pedidos, porHoraEsperado[h]);
    qint64 porTerminal = 0;
    for (const auto &t : v->terminales)
        porTerminal += t.importe;
    QCOMPARE(porTerminal, total);
    QCOMPARE(v->terminales.size(), 3);
}

void TestOwnerDay::photosAreFitForKiosks_data()
{
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<QSize>("tamano");    // what the kiosk gets
    QTest::addColumn<QByteArray>("tipo"); // its format
    QTest::addColumn<bool>("rojoArriba"); // turned upright: the left half went to the top

    const QByteArray girada = conExif(dibujo({200, 100}, "jpeg"), 6);
    // Proves that the place is in the original; without this, its absence after treatment would
    // show nothing.
    QVERIFY(girada.contains("CASA-DEL-DUENO"));
    QTest::newRow("phone photo lying down, with GPS")
        << girada << QSize(100, 200) << QByteArray("jpeg") << true;
    // The longer side comes down to 1024 and the other keeps the proportion: 3000 × 1500 becomes
    // 1024 × 512.
    QTest::newRow("large photo scaled to fit")
        << conExif(dibujo({3000, 1500}, "jpeg"), 1) << QSize(1024, 512) << QByteArray("jpeg")
        << false;
    QTest::newRow("small photo never enlarged")
        << dibujo({300, 200}, "jpeg") << QSize(300, 200) << QByteArray("jpeg") << false;
    // The drawing has an alpha channel but no transparent pixel, and is expected to become a JPEG
    // all the same.
    QTest::newRow("opaque PNG becomes a JPEG")
        << dibujo({1500, 3000}, "png") << QSize(512, 1024) << QByteArray("jpeg") << false;
    QTest::newRow("PNG with transparency stays a PNG")
        << dibujo({400, 400}, "png", true) << QSize(400, 400) << QByteArray("png") << false;
}

void TestOwnerDay::photosAreFitForKiosks()
{
    QFETCH(QByteArray, original);
    QFETCH(QSize, tamano);
    QFETCH(QByteArray, tipo);
    QFETCH(bool, rojoArriba);
    const auto foto = FotoKiosco::trata(original);
    QVERIFY(foto);
    QVERIFY(!foto->bytes.contains("Exif"));
    QVERIFY(!foto->bytes.contains("CASA-DEL-DUENO"));
    QCOMPARE(foto->tamano, tamano);
    QCOMPARE(foto->extension(), tipo == "png" ? QStringLiteral("png") : QStringLiteral("jpg"));
    const QImage leida = QImage::fromData(foto->bytes);
    QCOMPARE(leida.size(), tamano);
    QCOMPARE(QImage::fromData(foto->bytes, tipo.constData()).isNull(), false);
    // Sample points lie a tenth in from an edge, well away from the border between the colours,
    // and the thresholds leave room for JPEG losses.
    const QColor arriba = leida.pixelColor(tamano.width() / 2, tamano.height() / 10);
    const QColor izquierda = leida.pixelColor(tamano.width() / 10, tamano.height() / 2);
    // A quarter turn clockwise carries the left half to the top, so red must be above and blue
    // below.
    if (rojoArriba) {
        QVERIFY2(arriba.red() > 200 && arriba.blue() < 60, qPrintable(arriba.name()));
        QVERIFY2(leida.pixelColor(tamano.width() / 2, tamano.height() * 9 / 10).blue() > 200, "");
    } else {
        QVERIFY2(izquierda.red() > 200 && izquierda.blue() < 60, qPrintable(izquierda.name()));
    }
    if (tipo == "png")
        QCOMPARE(leida.pixelColor(tamano.width() * 9 / 10, tamano.height() / 2).alpha(), 0);
    // A thumbnail for the back office, and nothing that is not a picture.
    QCOMPARE(FotoKiosco::trata(original, std::nullopt, FotoKiosco::kLadoMiniatura)->tamano,
             tamano.scaled(QSize(128, 128), Qt::KeepAspectRatio).boundedTo(tamano));
    // The first 40 bytes do not make a whole picture, so no result is given.
    QVERIFY(!FotoKiosco::trata(original.left(40)));
}

void TestOwnerDay::storedPhotosAreTreatedOnceAtTheUpgrade()
{
    QTemporaryDir dir;
    const QString foto = dir.filePath(QStringLiteral("fotos/platillos/TACOS_PASTOR.png"));
    // The file is closed when the lambda ends, so the next start of the server reads complete
    // contents.
    const auto escribe = [&foto](const QByteArray &bytes) {
        QFile f(foto);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    const auto lee = [&foto] {
        QFile f(foto);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // Runs the server's preparation of its data folder as a start would, then `antes`. The
    // database goes out of scope at the end, so each call is a separate start on the same folder.
    const auto abre = [&dir](const std::function<void(Database &)> &antes) {
        Database db;
        std::unique_ptr<PhotoStore> photos;
        QString error;
        QVERIFY2(RestaurantServer::preparaDatos(dir.path(), db, photos, error), qPrintable(error));
        antes(db);
    };
    // A new folder: its own drawings are left as drawn.
    abre([](Database &db) { QCOMPARE(db.ajuste(QStringLiteral("fotos_por_tratar")), QString()); });
    // JPEG bytes under a .png name: the treated file must then read as a PNG, turned upright to
    // 100 × 200.
    const QByteArray conGps = conExif(dibujo({200, 100}, "jpeg"), 6);
    QVERIFY(escribe(conGps));
    // As the upgrade to this version leaves an older folder.
    abre([](Database &db) {
        QString error;
        QVERIFY(db.guardaAjuste(QStringLiteral("fotos_por_tratar"), QStringLiteral("1"), error));
    });
    // This start finds the setting left by the previous one and treats the stored photos.
    abre([](Database &) {});
    const QByteArray tratada = lee();
    QVERIFY(!tratada.contains("CASA-DEL-DUENO"));
    // It keeps its name, so it keeps the format its name gives.
    QCOMPARE(QImage::fromData(tratada, "png").size(), QSize(100, 200));
    // Once: what is dropped in later is served as it is.
    QVERIFY(escribe(conGps));
    // The setting no longer asks for treatment, so the bytes, GPS included, stay exactly as
    // written.
    abre([](Database &) {});
    QCOMPARE(lee(), conGps);
}

void TestOwnerDay::everyTerminalThatSpokeIsListedAndNamedInOneForm()
{
    ServerFixture f;
    // One kiosk only started (it read the menu), another is composing an order now.
    QCOMPARE(f.send(ServerFixture::request("consulta_picores"), QStringLiteral("10.0.0.21")).status,
             200);
    QCOMPARE(f.send(ServerFixture::request("guarda_proceso", "detalles", "101|1|4,4,|Ç"),
                    QStringLiteral("10.0.0.22"))
                 .status,
             200);
    const QList<Terminal> terminales = f.db.terminales();
    QCOMPARE(terminales.size(), 2);
    QCOMPARE(terminales[0].cliente, QStringLiteral("10.0.0.21"));
    QVERIFY(terminales[0].primera.isValid() && terminales[0].ultima.isValid());
    // Reading the menu is enough to be listed, but leaves the times of composing and of the last
    // order unset.
    QVERIFY(!terminales[0].componiendo.isValid() && !terminales[0].ultimoPedido.isValid());
    QVERIFY(terminales[1].componiendo.isValid());

    TerminalesAdmin admin(f.db);
    const AdminPages::Marco marco{QStringLiteral("Terminales"), QStringLiteral("terminales"), "x"};
    const QString pagina = QString::fromUtf8(admin.pagina(marco, {}, QDateTime::currentDateTime()));
    QVERIFY(pagina.contains(QStringLiteral("terminal activo")));
    QCOMPARE(pagina.count(QStringLiteral("<li class=\"tarjeta terminal")), 2);
    // Both named in one form; a key the server never saw is not taken.
    const auto r = admin.nombra(Formulario::deUrl(
        "cliente-0=10.0.0.21&nombre-0=Caja%201&cliente-1=10.0.0.22&nombre-1=Caja%202"
        "&cliente-2=10.9.9.9&nombre-2=Intruso"));
    // The form succeeds as a whole although its third terminal is unknown; the count of two names
    // below shows that this entry was left out.
    QVERIFY(r.hecho);
    const QHash<QString, QString> nombres = f.db.nombresTerminales();
    QCOMPARE(nombres.size(), 2);
    QCOMPARE(nombres.value(QStringLiteral("10.0.0.21")), QStringLiteral("Caja 1"));
    QCOMPARE(nombres.value(QStringLiteral("10.0.0.22")), QStringLiteral("Caja 2"));
}

// Runs the slots under a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestOwnerDay)
#include "tst_ownerday.moc"
