#pragma once

#include "order/orderstate.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

/// The order of one customer: owns its state and is the only code that changes it. The order
/// screen and the tab pages change the order through the named operations below; each operation
/// says what it changed with the signals, so every view that shows the order follows by itself.
///
/// The catalogue records are shared with the attract screen: the operations that compose a line
/// write their runtime fields (sauce flags and portion suffixes, extras quantities) and the
/// commit of a line and `limpiarListas` set them back.
class Pedido : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the order screen")
public:
    explicit Pedido(QObject *parent = nullptr);

    [[nodiscard]] const OrderState &estado() const { return m_estado; }
    /// The lists the attract screen handed over; builds the heat colours from them.
    void setCatalogo(const CatalogoListas &catalogo);

    // --- family and dish ---------------------------------------------------------------------
    /// The family at `indice` of familiasLista becomes the current one, with its articles.
    void seleccionaFamilia(int indice);
    /// Fills the composed line from the article at `indice` of articulosFamilia. False when there
    /// is no such article.
    bool escogePlatillo(int indice);
    /// "Regresar" of the dish page: the family's name and the composed line's article go.
    void regresaAFamilias();

    // --- the tab steps -----------------------------------------------------------------------
    /// Entering the dish tab: the composed line loses its article, its sauces and its extras, and
    /// the catalogue's runtime fields are reset.
    void limpiaComposicion();
    /// Entering the sauce (or extras) tab with a dish: the extras offered for it.
    void ofreceExtras();
    /// Entering the continue tab with a dish: the composed line joins the order.
    void confirmaLinea();

    // --- sauces of the composed line ---------------------------------------------------------
    /// Chooses the sauce at `indice` of salsasLista with `porciones`: it is marked, appended to
    /// salsasActuales and, for a dish of more than one portion, its name takes the portion suffix.
    /// False when it was chosen already.
    bool eligeSalsa(int indice, int porciones);
    /// Takes back the sauce at `indice` of salsasLista: its last entry in salsasActuales goes and
    /// the portion suffix is cut. Gives the portions that entry had (0 without one).
    qint64 deseleccionaSalsa(int indice);
    /// "Regresar" of the sauce page: no sauce chosen, every suffix cut.
    void descartaSalsas();

    // --- extras of the composed line ---------------------------------------------------------
    /// One more of the offered extra at `fila`, up to its `limite`. False at the limit.
    bool sumaExtra(int fila);
    /// One less of the offered extra at `fila`, down to 0. False at 0.
    bool restaExtra(int fila);
    /// The sauce text of the "Salsa Extra" at `fila`: the id in each of the first `cantidad`
    /// slots, each followed by ",".
    void fijaSalsasExtra(int fila, const QList<qint64> &ranuras);
    /// "Regresar" of the extras page: every offered extra back to 0.
    void descartaExtras();

    // --- the order list ----------------------------------------------------------------------
    /// "Agregar" of line i (not personalizado). False when it did not act.
    bool agregar(int i);
    /// "Quitar" of line i (not personalizado); the line goes at 0. False when it did not act.
    bool quitar(int i);
    /// "Eliminar" of line i (personalizado), with its sauces and extras. False when it did not act.
    bool eliminar(int i);
    /// The fold arrow of line i.
    void alternarDesplegado(int i);
    /// Resets the runtime fields of the catalogue records the composed line touched.
    void limpiarListas();

    // --- totals and texts --------------------------------------------------------------------
    /// Totals update with a signed amount: total += a, subtotal = total / (1 + tasaIVA),
    /// iva = total - subtotal.
    void actualizarTotales(double amount);
    /// Rebuilds `detallesProceso`: the progress form with the composed line.
    void guardarProceso();
    /// The final form of the committed lines.
    [[nodiscard]] QString definitivo() const;

    /// `coloresPicor` of a list of heat levels: every level but the last once, the one before the
    /// last a second time (A, B, C, D gives A, B, C, C; fewer than two levels give nothing).
    [[nodiscard]] static QList<QColor> construirColoresPicor(const Lista<picores> &picoresLista);

signals:
    void catalogoChanged();
    /// The current family and its articles changed.
    void familiaChanged();
    /// The composed line, its sauces or the extras offered for it changed.
    void composicionChanged();
    /// A line is about to be appended at `i`, and has been.
    void lineaPorInsertar(int i);
    void lineaInsertada(int i);
    /// Line `i` is about to go, with its sauces and extras, and has gone.
    void lineaPorQuitar(int i);
    void lineaQuitada(int i);
    /// Line `i` changed in place (quantity, fold).
    void lineaCambiada(int i);
    void totalesChanged();
    void detallesProcesoChanged();
    /// The sauce at `indice` of salsasLista changed (flag, name); -1 for every sauce.
    void salsaCambiada(int indice);
    /// The offered extra at `fila` changed (quantity, amount, sauce text); -1 for every one.
    void extraCambiado(int fila);

private:
    [[nodiscard]] bool hayArticuloActual() const
    {
        return !m_estado.articuloActual.articulo.isEmpty();
    }
    [[nodiscard]] bool lineaValida(int i) const;
    [[nodiscard]] qint64 numeroSalsas() const;
    void commitNormal();
    void commitPersonalizado();
    void quitarLinea(int i);
    /// Cuts the portion suffix off the sauces of salsasActuales, for a dish of more than one.
    void quitarSufijos();
    void desmarcaSalsas();
    void vaciaExtras();

    OrderState m_estado;
};
