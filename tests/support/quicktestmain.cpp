// Entry of every Qt Quick Test of the kiosk: the Kiosk module and the Poppins typeface are ready,
// and a test may add its own set-up by defining kioskQuickTestSetup.
#include "frame/myapp.h"

#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(KioskPlugin)

void kioskQuickTestSetup(QQmlEngine *engine) __attribute__((weak));

class KioskQuickTestSetup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable() { MyApp::prepareApplication(); }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        MyApp::prepareEngine(*engine);
        if (kioskQuickTestSetup)
            kioskQuickTestSetup(engine);
    }
};

QUICK_TEST_MAIN_WITH_SETUP(kiosk, KioskQuickTestSetup)

#include "quicktestmain.moc"
