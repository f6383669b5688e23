#pragma once

#include "lineaspedidomodel.h"
#include "orderstate.h"
#include "tabcontroller.h"
#include "tarjetasmodel.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class KioskServices;

/// Where the order list stands: its smallest and largest scroll offsets and the current one.
struct PosicionLista {
    double minimo = 0.0;
    double maximo = 0.0;
    double actual = 0.0;
};

/// The order screen: owns the state of one order, the tab controller of its five tabs and every
/// operation on the order (the tab listener with its commits, the line buttons, cancel and send,
/// the totals, the heat colours, the "Ver más" hint, the in-progress mirroring).
///
/// The tab pages get this object as `home`: their controllers change `state()` in place, call
/// `redraw()` so the order panel shows the change, move with `tabController()`, and open the
/// confirmation page with `abrirTerminar()`.
class HomePage : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_NAMED_ELEMENT(HomePageController)
    Q_PROPERTY(KioskServices *services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(QVariant catalogo READ catalogo WRITE setCatalogo NOTIFY catalogoChanged)
    Q_PROPERTY(TabController *tabController READ tabController CONSTANT)
    Q_PROPERTY(int tabActual READ tabActual NOTIFY tabActualChanged)

    Q_PROPERTY(double subtotal READ subtotal NOTIFY totalsChanged)
    Q_PROPERTY(double iva READ iva NOTIFY totalsChanged)
    Q_PROPERTY(double total READ total NOTIFY totalsChanged)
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

    Q_PROPERTY(QString detallesProceso READ detallesProceso NOTIFY detallesProcesoChanged)
    Q_PROPERTY(QVariantList coloresPicor READ coloresPicorVariant NOTIFY coloresPicorChanged)
public:
    explicit HomePage(QObject *parent = nullptr);
    /// An order screen opened at once with its services and the attract screen's lists.
    HomePage(KioskServices *services, const CatalogoListas &catalogo, QObject *parent = nullptr);
    ~HomePage() override;

    // --- for the tab pages ---------------------------------------------------------------------
    [[nodiscard]] OrderState *state() { return &m_state; }
    /// The same state, read-only.
    [[nodiscard]] const OrderState &estado() const { return m_state; }
    [[nodiscard]] KioskServices *services() const { return m_services; }
    [[nodiscard]] TabController *tabController() { return &m_tabs; }
    /// Shows what the pages changed in the state: every property and model of the screen updates.
    Q_INVOKABLE void redraw();
    /// Opens the confirmation page with `total` and `detalles` (the final form). Acts once: while
    /// the confirmation page is being opened or the screen is closing, later calls do nothing.
    /// False when it did not act.
    Q_INVOKABLE bool abrirTerminar(const QString &detalles);
    /// The final form of the committed lines.
    [[nodiscard]] Q_INVOKABLE QString definitivo() const;

    // --- the order's operations ----------------------------------------------------------------
    void tabControlListener();
    /// Rebuilds `detallesProceso` (progress form with the composed line).
    void guardarProceso();
    /// Sends `detallesProceso` with "guarda_proceso" without waiting.
    void enviarProceso();
    void limpiarListas();
    /// Totals update with a signed amount: total += a, subtotal = total / (1 + tasaIVA),
    /// iva = total - subtotal.
    void actualizarTotales(double amount);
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
    [[nodiscard]] double subtotal() const { return m_state.subtotal; }
    [[nodiscard]] double iva() const { return m_state.iva; }
    [[nodiscard]] double total() const { return m_state.total; }
    [[nodiscard]] QString subtotalTexto() const;
    [[nodiscard]] QString ivaTexto() const;
    [[nodiscard]] QString totalTexto() const;
    [[nodiscard]] bool hayArticuloActual() const
    {
        return !m_state.articuloActual.articulo.isEmpty();
    }
    [[nodiscard]] QString nombreActual() const;
    [[nodiscard]] QString precioActualTexto() const;
    [[nodiscard]] QStringList salsasActualesTexto() const;
    [[nodiscard]] LineasPedidoModel *lineas() const { return m_lineas; }
    [[nodiscard]] int numeroLineas() const
    {
        return static_cast<int>(m_state.articulosPedido.size());
    }
    [[nodiscard]] bool mostrarVerMas() const { return m_state.mostrarVerMas; }
    [[nodiscard]] TarjetasModel *tarjetasFamilias() const { return m_familias; }
    [[nodiscard]] TarjetasModel *tarjetasPlatillos() const { return m_platillos; }
    [[nodiscard]] QString nombreFamilia() const;
    [[nodiscard]] QString detallesProceso() const { return m_state.detallesProceso; }
    [[nodiscard]] QVariantList coloresPicorVariant() const;
    /// True once the confirmation page was asked for or the screen is closing.
    [[nodiscard]] bool cerrando() const { return m_cerrando; }

    /// `coloresPicor` of a list of heat levels: every level but the last once, the one before the
    /// last a second time (A, B, C, D gives A, B, C, C; fewer than two levels give nothing).
    [[nodiscard]] static QList<QColor> construirColoresPicor(const Lista<picores> &picoresLista);
    /// A line's sauce row: the trimmed name, with " x" and the portions unless the line has fewer
    /// than 2 sauces and this one fewer than 2 portions.
    [[nodiscard]] static QString textoSalsa(const salsasEscogidas &salsa, qsizetype salsasDeLinea);
    /// "$" and the amount with the pattern "#,###,##0.00".
    [[nodiscard]] static QString importe(double amount);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void servicesChanged();
    void catalogoChanged();
    void tabActualChanged();
    void totalsChanged();
    void articuloActualChanged();
    void pedidoChanged();
    void mostrarVerMasChanged();
    void familiaActualChanged();
    void detallesProcesoChanged();
    void coloresPicorChanged();
    /// The view pushes the confirmation page with these inputs.
    void terminarSolicitado(double total, const QString &detalles);
    /// The view closes the order screen.
    void cerrarSolicitado();

private:
    void iniciar();
    void commit();
    void commitNormal();
    void commitPersonalizado();
    void quitarLinea(int i);
    void limpiarComposicion();
    void setMostrarVerMas(bool mostrar);
    [[nodiscard]] bool lineaValida(int i) const;

    OrderState m_state;
    TabController m_tabs;
    KioskServices *m_services = nullptr;
    LineasPedidoModel *m_lineas = nullptr;
    TarjetasModel *m_familias = nullptr;
    TarjetasModel *m_platillos = nullptr;
    std::optional<PosicionLista> m_posicion;
    int m_tabActual = 0;
    bool m_iniciado = false;
    bool m_cerrando = false;
};
