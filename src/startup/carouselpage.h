#pragma once

#include "catalog/catalogo.h"
#include "catalog/catalogolistas.h"
#include "startup/errorlog.h"
#include "services/kioskservices.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <optional>

class QTimer;

class Preferencias;
struct ArticlesAnswer;
struct ProviderError;

/// The attract screen's state and its start-up work: the server address and connection test,
/// the catalogue from the local cache and from the server, the photo folders, the advertisement
/// pictures and the error log. It is made once and lives as long as the program. Every change of
/// state happens in a state update that ends with `stateChanged` (the view redraws); readiness
/// flags only go from false to true, and lists are replaced, never merged.
class CarouselPage : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(CarouselPageController)
    Q_PROPERTY(KioskServices *services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(Vista vista READ vista NOTIFY stateChanged)
    Q_PROPERTY(bool puedeIniciar READ puedeIniciar NOTIFY stateChanged)
    Q_PROPERTY(QStringList anuncios READ anuncios NOTIFY anunciosChanged)
    Q_PROPERTY(QStringList fuentesAnuncios READ fuentesAnuncios NOTIFY anunciosChanged)
    Q_PROPERTY(double tasaIVA READ tasaIVA NOTIFY stateChanged)
    Q_PROPERTY(bool articulosListos READ articulosListos NOTIFY stateChanged)
    Q_PROPERTY(bool fotosArticulosListas READ fotosArticulosListas NOTIFY stateChanged)
    Q_PROPERTY(bool fotosFamiliasListas READ fotosFamiliasListas NOTIFY stateChanged)
    Q_PROPERTY(bool extrasListos READ extrasListos NOTIFY stateChanged)
    Q_PROPERTY(bool salsasListas READ salsasListas NOTIFY stateChanged)
    Q_PROPERTY(bool picoresListos READ picoresListos NOTIFY stateChanged)
    Q_PROPERTY(bool conexionLista READ conexionLista NOTIFY stateChanged)
    Q_PROPERTY(QString textoVersion READ textoVersion CONSTANT)
    /// The height the order screen's cards show their photo at: once it and the photos are
    /// known, the thumbnails the photos lack are made in the background (see Miniaturas).
    Q_PROPERTY(int altoFotoTarjetas READ altoFotoTarjetas WRITE setAltoFotoTarjetas NOTIFY
                   altoFotoTarjetasChanged)

public:
    /// What the screen shows: the loading view until all seven flags hold, then the carousel of
    /// advertisement pictures, or the fallback picture when there are none.
    enum class Vista { Cargando, Carrusel, Respaldo };
    Q_ENUM(Vista)

    static constexpr const char *kVersion = "1.0.0";

    /// For the view: `services` is set before `init` is called.
    explicit CarouselPage(QObject *parent = nullptr);
    explicit CarouselPage(KioskServices &services, QObject *parent = nullptr);
    ~CarouselPage() override;

    // The start-up sequence and its steps.
    /// The whole start-up sequence, or what is left of it after `initHastaAnuncios`.
    Q_INVOKABLE void init();
    /// The sequence's first three steps: the configuration folder, the server address with the
    /// connection test it starts, and the advertisement pictures; `init` goes on from there.
    void initHastaAnuncios();
    void carpetaErrores();
    void configuraServidor();
    void pruebaServidor();
    void mensaje();
    void mensajeServidor();
    void cargaFotosCarrusel();

    // The catalogue: cache step and server request per part.
    void getArticulos();
    void getExtras();
    void getSalsas();
    void getPicores();
    void getArticulosFromMemory();
    void getExtrasFromMemory();
    void getSalsasFromMemory();
    void getPicoresFromMemory();

    // The photos: assignment, comparison with the server, download.
    void configuraFotosArticulos();
    void configuraFotosFamilias();
    /// Has the thumbnails of the photos assigned so far made in the background, families first.
    void preparaMiniaturas();
    void comparaFotosArticulos();
    void comparaFotosFamilias();
    void cargaFotosArticulos(const Lista<imagenes> &lista);
    void cargaFotosFamilias(const Lista<imagenes> &lista);

    void guardaError(const QString &message, const QString &error);

    /// A touch on the attract screen: opens the order screen when the catalogue and both photo
    /// folders are ready (the connection is not asked for here). True when it opened.
    Q_INVOKABLE bool toca();
    /// The attract screen is on top again (also the first time). A moment later, when the order's
    /// screens are gone, the memory they used goes back to the system, unless an order has
    /// started meanwhile.
    Q_INVOKABLE void vuelveAlFrente();
    /// Hands the current lists to a new order screen (`pedidoIniciado`).
    void iniciar();
    /// Loads the catalogue and the photos again, in the background, with the start-up's requests
    /// in the start-up's order: each list is put in place, as a new list, once it is complete
    /// (the dishes and families with their photos), so an open order screen keeps the lists it
    /// was given. Failures are printed and logged, never shown. Run when the attract screen is
    /// back after an order.
    void recarga();
    /// A reload is under way.
    [[nodiscard]] bool recargando() const { return m_enCurso[int(Modo::Recarga)] > 0; }
    /// The lists and tax rate as they are now, for an order screen.
    [[nodiscard]] CatalogoListas catalogoListas() const;
    Q_INVOKABLE QVariant catalogo() const { return QVariant::fromValue(catalogoListas()); }

    /// The ease-out enlargement of the carousel: the scale of a picture `distancia` pages away
    /// from the centre.
    Q_INVOKABLE static double escalaCentro(double distancia);

    [[nodiscard]] KioskServices *services() const { return m_services; }
    void setServices(KioskServices *services);

    [[nodiscard]] Vista vista() const;
    [[nodiscard]] bool puedeIniciar() const;
    [[nodiscard]] QStringList anuncios() const { return m_anuncios; }
    [[nodiscard]] QStringList fuentesAnuncios() const;
    [[nodiscard]] double tasaIVA() const { return m_tasaIVA; }
    [[nodiscard]] bool articulosListos() const { return m_articulosListos; }
    [[nodiscard]] bool fotosArticulosListas() const { return m_fotosArticulosListas; }
    [[nodiscard]] bool fotosFamiliasListas() const { return m_fotosFamiliasListas; }
    [[nodiscard]] bool extrasListos() const { return m_extrasListos; }
    [[nodiscard]] bool salsasListas() const { return m_salsasListas; }
    [[nodiscard]] bool picoresListos() const { return m_picoresListos; }
    [[nodiscard]] bool conexionLista() const { return m_conexionLista; }
    [[nodiscard]] static QString textoVersion();
    [[nodiscard]] int altoFotoTarjetas() const { return m_altoFotoTarjetas; }
    void setAltoFotoTarjetas(int alto);

    [[nodiscard]] const Lista<articulos> &articulosLista() const { return m_articulosLista; }
    [[nodiscard]] const Lista<familias> &familiasLista() const { return m_familiasLista; }
    [[nodiscard]] const Lista<extras> &extrasLista() const { return m_extrasLista; }
    [[nodiscard]] const Lista<picores> &picoresLista() const { return m_picoresLista; }
    [[nodiscard]] const Lista<salsas> &salsasLista() const { return m_salsasLista; }
    [[nodiscard]] ErrorLog &errorLog() { return m_errorLog; }

signals:
    void servicesChanged();
    void altoFotoTarjetasChanged();
    /// A state update is done: the view redraws.
    void stateChanged();
    /// A picture was added to `anuncios` (the carousel keeps its place on other redraws).
    void anunciosChanged();
    /// The order screen is to open with this CatalogoListas (as a QVariant).
    void pedidoIniciado(const QVariant &catalogo);

private:
    /// How long after the attract screen is back its memory is given back: the order's
    /// screens leave with their closing transition.
    static constexpr int kLiberaMemoriaMs = 200;

    template <class T> struct Parte;
    template <class T> struct ParteFotos;

    /// Who runs a catalogue or photo step: the start-up (and its recovery after "Reintentar"),
    /// which shows its failures in dialogs and replaces the lists as answers come, or the reload
    /// between customers, which only prints and logs them and puts complete lists in place.
    enum class Modo { Inicio, Recarga };
    /// The start-up's server steps, in their order, as far as a recovery must know them.
    enum class Paso { Articulos, Extras, Salsas, Picores, ComparaFamilias, ComparaArticulos, N };
    enum class EstadoPaso { SinHacer, EnCurso, Hecho, Fallido };

    void comienza(Modo modo);
    void termina(Modo modo);
    void pasoHecho(Modo modo, Paso paso, bool bien);
    /// After a "Reintentar" whose test passed: the start-up's server steps that failed or never
    /// ran are made again, in the start-up's order; the loading view stays until they are done.
    void recupera();
    void pideArticulos(Modo modo);
    template <class T> void pideParte(const Parte<T> &parte, Modo modo);
    void despuesCompara(Modo modo);
    template <class T> void comparaFotos(const ParteFotos<T> &parte, Modo modo);
    template <class T>
    void cargaFotos(const ParteFotos<T> &parte, const Lista<imagenes> &lista, Modo modo);
    /// The photo requests of one download, until the last has answered.
    struct Lote {
        qsizetype faltan = 0;
        bool escritas = false;     ///< at least one photo was written
        bool recuperacion = false; ///< a recovery's step: it ends with the last answer
    };
    template <class T>
    void descargaFoto(const ParteFotos<T> &parte, const std::shared_ptr<imagenes> &imagen,
                      Modo modo, const std::shared_ptr<Lote> &lote);
    template <class T> void loteHecho(const ParteFotos<T> &parte, Lote &lote, bool escrita);
    template <class T> void asignaDescargadas(const ParteFotos<T> &parte);
    template <class T> void redescarga(const ParteFotos<T> &parte);
    void redescargaFotos();
    template <class T> void configuraNuevas(const ParteFotos<T> &parte);
    void reportaFalla(const QString &texto, const ProviderError &error, Modo modo);

    template <class F> void actualiza(F &&cambio);
    void marca(bool &bandera);
    void despues(std::function<void()> paso);

    template <class T> void deMemoria(const Parte<T> &parte);
    template <class T> void cargaParte(const Parte<T> &parte);
    template <class T> void consultaFallida(const Parte<T> &parte, const ProviderError &error);
    void articulosRecibidos(const ArticlesAnswer &answer);
    void articulosRecargados(const ArticlesAnswer &answer);
    void guardaArticulos(const ArticlesAnswer &answer, bool familiasGuardadas,
                         bool articulosGuardados);
    void fallaAlmacenarArticulos(const std::exception &e, Modo modo);

    template <class T> void configuraFotos(const ParteFotos<T> &parte);
    /// True when the photo was written.
    static bool guardaFoto(const QString &carpeta, const std::optional<QString> &base,
                           const std::optional<QString> &extension,
                           const std::optional<QString> &contenido);
    [[nodiscard]] EstadoPaso &estado(Paso paso) { return m_pasos[std::size_t(paso)]; }

    [[nodiscard]] static const Parte<extras> &parteExtras();
    [[nodiscard]] static const Parte<salsas> &parteSalsas();
    [[nodiscard]] static const Parte<picores> &partePicores();
    [[nodiscard]] static const ParteFotos<articulos> &fotosArticulos();
    [[nodiscard]] static const ParteFotos<familias> &fotosFamilias();

    QPointer<KioskServices> m_services;
    ErrorLog m_errorLog;
    bool m_iniciado = false;
    bool m_anunciosIniciados = false;
    bool m_pedidoAbierto = false; ///< an order screen was opened since the last return
    bool m_reintento = false;     ///< the address is read again through "Reintentar"
    bool m_recuperando = false;   ///< the recovery after "Reintentar" is under way
    bool m_otraRecarga = false;   ///< a reload was asked for while one was under way
    std::array<EstadoPaso, std::size_t(Paso::N)> m_pasos{};
    std::array<int, 2> m_enCurso{}; ///< steps under way, by Modo
    // A reload's dishes and families wait here for their photos, then take the lists' place.
    Lista<articulos> m_articulosNuevos;
    Lista<familias> m_familiasNuevas;
    double m_tasaNueva = 0.0;
    bool m_fotosArticulosNuevas = false;
    bool m_fotosFamiliasNuevas = false;
    // The photos whose download failed during the start-up, for the recovery.
    Lista<imagenes> m_descargasFallidasArticulos;
    Lista<imagenes> m_descargasFallidasFamilias;
    QTimer *m_liberaMemoria = nullptr;

    // The state, in the order the screen's state record keeps it.
    Preferencias *m_preferencias = nullptr;
    Lista<articulos> m_articulosLista;
    Lista<familias> m_familiasLista;
    Lista<extras> m_extrasLista;
    Lista<picores> m_picoresLista;
    Lista<salsas> m_salsasLista;
    QList<comentarios> m_comentariosLista;
    double m_tasaIVA = 0.0;
    bool m_articulosListos = false;
    bool m_fotosArticulosListas = false;
    bool m_fotosFamiliasListas = false;
    bool m_rutasArticulos = false; ///< the records of m_articulosLista have their photos
    bool m_rutasFamilias = false;  ///< the records of m_familiasLista have their photos
    bool m_extrasListos = false;
    bool m_salsasListas = false;
    bool m_picoresListos = false;
    bool m_conexionLista = false;
    QStringList m_anuncios;
    int m_altoFotoTarjetas = 0;
};
