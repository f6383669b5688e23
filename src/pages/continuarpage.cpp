/*
 * Closes the order flow. Each visit mirrors the committed lines, then a tap either returns to the
 * families or opens the confirmation page. Both taps ask `activa()`, which the first move turns
 * false until the page is shown again.
 */
#include "pages/continuarpage.h"

#include "backend/mensajesprovider.h"
#include "frame/apptheme.h"
#include "order/detallepedido.h"
#include "order/pedido.h"

#include <QPointer>

namespace {

constexpr int kTabFamilias = 0;

} // namespace

ContinuarPage::ContinuarPage(QObject *parent) : PaginaOrden(parent) {}

ContinuarPage::ContinuarPage(PaginaContexto contexto, QObject *parent)
    : PaginaOrden(std::move(contexto), parent)
{
}

void ContinuarPage::alIniciar()
{
    guardarProceso();
}

void ContinuarPage::agregarAlgoMas()
{
    if (activa())
        animateTo(kTabFamilias);
}

void ContinuarPage::terminar()
{
    if (!activa())
        return;
    // An empty order only opens the dialog: the page has not left, so it takes taps again once
    // that closes.
    if (estado().articulosPedido.isEmpty()) {
        mensaje();
        return;
    }
    abrirTerminar(estado().total, pedido().definitivo());
}

void ContinuarPage::mensaje()
{
    DialogDescription descripcion;
    descripcion.title = QStringLiteral("Agrega artículos a la lista");
    descripcion.titleSize = 22;
    descripcion.actions = {DialogAction(QStringLiteral("Aceptar"), false, AppTheme::theme().primary, 22)};
    setEsperando(true);
    // The answer may come after the page is destroyed; the guarded pointer is null by then.
    QPointer<ContinuarPage> self(this);
    mensajes().alert(descripcion, [self](int) {
        if (self)
            self->setEsperando(false);
    });
}

void ContinuarPage::guardarProceso()
{
    guardaProceso(DetallePedido::progreso(estado(), false));
}
