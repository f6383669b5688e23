#pragma once

#include "order/homepage.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlparserstatus.h>

#include <functional>

class DatabaseProvider;
class MensajesProvider;

/// What a tab page of the order screen works with: the order it changes through its owner, the
/// tab controller it moves, the server client it mirrors through, the dialog stack, and the
/// opening of the confirmation page with the total and the final form.
struct PaginaContexto {
    Pedido *pedido = nullptr;
    TabController *tabs = nullptr;
    DatabaseProvider *database = nullptr;
    MensajesProvider *mensajes = nullptr;
    std::function<void(double total, const QString &detalles)> abrirTerminar;
};

/// Common ground of the sauce, extras and continue pages: each takes its context from the order
/// screen (`home` in QML, or the constructor in tests) and runs `iniciar` once when it is
/// complete and shown. Once a page has moved the tab view away it ignores further taps, so a touch
/// delivered twice cannot act twice. A page the order screen keeps between visits is told with
/// `mostrada` when its tab leaves and comes back: hidden, it takes no taps; shown again, it starts
/// a new visit (`alVolver`).
class PaginaOrden : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(HomePage *home READ home WRITE setHome NOTIFY homeChanged)
    /// Whether the page's tab is in view (true unless the view says otherwise).
    Q_PROPERTY(bool mostrada READ mostrada WRITE setMostrada NOTIFY mostradaChanged)
public:
    explicit PaginaOrden(QObject *parent = nullptr);
    PaginaOrden(PaginaContexto contexto, QObject *parent);

    [[nodiscard]] HomePage *home() const { return m_home; }
    void setHome(HomePage *home);
    [[nodiscard]] bool mostrada() const { return m_mostrada; }
    void setMostrada(bool mostrada);

    /// Builds the page's state from the order and mirrors the order once; a hidden page only gets
    /// ready (`alPreparar`), and starts when it is first shown. QML pages run it when the
    /// component is complete; tests call it themselves.
    void iniciar();

    void classBegin() override {}
    void componentComplete() override;

signals:
    void homeChanged();
    void mostradaChanged();

protected:
    /// The page's own start: state and models, then the mirroring.
    virtual void alIniciar() = 0;
    /// A page made hidden (ahead of its first visit) once it has its context: what it can make
    /// before the visit, without mirroring. By default, nothing.
    virtual void alPreparar() {}
    /// A kept page shown again: its state taken afresh from the order, then the mirroring. By
    /// default, the start once more.
    virtual void alVolver() { alIniciar(); }
    /// Counts the page's visits: an answer that comes back after its visit ended is dropped.
    [[nodiscard]] int visita() const { return m_visita; }
    /// True while visit `v` goes on.
    [[nodiscard]] bool enVisita(int v) const { return m_mostrada && m_visita == v; }

    [[nodiscard]] Pedido &pedido() const { return *m_contexto.pedido; }
    /// The order as it stands (read-only: changes go through `pedido()`).
    [[nodiscard]] const OrderState &estado() const;
    [[nodiscard]] MensajesProvider &mensajes() const { return *m_contexto.mensajes; }
    [[nodiscard]] bool listo() const { return m_contexto.pedido != nullptr && m_iniciada; }
    /// True once the page has its context, shown or not (the catalogue can be read).
    [[nodiscard]] bool conContexto() const { return m_contexto.pedido != nullptr; }
    /// True while the page takes taps: started, not left, no dialog of its own open.
    [[nodiscard]] bool activa() const
    {
        return listo() && m_mostrada && !m_saliendo && !m_esperando;
    }

    /// Sends `detalles` with "guarda_proceso" without waiting; failures only reach the console.
    void guardaProceso(const QString &detalles);
    /// Moves the tab view and stops taking taps.
    void animateTo(int tab);
    /// Opens the confirmation page and stops taking taps.
    void abrirTerminar(double total, const QString &detalles);
    /// Marks a dialog of the page open (taps ignored) or closed.
    void setEsperando(bool esperando) { m_esperando = esperando; }

private:
    PaginaContexto m_contexto;
    QPointer<HomePage> m_home;
    bool m_completa = false;
    bool m_iniciada = false;
    bool m_saliendo = false;
    bool m_esperando = false;
    bool m_mostrada = true;
    bool m_preparada = false;
    int m_visita = 0;
};
