// The branding folder: which pictures of the program's resources it replaces, what a missing or
// unreadable override leaves (the built-in picture and one console line), and that the views'
// pictures really come from it.
#include "frame/marca.h"

#include "consolerecorder.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QUrl kLogo(QStringLiteral("qrc:/Kiosk/assets/images/tembrio.png"));

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void writePicture(const QString &path, const QSize &size)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::green);
    QVERIFY(image.save(path));
}

} // namespace

class TestMarca : public QObject {
    Q_OBJECT
private slots:
    void resolves_data();
    void resolves();
    void imageShowsTheOverride();
};

void TestMarca::resolves_data()
{
    QTest::addColumn<QString>("setup"); // what the branding folder holds
    QTest::addColumn<QUrl>("resource");
    QTest::addColumn<QString>("expected"); // file name under marca/, or empty for the resource
    QTest::addColumn<QString>("line");     // the console line's start, or empty for none

    QTest::newRow("no folder: built-in, silent") << "none" << kLogo << "" << "";
    QTest::newRow("override") << "logo" << kLogo << "tembrio.png" << "";
    QTest::newRow("override in a sub-folder")
        << "carousel" << QUrl(QStringLiteral("qrc:/Kiosk/assets/images/carousel/1.jpg"))
        << "carousel/1.jpg" << "";
    QTest::newRow("missing: built-in with a line") << "empty" << kLogo << "" << "Marca: no hay ";
    QTest::newRow("not a picture") << "garbage" << kLogo << "" << "Marca: no se puede leer ";
    QTest::newRow("a folder of that name") << "folder" << kLogo << "" << "Marca: no hay ";
    QTest::newRow("views are not pictures")
        << "logo" << QUrl(QStringLiteral("qrc:/Kiosk/qml/Main.qml")) << "" << "";
    QTest::newRow("outside the resources")
        << "logo" << QUrl(QStringLiteral("file:///tmp/tembrio.png")) << "" << "";
}

void TestMarca::resolves()
{
    QFETCH(QString, setup);
    QFETCH(QUrl, resource);
    QFETCH(QString, expected);
    QFETCH(QString, line);
    QTemporaryDir dir;
    const QString marca = dir.filePath(QStringLiteral("marca"));
    if (setup != QLatin1String("none"))
        QDir().mkpath(marca);
    if (setup == QLatin1String("logo"))
        writePicture(marca + QStringLiteral("/tembrio.png"), {40, 12});
    else if (setup == QLatin1String("carousel"))
        writePicture(marca + QStringLiteral("/carousel/1.jpg"), {48, 22});
    else if (setup == QLatin1String("garbage"))
        writeFile(marca + QStringLiteral("/tembrio.png"), "\x89PNG but not really");
    else if (setup == QLatin1String("folder"))
        QDir().mkpath(marca + QStringLiteral("/tembrio.png"));

    ConsoleRecorder console;
    Marca branding(marca);
    const QUrl want = expected.isEmpty() ? resource
                                         : QUrl::fromLocalFile(QDir(marca).filePath(expected));
    QCOMPARE(branding.intercept(resource, QQmlAbstractUrlInterceptor::UrlString), want);
    // Decided once: asked again, the same answer and no second line.
    QCOMPARE(branding.intercept(resource, QQmlAbstractUrlInterceptor::UrlString), want);
    // Only picture addresses: the views' own files are never taken from the folder.
    QCOMPARE(branding.intercept(resource, QQmlAbstractUrlInterceptor::QmlFile), resource);
    if (line.isEmpty()) {
        QVERIFY2(console.lines().isEmpty(), qPrintable(console.lines().join('\n')));
    } else {
        QCOMPARE(console.lines().size(), 1);
        QVERIFY2(console.lines().first().startsWith(line), qPrintable(console.lines().first()));
        QVERIFY(console.lines().first().contains(QStringLiteral("tembrio.png")));
    }
}

void TestMarca::imageShowsTheOverride()
{
    // An Image of the views, as the attract screen's logo is written, shows the override's pixels.
    QTemporaryDir dir;
    const QString marca = dir.filePath(QStringLiteral("marca"));
    writePicture(marca + QStringLiteral("/tembrio.png"), {40, 12});
    Marca branding(marca);
    QQmlEngine engine;
    engine.addUrlInterceptor(&branding);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nImage { source: \"qrc:/Kiosk/assets/images/tembrio.png\" }",
                      QUrl(QStringLiteral("qrc:/Kiosk/qml/Prueba.qml")));
    std::unique_ptr<QObject> image(component.create());
    QVERIFY2(image, qPrintable(component.errorString()));
    QTRY_COMPARE(image->property("status").toInt(), 1); // Image.Ready
    QCOMPARE(image->property("sourceSize").toSize(), QSize(40, 12));
    engine.removeUrlInterceptor(&branding);
}

QTEST_MAIN(TestMarca)
#include "tst_marca.moc"
