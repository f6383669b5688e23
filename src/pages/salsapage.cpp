#include "salsapage.h"

#include "backend/mensajesprovider.h"
#include "frame/apptheme.h"
#include "order/orderstate.h"

#include <QPointer>
#include <QRegularExpression>

namespace {

constexpr int kTabPlatillo = 1;
constexpr int kTabExtras = 3;
constexpr int kLargoSufijo = 4; // "  x" and one digit

QString nombreDe(const salsas &s)
{
    return s.nombre_salsa.value_or(QString());
}

// Cuts the portion suffix ("  x" and one digit) off a sauce's name. A name without one is left
// alone, so a second reset can never eat into the name itself.
void quitaSufijo(salsas &s)
{
    static const QRegularExpression sufijo(QStringLiteral("  x\\d\\z"));
    if (s.nombre_salsa && s.nombre_salsa->contains(sufijo))
        s.nombre_salsa->chop(kLargoSufijo);
}

} // namespace

SalsaPage::SalsaPage(QObject *parent) : PaginaOrden(parent) {}

SalsaPage::SalsaPage(PaginaContexto contexto, QObject *parent)
    : PaginaOrden(std::move(contexto), parent)
{
}

void SalsaPage::setPorFila(int porFila)
{
    if (porFila == m_grupos.porFila())
        return;
    m_grupos.setPorFila(porFila);
    emit porFilaChanged();
}

qint64 SalsaPage::numeroSalsas() const
{
    return listo() ? state().articuloActual.numero_salsas.value_or(0) : 0;
}

QString SalsaPage::titulo() const
{
    return numeroSalsas() >= 2 ? QStringLiteral("Elige tus salsas")
                               : QStringLiteral("Elige tu salsa");
}

bool SalsaPage::muestraSalsas() const
{
    return listo() && !state().catalogo.picoresLista.isEmpty() &&
           !state().catalogo.salsasLista.isEmpty();
}

int SalsaPage::niveles() const
{
    return listo() ? static_cast<int>(state().catalogo.picoresLista.size()) : 0;
}

QVariantList SalsaPage::coloresPicor() const
{
    QVariantList colores;
    if (listo()) {
        for (const QColor &c : state().coloresPicor)
            colores.append(c);
    }
    return colores;
}

void SalsaPage::alIniciar()
{
    // Recount what survived an earlier visit (from the extras page back here).
    m_porciones = 0;
    m_completas = false;
    for (const salsasEscogidas &e : state().salsasActuales)
        m_porciones += e.porciones;
    if (m_porciones == numeroSalsas())
        m_completas = true;
    m_grupos.construye(state().catalogo.picoresLista, &state().catalogo.salsasLista);
    emit iniciada();
    emit cuentaChanged();
    guardarProceso();
}

void SalsaPage::seleccionaSalsa(int indice)
{
    if (!activa() || indice < 0 || indice >= state().catalogo.salsasLista.size())
        return;
    const salsas &s = *state().catalogo.salsasLista.at(indice);
    if (s.seleccionada) {
        deselecciona(indice);
        return;
    }
    const qint64 n = numeroSalsas();
    if (m_porciones >= n)
        return;
    const qint64 restantes = n - m_porciones;
    if (n == 1 || restantes == 1) {
        elige(indice, 1);
        return;
    }
    QPointer<SalsaPage> self(this);
    escogePorciones(nombreDe(s).trimmed(), restantes, [self, indice](std::optional<int> p) {
        if (self && p)
            self->elige(indice, *p);
    });
}

void SalsaPage::elige(int indice, int porciones)
{
    salsas &s = *state().catalogo.salsasLista.at(indice);
    if (s.seleccionada)
        return;
    const qint64 n = numeroSalsas();
    m_porciones += porciones;
    s.seleccionada = true;
    if (m_porciones == n)
        m_completas = true;
    salsasEscogidas escogida;
    escogida.salsa = s.salsa.value_or(0);
    escogida.porciones = porciones;
    escogida.indice_articulo = state().articulosPedido.size();
    escogida.nombre_salsa = nombreDe(s);
    state().salsasActuales.append(escogida);
    if (n > 1)
        s.nombre_salsa = nombreDe(s).trimmed() + QStringLiteral("  x") + QString::number(porciones);
    m_grupos.refrescaSalsa(indice);
    emit cuentaChanged();
    redibuja();
}

void SalsaPage::deselecciona(int indice)
{
    salsas &s = *state().catalogo.salsasLista.at(indice);
    s.seleccionada = false;
    m_completas = false;
    const qint64 id = s.salsa.value_or(0);
    QList<salsasEscogidas> &actuales = state().salsasActuales;
    for (qsizetype i = actuales.size() - 1; i >= 0; --i) {
        if (actuales.at(i).salsa == id) {
            m_porciones -= actuales.at(i).porciones;
            actuales.removeAt(i);
            break;
        }
    }
    if (numeroSalsas() > 1)
        quitaSufijo(s);
    m_grupos.refrescaSalsa(indice);
    emit cuentaChanged();
    redibuja();
}

void SalsaPage::continuar()
{
    if (!activa())
        return;
    if (m_completas)
        mueveA(kTabExtras);
    else
        mensaje(numeroSalsas() - m_porciones);
}

void SalsaPage::regresar()
{
    if (!activa())
        return;
    Lista<salsas> &lista = state().catalogo.salsasLista;
    if (numeroSalsas() > 1) {
        for (const salsasEscogidas &e : std::as_const(state().salsasActuales)) {
            for (const auto &s : lista) {
                if (s->salsa.value_or(0) == e.salsa) {
                    quitaSufijo(*s);
                    break;
                }
            }
        }
    }
    state().salsasActuales.clear();
    for (const auto &s : lista)
        s->seleccionada = false;
    m_grupos.refrescaTodo();
    redibuja();
    mueveA(kTabPlatillo);
}

QList<int> SalsaPage::porcionesOfrecidas(qint64 n, qint64 restantes)
{
    QList<int> porciones{1, 2};
    if (restantes >= 4 && n != 2)
        porciones.append(4);
    return porciones;
}

QString SalsaPage::textoFaltantes(qint64 restantes)
{
    if (restantes <= 1)
        return QStringLiteral("Te falta 1 salsa de escoger");
    return QStringLiteral("Te faltan ") + QString::number(restantes) +
           QStringLiteral(" salsas de escoger");
}

void SalsaPage::escogePorciones(const QString &nombre, qint64 restantes,
                                std::function<void(std::optional<int>)> done)
{
    const QList<int> porciones = porcionesOfrecidas(numeroSalsas(), restantes);
    DialogSpec spec;
    spec.look = DialogSpec::Look::Standard;
    spec.title = QStringLiteral("Elige el número de porciones para esta salsa");
    spec.titleSize = 20;
    for (int p : porciones)
        spec.choices.append((p == 1 ? QStringLiteral("1 salsa ")
                                    : QString::number(p) + QStringLiteral(" salsas ")) +
                            nombre);
    spec.choiceSize = 18;
    spec.actions = {DialogAction(QStringLiteral("Cancelar"), true, {}, 15)};
    setEsperando(true);
    QPointer<SalsaPage> self(this);
    mensajes().alert(spec, [self, porciones, done = std::move(done)](int i) {
        if (self)
            self->setEsperando(false);
        done(i >= 0 && i < porciones.size() ? std::optional<int>(porciones.at(i)) : std::nullopt);
    });
}

void SalsaPage::mensaje(qint64 restantes)
{
    DialogSpec spec;
    spec.title = textoFaltantes(restantes);
    spec.titleSize = 22;
    spec.actions = {DialogAction(QStringLiteral("Aceptar"), false, AppTheme::theme().primary, 22)};
    setEsperando(true);
    QPointer<SalsaPage> self(this);
    mensajes().alert(spec, [self](int) {
        if (self)
            self->setEsperando(false);
    });
}

void SalsaPage::guardarProceso()
{
    mirror(state().detallesProceso);
}
