/*
 * Sends one finished order to the database and reports the outcome to the view. Completing the
 * component starts the request; its answer either stores the order number and emits
 * `enviadoChanged`, or goes through `fallo`, which opens the dialogs. The retry button leads back
 * to `enviarPedido` with the same `m_clave`, and the other one to `regresar`. The flags
 * `m_enviando`, `m_enviado` and `m_cerrado` decide whether a further send may start.
 */
#include "pages/terminarpage.h"

#include "backend/databaseprovider.h"
#include "frame/apptheme.h"
#include "platform/console.h"
#include "platform/formato.h"
#include "services/kioskservices.h"

TerminarPage::TerminarPage(QObject *parent)
    : QObject(parent), m_clave(DatabaseProvider::nuevaClave())
{
}

TerminarPage::TerminarPage(KioskServices *services, double total, const QString &detalles,
                           QObject *parent)
    : QObject(parent), m_services(services), m_total(total), m_detalles(detalles),
      m_clave(DatabaseProvider::nuevaClave())
{
    // The QML engine calls this only for objects it creates itself, so a page built from C++ has
    // to start its own request.
    componentComplete();
}

void TerminarPage::setServices(KioskServices *services)
{
    if (m_services == services)
        return;
    m_services = services;
    emit servicesChanged();
}

void TerminarPage::setTotal(double total)
{
    if (m_total == total)
        return;
    m_total = total;
    emit totalChanged();
}

void TerminarPage::setDetalles(const QString &detalles)
{
    if (m_detalles == detalles)
        return;
    m_detalles = detalles;
    emit detallesChanged();
}

QString TerminarPage::totalTexto() const
{
    // A total of 1234.5 gives "El total a pagar es de $1,234.50 pesos".
    return QStringLiteral("El total a pagar es de $") + Formato::moneda(m_total) +
           QStringLiteral(" pesos");
}

void TerminarPage::componentComplete()
{
    enviarPedido();
}

void TerminarPage::enviarPedido()
{
    if (!m_services || m_enviando || m_enviado || m_cerrado)
        return;
    m_enviando = true;
    Console::print(QStringLiteral("Detalles:") + m_detalles);
    m_services->database()->guardaComanda(
        m_detalles, m_clave, this,
        [this](const std::optional<QString> &pedido) {
            // Cleared before `fallo` opens the retry dialog: while it is set, "Reintentar" would
            // return at the guard above.
            m_enviando = false;
            if (!pedido) {
                // A stored order always has a number; without one the customer cannot collect it.
                fallo(
                    ProviderError{ProviderError::Kind::Format,
                                  QStringLiteral("El servidor no dio un número de pedido"),
                                  QStringLiteral("    en TerminarPage.enviarPedido (action "
                                                 "\"guarda_comanda\"): \"pedido\" ausente o nulo"),
                                  0});
                return;
            }
            m_numeroPedido = *pedido;
            // Number and flag are both set before the signal, which also notifies `numeroPedido`
            // and `numeroTexto`.
            m_enviado = true;
            emit enviadoChanged();
        },
        [this](const ProviderError &error) {
            m_enviando = false;
            fallo(error);
        });
}

void TerminarPage::fallo(const ProviderError &error)
{
    // Opened first so that the detailed dialog below lands on top of it.
    mensaje();
    Console::print(QStringLiteral("Error al guardar comanda"));
    Console::print(error.text);
    Console::print(error.trace);
    m_services->mensajes()->mensajeExtendido(QStringLiteral("Error al guardar la comanda"),
                                             error.text);
}

void TerminarPage::mensaje()
{
    const QColor primary = AppTheme::theme().primary;
    DialogDescription descripcion;
    descripcion.title = QStringLiteral("Hubo un problema al guardar tu pedido");
    descripcion.titleSize = 18;
    descripcion.actions = {DialogAction(QStringLiteral("Reintentar"), false, primary, 17),
                    DialogAction(QStringLiteral("Volver al Inicio"), false, primary, 17)};
    // The answer may come after the page is gone; the guarded pointer is then null and the answer
    // is dropped.
    QPointer<TerminarPage> self(this);
    m_services->mensajes()->alert(descripcion, [self](int index) {
        if (!self)
            return;
        // The index follows the order of `actions`: 0 is "Reintentar", anything else goes back to
        // the start.
        if (index == 0)
            self->enviarPedido();
        else
            self->regresar();
    });
}

void TerminarPage::regresar()
{
    if (m_cerrado)
        return;
    // Set before the signal, so a call made from a slot of `cerrar` returns early; it also stops
    // later sends.
    m_cerrado = true;
    emit cerrar();
}
