#pragma once

#include "catalog/catalogo.h"
#include "catalog/catalogolistas.h"
#include "startup/errorlog.h"
#include "frame/kioskservices.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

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

    template <class F> void actualiza(F &&cambio);
    void marca(bool &bandera);
    void despues(std::function<void()> paso);

    template <class T> void deMemoria(const Parte<T> &parte);
    template <class T> void cargaParte(const Parte<T> &parte);
    template <class T> void consultaFallida(const Parte<T> &parte, const ProviderError &error);
    void articulosRecibidos(const ArticlesAnswer &answer);

    template <class T> void configuraFotos(const ParteFotos<T> &parte);
    template <class T> void comparaFotos(const ParteFotos<T> &parte);
    template <class T> void cargaFotos(const ParteFotos<T> &parte, const Lista<imagenes> &lista);
    static void guardaFoto(const QString &carpeta, const std::optional<QString> &base,
                           const std::optional<QString> &extension,
                           const std::optional<QString> &contenido);
    void reportaFalla(const QString &texto, const ProviderError &error);

    [[nodiscard]] static const Parte<extras> &parteExtras();
    [[nodiscard]] static const Parte<salsas> &parteSalsas();
    [[nodiscard]] static const Parte<picores> &partePicores();
    [[nodiscard]] static const ParteFotos<articulos> &fotosArticulos();
    [[nodiscard]] static const ParteFotos<familias> &fotosFamilias();

    QPointer<KioskServices> m_services;
    ErrorLog m_errorLog;
    bool m_iniciado = false;
    bool m_anunciosIniciados = false;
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
