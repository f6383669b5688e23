// The catalogue: each part first from the cache in the preferences store, then from the server,
// whose answer replaces the lists and is written back for the next start.
#include "startup/carouselpage.h"

#include "startup/carouselpage_partes.h"
#include "catalog/mismaforma.h"
#include "services/kioskservices.h"
#include "platform/console.h"
#include "platform/formato.h"

namespace {

const QString kConsultaArticulos = QStringLiteral("Error en la consulta de artículos");

/// A cached list (the UTF-8 of its text), as read ahead when it was (the same text), otherwise
/// decoded here. Throws when it does not decode.
template <class T>
Lista<T> decodifica(KioskServices &services, const QByteArray &utf8, const QString &clave)
{
    // `toma` hands a list over once, so a second read of the same key is decoded below. It also
    // rethrows what decoding ahead threw, so a caller's try block covers both ways.
    if (std::optional<Lista<T>> previa = services.memoriaPrevia().toma<T>(clave, utf8))
        return std::move(*previa);
    return decodificaMemoria<T>(utf8, clave);
}

template <class T> QString textoMemoria(const Lista<T> &lista)
{
    return QString::fromStdString(Catalogo::toJsonText(lista));
}

QString textoDe(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

void errorDeMemoria(const QString &clave, const std::exception &e)
{
    Console::print(QStringLiteral("Error al leer de memoria \"%1\"").arg(clave));
    Console::print(textoDe(e));
}

} // namespace

const CarouselPage::Parte<extras> &CarouselPage::parteExtras()
{
    // Static because the callbacks in `pideParte` keep a reference to this record until the server
    // answers, long after the caller has returned. It joins the cache key, the list and flag
    // members, the texts, the provider's request and the recovery step, so that one set of
    // templates serves the extras, sauces and spice levels.
    static const Parte<extras> parte{QStringLiteral("extrasLista"),
                                     &CarouselPage::m_extrasLista,
                                     &CarouselPage::m_extrasListos,
                                     QStringLiteral("Lista de Extras cargados de memoria: "),
                                     QStringLiteral("Error en la consulta de extras"),
                                     QStringLiteral("Error en el almacenamiento de los extras"),
                                     QStringLiteral("Error al cargar los extras"),
                                     &DatabaseProvider::getExtras,
                                     Paso::Extras};
    return parte;
}

const CarouselPage::Parte<salsas> &CarouselPage::parteSalsas()
{
    static const Parte<salsas> parte{QStringLiteral("salsasLista"),
                                     &CarouselPage::m_salsasLista,
                                     &CarouselPage::m_salsasListas,
                                     QStringLiteral("Lista de Salsas cargadas de memoria: "),
                                     QStringLiteral("Error en la consulta de salsas"),
                                     QStringLiteral("Error en el almacenamiento de las salsas"),
                                     QStringLiteral("Error al cargar las salsas"),
                                     &DatabaseProvider::getSalsas,
                                     Paso::Salsas};
    return parte;
}

const CarouselPage::Parte<picores> &CarouselPage::partePicores()
{
    static const Parte<picores> parte{QStringLiteral("picoresLista"),
                                      &CarouselPage::m_picoresLista,
                                      &CarouselPage::m_picoresListos,
                                      QStringLiteral("Lista de Picores cargados de memoria: "),
                                      QStringLiteral("Error en la consulta de picores"),
                                      QStringLiteral("Error en el almacenamiento de los picores"),
                                      QStringLiteral("Error al cargar los picores"),
                                      &DatabaseProvider::getPicores,
                                      Paso::Picores};
    return parte;
}

// The cache is read to its end before the request goes out, so the screen can have a menu without
// waiting for the server, and the answer is compared with what the cache gave.
void CarouselPage::getArticulos()
{
    getArticulosFromMemory();
    m_preferencias = m_services->preferencias();
    pideArticulos(Modo::Inicio);
}

void CarouselPage::pideArticulos(Modo modo)
{
    comienza(modo);
    if (modo == Modo::Inicio)
        estado(Paso::Articulos) = EstadoPaso::EnCurso;
    m_services->database()->getArticles(
        this,
        [this, modo](const ArticlesAnswer &answer) {
            // A start-up answer replaces the lists in use at once; a reload's answer goes into the
            // waiting lists.
            if (modo == Modo::Recarga)
                articulosRecargados(answer);
            else
                articulosRecibidos(answer);
            // Reported as done even if writing to the store failed, since that exception is caught
            // inside the handlers. A recovery therefore repeats failed requests, not failed
            // writes. Ending the step last keeps the count above 0 while the answer is handled.
            pasoHecho(modo, Paso::Articulos, true);
        },
        [this, modo](const ProviderError &error) {
            reportaFalla(kConsultaArticulos, error, modo);
            pasoHecho(modo, Paso::Articulos, false);
        });
}

void CarouselPage::recarga()
{
    // A reload asked for without services is dropped, not remembered.
    if (!m_services)
        return;
    if (recargando()) {
        // The one under way may have started before the menu changed: one more follows it.
        m_otraRecarga = true;
        return;
    }
    // Set before the requests because their answers write to the store through this pointer.
    m_preferencias = m_services->preferencias();
    // Held under way until every request has been started.
    comienza(Modo::Recarga);
    pideArticulos(Modo::Recarga);
    pideParte(parteExtras(), Modo::Recarga);
    pideParte(parteSalsas(), Modo::Recarga);
    pideParte(partePicores(), Modo::Recarga);
    // Gives back the hold taken above. If every answer has already come, this call is the one that
    // ends the reload.
    termina(Modo::Recarga);
}

void CarouselPage::recupera()
{
    // Only steps marked `Fallido` are made again; one still `EnCurso` is left to its own request,
    // so it is not sent twice.
    const auto fallido = [this](Paso paso) { return estado(paso) == EstadoPaso::Fallido; };
    const bool comparaciones = fallido(Paso::ComparaFamilias) || fallido(Paso::ComparaArticulos);
    // With nothing to repeat it returns before `m_recuperando` is set, so the loading view is not
    // brought back for no reason.
    if (!fallido(Paso::Articulos) && !fallido(Paso::Extras) && !fallido(Paso::Salsas) &&
        !fallido(Paso::Picores) && !comparaciones && m_descargasFallidasArticulos.isEmpty() &&
        m_descargasFallidasFamilias.isEmpty())
        return;
    // Set before any step can end, because `termina` closes a recovery only if it finds this flag.
    actualiza([this] { m_recuperando = true; });
    // A hold for the length of this method. Without it, a first request answered at once would
    // bring the count to 0 and end the recovery before the others were sent.
    comienza(Modo::Inicio);
    m_preferencias = m_services->preferencias();
    if (fallido(Paso::Articulos))
        pideArticulos(Modo::Inicio); // its answer starts the comparisons, as at the start
    if (fallido(Paso::Extras))
        pideParte(parteExtras(), Modo::Inicio);
    if (fallido(Paso::Salsas))
        pideParte(parteSalsas(), Modo::Inicio);
    if (fallido(Paso::Picores))
        pideParte(partePicores(), Modo::Inicio);
    if (fallido(Paso::ComparaFamilias))
        comparaFotosFamilias();
    if (fallido(Paso::ComparaArticulos))
        comparaFotosArticulos();
    redescargaFotos();
    // Start-up steps that were already under way share this count, so the recovery ends only when
    // they have ended too.
    termina(Modo::Inicio);
}

void CarouselPage::getExtras()
{
    cargaParte(parteExtras());
}

void CarouselPage::getSalsas()
{
    cargaParte(parteSalsas());
}

void CarouselPage::getPicores()
{
    cargaParte(partePicores());
}

void CarouselPage::getArticulosFromMemory()
{
    m_preferencias = m_services->preferencias();
    // Both lists are decoded into locals before any member changes. If the families decode but the
    // articles do not, neither is used, so dishes and families from different sources are not
    // mixed.
    std::optional<Lista<familias>> familiasMemoria;
    std::optional<Lista<articulos>> articulosMemoria;
    QString clave = QStringLiteral("familiasLista");
    try {
        if (const auto texto = m_preferencias->getUtf8(clave))
            familiasMemoria = decodifica<familias>(*m_services, *texto, clave);
        // Reusing the variable lets the catch block name the entry that failed.
        clave = QStringLiteral("articulosLista");
        if (const auto texto = m_preferencias->getUtf8(clave))
            articulosMemoria = decodifica<articulos>(*m_services, *texto, clave);
    } catch (const std::exception &e) {
        // A cache entry that does not decode: this part takes nothing from the cache.
        errorDeMemoria(clave, e);
        return;
    }
    actualiza([&] {
        // An entry missing from the store leaves the list as it was.
        if (familiasMemoria) {
            m_familiasLista = *familiasMemoria;
            // The new records have not been given their photos yet. The assignment is put off to
            // the event loop, so it runs after this state update and finds both lists in place.
            m_rutasFamilias = false;
            despues([this] { configuraFotosFamilias(); });
        }
        Console::print(QStringLiteral("Lista de Familias cargadas de memoria: ") +
                       QString::number(m_familiasLista.size()));
        if (articulosMemoria) {
            m_articulosLista = *articulosMemoria;
            m_rutasArticulos = false;
            despues([this] { configuraFotosArticulos(); });
        }
        Console::print(QStringLiteral("Lista de Articulos cargados de memoria: ") +
                       QString::number(m_articulosLista.size()));
        // Without a stored rate the present one stays, which is 0.0 at the first start.
        if (const auto tasa = m_preferencias->getDouble(QStringLiteral("tasa_IVA")))
            m_tasaIVA = *tasa;
        Console::print(QStringLiteral("Tasa IVA cargada de memoria: ") +
                       Formato::precio(m_tasaIVA));
        // Marked even when the store held neither list, so the flag says that this step is over,
        // not that there are dishes. `deMemoria` differs: it marks its part only when the key was
        // found.
        marca(m_articulosListos);
    });
}

void CarouselPage::getExtrasFromMemory()
{
    deMemoria(parteExtras());
}

void CarouselPage::getSalsasFromMemory()
{
    deMemoria(parteSalsas());
}

void CarouselPage::getPicoresFromMemory()
{
    deMemoria(partePicores());
}

// The cache step shared by extras, sauces and spice levels, which reaches the list and flag
// through the member pointers in `parte`. Without a stored entry both stay untouched, and the part
// becomes ready only with the server's answer.
template <class T> void CarouselPage::deMemoria(const Parte<T> &parte)
{
    m_preferencias = m_services->preferencias();
    if (const auto texto = m_preferencias->getUtf8(parte.clave)) {
        Lista<T> lista;
        try {
            // Decoded into a local, so an entry that throws leaves the list in use unchanged.
            lista = decodifica<T>(*m_services, *texto, parte.clave);
        } catch (const std::exception &e) {
            errorDeMemoria(parte.clave, e);
            return;
        }
        actualiza([&] {
            this->*parte.lista = lista;
            marca(this->*parte.bandera);
        });
    }
    Console::print(parte.memoria + QString::number((this->*parte.lista).size()));
}

template <class T> void CarouselPage::cargaParte(const Parte<T> &parte)
{
    // Must come before the request: `pideParte` compares the answer with the list this leaves, to
    // tell whether the cache needs writing.
    deMemoria(parte);
    m_preferencias = m_services->preferencias();
    pideParte(parte, Modo::Inicio);
}

// Sends the request of one part. A good answer replaces the list, writes the cache if the content
// changed and marks the part ready. Unlike dishes and families, these parts have no photos to wait
// for, so a reload puts them in place directly.
template <class T> void CarouselPage::pideParte(const Parte<T> &parte, Modo modo)
{
    comienza(modo);
    if (modo == Modo::Inicio)
        estado(parte.paso) = EstadoPaso::EnCurso;
    (m_services->database()->*parte.pide)(
        this,
        [this, &parte, modo](const Lista<T> &lista) {
            // A new list object in every case: the one an open order screen holds stays as it is.
            actualiza([&] {
                // An answer like the list already held (from the cache) is in the cache already:
                // it is neither encoded nor written again.
                const bool guardada = Catalogo::mismaForma(lista, this->*parte.lista);
                // Must follow the comparison above; the other way round the list would be compared
                // with itself and the cache would never be written.
                this->*parte.lista = lista;
                // The assignment stands outside the try block, so the server's list stays in use
                // even if encoding or writing it throws. In that case the flag keeps the value it
                // had.
                try {
                    // An empty answer never clears the cache.
                    if (!lista.isEmpty() && !guardada)
                        m_preferencias->setString(parte.clave, textoMemoria(lista));
                    // An empty answer also makes the part ready: the list in use becomes empty
                    // while the store keeps its earlier text.
                    marca(this->*parte.bandera);
                } catch (const std::exception &e) {
                    Console::print(parte.almacenamiento);
                    Console::print(textoDe(e));
                    if (modo == Modo::Inicio)
                        m_services->mensajes()->mensajeExtendido(parte.carga, textoDe(e));
                }
            });
            pasoHecho(modo, parte.paso, true);
        },
        [this, &parte, modo](const ProviderError &error) {
            // The list and flag are left alone, so what came from the cache stays in use. At
            // start-up the step is then marked `Fallido` for `recupera`.
            reportaFalla(parte.consulta, error, modo);
            pasoHecho(modo, parte.paso, false);
        });
}

void CarouselPage::articulosRecibidos(const ArticlesAnswer &answer)
{
    actualiza([&] {
        // Both comparisons come before the assignments, while the members still hold the earlier
        // lists.
        try {
            // Lists like those already held (from the cache) are not encoded and written again.
            const bool familiasGuardadas =
                Catalogo::mismaForma(answer.familiasLista, m_familiasLista);
            const bool articulosGuardados =
                Catalogo::mismaForma(answer.articulosLista, m_articulosLista);
            m_familiasLista = answer.familiasLista;
            m_articulosLista = answer.articulosLista;
            // The server's records replace those that had photos assigned, so the assignment has
            // to be made again for both lists.
            m_rutasFamilias = false;
            m_rutasArticulos = false;
            m_tasaIVA = answer.tasaIVA;
            // Asked for before the write, so a store that throws does not keep the photo
            // comparisons from being made.
            despuesCompara(Modo::Inicio);
            guardaArticulos(answer, familiasGuardadas, articulosGuardados);
            // Not reached when the write throws; the flag then stays as the cache step left it.
            marca(m_articulosListos);
        } catch (const std::exception &e) {
            fallaAlmacenarArticulos(e, Modo::Inicio);
        }
    });
}

void CarouselPage::articulosRecargados(const ArticlesAnswer &answer)
{
    // The new dishes and families wait for their photos; the lists in use stay until then.
    try {
        // Compared with the lists in use, not with the waiting ones, which may be left from an
        // earlier reload.
        const bool familiasGuardadas = Catalogo::mismaForma(answer.familiasLista, m_familiasLista);
        const bool articulosGuardados =
            Catalogo::mismaForma(answer.articulosLista, m_articulosLista);
        m_familiasNuevas = answer.familiasLista;
        m_articulosNuevos = answer.articulosLista;
        m_tasaNueva = answer.tasaIVA;
        // Cleared along with the new lists, so that photos made ready for an earlier reload do not
        // count for this one.
        m_fotosFamiliasNuevas = false;
        m_fotosArticulosNuevas = false;
        despuesCompara(Modo::Recarga);
        // The store gets the new menu straight away, while the screen goes on with the old lists
        // until the photos are ready. A restart in between therefore begins with the new menu.
        guardaArticulos(answer, familiasGuardadas, articulosGuardados);
    } catch (const std::exception &e) {
        fallaAlmacenarArticulos(e, Modo::Recarga);
    }
}

void CarouselPage::guardaArticulos(const ArticlesAnswer &answer, bool familiasGuardadas,
                                   bool articulosGuardados)
{
    // Each list is judged by itself: if only the dishes changed, the families' text is not encoded
    // again. An empty list never overwrites a stored one.
    if (!answer.familiasLista.isEmpty() && !familiasGuardadas)
        m_preferencias->setString(QStringLiteral("familiasLista"),
                                  textoMemoria(answer.familiasLista));
    if (!answer.articulosLista.isEmpty() && !articulosGuardados)
        m_preferencias->setString(QStringLiteral("articulosLista"),
                                  textoMemoria(answer.articulosLista));
    // The rate is written every time, with no comparison, as it costs no encoding of a list.
    m_preferencias->setDouble(QStringLiteral("tasa_IVA"), answer.tasaIVA);
}

// Shared by start-up and reload, and called from their catch blocks, so the exception goes no
// further and the step can still end normally.
void CarouselPage::fallaAlmacenarArticulos(const std::exception &e, Modo modo)
{
    Console::print(QStringLiteral("Error en el almacenamiento de los artículos"));
    Console::print(textoDe(e));
    if (modo == Modo::Inicio)
        m_services->mensajes()->mensajeExtendido(QStringLiteral("Error al cargar los artículos"),
                                                 textoDe(e));
}

// The trace goes to the console only; the log and the dialog get the shorter error text. The log
// is written in both modes, so a reload's failure can still be found later.
void CarouselPage::reportaFalla(const QString &texto, const ProviderError &error, Modo modo)
{
    Console::print(texto);
    Console::print(error.text);
    Console::print(error.trace);
    guardaError(texto, error.text);
    // A customer at an idle kiosk is not shown what a reload between customers met.
    if (modo == Modo::Inicio)
        m_services->mensajes()->mensajeExtendido(texto, error.text);
}
