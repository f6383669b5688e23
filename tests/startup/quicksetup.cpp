// Set-up of the attract screen's Qt Quick Test: the singleton StartupFixture makes terminals
// (temporary drive, preferences file, scripted server) for CarouselPage to start on.
#include "terminal.h"

#include <QImage>
#include <QQmlEngine>

#include <list>

class StartupFixture : public QObject {
    Q_OBJECT
public:
    /// A terminal whose server serves the sample catalogue. `conexion` false: the connection
    /// test is answered with text (no connection), so the screen stays in its loading view
    /// even with the whole catalogue loaded. `anuncios`: pictures in the advertisement folder.
    Q_INVOKABLE KioskServices *terminal(bool conexion, int anuncios)
    {
        auto &p = m_terminales.emplace_back();
        Muestra::sirve(p.server);
        if (!conexion)
            p.server.on(QString(), ScriptedReply{200, QByteArray("sin base de datos")});
        p.terminal.configura(p.server.hostValue() + QStringLiteral("|SRV"));
        for (int i = 0; i < anuncios; ++i) {
            // Even ones smaller than the screen, odd ones larger.
            QImage imagen(i % 2 ? QSize(2000, 1000) : QSize(320, 200), QImage::Format_RGB32);
            imagen.fill(i % 2 ? Qt::darkGreen : Qt::darkRed);
            imagen.save(DriveFolders::join(p.terminal.folders().anunciosQuintor(),
                                           QStringLiteral("anuncio%1.png").arg(i)));
        }
        // The terminal keeps its services; QML must not collect them.
        QQmlEngine::setObjectOwnership(&p.terminal.services(), QQmlEngine::CppOwnership);
        return &p.terminal.services();
    }

private:
    struct Pieza {
        Terminal terminal;
        ScriptedServer server;
    };
    std::list<Pieza> m_terminales;
};

void kioskQuickTestSetup(QQmlEngine *)
{
    // Made by and owned by the engine, so the terminals go before the application does.
    qmlRegisterSingletonType<StartupFixture>(
        "StartupTest", 1, 0, "StartupFixture",
        [](QQmlEngine *, QJSEngine *) { return new StartupFixture; });
}

#include "quicksetup.moc"
