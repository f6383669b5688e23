// The dish and family photos: assignment of local files to the records, comparison of the local
// folder with the server's photos, and the download of the photos the server names.
#include "startup/carouselpage.h"

#include "startup/carouselpage_partes.h"
#include "startup/carpetas.h"
#include "startup/fotoscarpeta.h"
#include "services/kioskservices.h"
#include "platform/console.h"

#include <utility>

namespace {

/// A name from the server as it can be shown on the console: control characters as "?".
QString legible(const QString &text)
{
    // Works on a copy and replaces one character by one, so the length stays the same: "a", line
    // feed, "b" becomes "a?b" and cannot break the console line.
    QString out = text;
    for (QChar &c : out)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    return out;
}

} // namespace

const CarouselPage::ParteFotos<articulos> &CarouselPage::fotosArticulos()
{
    static const ParteFotos<articulos> parte{
        &DriveFolders::imagenesPlatillos,
        &CarouselPage::m_articulosLista,
        &CarouselPage::m_fotosArticulosListas,
        &CarouselPage::m_rutasArticulos,
        &imagenes::articulo,
        QStringLiteral("Fotos cargadas"),
        QStringLiteral("El directorio de platillos no se encontro"),
        QStringLiteral("Error al comparar imagenes de articulos"),
        QStringLiteral("Error al descargar imagenes de articulos"),
        &DatabaseProvider::comparaImagenesArticulos,
        &CarouselPage::configuraFotosArticulos,
        Paso::ComparaArticulos,
        &CarouselPage::m_articulosNuevos,
        &CarouselPage::m_fotosArticulosNuevas,
        &CarouselPage::m_descargasFallidasArticulos};
    return parte;
}

const CarouselPage::ParteFotos<familias> &CarouselPage::fotosFamilias()
{
    static const ParteFotos<familias> parte{
        &DriveFolders::imagenesFamilias,
        &CarouselPage::m_familiasLista,
        &CarouselPage::m_fotosFamiliasListas,
        &CarouselPage::m_rutasFamilias,
        &imagenes::familia,
        QStringLiteral("Fotos familias cargadas"),
        QStringLiteral("El directorio de familias no se encontro"),
        QStringLiteral("Error al comparar imagenes de familias"),
        QStringLiteral("Error al descargar imagenes de familias"),
        &DatabaseProvider::comparaImagenesFamilias,
        &CarouselPage::configuraFotosFamilias,
        Paso::ComparaFamilias,
        &CarouselPage::m_familiasNuevas,
        &CarouselPage::m_fotosFamiliasNuevas,
        &CarouselPage::m_descargasFallidasFamilias};
    return parte;
}

// These plain methods give the templates fixed names: ParteFotos stores pointers to the carga and
// configura ones, and the catalogue code passes the others to despues.
void CarouselPage::configuraFotosArticulos()
{
    configuraFotos(fotosArticulos());
}

void CarouselPage::configuraFotosFamilias()
{
    configuraFotos(fotosFamilias());
}

void CarouselPage::comparaFotosArticulos()
{
    comparaFotos(fotosArticulos(), Modo::Inicio);
}

void CarouselPage::comparaFotosFamilias()
{
    comparaFotos(fotosFamilias(), Modo::Inicio);
}

void CarouselPage::cargaFotosArticulos(const Lista<imagenes> &lista)
{
    cargaFotos(fotosArticulos(), lista, Modo::Inicio);
}

void CarouselPage::cargaFotosFamilias(const Lista<imagenes> &lista)
{
    cargaFotos(fotosFamilias(), lista, Modo::Inicio);
}

void CarouselPage::despuesCompara(Modo modo)
{
    // Families first; each comparison counts as under way from now, so the step that waits for
    // them does not end in between.
    comienza(modo);
    despues([this, modo] {
        comparaFotos(fotosFamilias(), modo);
        termina(modo);
    });
    comienza(modo);
    despues([this, modo] {
        comparaFotos(fotosArticulos(), modo);
        termina(modo);
    });
}

namespace {
/// When `carpeta` is missing: asks for it, says so on the console and, unless `enDialogo` is
/// false, in a dialog. The step goes on with the folder, new and empty.
void revisaCarpeta(const QString &carpeta, const QString &falta, QObject *context,
                   MensajesProvider *mensajes, bool enDialogo = true)
{
    if (Carpetas::existe(carpeta))
        return;
    Carpetas::solicitaCreacion(carpeta, context);
    Console::print(falta);
    if (enDialogo)
        mensajes->mensaje(falta);
}
} // namespace

template <class T> void CarouselPage::configuraFotos(const ParteFotos<T> &parte)
{
    const QString carpeta = (m_services->folders().*parte.carpeta)();
    // A missing folder is empty: no record gets a photo, and the step still reports in.
    revisaCarpeta(carpeta, parte.faltaCarpeta, this, m_services->mensajes());
    // The state update below redraws once for every photo assigned here. The folder's names may
    // have been read ahead, at the start.
    const std::optional<QStringList> previos = m_services->memoriaPrevia().tomaNombres(carpeta);
    FotosCarpeta::asigna(this->*parte.lista, carpeta,
                         previos ? *previos : Carpeta::nombres(carpeta), [] {});
    this->*parte.conRutas = true;
    Console::print(parte.asignadas);
    actualiza([&] { marca(this->*parte.bandera); });
    preparaMiniaturas();
}

void CarouselPage::setAltoFotoTarjetas(int alto)
{
    if (m_altoFotoTarjetas == alto)
        return;
    m_altoFotoTarjetas = alto;
    preparaMiniaturas();
    emit altoFotoTarjetasChanged();
}

void CarouselPage::preparaMiniaturas()
{
    if (!m_services || m_altoFotoTarjetas <= 0)
        return;
    QStringList rutas;
    const auto agrega = [&rutas](const std::optional<QString> &ruta) {
        if (ruta && !ruta->isEmpty())
            rutas.append(*ruta);
    };
    for (const auto &f : m_familiasLista)
        agrega(f->ubicacion_imagen);
    for (const auto &a : m_articulosLista)
        agrega(a->ubicacion_imagen);
    // Once both lists have their photos, the list is every photo a card can show. Not while the
    // server's lists, which come without photos, wait for theirs: the thumbnails of every photo
    // not yet assigned again would go.
    m_services->miniaturas().prepara(rutas, QSize(0, m_altoFotoTarjetas),
                                     m_rutasFamilias && m_rutasArticulos);
}

template <class T> void CarouselPage::configuraNuevas(const ParteFotos<T> &parte)
{
    // A reload's list gets the photos in the folder now, those downloaded since the last
    // listing too.
    const QString carpeta = (m_services->folders().*parte.carpeta)();
    revisaCarpeta(carpeta, parte.faltaCarpeta, this, m_services->mensajes(), false);
    FotosCarpeta::asigna(this->*parte.nueva, carpeta, Carpeta::nombres(carpeta), [] {});
    this->*parte.nuevaLista = true;
    Console::print(parte.asignadas);
    if (!m_fotosFamiliasNuevas || !m_fotosArticulosNuevas)
        return;
    // Dishes, families and tax rate change together, as new lists.
    actualiza([this] {
        m_familiasLista = std::exchange(m_familiasNuevas, {});
        m_articulosLista = std::exchange(m_articulosNuevos, {});
        m_tasaIVA = m_tasaNueva;
        m_rutasFamilias = true;
        m_rutasArticulos = true;
        m_fotosFamiliasNuevas = false;
        m_fotosArticulosNuevas = false;
    });
    preparaMiniaturas();
}

template <class T> void CarouselPage::comparaFotos(const ParteFotos<T> &parte, Modo modo)
{
    const QString carpeta = (m_services->folders().*parte.carpeta)();
    // A missing folder is empty: its (empty) list is sent all the same.
    revisaCarpeta(carpeta, parte.faltaCarpeta, this, m_services->mensajes(), modo == Modo::Inicio);
    const QString archivos =
        FotosCarpeta::textoLista(carpeta, [](const QString &error) { Console::print(error); });
    comienza(modo);
    if (modo == Modo::Inicio)
        estado(parte.paso) = EstadoPaso::EnCurso;
    (m_services->database()->*parte.compara)(
        archivos, this,
        [this, &parte, modo](const Lista<imagenes> &lista) {
            cargaFotos(parte, lista, modo);
            pasoHecho(modo, parte.paso, true);
        },
        [this, &parte, modo](const ProviderError &error) {
            reportaFalla(parte.errorCompara, error, modo);
            // A reload's list still gets the photos the folder holds.
            if (modo == Modo::Recarga)
                configuraNuevas(parte);
            pasoHecho(modo, parte.paso, false);
        });
}

template <class T>
void CarouselPage::descargaFoto(const ParteFotos<T> &parte, const std::shared_ptr<imagenes> &imagen,
                                Modo modo, const std::shared_ptr<Lote> &lote)
{
    m_services->database()->cargaImagen(
        *imagen->foto, this,
        [this, &parte, imagen, lote](const std::optional<QString> &contenido) {
            const bool escrita = guardaFoto((m_services->folders().*parte.carpeta)(),
                                            (*imagen).*parte.campo, imagen->extension, contenido);
            loteHecho(parte, *lote, escrita);
        },
        [this, &parte, imagen, modo, lote](const ProviderError &error) {
            if (modo == Modo::Inicio)
                (this->*parte.fallidas).append(imagen);
            reportaFalla(parte.errorDescarga, error, modo);
            loteHecho(parte, *lote, false);
        });
}

template <class T>
void CarouselPage::loteHecho(const ParteFotos<T> &parte, Lote &lote, bool escrita)
{
    lote.escritas = lote.escritas || escrita;
    if (--lote.faltan > 0)
        return;
    if (lote.escritas)
        asignaDescargadas(parte);
    if (lote.recuperacion)
        termina(Modo::Inicio);
}

template <class T> void CarouselPage::asignaDescargadas(const ParteFotos<T> &parte)
{
    // The photos that arrived after the assignment listed the folder. The records in use may be
    // an open order screen's: new records take their place, the screen keeps the ones it has.
    const QString carpeta = (m_services->folders().*parte.carpeta)();
    const QStringList nombres = Carpeta::nombres(carpeta);
    if (this->*parte.nuevaLista)
        FotosCarpeta::asigna(this->*parte.nueva, carpeta, nombres, [] {});
    Lista<T> copia;
    copia.reserve((this->*parte.lista).size());
    for (const std::shared_ptr<T> &record : this->*parte.lista)
        copia.append(std::make_shared<T>(*record));
    bool cambio = false;
    FotosCarpeta::asigna(copia, carpeta, nombres, [] {});
    for (qsizetype i = 0; i < copia.size() && !cambio; ++i)
        cambio = copia.at(i)->ubicacion_imagen != (this->*parte.lista).at(i)->ubicacion_imagen;
    if (!cambio)
        return;
    actualiza([&] { this->*parte.lista = std::move(copia); });
    preparaMiniaturas();
}

template <class T>
void CarouselPage::cargaFotos(const ParteFotos<T> &parte, const Lista<imagenes> &lista, Modo modo)
{
    auto lote = std::make_shared<Lote>();
    for (const std::shared_ptr<imagenes> &imagen : lista) {
        if (!imagen->foto) {
            Console::print(QStringLiteral("Error: una imagen de la lista no trae \"foto\""));
            continue;
        }
        ++lote->faltan;
        descargaFoto(parte, imagen, modo, lote);
    }
    // The photos already in the folder go to the records now; those still on their way when
    // all of them have arrived.
    if (modo == Modo::Recarga)
        configuraNuevas(parte);
    else
        (this->*parte.configura)();
}

template <class T> void CarouselPage::redescarga(const ParteFotos<T> &parte)
{
    // The photos that failed are asked for again; once all have answered, the records get them.
    const Lista<imagenes> lista = std::exchange(this->*parte.fallidas, {});
    if (lista.isEmpty())
        return;
    auto lote = std::make_shared<Lote>();
    lote->faltan = lista.size();
    lote->recuperacion = true;
    comienza(Modo::Inicio);
    for (const std::shared_ptr<imagenes> &imagen : lista)
        descargaFoto(parte, imagen, Modo::Inicio, lote);
}

void CarouselPage::redescargaFotos()
{
    redescarga(fotosFamilias());
    redescarga(fotosArticulos());
}

bool CarouselPage::guardaFoto(const QString &carpeta, const std::optional<QString> &base,
                              const std::optional<QString> &extension,
                              const std::optional<QString> &contenido)
{
    QString motivo;
    const FotosCarpeta::Guardado guardado =
        FotosCarpeta::guarda(carpeta, base, extension, contenido, &motivo);
    if (guardado == FotosCarpeta::Guardado::NombreRechazado)
        Console::print(QStringLiteral("Error: nombre de foto no permitido (%1): \"%2\" \"%3\"")
                           .arg(motivo, legible(base.value_or(QString())),
                                legible(extension.value_or(QString()))));
    return guardado == FotosCarpeta::Guardado::Escrita;
}
