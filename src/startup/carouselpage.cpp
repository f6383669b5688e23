/*
 * Runs the attract screen from start-up to the hand-over of an order. `init` starts steps that
 * return before their server work is done. `comienza` and `termina` count the work under way for
 * each mode, and the last step to end closes a recovery or starts a waiting reload. The view is
 * worked out from the readiness flags, never stored. A touch hands the current lists to an order,
 * and coming back from it triggers a reload and a delayed release of memory. The services must be
 * set before `init`.
 */
#include "startup/carouselpage.h"

#include "startup/carouselpage_partes.h"
#include "startup/carpetas.h"
#include "startup/fotoscarpeta.h"
#include "services/kioskservices.h"
#include "platform/console.h"
#include "platform/heap.h"

#include <QEasingCurve>
#include <QPointF>
#include <QQmlEngine>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <utility>

// The timer is a child of this object, so Qt deletes it along with the page. Starting it again
// while it runs restarts the wait, so quick returns to the front lead to a single release.
CarouselPage::CarouselPage(QObject *parent) : QObject(parent), m_liberaMemoria(new QTimer(this))
{
    m_liberaMemoria->setSingleShot(true);
    m_liberaMemoria->setInterval(kLiberaMemoriaMs);
    connect(m_liberaMemoria, &QTimer::timeout, this, [this] {
        // The order's views are deleted by now; what only the script engine still holds goes
        // first, then the heap's free memory.
        if (QQmlEngine *engine = qmlEngine(this))
            engine->collectGarbage();
        Heap::releaseFree();
    });
}

CarouselPage::CarouselPage(KioskServices &services, QObject *parent) : CarouselPage(parent)
{
    setServices(&services);
}

CarouselPage::~CarouselPage() = default;

void CarouselPage::setServices(KioskServices *services)
{
    if (m_services == services)
        return;
    m_services = services;
    // The log folder follows the services; without services it becomes an empty string.
    m_errorLog.setFolder(services ? services->folders().fondavista() : QString());
    emit servicesChanged();
}

void CarouselPage::init()
{
    // Without services the flag stays false, so a later call, once they are set, still does the
    // whole work.
    if (m_iniciado || !m_services)
        return;
    m_iniciado = true;
    // Each step returns once its own part is done; what it starts (the connection test, the
    // server requests, the photo work) goes on side by side.
    initHastaAnuncios();
    getArticulos();
    getExtras();
    getSalsas();
    getPicores();
}

void CarouselPage::initHastaAnuncios()
{
    // Has its own flag because it may run ahead of `init`, whose call here then does nothing.
    if (m_anunciosIniciados || !m_services)
        return;
    m_anunciosIniciados = true;
    carpetaErrores();
    configuraServidor();
    cargaFotosCarrusel();
}

void CarouselPage::carpetaErrores()
{
    const QString carpeta = m_services->folders().fondavista();
    if (!Carpetas::existe(carpeta))
        Carpetas::solicitaCreacion(carpeta, this);
}

void CarouselPage::guardaError(const QString &message, const QString &error)
{
    m_errorLog.guardaError(message, error);
}

void CarouselPage::cargaFotosCarrusel()
{
    const QString carpeta = m_services->folders().anunciosQuintor();
    if (!Carpetas::existe(carpeta)) {
        Carpetas::solicitaCreacion(carpeta, this);
        const QString texto = QStringLiteral("El directorio de anuncios no se encontro");
        Console::print(texto);
        m_services->mensajes()->mensaje(texto);
        // `m_anuncios` stays empty, so the view settles on the fallback picture once everything is
        // ready.
        return;
    }
    for (const QFileInfo &entry : FotosCarpeta::entradas(carpeta)) {
        const QString ruta = DriveFolders::join(carpeta, entry.fileName());
        // Lower case serves the comparison only: "FOTO.JPG" passes, and the path is kept as it is
        // on disk.
        const QString minusculas = ruta.toLower();
        if (!entry.isFile() || !(minusculas.endsWith(QStringLiteral(".jpg")) ||
                                 minusculas.endsWith(QStringLiteral(".png"))))
            continue;
        actualiza([&] {
            m_anuncios.append(ruta);
            emit anunciosChanged();
        });
    }
}

void CarouselPage::comienza(Modo modo)
{
    // Called before the request is sent, so an answer that comes at once still finds its step
    // counted. Each call needs one matching `termina`.
    ++m_enCurso[std::size_t(modo)];
}

void CarouselPage::termina(Modo modo)
{
    // Only the last step goes on. A recovery with two failed steps counts 1 for its own hold and 2
    // for the requests; the count falls 3, 2, 1, 0 and the end is handled at 0.
    if (--m_enCurso[std::size_t(modo)] > 0)
        return;
    if (modo == Modo::Inicio && m_recuperando) {
        actualiza([this] { m_recuperando = false; });
    } else if (modo == Modo::Recarga && std::exchange(m_otraRecarga, false)) {
        // The exchange clears the wish before the new reload starts, and the count is already 0,
        // so `recarga` runs now instead of noting the wish again.
        recarga();
    }
}

void CarouselPage::pasoHecho(Modo modo, Paso paso, bool bien)
{
    // Only start-up outcomes are recorded, so a failed reload never marks a step for `recupera`.
    // The state is set before `termina`, which may end the recovery.
    if (modo == Modo::Inicio)
        estado(paso) = bien ? EstadoPaso::Hecho : EstadoPaso::Fallido;
    termina(modo);
}

void CarouselPage::marca(bool &bandera)
{
    bandera = true;
}

void CarouselPage::despues(std::function<void()> paso)
{
    // Runs from the event loop after the current call has returned, and not at all if this object
    // is destroyed first.
    QTimer::singleShot(0, this, std::move(paso));
}

bool CarouselPage::puedeIniciar() const
{
    return m_articulosListos && m_fotosArticulosListas && m_fotosFamiliasListas && m_extrasListos &&
           m_picoresListos && m_salsasListas;
}

CarouselPage::Vista CarouselPage::vista() const
{
    // While the steps a "Reintentar" made again are under way, the menu is not yet the server's.
    if (!puedeIniciar() || !m_conexionLista || m_recuperando)
        return Vista::Cargando;
    return m_anuncios.isEmpty() ? Vista::Respaldo : Vista::Carrusel;
}

bool CarouselPage::toca()
{
    if (!puedeIniciar())
        return false;
    iniciar();
    return true;
}

void CarouselPage::vuelveAlFrente()
{
    m_liberaMemoria->start();
    // Back from an order: the next customer gets the menu as the server has it now.
    if (std::exchange(m_pedidoAbierto, false))
        recarga();
}

void CarouselPage::iniciar()
{
    // A release still pending would collect garbage while the new order's screens are being built.
    m_liberaMemoria->stop();
    // Set before the signal, so that a return to the front sees the order even if it happens
    // inside a slot.
    m_pedidoAbierto = true;
    emit pedidoIniciado(catalogo());
}

CatalogoListas CarouselPage::catalogoListas() const
{
    CatalogoListas listas;
    listas.articulosLista = m_articulosLista;
    listas.familiasLista = m_familiasLista;
    listas.extrasLista = m_extrasLista;
    listas.picoresLista = m_picoresLista;
    listas.salsasLista = m_salsasLista;
    listas.comentariosLista = m_comentariosLista;
    listas.tasaIVA = m_tasaIVA;
    return listas;
}

QStringList CarouselPage::fuentesAnuncios() const
{
    QStringList fuentes;
    fuentes.reserve(m_anuncios.size());
    for (const QString &ruta : m_anuncios)
        fuentes.append(QUrl::fromLocalFile(ruta).toString());
    return fuentes;
}

QString CarouselPage::textoVersion()
{
    return QStringLiteral("Versión ") + QString::fromLatin1(kVersion);
}

double CarouselPage::escalaCentro(double distancia)
{
    // Enlargement factor 0.3 through an ease-out curve (cubic 0, 0, 0.58, 1).
    static const QEasingCurve easeOut = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
        return c;
    }();
    // The same on both sides of the centre. Distance 0 gives ratio 1 and scale 1; distance 1 gives
    // 0.7, eased to about 0.87; distance 4 would give -0.2 and is held at 0.
    const double ratio = std::clamp(1.0 - std::fabs(distancia) * 0.3, 0.0, 1.0);
    return easeOut.valueForProgress(ratio);
}
