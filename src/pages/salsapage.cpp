/*
 * Spreads the N portions of the dish over the sauces and lets the customer continue once they add
 * up. The order holds the choices, while `m_porciones` and `m_completas` are a tally that `entra`
 * recounts each visit and `elige` and `deselecciona` adjust. The cards follow the order through
 * its `salsaCambiada` signal. Dialog answers remember the visit they were asked in, so a late one
 * cannot alter a newer visit.
 */
#include "pages/salsapage.h"

#include "backend/mensajesprovider.h"
#include "frame/apptheme.h"
#include "order/pedido.h"

#include <QPointer>

namespace {

constexpr int kTabPlatillo = 1;
constexpr int kTabExtras = 3;

QString nombreDe(const salsas &s)
{
    return s.nombre_salsa.value_or(QString());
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
    // Reads 0 until the page has started, so a page prepared while hidden shows the singular title
    // until `entra` announces the real count.
    return listo() ? estado().articuloActual.numero_salsas.value_or(0) : 0;
}

QString SalsaPage::titulo() const
{
    return numeroSalsas() >= 2 ? QStringLiteral("Elige tus salsas")
                               : QStringLiteral("Elige tu salsa");
}

bool SalsaPage::muestraSalsas() const
{
    // Needs only the context, not a started page, so the sauce area can be built before the first
    // visit.
    return conContexto() && !estado().catalogo.picoresLista.isEmpty() &&
           !estado().catalogo.salsasLista.isEmpty();
}

int SalsaPage::niveles() const
{
    return conContexto() ? static_cast<int>(estado().catalogo.picoresLista.size()) : 0;
}

QVariantList SalsaPage::coloresPicor() const
{
    QVariantList colores;
    if (conContexto()) {
        for (const QColor &c : estado().coloresPicor)
            colores.append(c);
    }
    return colores;
}

void SalsaPage::alPreparar()
{
    // `alIniciar` calls this again after a hidden preparation; without the guard the signal would
    // be connected twice and each change refreshed twice.
    if (m_preparada)
        return;
    m_preparada = true;
    m_picoresHechos = estado().catalogo.picoresLista;
    m_salsasHechas = estado().catalogo.salsasLista;
    m_grupos.construye(estado().catalogo.picoresLista, &estado().catalogo.salsasLista);
    connect(&pedido(), &Pedido::salsaCambiada, this, [this](int indice) {
        if (indice < 0)
            m_grupos.refrescaTodo();
        else
            m_grupos.refrescaSalsa(indice);
    });
    emit iniciada();
}

void SalsaPage::alIniciar()
{
    alPreparar();
    entra();
}

void SalsaPage::alVolver()
{
    const CatalogoListas &c = estado().catalogo;
    // Compared with the lists of the last build, so the groups are rebuilt only when the catalogue
    // lists differ.
    if (c.picoresLista != m_picoresHechos || c.salsasLista != m_salsasHechas) {
        m_picoresHechos = c.picoresLista;
        m_salsasHechas = c.salsasLista;
        m_grupos.construye(c.picoresLista, &c.salsasLista);
    } else {
        // The cards show the marks and portions the order holds now.
        m_grupos.refrescaTodo();
    }
    entra();
}

void SalsaPage::entra()
{
    // Recount what survived an earlier visit (from the extras page back here).
    m_porciones = 0;
    m_completas = false;
    for (const salsasEscogidas &e : estado().salsasActuales)
        m_porciones += e.porciones;
    // A dish without sauces has 0 of 0 portions and counts as complete, so `continuar` lets it
    // through.
    if (m_porciones == numeroSalsas())
        m_completas = true;
    emit iniciada();
    emit cuentaChanged();
    guardarProceso();
}

void SalsaPage::seleccionaSalsa(int indice)
{
    if (!activa() || indice < 0 || indice >= estado().catalogo.salsasLista.size())
        return;
    const salsas &s = *estado().catalogo.salsasLista.at(indice);
    // Tested before the portion limit, so a chosen sauce can still be released when all portions
    // are assigned.
    if (s.seleccionada) {
        deselecciona(indice);
        return;
    }
    const qint64 n = numeroSalsas();
    if (m_porciones >= n)
        return;
    const qint64 restantes = n - m_porciones;
    // With one portion left there is nothing to ask: for N = 3 with 2 assigned, the tap gives 1
    // directly.
    if (n == 1 || restantes == 1) {
        elige(indice, 1);
        return;
    }
    QPointer<SalsaPage> self(this);
    const int v = visita();
    escogePorciones(nombreDe(s).trimmed(), restantes, [self, indice, v](std::optional<int> p) {
        // Nothing is chosen on "Cancelar", after the page is gone, or when the tab was left while
        // the dialog was open.
        if (self && p && self->enVisita(v))
            self->elige(indice, *p);
    });
}

void SalsaPage::elige(int indice, int porciones)
{
    // The tally moves only when the order took the choice, which keeps both in step.
    if (!pedido().eligeSalsa(indice, porciones))
        return;
    m_porciones += porciones;
    if (m_porciones == numeroSalsas())
        m_completas = true;
    emit cuentaChanged();
}

void SalsaPage::deselecciona(int indice)
{
    m_completas = false;
    // The order returns the portions it freed: releasing a sauce of 2 when 4 of 4 were assigned
    // leaves 2, and "Continuar" asks for the other 2.
    m_porciones -= pedido().deseleccionaSalsa(indice);
    emit cuentaChanged();
}

void SalsaPage::continuar()
{
    if (!activa())
        return;
    if (m_completas)
        animateTo(kTabExtras);
    else
        mensaje(numeroSalsas() - m_porciones);
}

void SalsaPage::regresar()
{
    if (!activa())
        return;
    // Discarded before leaving, so the next recount starts without these choices.
    pedido().descartaSalsas();
    animateTo(kTabPlatillo);
}

QList<int> SalsaPage::porcionesOfrecidas(qint64 n, qint64 restantes)
{
    QList<int> porciones{1, 2};
    // For N = 6 the first dialog offers 1, 2 and 4; after choosing 4, 2 remain and it offers 1 and
    // 2. The 2 needs no check because `seleccionaSalsa` opens the dialog only with at least 2
    // left.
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
    DialogDescription descripcion;
    descripcion.look = DialogDescription::Look::Standard;
    descripcion.title = QStringLiteral("Elige el número de porciones para esta salsa");
    descripcion.titleSize = 20;
    // The texts keep the order of `porciones`, because the answer comes back as a position in that
    // list.
    for (int p : porciones)
        descripcion.choices.append((p == 1 ? QStringLiteral("1 salsa ")
                                    : QString::number(p) + QStringLiteral(" salsas ")) +
                            nombre);
    descripcion.choiceSize = 18;
    descripcion.actions = {DialogAction(QStringLiteral("Cancelar"), true, {}, 15)};
    setEsperando(true);
    QPointer<SalsaPage> self(this);
    const int v = visita();
    mensajes().alert(descripcion, [self, v, porciones, done = std::move(done)](int i) {
        // A dialog from an earlier visit must not reopen taps while one of the current visit is
        // showing.
        if (self && self->enVisita(v))
            self->setEsperando(false);
        // Position 2 of {1, 2, 4} gives 4, and a position outside the list gives nothing. `done`
        // runs even if the page is gone, so it has to guard its own use of the page.
        done(i >= 0 && i < porciones.size() ? std::optional<int>(porciones.at(i)) : std::nullopt);
    });
}

void SalsaPage::mensaje(qint64 restantes)
{
    DialogDescription descripcion;
    descripcion.title = textoFaltantes(restantes);
    descripcion.titleSize = 22;
    descripcion.actions = {DialogAction(QStringLiteral("Aceptar"), false, AppTheme::theme().primary, 22)};
    setEsperando(true);
    QPointer<SalsaPage> self(this);
    const int v = visita();
    mensajes().alert(descripcion, [self, v](int) {
        if (self && self->enVisita(v))
            self->setEsperando(false);
    });
}

void SalsaPage::guardarProceso()
{
    guardaProceso(estado().detallesProceso);
}
