// The dish and family photos: assignment of local files to the records, comparison of the local
// folder with the server's photos, and the download of the photos the server names.
#include "startup/carouselpage.h"

#include "startup/carouselpage_partes.h"
#include "startup/carpetas.h"
#include "startup/fotoscarpeta.h"
#include "frame/kioskservices.h"
#include "platform/console.h"

namespace {

/// A name from the server as it can be shown on the console: control characters as "?".
QString legible(const QString &text)
{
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
        &CarouselPage::cargaFotosArticulos,
        &CarouselPage::configuraFotosArticulos};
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
        &CarouselPage::cargaFotosFamilias,
        &CarouselPage::configuraFotosFamilias};
    return parte;
}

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
    comparaFotos(fotosArticulos());
}

void CarouselPage::comparaFotosFamilias()
{
    comparaFotos(fotosFamilias());
}

void CarouselPage::cargaFotosArticulos(const Lista<imagenes> &lista)
{
    cargaFotos(fotosArticulos(), lista);
}

void CarouselPage::cargaFotosFamilias(const Lista<imagenes> &lista)
{
    cargaFotos(fotosFamilias(), lista);
}

namespace {
/// True when `carpeta` exists; otherwise asks for it, says so on the console and in a dialog.
bool carpetaPresente(const QString &carpeta, const QString &falta, QObject *context,
                     MensajesProvider *mensajes)
{
    if (Carpetas::existe(carpeta))
        return true;
    Carpetas::solicitaCreacion(carpeta, context);
    Console::print(falta);
    mensajes->mensaje(falta);
    return false;
}
} // namespace

template <class T> void CarouselPage::configuraFotos(const ParteFotos<T> &parte)
{
    const QString carpeta = (m_services->folders().*parte.carpeta)();
    if (!carpetaPresente(carpeta, parte.faltaCarpeta, this, m_services->mensajes()))
        return;
    // The state update below redraws once for every photo assigned here. The folder's names may
    // have been read ahead, at the start.
    const std::optional<QStringList> previos = m_services->memoriaPrevia().tomaNombres(carpeta);
    FotosCarpeta::asigna(this->*parte.lista, carpeta,
                         previos ? *previos : FotosCarpeta::nombres(carpeta), [] {});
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

template <class T> void CarouselPage::comparaFotos(const ParteFotos<T> &parte)
{
    const QString carpeta = (m_services->folders().*parte.carpeta)();
    if (!carpetaPresente(carpeta, parte.faltaCarpeta, this, m_services->mensajes()))
        return;
    const QString archivos =
        FotosCarpeta::textoLista(carpeta, [](const QString &error) { Console::print(error); });
    (m_services->database()->*parte.compara)(
        archivos, this,
        [this, &parte](const Lista<imagenes> &lista) { (this->*parte.descarga)(lista); },
        [this, &parte](const ProviderError &error) { reportaFalla(parte.errorCompara, error); });
}

template <class T>
void CarouselPage::cargaFotos(const ParteFotos<T> &parte, const Lista<imagenes> &lista)
{
    for (const std::shared_ptr<imagenes> &imagen : lista) {
        if (!imagen->foto) {
            Console::print(QStringLiteral("Error: una imagen de la lista no trae \"foto\""));
            continue;
        }
        m_services->database()->cargaImagen(
            *imagen->foto, this,
            [this, &parte, imagen](const std::optional<QString> &contenido) {
                guardaFoto((m_services->folders().*parte.carpeta)(), (*imagen).*parte.campo,
                           imagen->extension, contenido);
            },
            [this, &parte](const ProviderError &error) {
                reportaFalla(parte.errorDescarga, error);
            });
    }
    // The photos already in the folder go to the records now; those still on their way are there
    // for the next start.
    (this->*parte.configura)();
}

void CarouselPage::guardaFoto(const QString &carpeta, const std::optional<QString> &base,
                              const std::optional<QString> &extension,
                              const std::optional<QString> &contenido)
{
    QString motivo;
    if (FotosCarpeta::guarda(carpeta, base, extension, contenido, &motivo) ==
        FotosCarpeta::Guardado::NombreRechazado)
        Console::print(QStringLiteral("Error: nombre de foto no permitido (%1): \"%2\" \"%3\"")
                           .arg(motivo, legible(base.value_or(QString())),
                                legible(extension.value_or(QString()))));
}
