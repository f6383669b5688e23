// Shows the sauce, extras and continue pages inside the real order screen at 1920x1080 with a
// sample catalogue, walks through one personalizado dish and saves a picture of every step:
//   compose_preview <folder>
// (run it under a display: the pictures are grabbed from the window as it is drawn).
#include "frame/myapp.h"
#include "order/homepage.h"
#include "pages/continuarpage.h"
#include "pages/extraspage.h"
#include "pages/platillopage.h"
#include "pages/salsapage.h"
#include "services/kioskservices.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

// Drives the real order screen through a fixed script and saves pictures of it. main builds the
// services in a temporary folder, loads a small QML window around HomePage with the catalogue from
// muestra, and hands the script to a timer. Each script entry pairs a picture name with an action;
// a tick takes the picture first and then acts, so a picture shows what the earlier actions left
// behind. A second argument of "sin-salsas" or "muchas" changes the catalogue, and the first also
// changes the script. The import links the static plugin in, so that "import Kiosk" can be
// resolved.
Q_IMPORT_QML_PLUGIN(KioskPlugin)

namespace {

/// The sample catalogue; `sinSalsas` keeps one heat level and no sauces, and offers no extras;
/// `muchas` adds sauces and extras up to 2,000 of each.
CatalogoListas muestra(bool sinSalsas, bool muchas)
{
    CatalogoListas c;
    auto familia = std::make_shared<familias>();
    familia->familia = QStringLiteral("AL");
    familia->nombre_familia = QStringLiteral("Alitas");
    c.familiasLista = {familia};
    auto alitas = std::make_shared<articulos>();
    alitas->articulo = QStringLiteral("AL10");
    alitas->nombre_articulo = QStringLiteral("Alitas 10 piezas");
    alitas->familia = QStringLiteral("AL");
    alitas->precio = 129.0;
    // The extras below refer to the dish by this number in articulo_platillo, so the two must
    // change together.
    alitas->clave_articulo = 7;
    alitas->numero_salsas = 2;
    alitas->lleva_extras = 1;
    c.articulosLista = {alitas};
    const QList<std::pair<qint64, QString>> niveles = {
        {1, "#43A047"}, {2, "#FBC02D"}, {3, "#FB8C00"}, {4, "#C62828"}};
    for (const auto &[picor, hex] : niveles) {
        auto p = std::make_shared<picores>();
        p->picor = picor;
        p->color_hex = hex;
        p->color = HexColor(hex);
        c.picoresLista.append(p);
    }
    const QStringList nombres = {"BBQ",      "Miel mostaza",      "Parmesano ajo",
                                 "Teriyaki", "Mango habanero",    "Búfalo",
                                 "Chipotle", "Tamarindo picante", "Diabla",
                                 "Habanero", "Fantasma extremo",  "Lemon pepper"};
    // Runs parallel to nombres, one heat level per sauce, so both lists need the same length. The
    // last sauce goes back to level 1, so the list isn't sorted by heat.
    const QList<qint64> picor = {1, 1, 1, 2, 2, 3, 3, 3, 4, 4, 4, 1};
    for (int i = 0; i < nombres.size(); ++i) {
        auto s = std::make_shared<salsas>();
        s->salsa = i + 1;
        s->picor = picor.at(i);
        s->nombre_salsa = nombres.at(i);
        c.salsasLista.append(s);
    }
    const QList<std::tuple<qint64, QString, double, qint64>> extrasMuestra = {
        {40, "Queso extra", 15.0, 3},
        {41, "Salsa Extra", 10.0, 4},
        {42, "Papas gajo", 45.0, 2},
        {43, "Aderezo ranch", 1500.0, 1}};
    for (const auto &[id, nombre, precio, limite] : extrasMuestra) {
        auto e = std::make_shared<extras>();
        e->articulo_platillo = 7;
        e->platillo_extra = id;
        e->articulo = QStringLiteral("EX%1").arg(id);
        e->nombre_articulo = nombre;
        e->precio = precio;
        e->limite = limite;
        c.extrasLista.append(e);
    }
    c.tasaIVA = 0.16;
    // Continues after the twelve sauces above: the first added has i = 12, so it gets id 13 and
    // level 1 + 12 % 4 = 1, and the last gets id 2000. Without muchas the loop never starts.
    for (qint64 i = c.salsasLista.size(); muchas && i < 2000; ++i) {
        auto s = std::make_shared<salsas>();
        s->salsa = i + 1;
        s->picor = 1 + i % 4;
        s->nombre_salsa = QStringLiteral("Salsa %1").arg(i + 1);
        c.salsasLista.append(s);
    }
    for (qint64 i = c.extrasLista.size(); muchas && i < 2000; ++i) {
        auto e = std::make_shared<extras>();
        e->articulo_platillo = 7;
        // Starting from 100 keeps these ids clear of 40 to 43 above; the first added, with i = 4,
        // gets 104.
        e->platillo_extra = 100 + i;
        e->articulo = QStringLiteral("EX%1").arg(100 + i);
        e->nombre_articulo = QStringLiteral("Extra %1").arg(i + 1);
        e->precio = 5.0 + i;
        e->limite = 2;
        c.extrasLista.append(e);
    }
    // Comes last so that it clears whatever was added before. The dish itself still states two
    // sauces and extras, which is the case this variant shows.
    if (sinSalsas) {
        c.picoresLista = c.picoresLista.mid(0, 1);
        c.salsasLista.clear();
        c.extrasLista.clear();
    }
    return c;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    MyApp::prepareApplication();
    const QString carpeta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const bool sinSalsas = argc > 2 && qstrcmp(argv[2], "sin-salsas") == 0;
    const bool muchas = argc > 2 && qstrcmp(argv[2], "muchas") == 0;
    // Declared before the services and the engine, so the folder is removed after both are gone.
    QTemporaryDir raiz;
    KioskServices services(DriveFolders(raiz.path()),
                           std::make_unique<Preferencias>(raiz.filePath(QStringLiteral("p.ini"))),
                           nullptr, raiz.filePath(QStringLiteral("miniaturas")));
    QQmlApplicationEngine engine;
    MyApp::prepareEngine(engine);
    // Has to come before loadData: the window declares both as required properties, and QML
    // doesn't create an object whose required properties are unset.
    engine.setInitialProperties(
        {{QStringLiteral("services"), QVariant::fromValue(&services)},
         {QStringLiteral("catalogo"), QVariant::fromValue(muestra(sinSalsas, muchas))}});
    engine.loadData(R"(
        import QtQuick
        import QtQuick.Controls
        import Kiosk
        ApplicationWindow {
            id: w
            required property KioskServices services
            required property var catalogo
            width: 1920; height: 1080; visible: true; color: "black"
            font.family: "Poppins"
            StackView {
                id: stack
                anchors.fill: parent
                Component.onCompleted: stack.push(pantalla, {services: w.services, navigation: stack,
                                                             catalogo: w.catalogo})
            }
            Component { id: pantalla; HomePage {} }
            DialogLayer { anchors.fill: parent; mensajes: w.services.mensajes }
        })");
    // Loading reports errors by leaving no root object, not through a return value.
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    auto *home = window->findChild<HomePage *>(QStringLiteral("home"));
    if (!home)
        return 2;

    int paso = 0;
    auto foto = [&](const QString &nombre) {
        // The number rises only when a picture is taken, so unnamed steps leave no gap: the full
        // walk gives 1-salsas.png to 6-continuar.png. The folder must already exist, since save
        // doesn't create it.
        window->grabWindow().save(carpeta + QStringLiteral("/%1-%2.png").arg(++paso).arg(nombre));
    };
    // Presses a button of the dialog in the last row, taken as the one on top. A dialog must be
    // open, or the row would be -1.
    auto pulsa = [&](int index) {
        MensajesProvider *m = services.mensajes();
        m->press(m->data(m->index(m->count() - 1), MensajesProvider::IdRole).toInt(), index);
    };
    QList<std::pair<QString, std::function<void()>>> guion = {
        {QString(), [&] { home->seleccionarFamilia(0); }},
        {QString(),
         [&] {
             // Times the call alone; drawing that happens later in the event loop isn't included.
             // It is most telling with muchas.
             QElapsedTimer reloj;
             reloj.start();
             window->findChild<PlatilloPage *>()->seleccionarPlatillo(0);
             qInfo("pagina de salsas: %lld ms", static_cast<long long>(reloj.elapsed()));
         }},
    };
    // These steps go before the common ones below, which are still appended but not reached,
    // because the last step here quits.
    if (sinSalsas) {
        guion += {
            {QStringLiteral("salsas"), [&] { window->findChild<SalsaPage *>()->continuar(); }},
            {QStringLiteral("faltan"),
             [&] {
                 pulsa(0);
                 window->findChild<SalsaPage *>()->regresar();
             }},
            {QString(),
             [&] {
                 // Looks the dish up by its code, since escogePlatillo takes a position in this
                 // list.
                 const Lista<articulos> &platillos = home->pedido()->estado().articulosFamilia;
                 for (int d = 0; d < platillos.size(); ++d) {
                     if (platillos.at(d)->articulo == QStringLiteral("AL10"))
                         home->pedido()->escogePlatillo(d);
                 }
                 home->tabController()->animateTo(3);
             }},
            {QStringLiteral("extras"), [&] { app.quit(); }},
        };
    }
    // Two sauces are picked because the sample dish takes two. With the opening steps this makes
    // ten, so at 900 ms each the program ends after about nine seconds.
    guion += {
        {QStringLiteral("salsas"), [&] { window->findChild<SalsaPage *>()->seleccionaSalsa(3); }},
        {QStringLiteral("porciones"), [&] { pulsa(0); }},
        {QString(), [&] { window->findChild<SalsaPage *>()->seleccionaSalsa(8); }},
        {QStringLiteral("salsas-completas"),
         [&] { window->findChild<SalsaPage *>()->continuar(); }},
        {QStringLiteral("extras"),
         [&] {
             auto *e = window->findChild<ExtrasPage *>();
             e->agrega(0);
             // Added three times, so the next picture shows several of one extra beside single
             // ones; its results are seen only at the following tick.
             e->agrega(1);
             e->agrega(1);
             e->agrega(1);
             e->escogeSalsa(1, 1, 6);
             e->agrega(3);
         }},
        {QStringLiteral("extras-elegidos"),
         [&] { window->findChild<ExtrasPage *>()->continuar(); }},
        {QStringLiteral("continuar"),
         [&] { window->findChild<ContinuarPage *>()->agregarAlgoMas(); }},
        {QString(), [&] { app.quit(); }},
    };
    int i = 0;
    QTimer reloj;
    // The pause returns control to the event loop, giving the screen time to draw and animate
    // before the next picture.
    reloj.setInterval(900);
    QObject::connect(&reloj, &QTimer::timeout, [&] {
        if (i >= guion.size())
            return;
        if (!guion.at(i).first.isEmpty())
            foto(guion.at(i).first);
        // i moves on before the action runs, so a tick arriving during the action would take the
        // next step, not repeat this one.
        guion.at(i++).second();
    });
    reloj.start();
    return QGuiApplication::exec();
}
