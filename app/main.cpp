// Process entry of the kiosk.
#include "frame/myapp.h"
#include "frame/windowmanager.h"
#include "services/kioskservices.h"

#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>

// The plugin is linked in statically, so it has to be imported by name here.
Q_IMPORT_QML_PLUGIN(KioskPlugin)

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    MyApp::prepareProcess();

    WindowManager windowManager;
    windowManager.ensureInitialized();

    KioskServices services(DriveFolders(), std::make_unique<Preferencias>());
    // Declared after the window manager and the services it is given, so it is destroyed before
    // them.
    MyApp myApp(windowManager, services);
    if (!myApp.run())
        return 1;
    return QGuiApplication::exec();
}
