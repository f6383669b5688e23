// The application frame and the platform helpers: locales, palette, window, typeface, number and
// date patterns, the preferences store across runs, and the cards' background picture.
#include "frame/applocalizations.h"
#include "frame/apptheme.h"
#include "frame/fondotarjeta.h"
#include "frame/fonts.h"
#include "frame/graphicsbackend.h"
#include "frame/myapp.h"
#include "frame/windowmanager.h"
#include "platform/drivefolders.h"
#include "platform/formato.h"
#include "platform/lecturaini.h"
#include "platform/preferencias.h"

#include <QFontInfo>
#include <QPalette>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

// Exercises the application's frame through Qt Test: a slot with a matching _data slot runs once
// for each row of that table, the rest run once. The application object prepared in initTestCase()
// carries the font and palette that later slots read back, so that set-up has to come first. Tests
// that store settings do so in a temporary directory of their own, and several close the writing
// object before reading, so that the values compared have gone through the settings format. The
// drawing tests compare pixels within a tolerance instead of exactly.
class TestFrame : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before the first test. palette() and poppinsIsTheApplicationFont() read
    // application-wide state that nothing else in this class sets, so they depend on it.
    void initTestCase() { MyApp::prepareApplication(); }
    void locales_data();
    void locales();
    void palette();
    void windowEndsMaximised_data();
    void windowEndsMaximised();
    void poppinsIsTheApplicationFont();
    void numberPatterns_data();
    void numberPatterns();
    void datePatterns();
    void realSurvivesANewProcess();
    void quickReadAgreesWithQSettings_data();
    void quickReadAgreesWithQSettings();
    void quickReaderFollowsOnlyWhatItKnows_data();
    void quickReaderFollowsOnlyWhatItKnows();
    void storesOnOneFileSeeEachOthersWrites();
    void foldersUnderRoot();
    void softwareRasterizers_data();
    void softwareRasterizers();
    void rendererIsAskedOnlyWhenTheSetupChanges();
    void cardBackgroundLooksLikeItsRectangles_data();
    void cardBackgroundLooksLikeItsRectangles();
    void cardBackgroundAtTheScreensPixels();
};

// The country is a QVariant so that a row can tell "no country" (an invalid variant) from "a
// country that is empty" (a valid variant holding an empty text). A plain QString column would
// blur the two.
void TestFrame::locales_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QVariant>("country");
    QTest::addColumn<bool>("supported");
    QTest::newRow("en") << "en" << QVariant() << true;
    // QVariant(QString()) is valid although its text is null, so locales() builds an optional that
    // holds an empty string, not nullopt. Such a locale must count as plain English.
    QTest::newRow("en_ (empty country)") << "en" << QVariant(QString()) << true;
    // The language alone would match; the non-empty country is what makes this locale unsupported.
    QTest::newRow("en_US") << "en" << QVariant(QStringLiteral("US")) << false;
    QTest::newRow("es") << "es" << QVariant() << false;
}

void TestFrame::locales()
{
    QFETCH(QString, language);
    QFETCH(QVariant, country);
    QFETCH(bool, supported);
    // An invalid variant becomes nullopt and a valid one its text, which keeps the table's
    // distinction between a missing and an empty country.
    AppLocale locale{language, country.isValid() ? std::optional<QString>(country.toString()) : std::nullopt};
    AppLocalizationsDelegate delegate;
    QCOMPARE(delegate.isSupported(locale), supported);
    // Checked for the unsupported rows too: load() must hand back texts for "es" and "en" with
    // "US", although isSupported() answers false for them.
    QVERIFY(delegate.load(locale) != nullptr);
    QVERIFY(!delegate.shouldReload(delegate));
    QCOMPARE(AppLocalizations::languages(), QStringList{QStringLiteral("en")});
}

void TestFrame::palette()
{
    AppTheme theme;
    const LightModeTheme t = theme.of(nullptr);
    // rgba() gives 0xAARRGGBB, so the leading FF in these values also requires each colour to be
    // fully opaque.
    QCOMPARE(t.primary.rgba(), 0xFFC51414u);
    QCOMPARE(t.primaryDark.rgba(), 0xFF9B0000u);
    QCOMPARE(t.accent.rgba(), 0xFFC57314u);
    QCOMPARE(t.pageBackground.rgba(), 0xFFF5F5F5u);
    QCOMPARE(t.white.rgba(), 0xFFFFFFFFu);
    QCOMPARE(t.grey.rgba(), 0xFF9E9E9Eu);
    QCOMPARE(t.panelBackground.rgba(), 0xFFE0E0E0u);
    // The light palette whatever the system's colour scheme.
    QCOMPARE(QGuiApplication::palette().color(QPalette::Window), QColor(0xF5, 0xF5, 0xF5));
}

void TestFrame::windowEndsMaximised_data()
{
    // The state travels as an int and is turned back into Qt::WindowStates in the test, so the
    // table needs no column of the flag type.
    QTest::addColumn<int>("startState");
    QTest::newRow("full screen") << int(Qt::WindowFullScreen);
    QTest::newRow("minimised") << int(Qt::WindowMinimized);
    QTest::newRow("normal") << int(Qt::WindowNoState);
}

// Gives a window that is not yet shown the row's state, hands it to WindowManager and waits for
// the outcome. The waits run the event loop, because the window system reports showing and state
// changes some time after the call.
void TestFrame::windowEndsMaximised()
{
    QFETCH(int, startState);
    QQuickWindow window;
    window.resize(640, 480);
    window.setWindowStates(Qt::WindowStates(startState));
    // Declared after the window, so it is destroyed before the window it was given.
    WindowManager manager;
    manager.presentMaximized(&window);
    QVERIFY(QTest::qWaitFor([&] { return window.isVisible(); }, 3000));
    // Compared for equality instead of testing the maximised flag: a window that is maximised and
    // still full screen or minimised would carry both flags and must not pass.
    QVERIFY(QTest::qWaitFor([&] { return window.windowStates() == Qt::WindowMaximized; }, 3000));
    QVERIFY(!(window.windowStates() & Qt::WindowFullScreen));
}

void TestFrame::poppinsIsTheApplicationFont()
{
    // This is the family that was asked for, and it would match even if no such font were
    // installed. QFontInfo on the next line gives the family actually found, so that check fails
    // when the font was not loaded and another one took its place.
    QCOMPARE(QGuiApplication::font().family(), QStringLiteral("Poppins"));
    QCOMPARE(QFontInfo(QGuiApplication::font()).family(), QStringLiteral("Poppins"));
}

// Three patterns of one number: moneda groups thousands and keeps two decimals, miles groups and
// rounds to a whole number, precio does not group and gives the digits needed to read the same
// double back, with at least one decimal.
void TestFrame::numberPatterns_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("moneda");
    QTest::addColumn<QString>("miles");
    QTest::addColumn<QString>("precio");
    QTest::newRow("1234.5") << 1234.5 << "1,234.50" << "1,235" << "1234.5";
    QTest::newRow("85") << 85.0 << "85.00" << "85" << "85.0";
    // Halves round away from zero in miles: 0.5 gives 1 and, further down, -12.5 gives -13.
    // Rounding halves to even would give 0 and -12.
    QTest::newRow("0.5") << 0.5 << "0.50" << "1" << "0.5";
    QTest::newRow("99.99") << 99.99 << "99.99" << "100" << "99.99";
    QTest::newRow("1500") << 1500.0 << "1,500.00" << "1,500" << "1500.0";
    QTest::newRow("1234567.891") << 1234567.891 << "1,234,567.89" << "1,234,568" << "1234567.891";
    QTest::newRow("0") << 0.0 << "0.00" << "0" << "0.0";
    QTest::newRow("-12.5") << -12.5 << "-12.50" << "-13" << "-12.5";
    // The sum is computed in binary and is not the double nearest 0.3. precio has to show that
    // difference in full, while moneda rounds it away to 0.30.
    QTest::newRow("0.1+0.2") << (0.1 + 0.2) << "0.30" << "0" << "0.30000000000000004";
}

void TestFrame::numberPatterns()
{
    QFETCH(double, value);
    QFETCH(QString, moneda);
    QFETCH(QString, miles);
    QFETCH(QString, precio);
    QCOMPARE(Formato::moneda(value), moneda);
    QCOMPARE(Formato::miles(value), miles);
    QCOMPARE(Formato::precio(value), precio);
    // Does not depend on the row; it simply runs again with each one.
    QCOMPARE(Formato::cantidad(12), QStringLiteral("12"));
}

// The seconds are dropped, not rounded: 12:30:45 gives 1230 and not 1231. The moment is built in
// local time, so the expected digits are the same clock reading whatever zone the machine uses.
void TestFrame::datePatterns()
{
    const QDateTime when(QDate(2024, 3, 15), QTime(12, 30, 45), Qt::LocalTime);
    QCOMPARE(Formato::minuto(when), QStringLiteral("202403151230"));
    QCOMPARE(Formato::dia(when), QStringLiteral("20240315"));
}

// Stands in for two runs of the program: one store writes and is destroyed, the cache is dropped,
// and a second store on the same path has to give the same values.
void TestFrame::realSurvivesANewProcess()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("prefs.ini"));
    {
        Preferencias first(path);
        first.setDouble(QStringLiteral("tasa_IVA"), 0.16);
        first.setString(QStringLiteral("host"), QStringLiteral("10.0.0.5:8080"));
        // The line break at the end is part of the value. An INI entry takes up one line, so the
        // break has to be escaped on writing and restored on reading, neither trimmed nor taken as
        // the end of the entry.
        first.setString(QStringLiteral("servidor"), QStringLiteral("SQLSRV\n"));
        first.sync();
    }
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path()); // drop any cache
    Preferencias second(path);
    QCOMPARE(second.getDouble(QStringLiteral("tasa_IVA")).value(), 0.16);
    QCOMPARE(second.getString(QStringLiteral("servidor")).value(), QStringLiteral("SQLSRV\n"));
    QCOMPARE(second.getString(QStringLiteral("host")).value(), QStringLiteral("10.0.0.5:8080"));
    // A key that was never written gives an empty optional, so a caller can tell it from a stored
    // zero.
    QVERIFY(!second.getDouble(QStringLiteral("nada")).has_value());
}

// Each value is written by QSettings itself, so the rows cover the forms its escaping can give a
// text. The second column says whether the quick reader must take the resulting file or leave it
// alone.
void TestFrame::quickReadAgreesWithQSettings_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("quick"); // the quick reader follows the file QSettings wrote
    QTest::newRow("plain") << "BENCHDB" << true;
    QTest::newRow("address") << "10.0.0.5:8080" << true;
    QTest::newRow("real") << "0.16" << true;
    QTest::newRow("empty") << "" << true;
    // Holds commas, semicolons, quotes, an equals sign and letters outside ASCII at once. In an
    // INI file the first three have a meaning of their own, so the text is written quoted and
    // escaped and must come back as one string, not as a list cut at its commas.
    QTest::newRow("catalogue list")
        << R"([{"familia":"TACOS","nombre_familia":"Tacos, Burritos; y más","precio":45.0},)"
           R"({"familia":"CAFÉ","nombre_familia":"Café de Olla = ñandú €","precio":34}])"
        << true;
    QTest::newRow("one record, no comma") << R"([{"salsa":"1"}])" << true;
    QTest::newRow("quotes and backslashes") << R"(a "b" \c\\ d\)" << true;
    // The raw string holds real backslashes, as JSON text does. They are doubled in the file and
    // must come back as backslashes followed by letters, not as a line break or an accented
    // letter.
    QTest::newRow("JSON escapes") << R"(["l\u00ednea\n", "\"citado\""])" << true;
    // The blank belongs to the value, so a reader that trims around the equals sign must not trim
    // inside the quotes. The next row asks the same of the end.
    QTest::newRow("blank at the start") << " x" << true;
    QTest::newRow("blank at the end") << "x " << true;
    QTest::newRow("equals sign") << "a=b" << true;
    QTest::newRow("taco emoji") << "🌮 al pastor" << true;
    // QSettings writes this with an escape the quick reader does not follow, so the whole file is
    // refused and the values must come by way of QSettings. The tab below is the same case.
    QTest::newRow("line break") << "SQLSRV\n" << false;
    QTest::newRow("tab") << "a\tb" << false;
    // A leading at sign marks a special value in an INI file, so QSettings doubles it when writing
    // a plain text. The quick reader leaves that form to QSettings.
    QTest::newRow("at sign") << "@x" << false;
}

// Writes the row's value with QSettings, then reads the file in three ways: QSettings, the quick
// reader and the store. The expected text is what QSettings reads back, so the test asks for
// agreement with it and not merely for a round trip.
void TestFrame::quickReadAgreesWithQSettings()
{
    QFETCH(QString, value);
    QFETCH(bool, quick);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kiosk.ini"));
    {
        QSettings writer(path, QSettings::IniFormat);
        writer.setValue(QStringLiteral("clave"), value);
        writer.setValue(QStringLiteral("host"), QStringLiteral("10.0.0.5:8080"));
        // Has the same last name as the top-level key but lies in its own section. A reader that
        // ignored section headers would answer "otra" for "clave".
        writer.setValue(QStringLiteral("grupo/clave"), QStringLiteral("otra"));
        writer.sync();
    }
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path()); // drop any cache
    const QString expected =
        QSettings(path, QSettings::IniFormat).value(QStringLiteral("clave")).toString();
    const std::optional<LecturaIni::Valores> read = LecturaIni::lee(path);
    // A refusal matters as much as a result: for the rows marked false, a value from the quick
    // reader fails the test even if it happens to be right.
    QCOMPARE(read.has_value(), quick);
    if (read) {
        QCOMPARE(QString::fromUtf8(read->value(QStringLiteral("clave"))), expected);
        QCOMPARE(read->value(QStringLiteral("host")), QByteArray("10.0.0.5:8080"));
        QCOMPARE(read->size(), 2); // the group's key is not a top-level one
    }
    // The store answers as QSettings does, quickly read or not.
    const Preferencias store(path);
    QCOMPARE(store.getString(QStringLiteral("clave")).value(), expected);
    QCOMPARE(store.getString(QStringLiteral("host")).value(), QStringLiteral("10.0.0.5:8080"));
    QVERIFY(!store.getString(QStringLiteral("nada")).has_value());
    // Its UTF-8 too, the file's own bytes or QSettings' text converted.
    QCOMPARE(store.getUtf8(QStringLiteral("clave")).value(), expected.toUtf8());
    // The quick reader's result leaves this key out, as the size of 2 above shows, yet the store
    // must find it. A key absent from the quick values is therefore not proof that the file lacks
    // it.
    QCOMPARE(store.getUtf8(QStringLiteral("grupo/clave")).value(), QByteArray("otra"));
    QVERIFY(!store.getUtf8(QStringLiteral("nada")).has_value());
}

// Feeds hand-made bytes to analiza(), so the rows can hold forms QSettings would not write itself.
// One line in doubt anywhere refuses the whole file, even when the line with the host is plain.
void TestFrame::quickReaderFollowsOnlyWhatItKnows_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("host"); // a null text: the file is left to QSettings
    QTest::newRow("as QSettings writes it") << QByteArray("[General]\nhost=a\n") << "a";
    QTest::newRow("Windows line ends") << QByteArray("[General]\r\nhost=a\r\n") << "a";
    QTest::newRow("before any section") << QByteArray("host=a\n\n[otro]\nx=1\n") << "a";
    // The host line is plain, but the other section holds an unknown escape, \q. Skipping sections
    // without looking at them would accept this file.
    QTest::newRow("what another section holds")
        << QByteArray("host=a\n\n[otro]\nx=\"\\q\"\n") << QString();
    // QSettings reads these headers as [General]; only the headers it writes are followed.
    QTest::newRow("header in another case") << QByteArray("[GeneRal]\nhost=a\n") << QString();
    QTest::newRow("text after the header") << QByteArray("[General]=2\nhost=a\n") << QString();
    // The length is needed because of the NUL: without it the array would end there and hold only
    // the header. Nine bytes of header, the NUL, a line end, six bytes of "host=a" and a line end
    // make 18.
    QTest::newRow("NUL in the header") << QByteArray("[General]\0\nhost=a\n", 18) << QString();
    QTest::newRow("not UTF-8") << QByteArray("[General]\nhost=a\xd2\n") << QString();
    // A line QSettings reads its own way in another section: "\r" ends a line for it.
    QTest::newRow("carriage return") << QByteArray("[otro]\nx\r[General]\nhost=a\n") << QString();
    QTest::newRow("comment") << QByteArray("; nota\nhost=a\n") << QString();
    // Refused instead of choosing between the first and the last value.
    QTest::newRow("key twice") << QByteArray("host=a\nhost=b\n") << QString();
    QTest::newRow("no equals sign") << QByteArray("[General]\nhost\n") << QString();
    QTest::newRow("escaped key") << QByteArray("ho%20st=a\n") << QString();
    QTest::newRow("another escape") << QByteArray("host=\"a\\tb\"\n") << QString();
    QTest::newRow("text after the quotes") << QByteArray("host=\"a\" b\n") << QString();
    // An unquoted comma separates the items of a list, so this is not the single text "a, b".
    QTest::newRow("two texts") << QByteArray("host=a, b\n") << QString();
    QTest::newRow("a variant") << QByteArray("host=@Variant(\\0\\0)\n") << QString();
}

// Checks the verdict first and the value only when there is one. A null host in the table means
// refusal, which is why it is tested with isNull() and not isEmpty().
void TestFrame::quickReaderFollowsOnlyWhatItKnows()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, host);
    const std::optional<LecturaIni::Valores> read = LecturaIni::analiza(file);
    QCOMPARE(read.has_value(), !host.isNull());
    if (read)
        QCOMPARE(QString::fromUtf8(read->value(QStringLiteral("host"))), host);
    // No file at all holds nothing.
    QTemporaryDir dir;
    // A missing file is a successful reading with no keys, not a refusal, so the optional must be
    // filled and its map empty.
    const auto none = LecturaIni::lee(dir.filePath(QStringLiteral("nada.ini")));
    QVERIFY(none && none->isEmpty());
}

// Puts two stores on one path. The reader has already answered from the file before the writer
// exists, so an answer it kept from that first reading would show up as the stale "a".
void TestFrame::storesOnOneFileSeeEachOthersWrites()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kiosk.ini"));
    {
        QSettings writer(path, QSettings::IniFormat);
        writer.setValue(QStringLiteral("host"), QStringLiteral("a"));
    }
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path()); // drop any cache
    const Preferencias reader(path);
    QCOMPARE(reader.getString(QStringLiteral("host")).value(), QStringLiteral("a"));
    QCOMPARE(reader.getUtf8(QStringLiteral("host")).value(), QByteArray("a"));
    // A write by another store on the same file, not yet on the disk, is read at once, as
    // QSettings' shared copy of the file always gave it.
    Preferencias writer(path);
    writer.setString(QStringLiteral("host"), QStringLiteral("b"));
    writer.setDouble(QStringLiteral("tasa_IVA"), 0.16);
    // Text and UTF-8 are both asked after each change to the host, since the two getters may take
    // different routes to the value and one could stay behind the other.
    QCOMPARE(reader.getString(QStringLiteral("host")).value(), QStringLiteral("b"));
    QCOMPARE(reader.getUtf8(QStringLiteral("host")).value(), QByteArray("b"));
    QCOMPARE(reader.getDouble(QStringLiteral("tasa_IVA")).value(), 0.16);
    writer.remove(QStringLiteral("host"));
    QVERIFY(!reader.getString(QStringLiteral("host")).has_value());
    QVERIFY(!reader.getUtf8(QStringLiteral("host")).has_value());
}

// Only the composed paths are checked; the test does not create the root, so building them must
// not need it to exist.
void TestFrame::foldersUnderRoot()
{
    const DriveFolders folders(QStringLiteral("/tmp/kroot"));
    QCOMPARE(folders.fondavista(), QStringLiteral("/tmp/kroot/Fondavista"));
    QCOMPARE(folders.imagenesPlatillos(), QStringLiteral("/tmp/kroot/Imagenes_Platillos"));
    QCOMPARE(folders.imagenesFamilias(), QStringLiteral("/tmp/kroot/Imagenes_Familias"));
    QCOMPARE(folders.anunciosQuintor(), QStringLiteral("/tmp/kroot/Anuncios_Quintor"));
}

void TestFrame::softwareRasterizers_data()
{
    QTest::addColumn<QString>("renderer");
    QTest::addColumn<bool>("software");
    // Real renderer names carry version and width details after the driver's name, so the decision
    // cannot rest on comparing the whole text.
    QTest::newRow("mesa llvmpipe") << "llvmpipe (LLVM 15.0.6, 256 bits)" << true;
    QTest::newRow("mesa softpipe") << "softpipe" << true;
    QTest::newRow("mesa classic") << "Software Rasterizer" << true;
    QTest::newRow("windows without driver") << "GDI Generic" << true;
    QTest::newRow("windows basic") << "Microsoft Basic Render Driver" << true;
    QTest::newRow("swiftshader") << "Google SwiftShader" << true;
    // Begins with the same word as some software renderers' library but names real hardware, so
    // that word alone must not decide.
    QTest::newRow("intel") << "Mesa Intel(R) UHD Graphics 620 (KBL GT2)" << false;
    QTest::newRow("nvidia") << "NVIDIA GeForce GTX 1050/PCIe/SSE2" << false;
    QTest::newRow("amd") << "AMD Radeon(TM) Graphics" << false;
    // No name at all counts as hardware, not as a software rasterizer.
    QTest::newRow("none") << "" << false;
}

void TestFrame::softwareRasterizers()
{
    QFETCH(QString, renderer);
    QFETCH(bool, software);
    QCOMPARE(GraphicsBackend::isSoftwareRasterizer(renderer), software);
}

void TestFrame::rendererIsAskedOnlyWhenTheSetupChanges()
{
    // Making a context to read the renderer's name costs about a frame at every start: it is
    // asked once per graphics setup and remembered across starts, also when there is none.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("graficos.ini"));
    int asked = 0;
    // Makes a callback that counts its calls and gives a fixed answer. The count is held by
    // reference so the test sees it; the answer is copied because the callback outlives this
    // lambda's parameter.
    const auto ask = [&asked](const QString &answer) {
        return [&asked, answer] {
            ++asked;
            return answer;
        };
    };
    // The settings object lives for one call and saves its changes when destroyed, so an earlier
    // answer can reach the next call only through the stored settings.
    const auto remembered = [&](const QString &fingerprint, const QString &answer) {
        QSettings cache(file, QSettings::IniFormat); // a new start reads the file again
        return GraphicsBackend::rememberedRenderer(cache, fingerprint, ask(answer));
    };
    QCOMPARE(remembered(QStringLiteral("a"), QStringLiteral("llvmpipe")), QStringLiteral("llvmpipe"));
    // Same fingerprint, other answer on offer: getting the first one back shows that the callback
    // was not used.
    QCOMPARE(remembered(QStringLiteral("a"), QStringLiteral("not asked")), QStringLiteral("llvmpipe"));
    QCOMPARE(asked, 1);
    QCOMPARE(remembered(QStringLiteral("b"), QStringLiteral("Mesa Intel(R) UHD")),
             QStringLiteral("Mesa Intel(R) UHD"));
    // An empty answer has to be stored as an answer. Otherwise a setup without a renderer name
    // would be asked again at the next start, as the following line checks.
    QCOMPARE(remembered(QStringLiteral("c"), QString()), QString());
    QCOMPARE(remembered(QStringLiteral("c"), QStringLiteral("not asked")), QString());
    // One question for each of "a", "b" and "c"; the two repeated calls added none.
    QCOMPARE(asked, 3);
    // The fingerprint reads the setup without a context, and the same setup reads the same.
    QVERIFY(GraphicsBackend::fingerprint().contains(QGuiApplication::platformName()));
    QCOMPARE(GraphicsBackend::fingerprint(), GraphicsBackend::fingerprint());
}

void TestFrame::cardBackgroundLooksLikeItsRectangles_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<qreal>("x");
    // The cards' sizes and places at 1920x1080, which fall between pixels, and a small card.
    QTest::newRow("family card") << QSizeF(403.2, 291.6) << 12.4;
    QTest::newRow("dish card") << QSizeF(230.4, 291.6) << 20.7;
    QTest::newRow("small card") << QSizeF(60, 40) << 10.0;
}

// The cards' picture of their body and shadow draws what the three rounded rectangles it stands
// for drew, on the same background and where they would: each pixel within a few levels.
void TestFrame::cardBackgroundLooksLikeItsRectangles()
{
    QFETCH(QSizeF, size);
    QFETCH(qreal, x);
    // The picture beside the rectangles, a whole number of pixels further right.
    const int apart = int(std::ceil(size.width())) + 30;
    QQmlEngine engine;
    MyApp::prepareEngine(engine);
    QQmlComponent component(&engine);
    // The left item draws the three rectangles, the right one the picture, at the same height and
    // "apart" pixels further on. The picture is asked for in whole pixels, so a 403.2 by 291.6
    // card requests 404x292; with smooth off it is not blended at its fractional place. For that
    // card "apart" is 434 and the window 908 wide.
    component.setData(QStringLiteral(R"(
        import QtQuick
        Window {
            id: w
            property real cardWidth
            property real cardHeight
            property real cardX
            property int apart
            width: 2 * apart + 40; height: cardHeight + 40
            color: "#F5F5F5"
            visible: true
            Item {
                x: w.cardX; y: 10.5
                width: w.cardWidth; height: w.cardHeight
                Rectangle {
                    x: 1; y: 4; width: parent.width; height: parent.height; radius: 14
                    color: "transparent"; border.width: 8; border.color: "#1F000000"
                }
                Rectangle {
                    x: 0; y: 2; width: parent.width; height: parent.height; radius: 13
                    color: "transparent"; border.width: 8; border.color: "#24000000"
                }
                Rectangle { anchors.fill: parent; radius: 12; color: "white" }
            }
            Item {
                x: w.cardX + w.apart; y: 10.5
                width: w.cardWidth; height: w.cardHeight
                Image {
                    source: "image://tarjeta/" + Math.ceil(parent.width) + "x"
                            + Math.ceil(parent.height)
                    smooth: false
                }
            }
        })")
                          .toUtf8(),
                      QUrl());
    // The root object has no parent, so the pointer owns it; declared last, it is destroyed before
    // the component and the engine. The cast gives null if creation failed, and the next check
    // then prints the component's errors.
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(
        component.createWithInitialProperties({{QStringLiteral("cardWidth"), size.width()},
                                               {QStringLiteral("cardHeight"), size.height()},
                                               {QStringLiteral("cardX"), x},
                                               {QStringLiteral("apart"), apart}})));
    QVERIFY2(window, qPrintable(component.errorString()));
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const QImage shot = window->grabWindow().convertToFormat(QImage::Format_RGB32);
    // Requires one device pixel to a pixel. At a ratio of two the shot would be twice as wide and
    // "apart" would no longer be the distance between the two drawings.
    QCOMPARE(shot.width(), 2 * apart + 40);
    // Each pixel of the rectangles against the picture's pixel in the same place, or one pixel
    // off: the rectangles are drawn from the pixel their place falls in, the picture from the
    // nearest.
    const auto apartOf = [](QRgb a, QRgb b) {
        return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                         std::abs(qBlue(a) - qBlue(b))});
    };
    int worst = 0;
    int shadow = 0;
    // Stops one pixel short of the edges so that the neighbours looked at below stay inside the
    // shot. To the right the furthest column read is 2 * apart, still within the width of 2 *
    // apart + 40.
    for (int py = 1; py + 1 < shot.height(); ++py) {
        for (int px = 1; px < apart; ++px) {
            const QRgb a = shot.pixel(px, py);
            // Starts at the largest difference two channels can have, so the first neighbour
            // always lowers or equals it.
            int nearest = 255;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx)
                    nearest = std::min(nearest, apartOf(a, shot.pixel(px + apart + dx, py + dy)));
            }
            worst = std::max(worst, nearest);
            // The page is 0xF5 and the card white, so a red below 0xE0 comes from the shadow.
            // Counting these keeps the test from passing on two empty drawings.
            if (qRed(a) < 0xE0)
                ++shadow;
        }
    }
    // The rectangles drew a shadow under the card (pixels darker than the page): the picture,
    // within a few levels of them, did too.
    QVERIFY2(shadow > int(size.width()), qPrintable(QString::number(shadow)));
    QVERIFY2(worst <= 8, qPrintable(QStringLiteral("a pixel %1 levels apart").arg(worst)));
}

// On a screen of two device pixels to a pixel the picture has twice the pixels each way, and each
// square of four of them averages to what the picture at one to one has there.
void TestFrame::cardBackgroundAtTheScreensPixels()
{
    const QSize card(60, 40);
    const QImage one = FondoTarjeta::dibuja(card, 1);
    const QImage two = FondoTarjeta::dibuja(card, 2);
    // One pixel wider and four taller than the card, matching the furthest shadow's offset of 1 to
    // the right and 4 down.
    QCOMPARE(one.size(), QSize(61, 44));
    QCOMPARE(two.size(), QSize(122, 88));
    // 61 times 1.5 is 91.5, which must become 92 so that no part of a pixel is cut off; 44 times
    // 1.5 is exactly 66.
    QCOMPARE(FondoTarjeta::dibuja(card, 1.5).size(), QSize(92, 66));
    int worst = 0;
    for (int y = 0; y < one.height(); ++y) {
        for (int x = 0; x < one.width(); ++x) {
            const QRgb a = one.pixel(x, y);
            int alpha = 0;
            int red = 0;
            // Walks the square of four: d % 2 is the column and d / 2 the row, so 0 to 3 visit
            // (0,0), (1,0), (0,1) and (1,1).
            for (int d = 0; d < 4; ++d) {
                const QRgb b = two.pixel(2 * x + d % 2, 2 * y + d / 2);
                alpha += qAlpha(b);
                red += qRed(b);
            }
            worst = std::max({worst, std::abs(qAlpha(a) - alpha / 4), std::abs(qRed(a) - red / 4)});
        }
    }
    QVERIFY2(worst <= 24, qPrintable(QStringLiteral("a pixel %1 levels apart").arg(worst)));
    // Any other address draws nothing.
    FondoTarjeta provider;
    QSize size;
    // In order: a scale of zero, a scale that is no number, a missing height, a missing width, a
    // width of zero, a scale too large and a width too large.
    for (const char *id : {"60x40@0", "60x40@x", "60x", "x40", "0x40", "60x40@9", "99999x40"})
        QVERIFY2(provider.requestImage(QString::fromLatin1(id), &size, {}).isNull(), id);
    // A good address after the refused ones, with no requested size. The size reported through the
    // pointer must be that of the picture in device pixels, 122 by 88, not the card's 60 by 40.
    QCOMPARE(provider.requestImage(QStringLiteral("60x40@2"), &size, {}).size(), two.size());
    QCOMPARE(size, two.size());
}

// Supplies main() and builds the application object before initTestCase() runs. The moc file is
// included below because the class with its Q_OBJECT is declared in this source file.
QTEST_MAIN(TestFrame)
#include "tst_frame.moc"
