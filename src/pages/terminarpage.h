#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

class KioskServices;
// The property of that type needs the whole class in the generated meta-object code.
Q_MOC_INCLUDE("services/kioskservices.h")
struct ProviderError;

/// The confirmation page: stores the finished order with "guarda_comanda", shows a progress view
/// while it waits and then the order number with the amount due. A failure opens the retry dialog
/// with the detailed dialog over it. `regresar` closes this page and the order screen beneath.
class TerminarPage : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_NAMED_ELEMENT(TerminarPageController)
    Q_PROPERTY(KioskServices *services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(double total READ total WRITE setTotal NOTIFY totalChanged)
    Q_PROPERTY(QString detalles READ detalles WRITE setDetalles NOTIFY detallesChanged)
    Q_PROPERTY(bool enviado READ enviado NOTIFY enviadoChanged)
    Q_PROPERTY(QString numeroPedido READ numeroPedido NOTIFY enviadoChanged)
    Q_PROPERTY(QString numeroTexto READ numeroTexto NOTIFY enviadoChanged)
    Q_PROPERTY(QString totalTexto READ totalTexto NOTIFY totalChanged)
public:
    explicit TerminarPage(QObject *parent = nullptr);
    /// A page that starts sending at once.
    TerminarPage(KioskServices *services, double total, const QString &detalles,
                 QObject *parent = nullptr);

    [[nodiscard]] KioskServices *services() const { return m_services; }
    void setServices(KioskServices *services);
    [[nodiscard]] double total() const { return m_total; }
    void setTotal(double total);
    [[nodiscard]] QString detalles() const { return m_detalles; }
    void setDetalles(const QString &detalles);
    [[nodiscard]] bool enviado() const { return m_enviado; }
    [[nodiscard]] QString numeroPedido() const { return m_numeroPedido; }
    /// The order number without white space around it.
    [[nodiscard]] QString numeroTexto() const { return m_numeroPedido.trimmed(); }
    /// "El total a pagar es de $" + the total by "#,###,##0.00" + " pesos".
    [[nodiscard]] QString totalTexto() const;

    /// Sends `detalles` with "guarda_comanda"; runs on creation and on every "Reintentar". While a
    /// request is in flight a second call does nothing.
    Q_INVOKABLE void enviarPedido();
    /// The retry dialog: "Reintentar" sends again, "Volver al Inicio" runs `regresar`.
    void mensaje();
    /// Closes this page and the order screen (the view pops both). Acts once.
    Q_INVOKABLE void regresar();

    void classBegin() override {}
    void componentComplete() override;

signals:
    void servicesChanged();
    void totalChanged();
    void detallesChanged();
    void enviadoChanged();
    /// The view closes this page and the order screen.
    void cerrar();

private:
    void fallo(const ProviderError &error);

    KioskServices *m_services = nullptr;
    double m_total = 0.0;
    QString m_detalles;
    /// This order's idempotency key, made with the page and sent again on every "Reintentar".
    QByteArray m_clave;
    QString m_numeroPedido;
    bool m_enviado = false;
    bool m_enviando = false;
    bool m_cerrado = false;
};
