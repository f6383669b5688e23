#pragma once

#include "order/lineaspedidomodel.h"
#include "order/pedido.h"
#include "order/tabcontroller.h"
#include "order/tarjetasmodel.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class KioskServices;
// The property of that type needs the whole class in the generated meta-object code.
Q_MOC_INCLUDE("services/kioskservices.h")

/// Where the order list stands: its smallest and largest scroll offsets and the current one.
struct PosicionLista {
    double minimo = 0.0;
    double maximo = 0.0;
    double actual = 0.0;
};

/// The order screen: what its view reads and the touches it handles. The order itself is
/// `pedido`, which alone changes it; this screen runs the tab listener, the order panel's buttons,
/// the "Ver más" hint and the in-progress mirroring, and follows the order through its signals.
///
/// The tab pages get this object as `home`: they change the order through `pedido()`, move with
/// `tabController()`, and open the confirmation page with `abrirTerminar()`.
class HomePage : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(HomePageController)
    Q_PROPERTY(KioskServices *services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(QVariant catalogo READ catalogo WRITE setCatalogo NOTIFY catalogoChanged)
    Q_PROPERTY(Pedido *pedido READ pedido CONSTANT)
    Q_PROPERTY(TabController *tabController READ tabController CONSTANT)
    Q_PROPERTY(int tabActual READ tabActual NOTIFY tabActualChanged)

    Q_PROPERTY(QString subtotalTexto READ subtotalTexto NOTIFY totalsChanged)
    Q_PROPERTY(QString ivaTexto READ ivaTexto NOTIFY totalsChanged)
    Q_PROPERTY(QString totalTexto READ totalTexto NOTIFY totalsChanged)

    Q_PROPERTY(bool hayArticuloActual READ hayArticuloActual NOTIFY articuloActualChanged)
    Q_PROPERTY(QString nombreActual READ nombreActual NOTIFY articuloActualChanged)
    Q_PROPERTY(QString precioActualTexto READ precioActualTexto NOTIFY articuloActualChanged)
    Q_PROPERTY(
        QStringList salsasActualesTexto READ salsasActualesTexto NOTIFY articuloActualChanged)

    Q_PROPERTY(LineasPedidoModel *lineas READ lineas CONSTANT)
    Q_PROPERTY(int numeroLineas READ numeroLineas NOTIFY pedidoChanged)
    Q_PROPERTY(bool mostrarVerMas READ mostrarVerMas NOTIFY mostrarVerMasChanged)

    Q_PROPERTY(TarjetasModel *tarjetasFamilias READ tarjetasFamilias CONSTANT)
    Q_PROPERTY(TarjetasModel *tarjetasPlatillos READ tarjetasPlatillos CONSTANT)
    Q_PROPERTY(QString nombreFamilia READ nombreFamilia NOTIFY familiaActualChanged)
    /// The height the cards show their photo at (the photo's `sourceSize.height` in a card):
    /// from then on the cards take the photos' thumbnails at that size where there are some
    /// (the attract screen has them made, see CarouselPage::altoFotoTarjetas).
    Q_PROPERTY(int altoFoto READ altoFoto WRITE setAltoFoto NOTIFY altoFotoChanged)
public:
    explicit HomePage(QObject *parent = nullptr);
    /// An order screen opened at once with its services and the attract screen's lists.
    HomePage(KioskServices *services, const CatalogoListas &catalogo, QObject *parent = nullptr);
    ~HomePage() override;

    // --- for the tab pages ---------------------------------------------------------------------
    /// The order of this screen.
    [[nodiscard]] Pedido *pedido() const { return m_pedido; }
    [[nodiscard]] KioskServices *services() const { return m_services; }
    [[nodiscard]] TabController *tabController() { return &m_tabs; }
    /// Opens the confirmation page with `total` and `detalles` (the final form). Acts once: while
    /// the confirmation page is being opened or the screen is closing, later calls do nothing.
    /// False when it did not act.
    bool abrirTerminar(const QString &detalles);

    // --- the screen's operations ---------------------------------------------------------------
    void tabControlListener();
    /// Sends the order's `detallesProceso` with "guarda_proceso" without waiting.
    void enviarProceso();
    /// Sets `mostrarVerMas` from the last position the order list reported.
    void scrollListener();

    Q_INVOKABLE void seleccionarFamilia(int index);
    Q_INVOKABLE void agregar(int i);
    Q_INVOKABLE void quitar(int i);
    Q_INVOKABLE void eliminar(int i);
    /// The fold arrow of line i: turns `desplegado` over.
    Q_INVOKABLE void alternarDesplegado(int i);
    /// Resets the catalogue's runtime fields, deletes the order in progress on the server and asks
    /// the view to close the screen. Acts once.
    Q_INVOKABLE void cancelarPedido();
    /// With committed lines: final form, `limpiarListas`, then the confirmation page; otherwise
    /// the message "Termina de añadir artículos a la lista".
    Q_INVOKABLE void enviarPedido();
    void mensaje();
    /// The order list reports its scroll extents and offset; runs `scrollListener`.
    Q_INVOKABLE void reportarScroll(double minimo, double maximo, double actual);
    /// The order list is no longer shown.
    Q_INVOKABLE void soltarScroll();

    // --- what the view reads -------------------------------------------------------------------
    void setServices(KioskServices *services);
    [[nodiscard]] QVariant catalogo() const;
    void setCatalogo(const QVariant &catalogo);
    [[nodiscard]] int tabActual() const { return m_tabActual; }
    [[nodiscard]] double subtotal() const { return estado().subtotal; }
    [[nodiscard]] double iva() const { return estado().iva; }
    [[nodiscard]] double total() const { return estado().total; }
    [[nodiscard]] QString subtotalTexto() const;
    [[nodiscard]] QString ivaTexto() const;
    [[nodiscard]] QString totalTexto() const;
    [[nodiscard]] bool hayArticuloActual() const
    {
        return !estado().articuloActual.articulo.isEmpty();
    }
    [[nodiscard]] QString nombreActual() const;
    [[nodiscard]] QString precioActualTexto() const;
    [[nodiscard]] QStringList salsasActualesTexto() const;
    [[nodiscard]] LineasPedidoModel *lineas() const { return m_lineas; }
    [[nodiscard]] int numeroLineas() const
    {
        return static_cast<int>(estado().articulosPedido.size());
    }
    [[nodiscard]] bool mostrarVerMas() const { return m_mostrarVerMas; }
    [[nodiscard]] TarjetasModel *tarjetasFamilias() const { return m_familias; }
    [[nodiscard]] TarjetasModel *tarjetasPlatillos() const { return m_platillos; }
    [[nodiscard]] QString nombreFamilia() const;
    [[nodiscard]] int altoFoto() const { return m_altoFoto; }
    void setAltoFoto(int alto);
    /// True once the confirmation page was asked for or the screen is closing.
    [[nodiscard]] bool cerrando() const { return m_cerrando; }

signals:
    void servicesChanged();
    void catalogoChanged();
    void tabActualChanged();
    void totalsChanged();
    void articuloActualChanged();
    void pedidoChanged();
    void mostrarVerMasChanged();
    void familiaActualChanged();
    void altoFotoChanged();
    /// The view pushes the confirmation page with these inputs.
    void terminarSolicitado(double total, const QString &detalles);
    /// The view closes the order screen.
    void cerrarSolicitado();

private:
    [[nodiscard]] const OrderState &estado() const { return m_pedido->estado(); }
    void setMostrarVerMas(bool mostrar);
    /// Hands the cards their thumbnails (once both the services and the photo height are known).
    void preparaMiniaturas();
    /// Has the thumbnails of the chosen family's first dishes decoded while its page is made:
    /// the cards ask for their photos once the page's first frame is up (see PlatilloPage),
    /// and find them decoded.
    void precargaFotos();
    /// The dishes of a first screenful and the row made beyond it (5 cards a row, 4 rows in
    /// sight and 1 more on a 1920x1080 screen), with room to spare.
    static constexpr qsizetype kFotosPrecargadas = 30;

    Pedido *m_pedido = nullptr;
    TabController m_tabs;
    KioskServices *m_services = nullptr;
    LineasPedidoModel *m_lineas = nullptr;
    TarjetasModel *m_familias = nullptr;
    TarjetasModel *m_platillos = nullptr;
    std::optional<PosicionLista> m_posicion;
    int m_tabActual = 0;
    int m_altoFoto = 0;
    bool m_mostrarVerMas = false;
    bool m_cerrando = false;
};
