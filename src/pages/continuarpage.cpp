#include "continuarpage.h"

#include "backend/mensajesprovider.h"
#include "frame/apptheme.h"
#include "order/detallepedido.h"
#include "order/orderstate.h"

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
        mueveA(kTabFamilias);
}

void ContinuarPage::terminar()
{
    if (!activa())
        return;
    if (state().articulosPedido.isEmpty()) {
        mensaje();
        return;
    }
    abreTerminar(state().total, DetallePedido::definitivo(state()));
}

void ContinuarPage::mensaje()
{
    DialogSpec spec;
    spec.title = QStringLiteral("Agrega artículos a la lista");
    spec.titleSize = 22;
    spec.actions = {DialogAction(QStringLiteral("Aceptar"), false, AppTheme::theme().primary, 22)};
    setEsperando(true);
    QPointer<ContinuarPage> self(this);
    mensajes().alert(spec, [self](int) {
        if (self)
            self->setEsperando(false);
    });
}

void ContinuarPage::guardarProceso()
{
    mirror(DetallePedido::progreso(state(), false));
}
