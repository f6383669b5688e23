// The file rules of the start-up: photo names and the photo list text, strict base64, the
// downloaded photo files, the error log, the carousel's enlargement curve, and the encoding of
// the program's own JPEG pictures.
#include "catalog/errors.h"
#include "platform/preferencias.h"
#include "services/memoriaprevia.h"
#include "startup/base64estricto.h"
#include "startup/carouselpage.h"
#include "startup/configuracion.h"
#include "startup/errorlog.h"
#include "startup/fotoscarpeta.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

// WriteOnly empties an existing file first, and no Text flag is given, so the bytes land on disk
// exactly as passed. QVERIFY returns from the function it stands in, which is why this helper is
// void: a failed open marks the test as failed but leaves only this helper, and the calling test
// runs on. The file is closed when f goes out of scope, so its content can be read as soon as the
// call returns.
void escribe(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened and an empty one compare equal here, so a caller that must tell
// them apart needs a check of its own.
QByteArray lee(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// The start-of-frame marker of a JPEG file (0xC0 baseline, 0xC2 progressive, ...), or -1.
int marcoJpeg(const QByteArray &jpeg)
{
    if (!jpeg.startsWith("\xFF\xD8"))
        return -1;
    // Starts behind the two bytes of the start-of-image marker, which has no length field.
    qsizetype i = 2;
    // Four bytes must remain: 0xFF, the marker and its two-byte length. The uchar casts matter
    // because char may be signed, and 0xFF would then read as -1.
    while (i + 4 <= jpeg.size() && uchar(jpeg.at(i)) == 0xFF) {
        const int marca = uchar(jpeg.at(i + 1));
        // Start-of-frame markers fill 0xC0 to 0xCF except three: 0xC4 (Huffman tables), 0xC8
        // (reserved) and 0xCC (arithmetic coding conditioning). Without the exceptions, a Huffman
        // table placed before the frame header would be reported as the frame.
        if (marca >= 0xC0 && marca <= 0xCF && marca != 0xC4 && marca != 0xC8 && marca != 0xCC)
            return marca;
        // The big-endian length counts its own two bytes but not the marker's, hence the extra 2.
        // With FF E0 00 10 at i = 2, the step is 2 + 16 and the next marker is expected at 20.
        i += 2 + ((uchar(jpeg.at(i + 2)) << 8) | uchar(jpeg.at(i + 3)));
    }
    // Reached when the data runs out or the next segment does not begin with 0xFF.
    return -1;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot named like a test plus "_data" fills the
// table that test runs through, once per row. The two names must therefore stay in step, as must
// the column names and types with the QFETCH lines. Tests that write files do so in their own
// QTemporaryDir, so they do not depend on each other or on their order.
class TestStartupFiles : public QObject {
    Q_OBJECT

private slots:
    void divide_data();
    void divide();
    void texto_data();
    void texto();
    void base64_data();
    void base64();
    void nombreArchivo_data();
    void nombreArchivo();
    void guarda_data();
    void guarda();
    void entrada_data();
    void entrada();
    void asigna();
    void memoriaPrevia();
    void memoriaPreviaLeeParaLaTienda();
    void errorLogPorMinuto();
    void errorLogCuatroALaVez();
    void escalaCentro();
    void fotosPropiasSinCapas_data();
    void fotosPropiasSinCapas();
};

// The cut is made at the first bar and nothing is trimmed. In a row with valido false the last two
// columns are only fillers, since divide() compares them only when there is a result.
void TestStartupFiles::divide_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("valido");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("servidor");

    QTest::newRow("puerto") << "10.0.0.5:8080|SQLSRV" << true << "10.0.0.5:8080"
                            << "SQLSRV";
    // The line break stays part of servidor; whoever needs it gone has to strip it after the
    // split.
    QTest::newRow("salto final") << "h|S\r\n"
                                 << true << "h"
                                 << "S\r\n";
    QTest::newRow("dos barras") << "h|a|b" << true << "h"
                                << "a|b";
    // An empty host still counts as a valid split: it is the missing bar, not an empty part, that
    // gives no result.
    QTest::newRow("host vacío") << "|S" << true << ""
                                << "S";
    QTest::newRow("sin barra") << "h S" << false << ""
                               << "";
}

void TestStartupFiles::divide()
{
    QFETCH(QString, texto);
    QFETCH(bool, valido);
    QFETCH(QString, host);
    QFETCH(QString, servidor);

    const auto d = Configuracion::divide(texto);
    QCOMPARE(d.has_value(), valido);
    if (d) {
        QCOMPARE(d->host, host);
        QCOMPARE(d->servidor, servidor);
    }
}

// A null QString stands for "refused", so an expected text must never be written as QString().
void TestStartupFiles::texto_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("texto"); // null: not UTF-8

    // The two bytes C3 A9 become the single character U+00E9. The hex escape ends at the bar
    // because that is not a hex digit; a letter from a to f there would be swallowed into it.
    QTest::newRow("utf-8") << QByteArray("h\xC3\xA9|S") << QStringLiteral("h\u00E9|S");
    // E9 opens a three-byte sequence in UTF-8, but a bar follows instead of a continuation byte,
    // so the whole text is refused rather than patched with a replacement character.
    QTest::newRow("latin-1") << QByteArray("h\xE9|S") << QString();
    // Found by fuzzing: a sequence cut off at the very end was dropped without an error.
    QTest::newRow("cortado al final") << QByteArray("h|S\xC3") << QString();
    // The three bytes of the byte order mark are dropped; left in, they would become the first
    // character of the host.
    QTest::newRow("bom") << QByteArray("\xEF\xBB\xBFh|S") << QStringLiteral("h|S");
}

void TestStartupFiles::texto()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, texto);

    const std::optional<QString> t = Configuracion::texto(bytes);
    QCOMPARE(t.has_value(), !texto.isNull());
    if (t)
        QCOMPARE(*t, texto);
}

// Refusal is told by isNull(), not isEmpty(), so a row expecting an accepted but empty result
// would need a non-null empty array.
void TestStartupFiles::base64_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QByteArray>("bytes"); // null: rejected

    QTest::newRow("sin relleno") << "bnVl" << QByteArray("nue");
    QTest::newRow("un =") << "bnVldm8=" << QByteArray("nuevo");
    QTest::newRow("dos =") << "bnVldg==" << QByteArray("nuev");
    // The expected bytes come from Qt's own decoder: the four characters give FB FF BF, which has
    // no readable form.
    QTest::newRow("+ y /") << "+/+/" << QByteArray::fromBase64("+/+/");
    // Empty text is refused, not decoded to zero bytes; guarda_data() relies on the same rule in
    // its row with empty content.
    QTest::newRow("vacío") << "" << QByteArray();
    // Seven characters: the final "=" is required even though the bytes could be worked out
    // without it.
    QTest::newRow("falta relleno") << "bnVldm8" << QByteArray();
    QTest::newRow("salto de línea") << "bnVl\ndm8=" << QByteArray();
    QTest::newRow("blanco") << "bnVl dm8=" << QByteArray();
    QTest::newRow("= en medio") << "bn=ldm8=" << QByteArray();
    QTest::newRow("tres =") << "bn===" << QByteArray();
    QTest::newRow("alfabeto url") << "bn-_" << QByteArray();
}

// decodifica() and valido() are held to the same verdict on each row, so a change to the rules of
// one has to be made in the other too.
void TestStartupFiles::base64()
{
    QFETCH(QString, texto);
    QFETCH(QByteArray, bytes);

    const auto r = Base64Estricto::decodifica(texto);
    QCOMPARE(r.has_value(), !bytes.isNull());
    QCOMPARE(Base64Estricto::valido(texto), !bytes.isNull());
    if (r)
        QCOMPARE(*r, bytes);
}

// A null nombre marks a refusal. The accepted rows show that blanks around the base are trimmed,
// blanks inside it are kept, and the case of base and extension is left alone.
void TestStartupFiles::nombreArchivo_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("nombre"); // null: refused

    QTest::newRow("simple") << "TACO"
                            << "jpg"
                            << "TACO.jpg";
    QTest::newRow("blancos alrededor") << "  TACO "
                                       << "png"
                                       << "TACO.png";
    QTest::newRow("blanco dentro") << "Taco Verde"
                                   << "PNG"
                                   << "Taco Verde.PNG";
    // Windows reserves COM and LPT with a single digit after them, so COM10 is an ordinary name.
    // CONSOLA likewise shows that the whole name is compared, not its beginning.
    QTest::newRow("COM10 no es dispositivo") << "COM10"
                                             << "jpg"
                                             << "COM10.jpg";
    QTest::newRow("CONSOLA") << "CONSOLA"
                             << "jpg"
                             << "CONSOLA.jpg";
    QTest::newRow("subir") << "../FUERA"
                           << "jpg" << QString();
    QTest::newRow("subcarpeta") << "a/b"
                                << "jpg" << QString();
    QTest::newRow("barra invertida") << "..\\b"
                                     << "jpg" << QString();
    QTest::newRow("unidad") << "C:x"
                            << "jpg" << QString();
    // On NTFS a colon after the file name opens an alternate data stream, so "TACO.jpg:zona" would
    // write into a stream of TACO.jpg instead of a file of its own.
    QTest::newRow("flujo") << "TACO"
                           << "jpg:zona" << QString();
    QTest::newRow("dos puntos seguidos") << "a."
                                         << "jpg" << QString();
    QTest::newRow("solo ..") << ".."
                             << "jpg" << QString();
    QTest::newRow("control") << "TA\tCO"
                             << "jpg" << QString();
    QTest::newRow("vacío") << ""
                           << "jpg" << QString();
    QTest::newRow("solo blancos") << "   "
                                  << "jpg" << QString();
    QTest::newRow("CON") << "CON"
                         << "jpg" << QString();
    QTest::newRow("nul minúsculas") << "nul"
                                    << "png" << QString();
    // Windows looks at the part before the first dot when it recognises a device, so "aux.txt.jpg"
    // would still mean AUX.
    QTest::newRow("con extensión") << "aux.txt"
                                   << "jpg" << QString();
    QTest::newRow("COM1") << "COM1"
                          << "jpg" << QString();
    QTest::newRow("LPT9") << "lpt9"
                          << "jpg" << QString();
    // Windows also takes the superscript digits one, two and three as device digits, so a check
    // for 0 to 9 alone would let these two rows through.
    QTest::newRow("COM superíndice") << QStringLiteral("com\u00B9") << "jpg" << QString();
    QTest::newRow("LPT superíndice") << QStringLiteral("LPT\u00B3") << "png" << QString();
    QTest::newRow("CONOUT$") << "conout$"
                             << "jpg" << QString();
    QTest::newRow("CONIN$") << "CONIN$"
                            << "txt" << QString();
    QTest::newRow("extensión vacía") << "TACO"
                                     << "" << QString();
    QTest::newRow("extensión con punto") << "TACO"
                                         << "j.pg" << QString();
    QTest::newRow("extensión con blanco") << "TACO"
                                          << "jp g" << QString();
}

// A refusal must also fill motivo, so each refused row checks that the caller gets a reason to
// report.
void TestStartupFiles::nombreArchivo()
{
    QFETCH(QString, base);
    QFETCH(QString, extension);
    QFETCH(QString, nombre);

    QString motivo;
    const auto r = FotosCarpeta::nombreArchivo(base, extension, &motivo);
    QCOMPARE(r.has_value(), !nombre.isNull());
    if (r)
        QCOMPARE(*r, nombre);
    else
        QVERIFY(!motivo.isEmpty());
}

// The expected result travels as int, and guarda() casts the returned enum the same way before
// comparing. In each row but the first, TACO.jpg must keep its old bytes.
void TestStartupFiles::guarda_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("contenido");
    QTest::addColumn<int>("resultado");
    QTest::addColumn<QByteArray>("archivo"); // what TACO.jpg holds afterwards

    using G = FotosCarpeta::Guardado;
    QTest::newRow("reemplaza la anterior")
        << "TACO" << QString::fromLatin1(QByteArray("nuevo").toBase64()) << int(G::Escrita)
        << QByteArray("nuevo");
    QTest::newRow("salto de línea") << "TACO"
                                    << "bnVl\ndm8=" << int(G::Ignorada) << QByteArray("viejo");
    QTest::newRow("vacía") << "TACO"
                           << "" << int(G::Ignorada) << QByteArray("viejo");
    // The content is valid base64, so the name alone is the reason for the refusal.
    QTest::newRow("nombre hostil")
        << "../TACO" << QString::fromLatin1(QByteArray("fuera").toBase64())
        << int(G::NombreRechazado) << QByteArray("viejo");
}

// Each row starts with a folder holding only TACO.jpg with "viejo" in it, then checks the result,
// the bytes of that file and the names left on disk.
void TestStartupFiles::guarda()
{
    QFETCH(QString, base);
    QFETCH(QString, contenido);
    QFETCH(int, resultado);
    QFETCH(QByteArray, archivo);

    QTemporaryDir dir;
    // The photo folder lies one level below the temporary one, so a file written to "../TACO.jpg"
    // would land in dir.path(), where the last check looks for it.
    const QString carpeta = dir.path() + QStringLiteral("/fotos");
    QDir().mkpath(carpeta);
    escribe(carpeta + QStringLiteral("/TACO.jpg"), "viejo");

    QCOMPARE(int(FotosCarpeta::guarda(carpeta, base, QStringLiteral("jpg"), contenido)), resultado);
    QCOMPARE(lee(carpeta + QStringLiteral("/TACO.jpg")), archivo);
    // Hidden files are listed too, so a temporary file left behind by the replacement would also
    // fail the test.
    QCOMPARE(QDir(carpeta).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("TACO.jpg")});
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList()); // nothing outside
}

// An entry is the name up to its first dot in upper case, a bar, the date as yyyyMMdd and a
// closing "Ç". "Taco.Verde.jpg" thus gives TACO, not TACO.VERDE.
void TestStartupFiles::entrada_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("esperada"); // null: no entry

    QTest::newRow("dos puntos") << "Taco.Verde.jpg"
                                << "TACO|20240120Ç";
    QTest::newRow("mayúsculas") << "burrito.PNG"
                                << "BURRITO|20240120Ç";
    QTest::newRow("sin punto") << "LEEME" << QString();
    // The first dot is at position 0, so the name part is empty, yet there is an entry; only a
    // name without a dot has none.
    QTest::newRow("oculto") << ".oculto"
                            << "|20240120Ç";
}

// One minute before midnight, the entry must still carry 20240120: the time is neither written nor
// rounded up to the next day.
void TestStartupFiles::entrada()
{
    QFETCH(QString, nombre);
    QFETCH(QString, esperada);

    const auto r = FotosCarpeta::entrada(nombre, QDateTime(QDate(2024, 1, 20), QTime(23, 59)));
    QCOMPARE(r.has_value(), !esperada.isNull());
    if (r)
        QCOMPARE(*r, esperada);
}

// Two files meet three records. " taco.jpg " finds TACO.JPG despite blanks and case, the second
// record with that name gets nothing, and otro.png belongs to no record.
void TestStartupFiles::asigna()
{
    QTemporaryDir dir;
    escribe(dir.filePath(QStringLiteral("TACO.JPG")), "t");
    escribe(dir.filePath(QStringLiteral("otro.png")), "o");
    const auto record = [](const char *archivo) {
        auto a = std::make_shared<articulos>();
        a->archivo_imagen = QString::fromLatin1(archivo);
        return a;
    };
    Lista<articulos> lista{record(" taco.jpg "), record("TACO.JPG"), record("nada.png")};
    // Gives the unmatched record an earlier location, to show that asigna() leaves it alone
    // instead of clearing it.
    lista.at(2)->ubicacion_imagen = QStringLiteral("antes");
    int redibujos = 0;

    FotosCarpeta::asigna(lista, dir.path(), [&] { ++redibujos; });

    // The path carries the file's name as it is on disk, not as the record spells it.
    QCOMPARE(lista.at(0)->ubicacion_imagen,
             std::optional<QString>(DriveFolders::join(dir.path(), QStringLiteral("TACO.JPG"))));
    QCOMPARE(lista.at(1)->ubicacion_imagen, std::nullopt); // only the first match
    QCOMPARE(lista.at(2)->ubicacion_imagen, std::optional<QString>(QStringLiteral("antes")));
    QCOMPARE(redibujos, 1);
}

// Results read ahead are handed out once, and only if the text or folder they came from is still
// the same; otherwise the caller gets nothing and has to read for itself. The steps build on each
// other: a successful take uses the result up, which is why the folder change at the end needs a
// second MemoriaPrevia.
void TestStartupFiles::memoriaPrevia()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("kiosk.ini"));
    const QString fotos = dir.filePath(QStringLiteral("fotos"));
    QVERIFY(QDir().mkpath(fotos));
    escribe(QDir(fotos).filePath(QStringLiteral("B.png")), "b");
    escribe(QDir(fotos).filePath(QStringLiteral("a.png")), "a");
    const QString extrasTexto =
        QStringLiteral(R"([{"articulo_platillo":1,"platillo_extra":9,"limite":2,"es_salsa":0,)"
                       R"("precio":10.0,"articulo":"QX","nombre_articulo":"Queso extra"}])");
    const QString picoresTexto = QStringLiteral(R"([{"picor":1,"nombre_picor":"Suave"}])");
    {
        // The inner block ends the store's life, and sync() comes before that, so the file is
        // complete on disk before inicia() reads it.
        Preferencias prefs(ini);
        prefs.setString(QStringLiteral("extrasLista"), extrasTexto);
        prefs.setString(QStringLiteral("salsasLista"), QStringLiteral(R"([{"salsa":"1"}])"));
        prefs.setString(QStringLiteral("picoresLista"), picoresTexto);
        prefs.sync();
    }

    MemoriaPrevia previa;
    previa.inicia(ini, {fotos});
    // The same list as decoded on the spot, and only once.
    const std::optional<Lista<extras>> leidos =
        previa.toma<extras>(QStringLiteral("extrasLista"), extrasTexto);
    QVERIFY(leidos);
    QCOMPARE(Catalogo::toJsonText(*leidos),
             Catalogo::toJsonText(decodificaMemoria<extras>(extrasTexto,
                                                            QStringLiteral("extrasLista"))));
    QVERIFY(!previa.toma<extras>(QStringLiteral("extrasLista"), extrasTexto));
    // What its decoding threw is thrown when it is taken.
    QVERIFY_THROWS_EXCEPTION(TypeError, previa.toma<salsas>(QStringLiteral("salsasLista"),
                                                            QStringLiteral(R"([{"salsa":"1"}])")));
    // Another text than the one read ahead (written since) gets nothing; nor does a key the store
    // did not hold.
    QVERIFY(!previa.toma<picores>(QStringLiteral("picoresLista"), QStringLiteral("[]")));
    // The file written above has no familiasLista, so there is nothing to hand over, whatever text
    // is passed.
    QVERIFY(!previa.toma<familias>(QStringLiteral("familiasLista"), QStringLiteral("[]")));
    // The folder's names, in name order, once.
    QCOMPARE(previa.tomaNombres(fotos), std::optional<QStringList>(Carpeta::nombres(fotos)));
    // Order goes by character code, so "B" (66) comes before "a" (97); an order that ignores case
    // would turn the two round.
    QCOMPARE(Carpeta::nombres(fotos),
             QStringList({QStringLiteral("B.png"), QStringLiteral("a.png")}));
    QVERIFY(!previa.tomaNombres(fotos));

    // A folder changed since it was listed gets nothing: its names are read again.
    MemoriaPrevia otra;
    otra.inicia(ini, {fotos});
    // The folders are listed before the lists are read.
    QVERIFY(otra.toma<extras>(QStringLiteral("extrasLista"), extrasTexto));
    // Without a pause the new file could fall in the same clock tick as the listing, and a
    // modification time could not tell the two states apart.
    QThread::msleep(20);
    escribe(QDir(fotos).filePath(QStringLiteral("c.png")), "c");
    QVERIFY(!otra.tomaNombres(fotos));
}

// Follows one read of the file from MemoriaPrevia into the store. Replacing the file in between
// makes it visible where an answer comes from: the old host means the read made ahead, "otro"
// means the disk.
void TestStartupFiles::memoriaPreviaLeeParaLaTienda()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("kiosk.ini"));
    const QString texto = QStringLiteral(
        R"([{"picor":1,"color_hex":"#3FA34D","nombre_picor":"Suave, \"muy\" suave"}])");
    {
        // QSettings writes the file here, so the quotes, commas, backslashes and "#" in the JSON
        // are escaped in its own INI form, and the read made ahead has to undo that exactly. The
        // block makes sure the file is written before it is read.
        QSettings escritor(ini, QSettings::IniFormat);
        escritor.setValue(QStringLiteral("host"), QStringLiteral("10.0.0.5:8080"));
        escritor.setValue(QStringLiteral("picoresLista"), texto);
    }
    MemoriaPrevia previa;
    previa.inicia(ini, {});
    QVERIFY(previa.toma<picores>(QStringLiteral("picoresLista"), texto)); // read by now
    // The file changes behind the store's back: the store answers from the one read made ahead,
    // as QSettings answered from the copy it had read, and reads nothing of its own.
    escribe(ini, "[General]\nhost=otro\n");
    Preferencias tienda(ini);
    tienda.usaLectura(previa.valoresLeidos());
    QVERIFY(!previa.valoresLeidos().valid()); // handed over once
    QCOMPARE(tienda.getString(QStringLiteral("host")),
             std::optional<QString>(QStringLiteral("10.0.0.5:8080")));
    QCOMPARE(tienda.getString(QStringLiteral("picoresLista")), std::optional<QString>(texto));
    // A write makes QSettings answer, which reads the file as it now is.
    tienda.setString(QStringLiteral("servidor"), QStringLiteral("SQLSRV"));
    QCOMPARE(tienda.getString(QStringLiteral("host")),
             std::optional<QString>(QStringLiteral("otro")));
    // The replaced file holds only host, so a value here would mean the store still answered from
    // the older read after the write.
    QVERIFY(!tienda.getString(QStringLiteral("picoresLista")));
}

// The log's clock is a lambda that captures ahora by reference, so assigning to ahora moves the
// log's time without waiting.
void TestStartupFiles::errorLogPorMinuto()
{
    QTemporaryDir dir;
    QDateTime ahora(QDate(2024, 3, 15), QTime(12, 30, 5));
    ErrorLog log(dir.path(), [&] { return ahora; });

    log.guardaError(QStringLiteral("Error en la consulta de artículos"), QStringLiteral("[]"));
    // 12:30:05 plus 40 seconds is 12:30:45, still the same minute, so the second error must be
    // appended to the first one's file.
    ahora = ahora.addSecs(40);
    log.guardaError(QStringLiteral("Error al comparar imagenes de familias"),
                    QStringLiteral("Connection refused\nsegunda línea"));
    // The first second of the next minute opens a new file, ending in 1231 instead of 1230.
    ahora = QDateTime(QDate(2024, 3, 15), QTime(12, 31, 0));
    log.guardaError(QStringLiteral("Error en la consulta de picores"), QStringLiteral("[]"));

    QCOMPARE(QString::fromUtf8(lee(dir.filePath(QStringLiteral("error202403151230.txt")))),
             QStringLiteral("Error en la consulta de artículos\n----------\n[]\n\n"
                            "Error al comparar imagenes de familias\n----------\n"
                            "Connection refused\nsegunda línea\n\n"));
    QCOMPARE(QString::fromUtf8(lee(dir.filePath(QStringLiteral("error202403151231.txt")))),
             QStringLiteral("Error en la consulta de picores\n----------\n[]\n\n"));
}

// The calls run one after another. A writer that emptied the file on opening would leave only
// "mensaje 3", so the full text in order shows that each one appends.
void TestStartupFiles::errorLogCuatroALaVez()
{
    QTemporaryDir dir;
    const QDateTime ahora(QDate(2024, 3, 15), QTime(12, 30));
    // Four writers of the same minute, each with its own handle, as the failure handlers have.
    QList<ErrorLog> logs(4, ErrorLog(dir.path(), [&] { return ahora; }));
    for (int i = 0; i < 4; ++i)
        logs[i].guardaError(QStringLiteral("mensaje %1").arg(i), QStringLiteral("error %1").arg(i));
    QCOMPARE(lee(logs[0].fileFor(ahora)),
             QByteArray("mensaje 0\n----------\nerror 0\n\n"
                        "mensaje 1\n----------\nerror 1\n\n"
                        "mensaje 2\n----------\nerror 2\n\n"
                        "mensaje 3\n----------\nerror 3\n\n"));
}

// Scale is 1.0 at the centre, the same on both sides, and falls with distance: half a step away it
// must still be larger than a full step away.
void TestStartupFiles::escalaCentro()
{
    QCOMPARE(CarouselPage::escalaCentro(0.0), 1.0);
    const double vecina = CarouselPage::escalaCentro(1.0);
    QCOMPARE(CarouselPage::escalaCentro(-1.0), vecina);
    // 1 - 0.3 = 0.7 through an ease-out curve lies above the straight line.
    QVERIFY(vecina > 0.7 && vecina < 1.0);
    QVERIFY(CarouselPage::escalaCentro(0.5) > vecina);
}

// The paths start at KIOSK_SOURCE_DIR, a string literal set by the build, so the pictures are read
// from the source tree. Demo banners are found by listing their folder: a new .jpg there is
// checked without a change here, and a missing folder just adds no rows.
void TestStartupFiles::fotosPropiasSinCapas_data()
{
    QTest::addColumn<QString>("foto");
    QTest::newRow("carousel/1.jpg")
        << QStringLiteral(KIOSK_SOURCE_DIR "/assets/images/carousel/1.jpg");
    QTest::newRow("carousel/2.jpg")
        << QStringLiteral(KIOSK_SOURCE_DIR "/assets/images/carousel/2.jpg");
    const QDir demo(QStringLiteral(KIOSK_SOURCE_DIR "/assets/demo/anuncios"));
    for (const QString &f : demo.entryList({QStringLiteral("*.jpg")}, QDir::Files))
        QTest::newRow(qPrintable(QStringLiteral("demo/") + f)) << demo.filePath(f);
}

void TestStartupFiles::fotosPropiasSinCapas()
{
    // The program's own JPEG pictures are baseline: a progressive one is decoded through a
    // buffer of all its coefficients, 5 MB more at the attract view for a 1920x880 banner.
    QFETCH(QString, foto);
    const QByteArray bytes = lee(foto);
    // Checked first so that a missing or empty picture is reported with its path, not as a marker
    // of -1.
    QVERIFY2(!bytes.isEmpty(), qPrintable(foto));
    // Only 0xC0 passes, so the other frame types fail, and so does a file that is no JPEG, which
    // gives -1.
    QCOMPARE(marcoJpeg(bytes), 0xC0);
}

// Runs the tests under a QCoreApplication, without a display, so no test here may create a widget;
// CarouselPage is used only through a static function. The moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestStartupFiles)
#include "tst_startupfiles.moc"
