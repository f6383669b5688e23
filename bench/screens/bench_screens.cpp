// Touch response and scale of the order screens: the whole kiosk in this process (the test suite's
// KioskDriver) against kiosk-server on loopback, touched with synthesized touch events.
//
// Each measurement runs from the moment the finger lifts (a tap acts on release; the finger rests
// 40 ms first, as a real one does) to the moment the first frame that shows the tap's effect was
// handed to the display (SondaCuadro). With an order of 100 lines in the list, for `--repeats`
// rounds:
//   "Agregar" of the first line of the order list   effect: the new total
//   a family card                                   effect: the dish page with its first cards,
//                                                   in sight (and, reported apart, with their
//                                                   photos)
//   a dish card (one sauce, extras)                 effect: the sauce page with its cards, in sight
//   a sauce card                                    effect: the card's check
//   an extras plus button, and "Salsa Extra"'s      effect: the row's quantity
// A card's new page slides in from the right: "in sight" means that the frame is the first in
// which the slide has moved it into the tabs' visible area (until then the page and its cards are
// in the scene but out of sight). Then back to the families through each page's "Regresar".
// Finally the families, the dishes of the measured family and the sauces are scrolled through
// from end to end, and the peak resident memory of the process is printed.
//
//   bench_screens [--menu sample|large|both] [--repeats 10] [--lines 100] [--data DIR]
//                 [--shots DIR]
//
// "both" (the default) runs the sample and the large menu, each in a process of its own, and
// compares their peak memory.
#include "cifras.h"
#include "kioskdriver.h"
#include "memoria.h"
#include "sondacuadro.h"

#include "frame/graphicsbackend.h"
#include "order/homepage.h"
#include "pages/continuarpage.h"
#include "pages/extraspage.h"
#include "pages/platillopage.h"
#include "pages/salsapage.h"
#include "startup/carouselpage.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QMap>
#include <QMutex>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTest>

#include <atomic>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(KioskPlugin)

namespace {

/// Lines of the order in the list while the touches are measured (--lines).
int kLineas = 100;

/// One line of the report, on standard error: standard output carries the kiosk's own console,
/// which goes to a file.
void linea(const char *formato, auto... valores)
{
    std::fprintf(stderr, formato, valores...);
    std::fprintf(stderr, "\n");
}

/// The system's load average over the last minute, where the system tells it.
QString cargaMedia()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(f.readAll().split(' ').value(0));
}

// --- the visual tree ---------------------------------------------------------------------------

QQuickItem *buscarItem(QQuickItem *item, const std::function<bool(QQuickItem *)> &es)
{
    if (!item)
        return nullptr;
    if (es(item))
        return item;
    for (QQuickItem *hijo : item->childItems()) {
        if (QQuickItem *encontrado = buscarItem(hijo, es))
            return encontrado;
    }
    return nullptr;
}

QQuickItem *porNombre(QQuickItem *item, const QString &nombre)
{
    return buscarItem(item, [&](QQuickItem *i) { return i->objectName() == nombre; });
}

bool deTipo(const QObject *o, const char *tipoQml)
{
    return QByteArray(o->metaObject()->className()).startsWith(tipoQml);
}

/// No Image under `item` that is visible is still loading.
bool imagenesListas(QQuickItem *item)
{
    if (!item->isVisible())
        return true;
    if (item->inherits("QQuickImageBase") && item->property("status").toInt() == 2)
        return false;
    const auto hijos = item->childItems();
    return std::all_of(hijos.cbegin(), hijos.cend(), imagenesListas);
}

/// The delegates of a view that lie (at least partly) in its visible area.
QList<QQuickItem *> enVista(QQuickItem *vista)
{
    QList<QQuickItem *> items;
    auto *contenido = vista->property("contentItem").value<QQuickItem *>();
    if (!contenido)
        return items;
    const double arriba = vista->property("contentY").toDouble();
    const double abajo = arriba + vista->height();
    for (QQuickItem *d : contenido->childItems()) {
        if (d->isVisible() && d->y() + d->height() > arriba && d->y() < abajo)
            items.append(d);
    }
    return items;
}

bool fotosEnVista(QQuickItem *vista)
{
    const QList<QQuickItem *> items = enVista(vista);
    return !items.isEmpty() && std::all_of(items.cbegin(), items.cend(), imagenesListas);
}

QQuickItem *itemEn(QQuickItem *vista, int indice)
{
    QQuickItem *item = nullptr;
    QMetaObject::invokeMethod(vista, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item),
                              Q_ARG(int, indice));
    return item;
}

// --- the benchmark -----------------------------------------------------------------------------

/// What is touched: found in the catalogue the kiosk loaded.
struct Plan {
    int familia = -1; ///< the measured family (the first that holds the measured dish)
    QString nombreFamilia;
    int platillo = -1; ///< the measured dish in its family: one sauce, extras
    QString nombrePlatillo;
    int tamanoFamilia = 0;
    /// The order's lines: (family, dish in the family); plain dishes first.
    QList<std::pair<int, int>> lineas;
    int lineasSencillas = 0;
};

QString limpio(const std::optional<QString> &t)
{
    return t.value_or(QString()).trimmed();
}

Plan planea(const CarouselPage &c)
{
    Plan plan;
    QList<std::pair<int, int>> sencillas;
    for (int f = 0; f < c.familiasLista().size(); ++f) {
        const QString clave = limpio(c.familiasLista().at(f)->familia);
        int i = 0;
        for (const auto &a : c.articulosLista()) {
            if (limpio(a->familia) != clave)
                continue;
            const qint64 salsas = a->numero_salsas.value_or(0);
            const qint64 extras = a->lleva_extras.value_or(0);
            if (plan.familia < 0 && salsas == 1 && extras == 1) {
                plan.familia = f;
                plan.nombreFamilia = limpio(c.familiasLista().at(f)->nombre_familia);
                plan.platillo = i;
                plan.nombrePlatillo = limpio(a->nombre_articulo);
            }
            if (salsas == 0 && extras == 0 && sencillas.size() < kLineas)
                sencillas.append({f, i});
            ++i;
        }
        if (f == plan.familia)
            plan.tamanoFamilia = i;
    }
    plan.lineas = sencillas;
    plan.lineasSencillas = static_cast<int>(sencillas.size());
    while (plan.lineas.size() < kLineas && plan.familia >= 0)
        plan.lineas.append({plan.familia, plan.platillo});
    return plan;
}

class Banco {
public:
    /// `piso`: the median tap floor of this run, the touches' goals are ratios to it.
    Banco(KioskDriver &kiosko, QString fotos, double piso)
        : m_k(kiosko), m_sonda(kiosko.window()), m_fotos(std::move(fotos)), m_piso(piso)
    {
        m_dedo = QTest::createTouchDevice();
    }

    bool corre(int rondas);

private:
    QQuickWindow *ventana() const { return m_k.window(); }
    HomePage *home() const { return ventana()->findChild<HomePage *>(); }
    QQuickItem *pestanas() const
    {
        return ventana()->findChild<QQuickItem *>(QStringLiteral("tabs"));
    }
    /// The slot of tab `n` in the tabs (for 1 to 4, the loader of its page).
    QQuickItem *ranura(int n) const
    {
        QQuickItem *tabs = pestanas();
        QQuickItem *loader = nullptr;
        if (tabs)
            QMetaObject::invokeMethod(tabs, "itemAt", Q_RETURN_ARG(QQuickItem *, loader),
                                      Q_ARG(int, n));
        return loader;
    }
    /// The page of tab `n` (1 to 4) while it is loaded.
    QQuickItem *pagina(int n) const
    {
        QQuickItem *loader = ranura(n);
        return loader ? loader->property("item").value<QQuickItem *>() : nullptr;
    }
    /// Whether tab `n` shows on screen: at least a pixel of it is inside the tabs' visible
    /// area. A tab opened by a card slides in, and the frame that first shows it is the first
    /// one the slide has moved; until then the new page is in the scene but out of sight.
    bool enVista(int n) const
    {
        QQuickItem *tabs = pestanas();
        QQuickItem *slot = ranura(n);
        auto *lista = tabs ? tabs->property("contentItem").value<QQuickItem *>() : nullptr;
        if (!slot || !lista)
            return false;
        const double x = slot->x() - lista->property("contentX").toDouble();
        return x < tabs->width() - 0.5 && x + slot->width() > 0.5;
    }
    template <class T> T *controlador(int n) const
    {
        QQuickItem *p = pagina(n);
        return p ? p->findChild<T *>() : nullptr;
    }

    /// Waits until no page or tab moves and the kiosk has caught its breath.
    void quieto();
    /// Touches `item` and returns ms from the release to the frame showing `efecto` (-1: never).
    /// With `despues`, also the ms to the frame showing that.
    double toca(QQuickItem *item, const std::function<bool()> &efecto,
                const std::function<bool()> &despues = {}, double *despuesMs = nullptr);
    bool armaPedido();
    bool ronda();
    /// Saves a picture of the window the first time a screen is reached (with --shots).
    void foto(const QString &nombre);
    /// The time one frame of the screen now shown takes when the whole window is drawn again:
    /// frames drawn one after another for a moment, the median time the renderer spends on one,
    /// from its synchronisation to its swap (the first time a screen is reached). Each frame
    /// changes an invisible veil over the whole window, which makes the software renderer (it
    /// otherwise repaints only what changed) paint the whole window too.
    void costoCuadro(const QString &pantalla);
    void recorre(QQuickItem *vista, const char *que);
    void memoria();

    KioskDriver &m_k;
    SondaCuadro m_sonda;
    QPointingDevice *m_dedo = nullptr;
    Plan m_plan;
    QString m_fotos;
    double m_piso = 0;
    QSet<QString> m_fotosHechas;
    QMap<QString, Cifras> m_cifras;
    QMap<QString, double> m_costos;
    QStringList m_pantallas;
    QMap<QString, Cifras> m_manejo; ///< the part spent delivering the touch (its handlers)
    QStringList m_orden;
    double m_ultimoManejo = 0;

    void anota(const QString &que, double ms)
    {
        if (!m_cifras.contains(que))
            m_orden.append(que);
        m_cifras[que].agrega(ms);
        m_manejo[que].agrega(m_ultimoManejo);
    }
};

void Banco::quieto()
{
    QObject *stack = ventana()->findChild<QObject *>(QStringLiteral("navigation"));
    KioskDriver::waitUntil([&] {
        if (stack && stack->property("busy").toBool())
            return false;
        QQuickItem *tabs = pestanas();
        if (!tabs)
            return true;
        auto *lista = tabs->property("contentItem").value<QQuickItem *>();
        const int actual = tabs->property("currentIndex").toInt();
        return !lista ||
               std::abs(lista->property("contentX").toDouble() -
                        actual * (tabs->width() + tabs->property("spacing").toDouble())) < 1;
    });
    QTest::qWait(150);
}

double Banco::toca(QQuickItem *item, const std::function<bool()> &efecto,
                   const std::function<bool()> &despues, double *despuesMs)
{
    if (!item)
        return -1;
    const QPoint en =
        item->mapToScene(QPointF(item->width() / 2.0, item->height() / 2.0)).toPoint();
    QTest::touchEvent(ventana(), m_dedo).press(0, en, ventana());
    QTest::qWait(40);
    m_sonda.vigila(efecto);
    const qint64 suelta = SondaCuadro::ahoraNs();
    QTest::touchEvent(ventana(), m_dedo).release(0, en, ventana());
    m_ultimoManejo = (SondaCuadro::ahoraNs() - suelta) / 1e6;
    const qint64 cuadro = m_sonda.espera(10000);
    if (despues && despuesMs) {
        const qint64 segundo = m_sonda.esperaCuadro(despues, 10000);
        *despuesMs = segundo < 0 ? -1 : (segundo - suelta) / 1e6;
    }
    return cuadro < 0 ? -1 : (cuadro - suelta) / 1e6;
}

bool Banco::armaPedido()
{
    // The lines through the pages' own controllers: quick, and no different from touches.
    for (const auto &[familia, platillo] : m_plan.lineas) {
        home()->seleccionarFamilia(familia);
        auto *platillos = controlador<PlatilloPage>(1);
        if (!platillos)
            return false;
        platillos->seleccionarPlatillo(platillo);
        if (auto *salsas = controlador<SalsaPage>(2)) {
            salsas->seleccionaSalsa(0);
            salsas->continuar();
        }
        if (auto *extras = controlador<ExtrasPage>(3))
            extras->continuar();
        auto *continuar = controlador<ContinuarPage>(4);
        if (!continuar)
            return false;
        continuar->agregarAlgoMas();
        // What the event loop does between two touches: the pages that left are deleted.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    quieto();
    return home()->numeroLineas() == kLineas;
}

void Banco::foto(const QString &nombre)
{
    if (m_fotos.isEmpty() || m_fotosHechas.contains(nombre))
        return;
    m_fotosHechas.insert(nombre);
    ventana()->grabWindow().save(QDir(m_fotos).filePath(nombre + QStringLiteral(".png")));
}

void Banco::costoCuadro(const QString &pantalla)
{
    if (m_costos.contains(pantalla))
        return;
    // The renderer's own work for one frame: from the start of its synchronisation to the
    // swap (the interval between swaps would also hold the wait for the next animation tick).
    QMutex cerrojo;
    QList<qint64> costos;
    std::atomic<qint64> inicio{-1};
    const auto alSincronizar = QObject::connect(
        ventana(), &QQuickWindow::beforeSynchronizing, ventana(),
        [&inicio] { inicio = SondaCuadro::ahoraNs(); }, Qt::DirectConnection);
    const auto alIntercambiar = QObject::connect(
        ventana(), &QQuickWindow::frameSwapped, ventana(),
        [&] {
            const qint64 desde = inicio.exchange(-1);
            if (desde < 0)
                return;
            const QMutexLocker lock(&cerrojo);
            costos.append(SondaCuadro::ahoraNs() - desde);
        },
        Qt::DirectConnection);
    // Frames one after another: each swap asks for the next one, and each changes a veil over
    // the whole window between two colours one step apart at the least opacity there is (a
    // change nobody can see): the whole window is drawn again every frame by either renderer.
    std::unique_ptr<QQuickItem> velo;
    if (QQmlEngine *engine = qmlEngine(ventana())) {
        QQmlComponent component(engine);
        component.setData("import QtQuick\nRectangle { color: \"#01000000\"; z: 1e9 }", QUrl());
        velo.reset(qobject_cast<QQuickItem *>(component.create()));
    }
    if (velo) {
        velo->setParentItem(ventana()->contentItem());
        velo->setSize(ventana()->contentItem()->size());
    }
    bool alterna = false;
    const auto otro = QObject::connect(
        ventana(), &QQuickWindow::frameSwapped, ventana(),
        [&, this] {
            alterna = !alterna;
            if (velo)
                velo->setProperty("color", QColor::fromRgba(alterna ? 0x01010000 : 0x01000000));
            else
                ventana()->update();
        },
        Qt::QueuedConnection);
    ventana()->update();
    KioskDriver::waitUntil(
        [&] {
            const QMutexLocker lock(&cerrojo);
            return costos.size() >= 25;
        },
        5000);
    QObject::disconnect(otro);
    QObject::disconnect(alSincronizar);
    QObject::disconnect(alIntercambiar);
    QTest::qWait(50); // the frame in flight, if any, ends before `costos` goes
    velo.reset();
    Cifras intervalos;
    const QMutexLocker lock(&cerrojo);
    for (qint64 c : costos)
        intervalos.agrega(c / 1e6);
    m_costos.insert(pantalla, intervalos.mediana());
    m_pantallas.append(pantalla);
    quieto();
}

bool Banco::ronda()
{
    HomePage *h = home();
    foto(QStringLiteral("1-pedido"));
    costoCuadro(QStringLiteral("families and the order list"));
    const auto tab = [h](int n) { return h->tabActual() == n; };

    // "Agregar" of the first line (a plain one) in the order list.
    if (m_plan.lineasSencillas > 0) {
        const double antes = h->total();
        anota(
            QStringLiteral("\"Agregar\" in the order list"),
            toca(m_k.find(QStringLiteral("Agregar")), [h, antes] { return h->total() != antes; }));
        quieto();
    }

    // The family card: the dish page with its first cards, then with their photos.
    QQuickItem *grid = nullptr;
    const auto cartas = [&] {
        QQuickItem *p = tab(1) ? pagina(1) : nullptr;
        grid = p ? porNombre(p, QStringLiteral("platillos")) : nullptr;
        return grid && itemEn(grid, 0) != nullptr && enVista(1);
    };
    double fotos = -1;
    anota(QStringLiteral("family card (dish page with its cards)"),
          toca(
              m_k.find(m_plan.nombreFamilia, QAccessible::Button), cartas,
              [&] { return grid && fotosEnVista(grid); }, &fotos));
    anota(QStringLiteral("  ... and the photos of its first screenful"), fotos);
    quieto();
    foto(QStringLiteral("2-platillos"));
    costoCuadro(QStringLiteral("dishes of the family"));

    // The dish card: the sauce page with its cards.
    anota(QStringLiteral("dish card (sauce page with its cards)"),
          toca(m_k.find(m_plan.nombrePlatillo, QAccessible::Button), [&] {
              QQuickItem *p = tab(2) ? pagina(2) : nullptr;
              return p && enVista(2) &&
                     buscarItem(p, [](QQuickItem *i) { return deTipo(i, "TarjetaSalsa"); });
          }));
    quieto();
    foto(QStringLiteral("3-salsas"));
    costoCuadro(QStringLiteral("sauces"));

    // The first sauce card.
    const auto &salsasLista = m_k.carousel()->salsasLista();
    const QString salsa =
        limpio(salsasLista.value(0) ? salsasLista.at(0)->nombre_salsa : std::nullopt);
    QQuickItem *tarjeta = m_k.find(salsa, QAccessible::Button);
    anota(QStringLiteral("sauce card (its check)"),
          toca(tarjeta, [tarjeta] { return tarjeta->property("seleccionada").toBool(); }));
    foto(QStringLiteral("4-salsa-elegida"));
    controlador<SalsaPage>(2)->continuar();
    quieto();

    // The plus buttons of the first extra that is not "Salsa Extra", and of "Salsa Extra".
    auto *extrasPage = controlador<ExtrasPage>(3);
    const auto *modelo = extrasPage ? extrasPage->extrasModel() : nullptr;
    for (const bool salsaExtra : {false, true}) {
        for (int fila = 0; modelo && fila < modelo->rowCount(); ++fila) {
            const QModelIndex i = modelo->index(fila);
            if (modelo->data(i, ExtrasModel::SalsaExtraRole).toBool() != salsaExtra)
                continue;
            const QString nombre = modelo->data(i, ExtrasModel::NombreRole).toString();
            QQuickItem *mas = m_k.find(QStringLiteral("Agregar ") + nombre);
            QQuickItem *fila_ = mas;
            while (fila_ && !fila_->property("cantidad").isValid())
                fila_ = fila_->parentItem();
            const int antes = fila_ ? fila_->property("cantidad").toInt() : 0;
            anota(salsaExtra ? QStringLiteral("extras plus of \"Salsa Extra\" (its sauce picker)")
                             : QStringLiteral("extras plus button (the quantity)"),
                  toca(mas, [fila_, antes] {
                      return fila_ && fila_->property("cantidad").toInt() == antes + 1;
                  }));
            QTest::qWait(100);
            break;
        }
    }

    foto(QStringLiteral("5-extras"));
    costoCuadro(QStringLiteral("extras"));
    // Back to the families, as a customer would with "Regresar".
    if (extrasPage)
        extrasPage->regresar();
    if (auto *s = controlador<SalsaPage>(2))
        s->regresar();
    if (auto *p = controlador<PlatilloPage>(1))
        p->regresar();
    quieto();
    return h->tabActual() == 0 && h->numeroLineas() == kLineas;
}

void Banco::recorre(QQuickItem *vista, const char *que)
{
    if (!vista)
        return;
    int pantallas = 0;
    QElapsedTimer reloj;
    reloj.start();
    while (true) {
        KioskDriver::waitUntil([&] { return fotosEnVista(vista); }, 3000);
        QTest::qWait(30);
        const double y = vista->property("contentY").toDouble();
        const double fin = vista->property("originY").toDouble() +
                           vista->property("contentHeight").toDouble() - vista->height() +
                           vista->property("bottomMargin").toDouble();
        if (y >= fin - 1)
            break;
        vista->setProperty("contentY", std::min(fin, y + vista->height() * 0.9));
        ++pantallas;
    }
    linea("  scrolled through %s: %d screens in %.1f s, resident %lld KiB", que, pantallas + 1,
          reloj.elapsed() / 1000.0, static_cast<long long>(Memoria::residenteKiB()));
}

void Banco::memoria()
{
    linea("Memory: scrolling through the screens");
    QQuickItem *familias = ventana()->findChild<QQuickItem *>(QStringLiteral("familias"));
    recorre(familias, "the families");
    home()->seleccionarFamilia(m_plan.familia);
    quieto();
    recorre(porNombre(pagina(1), QStringLiteral("platillos")), "the dishes of the family");
    controlador<PlatilloPage>(1)->seleccionarPlatillo(m_plan.platillo);
    quieto();
    QQuickItem *area = porNombre(pagina(2), QStringLiteral("areaSalsas"));
    recorre(area, "the sauces");
    controlador<SalsaPage>(2)->regresar();
    quieto();
    controlador<PlatilloPage>(1)->regresar();
    quieto();
    linea("peak-rss-kib %lld", static_cast<long long>(Memoria::picoKiB()));
    linea("rss-kib %lld", static_cast<long long>(Memoria::residenteKiB()));
}

bool Banco::corre(int rondas)
{
    CarouselPage *c = m_k.carousel();
    m_plan = planea(*c);
    if (m_plan.familia < 0) {
        linea("the menu has no dish with one sauce and extras");
        return false;
    }
    linea("Menu: %lld families, %lld dishes, %lld sauces, %lld extras; measured family \"%s\" "
          "(%d dishes), dish \"%s\"",
          static_cast<long long>(c->familiasLista().size()),
          static_cast<long long>(c->articulosLista().size()),
          static_cast<long long>(c->salsasLista().size()),
          static_cast<long long>(c->extrasLista().size()), qPrintable(m_plan.nombreFamilia),
          m_plan.tamanoFamilia, qPrintable(m_plan.nombrePlatillo));

    linea("At the attract view: resident %lld KiB",
          static_cast<long long>(Memoria::residenteKiB()));
    if (!m_k.tap(QStringLiteral("Toca la pantalla para iniciar")) ||
        !KioskDriver::waitUntil([this] { return home() != nullptr; }))
        return false;
    quieto();
    QElapsedTimer reloj;
    reloj.start();
    if (!armaPedido()) {
        linea("could not build the order of %d lines", kLineas);
        return false;
    }
    linea("Order of %d lines (%d plain, the rest with a sauce) built in %.1f s; resident %lld KiB",
          kLineas, m_plan.lineasSencillas, reloj.elapsed() / 1000.0,
          static_cast<long long>(Memoria::residenteKiB()));

    for (int r = 0; r < rondas; ++r) {
        if (!ronda()) {
            linea("round %d did not end where it began", r + 1);
            return false;
        }
    }
    linea("Touch response, release to the first frame showing the effect (%d rounds); goals: "
          "median <= 1.5, worst <= 2 times the tap floor (%.1f ms); photos <= 50 ms:",
          rondas, m_piso);
    for (const QString &que : m_orden) {
        const Cifras &c = m_cifras[que];
        const bool objetivo = !que.startsWith(QLatin1Char(' '));
        if (objetivo) {
            const double mediana = c.mediana() / m_piso;
            const double peor = c.maximo() / m_piso;
            const bool cumple = mediana <= 1.5 && peor <= 2.0 && c.minimo() >= 0;
            linea("  %-52s %s  x%.2f / x%.2f  [goal %s]", qPrintable(que), qPrintable(c.resumen()),
                  mediana, peor, cumple ? "met" : "missed");
            linea("  %-52s median %.1f ms", "    of which delivering the touch (handlers)",
                  m_manejo[que].mediana());
        } else {
            const bool cumple = c.mediana() <= 50 && c.minimo() >= 0;
            linea("  %-52s %s  [goal %s]", qPrintable(que), qPrintable(c.resumen()),
                  cumple ? "met" : "missed");
        }
    }
    linea("Cost of one frame of each screen, the whole window drawn (synchronisation to swap, median):");
    for (const QString &p : m_pantallas)
        linea("  %-52s %.1f ms", qPrintable(p), m_costos.value(p));
    memoria();
    return true;
}

/// The floor of touch response: a bare Qt Quick window filling the screen with one Rectangle whose
/// colour a tap changes, timed the same way as the kiosk's controls.
Cifras suelo(int rondas)
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        Window {
            color: "black"
            Rectangle {
                id: r
                objectName: "suelo"
                property int toques: 0
                anchors.fill: parent
                color: toques % 2 ? "#C51414" : "#9B0000"
                TapHandler { onTapped: r.toques++ }
            }
        })",
                      QUrl());
    std::unique_ptr<QQuickWindow> ventana(qobject_cast<QQuickWindow *>(component.create()));
    Cifras cifras;
    if (!ventana)
        return cifras;
    if (ventana->screen())
        ventana->setGeometry(ventana->screen()->availableGeometry());
    ventana->showMaximized();
    KioskDriver::waitUntil([&] { return ventana->isExposed(); });
    QTest::qWait(300);
    auto *rect = ventana->contentItem()->childItems().value(0);
    SondaCuadro sonda(ventana.get());
    QPointingDevice *dedo = QTest::createTouchDevice();
    const QPoint en(ventana->width() / 2, ventana->height() / 2);
    for (int i = 0; i < rondas; ++i) {
        const int antes = rect->property("toques").toInt();
        QTest::touchEvent(ventana.get(), dedo).press(0, en, ventana.get());
        QTest::qWait(40);
        sonda.vigila([rect, antes] { return rect->property("toques").toInt() != antes; });
        const qint64 suelta = SondaCuadro::ahoraNs();
        QTest::touchEvent(ventana.get(), dedo).release(0, en, ventana.get());
        const qint64 cuadro = sonda.espera(5000);
        cifras.agrega(cuadro < 0 ? -1 : (cuadro - suelta) / 1e6);
        QTest::qWait(150);
    }
    return cifras;
}

/// Runs this program for one menu in a process of its own and relays what it prints.
QByteArray otroProceso(const QString &menu, const QStringList &resto)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(),
            QStringList{QStringLiteral("--menu"), menu} + resto);
    QByteArray salida;
    while (p.state() != QProcess::NotRunning || p.bytesAvailable() > 0) {
        p.waitForReadyRead(1000);
        const QByteArray parte = p.readAllStandardOutput();
        std::fwrite(parte.constData(), 1, parte.size(), stderr);
        salida += parte;
    }
    return p.exitCode() == 0 ? salida : QByteArray();
}

qint64 pico(const QByteArray &salida)
{
    static const QRegularExpression re(QStringLiteral("peak-rss-kib (\\d+)"));
    const auto m = re.match(QString::fromUtf8(salida));
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    KioskDriver::prepareScreen();
    QGuiApplication app(argc, argv);
    MyApp::prepareApplication();
    // The kiosk's renderer, chosen before the floor's window is made so that both draw alike.
    GraphicsBackend::choose();

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption menuOption(QStringLiteral("menu"),
                                        QStringLiteral("sample, large or both."),
                                        QStringLiteral("MENU"), QStringLiteral("both"));
    const QCommandLineOption repeatsOption(QStringLiteral("repeats"),
                                           QStringLiteral("Rounds of touches."),
                                           QStringLiteral("N"), QStringLiteral("10"));
    const QCommandLineOption dataOption(QStringLiteral("data"),
                                        QStringLiteral("Folder of the benchmark's data."),
                                        QStringLiteral("DIR"), QStringLiteral(KIOSK_BENCH_DATA));
    const QCommandLineOption shotsOption(QStringLiteral("shots"),
                                         QStringLiteral("Save a picture of each screen there."),
                                         QStringLiteral("DIR"));
    const QCommandLineOption linesOption(QStringLiteral("lines"),
                                         QStringLiteral("Lines of the order in the list."),
                                         QStringLiteral("N"), QStringLiteral("100"));
    parser.addOptions({menuOption, repeatsOption, dataOption, linesOption, shotsOption});
    parser.process(app);
    const QString menu = parser.value(menuOption);
    kLineas = qMax(1, parser.value(linesOption).toInt());
    const QStringList resto = {QStringLiteral("--repeats"), parser.value(repeatsOption),
                               QStringLiteral("--lines"),   parser.value(linesOption),
                               QStringLiteral("--data"),    parser.value(dataOption)};

    if (menu == QLatin1String("both")) {
        const QByteArray muestra = otroProceso(QStringLiteral("sample"), resto);
        const QByteArray grande = otroProceso(QStringLiteral("large"), resto);
        if (muestra.isEmpty() || grande.isEmpty())
            return 1;
        const qint64 pm = pico(muestra);
        const qint64 pg = pico(grande);
        linea("Peak memory, large menu / sample menu: %lld KiB / %lld KiB = %.2f%s",
              static_cast<long long>(pg), static_cast<long long>(pm), double(pg) / double(pm),
              double(pg) / double(pm) <= 2.0 ? "  [goal met: <= 2]" : "  [goal missed: <= 2]");
        return 0;
    }
    if (menu != QLatin1String("sample") && menu != QLatin1String("large")) {
        std::fprintf(stderr, "--menu is sample, large or both\n");
        return 2;
    }

    // The terminal that bench_startup filled (catalogue cache and photos): a warm start.
    const QDir datos(parser.value(dataOption));
    const QString terminal = datos.filePath(menu + QStringLiteral("-terminal"));
    if (!QFile::exists(terminal + QStringLiteral("/config/Tembrio/kiosk.ini"))) {
        std::fprintf(stderr, "no warm terminal in %s: run bench_startup --menu %s first\n",
                     qPrintable(terminal), qPrintable(menu));
        return 1;
    }
    const int rondas = qMax(1, parser.value(repeatsOption).toInt());
    const Cifras piso = suelo(qMax(10, rondas));
    linea("Floor: tap to the frame of a full-screen Rectangle's new colour: %s",
          qPrintable(piso.resumen()));

    ServerProcess servidor(datos.filePath(menu + QStringLiteral("-server")));
    if (!servidor.start()) {
        std::fprintf(stderr, "kiosk-server did not start:\n%s\n", qPrintable(servidor.log()));
        return 1;
    }
    // The kiosk's console (every request it sends) goes to a file beside the terminal.
    if (!std::freopen(QFile::encodeName(terminal + QStringLiteral("/console.log")).constData(), "w",
                      stdout))
        std::fprintf(stderr, "the kiosk's console stays on standard output\n");
    KioskDriver::Options opciones;
    opciones.host = servidor.hostValue();
    opciones.servidor = QStringLiteral("BENCHDB");
    opciones.root = terminal + QStringLiteral("/C");
    opciones.preferencesFile = terminal + QStringLiteral("/config/Tembrio/kiosk.ini");
    KioskDriver kiosko(opciones);
    if (!kiosko.start() || !kiosko.waitUntilReady(120000)) {
        std::fprintf(stderr, "the kiosk did not reach its attract view\n");
        return 1;
    }
    linea("== %s menu, platform %s, %s renderer, load average %s ==", qPrintable(menu),
          qPrintable(QGuiApplication::platformName()),
          GraphicsBackend::isSoftware() ? "software" : "hardware",
          qPrintable(cargaMedia()));
    Banco banco(kiosko, parser.value(shotsOption), piso.mediana());
    return banco.corre(rondas) ? 0 : 1;
}
