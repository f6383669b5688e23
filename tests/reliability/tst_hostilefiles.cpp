// Hostile files and names around the real kiosk (booted in this process): photo names from the
// server that try to leave the photo folder, configuration files that are huge, binary or not
// UTF-8, advertisement and dish pictures that are corrupt or huge, and photo folders that cannot
// be written. None crashes the kiosk, and nothing is written outside its folders.
#include "consolerecorder.h"
#include "kioskdriver.h"
#include "scriptedserver.h"
#include "startup/carouselpage.h"
#include "startup/configuracion.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>

#include <csignal>
#include <memory>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

/// One family and one dish, each with its photo file name.
const char *const kArticulos = R"({
  "familias": [{"familia": "TACOS", "nombre_familia": "Tacos", "archivo_imagen": "TACOS.png"}],
  "articulos": [{"articulo": "TACO", "nombre_articulo": "Taco de Prueba", "familia": "TACOS",
                 "precio": 20, "clave_articulo": 1, "numero_salsas": 0, "lleva_extras": 0,
                 "archivo_imagen": "TACO.png"}],
  "tasa_IVA": 0.16
})";

QByteArray png(QSize size = QSize(8, 8))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

/// Every file below `dir`, relative to it, sorted.
QStringList filesBelow(const QString &dir)
{
    QStringList files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(dir).relativeFilePath(it.next()));
    files.sort();
    return files;
}

/// A scripted server with the small catalogue above and no photos to download.
void serveCatalogue(ScriptedServer &server)
{
    server.on(QString(), ScriptedReply{});
    server.on(QStringLiteral("consulta_articulos"), ScriptedReply{200, kArticulos});
    server.on(QStringLiteral("consulta_extras"), ScriptedReply{200, R"({"extras": []})"});
    server.on(QStringLiteral("consulta_salsas"), ScriptedReply{200, R"({"salsas": []})"});
    server.on(QStringLiteral("consulta_picores"), ScriptedReply{200, R"({"picores": []})"});
    server.on(QStringLiteral("compara_imagenes_articulos"),
              ScriptedReply{200, R"({"imagenes":[]})"});
    server.on(QStringLiteral("compara_imagenes_familias"),
              ScriptedReply{200, R"({"imagenes":[]})"});
}

/// While alive, no file of this process grows past `bytes`: a write beyond fails as on a full
/// disk (EFBIG where a full disk gives ENOSPC; to the kiosk both are a write that fails halfway).
/// The limit binds root as well; SIGXFSZ is ignored meanwhile, so the write fails instead of
/// ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        if (getrlimit(RLIMIT_FSIZE, &m_before) != 0 || bytes > m_before.rlim_max)
            return;
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_before;
        limit.rlim_cur = bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        if (m_active)
            setrlimit(RLIMIT_FSIZE, &m_before);
        if (m_signal != SIG_ERR)
            std::signal(SIGXFSZ, m_signal);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_before{};
    void (*m_signal)(int) = SIG_ERR;
    bool m_active = false;
};

/// While alive, the calling thread (the kiosk's, which writes the photos) gives up root's power to
/// pass over permission bits (CAP_DAC_OVERRIDE, from its effective set only, so it comes back
/// after): a folder without write permission then refuses new files to root as to anyone. Any
/// other user has nothing to give up.
class NoPermissionOverride {
public:
    NoPermissionOverride()
    {
        if (syscall(SYS_capget, &m_header, m_before) != 0)
            return;
        __user_cap_data_struct without[2] = {m_before[0], m_before[1]};
        without[0].effective &= ~(1U << CAP_DAC_OVERRIDE);
        m_dropped = syscall(SYS_capset, &m_header, without) == 0;
    }
    ~NoPermissionOverride()
    {
        if (m_dropped)
            syscall(SYS_capset, &m_header, m_before);
    }
    NoPermissionOverride(const NoPermissionOverride &) = delete;
    NoPermissionOverride &operator=(const NoPermissionOverride &) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_before[2]{};
    bool m_dropped = false;
};

} // namespace

class TestHostileFiles : public QObject {
    Q_OBJECT
private slots:
    void hostilePhotoNames();
    void hostileConfiguration_data();
    void hostileConfiguration();
    void corruptAndHugePictures();
    void unwritablePhotoFolder_data();
    void unwritablePhotoFolder();
};

void TestHostileFiles::hostilePhotoNames()
{
    // The server names photos that would leave the folder, name a device or a stream, carry
    // control characters or are too long for a file system; one plain name among them.
    const QStringList names = {
        QStringLiteral("TACO"),                        // the plain one: written
        QStringLiteral(".."),                          // the parent folder
        QStringLiteral("../../../../escape"),          // climbs out of the drive root
        QStringLiteral("../Fondavista/configuracion"), // would replace the configuration
        QStringLiteral("sub/dir"),                     // a subfolder
        QStringLiteral("..\\..\\escape"),              // Windows separators
        QStringLiteral("C:escape"),                    // a drive
        QStringLiteral("C:\\Windows\\escape"),         // an absolute Windows path
        QStringLiteral("/tmp/escape"),                 // an absolute path
        QStringLiteral("foto:stream"),                 // an alternate data stream
        QStringLiteral("foto::$DATA"),                 // the default stream, named
        QStringLiteral("line\nbreak"),                 // control characters
        QStringLiteral("tab\there"),
        QStringLiteral("nul\u0000byte"),
        QStringLiteral("CON"), // device names, any case, with an extension
        QStringLiteral("nul"),
        QStringLiteral("com1"),
        QStringLiteral("LPT9"),
        QStringLiteral("aux.tar"),
        QString(300, QLatin1Char('x')), // longer than any file name may be
        QStringLiteral("   "),          // blank
    };
    ScriptedServer server;
    serveCatalogue(server);
    QString imagenes = QStringLiteral("{\"imagenes\":[");
    for (qsizetype i = 0; i < names.size(); ++i) {
        const Json record = {{"foto", i + 1},
                             {"articulo", names[i].toStdString()},
                             {"familia", nullptr},
                             {"extension", "png"}};
        imagenes += (i ? QStringLiteral(",") : QString()) + QString::fromStdString(record.dump());
    }
    // Extensions that would leave the folder or hide a stream.
    imagenes += QStringLiteral(
        R"(,{"foto":90,"articulo":"TACO2","familia":null,"extension":"png/../../x"},)"
        R"({"foto":91,"articulo":"TACO3","familia":null,"extension":"png:stream"},)"
        R"({"foto":92,"articulo":"TACO4","familia":null,"extension":""}]})");
    server.on(QStringLiteral("compara_imagenes_articulos"), ScriptedReply{200, imagenes.toUtf8()});
    const QByteArray photo = png().toBase64();
    server.on(QStringLiteral("carga_imagen"), ScriptedReply{200, '"' + photo + '"'});

    // The drive root lies deep in a scratch folder, so that climbing out of it stays in view.
    QTemporaryDir scratch;
    KioskDriver::Options options;
    options.host = server.hostValue();
    options.root = scratch.filePath(QStringLiteral("a/b/c/d/C"));
    options.preferencesFile = scratch.filePath(QStringLiteral("prefs/kiosk.ini"));
    ConsoleRecorder console;
    KioskDriver kiosk(options);
    QVERIFY(kiosk.start());
    QVERIFY(kiosk.waitUntilReady());
    const int requests = int(names.size()) + 3;
    QVERIFY(kiosk.waitUntil(
        [&] { return server.requestsFor(QStringLiteral("carga_imagen")).size() == requests; }));
    QVERIFY(kiosk.waitUntil([&] {
        return QFile::exists(kiosk.folders().imagenesPlatillos() + QStringLiteral("/TACO.png"));
    }));
    // Every answer has been dealt with once a fence request sent after them has come back.
    QVERIFY(kiosk.valla());

    QCOMPARE(filesBelow(scratch.path()),
             (QStringList{QStringLiteral("a/b/c/d/C/Fondavista/configuracion.txt"),
                          QStringLiteral("a/b/c/d/C/Imagenes_Platillos/TACO.png"),
                          QStringLiteral("prefs/kiosk.ini")}));
    QFile written(kiosk.folders().imagenesPlatillos() + QStringLiteral("/TACO.png"));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), png());
    // Each refused name is told on the console; the long one is refused by the file system.
    const QStringList refused =
        console.lines().filter(QStringLiteral("Error: nombre de foto no permitido"));
    QCOMPARE(refused.size(), names.size() - 2 + 3);
    QVERIFY(kiosk.dialogTitles().isEmpty());
    QVERIFY(kiosk.tap(QStringLiteral("Toca la pantalla para iniciar")));
    QVERIFY(kiosk.waitFor(QStringLiteral("Tacos")));
}

void TestHostileFiles::hostileConfiguration_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QByteArray binary(4096, '\0');
    QRandomGenerator random(8);
    for (char &c : binary)
        c = char(random.bounded(256));
    binary[100] = '|';
    QTest::newRow("binary") << binary;
    QTest::newRow("latin-1") << QByteArray("127.0.0.1:8080|SERVIDOR\xD1");
    QTest::newRow("utf-16") << QByteArray("\xFF\xFE"
                                          "1\0"
                                          "|\0"
                                          "S\0",
                                          8);
    // Larger than any address: refused before it is read whole.
    QTest::newRow("huge") << (QByteArray("127.0.0.1:8080|") +
                              QByteArray(Configuracion::kMaxBytes, 'S'));
    QTest::newRow("far larger") << (QByteArray("127.0.0.1:8080|") +
                                    QByteArray(64 * 1024 * 1024, 'S'));
}

void TestHostileFiles::hostileConfiguration()
{
    QFETCH(QByteArray, bytes);

    // The file cannot be read as an address: the read-error dialog, then the no-address dialog;
    // nothing is stored. The start-up goes on without an address, so each catalogue query fails
    // before anything is sent, with its own dialog. The kiosk stays in its loading view and
    // answers every button.
    ScriptedServer server;
    serveCatalogue(server);
    KioskDriver::Options options;
    options.configuration = bytes;
    ConsoleRecorder console;
    KioskDriver kiosk(options);
    QVERIFY(kiosk.start());
    QVERIFY2(kiosk.waitUntil([&] { return kiosk.dialogTitles().size() == 6; }),
             qPrintable(kiosk.dialogTitles().join(QLatin1Char('|'))));
    const QString lectura = QStringLiteral("Error en la lectura de la dirección de conexión");
    const QString sinDireccion = QStringLiteral("No se logró obtener la dirección del servidor");
    QStringList consultas = kiosk.dialogTitles().mid(2);
    consultas.sort();
    QCOMPARE(kiosk.dialogTitles().mid(0, 2), (QStringList{lectura, sinDireccion}));
    QCOMPARE(consultas, (QStringList{QStringLiteral("Error en la consulta de artículos"),
                                     QStringLiteral("Error en la consulta de extras"),
                                     QStringLiteral("Error en la consulta de picores"),
                                     QStringLiteral("Error en la consulta de salsas")}));
    QVERIFY(console.lines().contains(lectura));
    QVERIFY(!kiosk.services().preferencias()->getString(QStringLiteral("host")));
    QCOMPARE(kiosk.carousel()->vista(), CarouselPage::Vista::Cargando);
    // "Reintentar" reads the file again, with the same result.
    for (int i = 0; i < 4; ++i)
        QVERIFY(kiosk.tapDialogButton(QStringLiteral("OK")));
    QVERIFY(kiosk.waitUntil([&] { return kiosk.dialogTitles().size() == 2; }));
    QVERIFY(kiosk.tapDialogButton(QStringLiteral("Reintentar")));
    QVERIFY(kiosk.waitUntil([&] { return kiosk.dialogTitles().size() == 3; }));
    QCOMPARE(kiosk.dialogTitles(), (QStringList{lectura, lectura, sinDireccion}));
    QVERIFY(server.requests().isEmpty());
}

void TestHostileFiles::corruptAndHugePictures()
{
    // Advertisement pictures that are corrupt, empty, cut off, a decompression bomb (a tiny file
    // claiming 60000 x 60000 pixels) and really large; a dish and a family photo that are corrupt.
    ScriptedServer server;
    serveCatalogue(server);
    KioskDriver kiosk(server.hostValue());
    const QString anuncios = kiosk.folders().anunciosQuintor();
    QByteArray bomb = png(QSize(1, 1));
    // The IHDR chunk's width and height (CRC left stale: a corrupt header as well).
    const char big[8] = {0, 0, char(0xEA), 0x60, 0, 0, char(0xEA), 0x60};
    bomb.replace(16, 8, QByteArray(big, 8));
    QRandomGenerator random(3);
    QByteArray noise(200000, '\0');
    for (char &c : noise)
        c = char(random.bounded(256));
    QImage large(6000, 4000, QImage::Format_RGB32);
    large.fill(Qt::darkGreen);
    QVERIFY(large.save(anuncios + QStringLiteral("/4-grande.jpg"), "JPG", 50));
    QVERIFY(write(anuncios + QStringLiteral("/1-ruido.jpg"), noise));
    QVERIFY(write(anuncios + QStringLiteral("/2-vacio.png"), QByteArray()));
    QVERIFY(write(anuncios + QStringLiteral("/3-cortado.png"), png(QSize(64, 64)).left(60)));
    QVERIFY(write(anuncios + QStringLiteral("/5-bomba.png"), bomb));
    QVERIFY(write(kiosk.folders().imagenesPlatillos() + QStringLiteral("/TACO.png"), noise));
    QVERIFY(write(kiosk.folders().imagenesFamilias() + QStringLiteral("/TACOS.png"), bomb));

    QVERIFY(kiosk.start());
    QVERIFY(kiosk.waitUntilReady());
    QCOMPARE(kiosk.carousel()->vista(), CarouselPage::Vista::Carrusel);
    QCOMPARE(kiosk.carousel()->anuncios().size(), 5);
    // The carousel turns through every picture in name order (it advances every 4 s), round to
    // the first again: the picture that stands at the centre of the view changes each time. The
    // readable one is drawn there; the others leave the background.
    QQuickItem *carrusel = kiosk.window()->findChild<QQuickItem *>(QStringLiteral("carrusel"));
    QVERIFY(carrusel);
    const QStringList orden = {QStringLiteral("1-ruido.jpg"), QStringLiteral("2-vacio.png"),
                               QStringLiteral("3-cortado.png"), QStringLiteral("4-grande.jpg"),
                               QStringLiteral("5-bomba.png")};
    QStringList vistas;      // the picture at the centre, once each time it changes
    QSet<QString> dibujadas; // the pictures drawn while at the centre
    const auto alCentro = [&]() -> QQuickItem * {
        // The pages are the view's items, not its children: walk the items below it.
        const QPointF centro(carrusel->width() / 2, carrusel->height() / 2);
        QList<QQuickItem *> debajo = carrusel->childItems();
        while (!debajo.isEmpty()) {
            QQuickItem *foto = debajo.takeLast();
            debajo += foto->childItems();
            if (!foto->objectName().startsWith(QLatin1String("anuncio")) || !foto->isVisible())
                continue;
            const QPointF en = foto->mapToItem(carrusel, foto->boundingRect().center());
            if (qAbs(en.x() - centro.x()) < 1 && qAbs(en.y() - centro.y()) < 1)
                return foto;
        }
        return nullptr;
    };
    QVERIFY2(kiosk.waitUntil(
                 [&] {
                     QQuickItem *foto = alCentro();
                     if (!foto)
                         return false; // between two pictures
                     const QString nombre = foto->property("source").toUrl().fileName();
                     if (vistas.isEmpty() || vistas.constLast() != nombre)
                         vistas.append(nombre);
                     // Image.Ready, at a size of its own
                     if (foto->property("status").toInt() == 1 && foto->width() > 0 &&
                         foto->height() > 0)
                         dibujadas.insert(nombre);
                     return vistas.size() > orden.size();
                 },
                 60000),
             qPrintable(vistas.join(QLatin1Char(' '))));
    const qsizetype inicio = orden.indexOf(vistas.constFirst());
    QVERIFY2(inicio >= 0, qPrintable(vistas.constFirst()));
    for (qsizetype i = 0; i < vistas.size(); ++i)
        QCOMPARE(vistas[i], orden[(inicio + i) % orden.size()]);
    QCOMPARE(dibujadas, QSet<QString>{orden[3]});
    // It still takes a touch.
    QVERIFY(kiosk.tap(QStringLiteral("Toca la pantalla para iniciar")));
    QVERIFY(kiosk.waitUntil([&] { return kiosk.depth() == 2; }));
    QVERIFY(kiosk.tap(QStringLiteral("Tacos")));
    QVERIFY(kiosk.tap(QStringLiteral("Taco de Prueba")));
    QVERIFY(kiosk.waitFor(QStringLiteral("Total: $20.00")));
    QVERIFY(kiosk.dialogTitles().isEmpty());
}

void TestHostileFiles::unwritablePhotoFolder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a file where the folder should be") << "file";
    QTest::newRow("full") << "full";
    QTest::newRow("read-only") << "read-only";
}

void TestHostileFiles::unwritablePhotoFolder()
{
    QFETCH(QString, kind);

    // The server offers a new photo for the dish; the folder cannot take it. Nothing crashes, a
    // photo already there stays whole, and no temporary file is left behind.
    ScriptedServer server;
    serveCatalogue(server);
    server.on(
        QStringLiteral("compara_imagenes_articulos"),
        ScriptedReply{
            200,
            R"({"imagenes":[{"foto":1,"articulo":"TACO","familia":null,"extension":"png"}]})"});
    const QByteArray photo = png(QSize(400, 400));
    QByteArray payload(256 * 1024, '\0'); // larger than the full folder's room
    QRandomGenerator random(5);
    for (char &c : payload)
        c = char(random.bounded(256));
    server.on(QStringLiteral("carga_imagen"), ScriptedReply{200, '"' + payload.toBase64() + '"'});

    KioskDriver kiosk(server.hostValue());
    const QString folder = kiosk.folders().imagenesPlatillos();
    std::unique_ptr<FileSizeLimit> full;
    std::unique_ptr<NoPermissionOverride> noOverride;
    const auto writable = qScopeGuard([&] {
        if (kind == QLatin1String("read-only"))
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    if (kind == QLatin1String("file")) {
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(write(folder, "not a folder"));
    } else {
        // Built without mounting a file system, which CI (root in a container) may not be allowed
        // to do, and never skipped: the full folder is a limit on the size of this process's
        // files, room for the photo already there and not for the new one; the read-only folder
        // has no write permission, and root's power to pass over it is given up meanwhile. A
        // probe the size of the new photo must fail before the kiosk starts, or the row fails.
        QVERIFY(write(folder + QStringLiteral("/TACO.png"), photo));
        if (kind == QLatin1String("full")) {
            full = std::make_unique<FileSizeLimit>(64 * 1024);
        } else {
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
            noOverride = std::make_unique<NoPermissionOverride>();
        }
        const QString probe = folder + QStringLiteral("/probe.png");
        QVERIFY2(!write(probe, payload), "the folder still takes a photo of this size");
        QFile::remove(probe);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("TACO.png")});
    }

    QVERIFY(kiosk.start());
    if (kind == QLatin1String("file")) {
        // To the kiosk the folder is missing: the comparison and the assignment after it say
        // so and go on as with an empty folder; the folder cannot be created, the file stays as
        // it was, and the kiosk is ready without dish photos.
        const QString missing = QStringLiteral("El directorio de platillos no se encontro");
        QVERIFY2(kiosk.waitUntil(
                     [&] {
                         return kiosk.dialogTitles() == QStringList{missing, missing};
                     },
                     20000),
                 qPrintable(kiosk.dialogTitles().join(QLatin1Char('|'))));
        const qsizetype pruebas = server.requestsFor(QString()).size();
        QVERIFY(kiosk.valla());
        QCOMPARE(server.requestsFor(QString()).size(), pruebas + 1); // the fence got through
        QCOMPARE(kiosk.dialogTitles(), (QStringList{missing, missing}));
        const QList<RecordedRequest> compara =
            server.requestsFor(QStringLiteral("compara_imagenes_articulos"));
        QCOMPARE(compara.size(), 1);
        QVERIFY(compara.at(0).body.contains(R"("archivos":"")"));
        QFile f(folder);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("not a folder"));
        while (!kiosk.dialogTitles().isEmpty())
            QVERIFY(kiosk.tapDialogButton(QStringLiteral("Aceptar")));
        QVERIFY(kiosk.waitUntilReady());
    } else {
        // The photo's answer comes and cannot be written: silently ignored.
        QVERIFY(kiosk.waitUntil(
            [&] { return !server.requestsFor(QStringLiteral("carga_imagen")).isEmpty(); }, 20000));
        QVERIFY(kiosk.waitUntilReady());
        QVERIFY(kiosk.valla()); // the photo's answer has been dealt with
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("TACO.png")});
        QFile f(folder + QStringLiteral("/TACO.png"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), photo);
        QVERIFY(kiosk.dialogTitles().isEmpty());
        QVERIFY(kiosk.tap(QStringLiteral("Toca la pantalla para iniciar")));
        QVERIFY(kiosk.waitFor(QStringLiteral("Tacos")));
    }
    // Nothing beside the kiosk's own folders and its preferences file.
    for (const QString &file : filesBelow(QFileInfo(kiosk.root()).absolutePath()))
        QVERIFY2(file.startsWith(QLatin1String("C/")) || file.startsWith(QLatin1String("config/")),
                 qPrintable(file));
}

KIOSK_DRIVER_TEST_MAIN(TestHostileFiles)
#include "tst_hostilefiles.moc"
