/*
 * Checks parsed orders against the menu index and, for final orders, builds the priced result.
 * Both checks go line by line and stop at the first fault, leaving its reason in the caller's
 * error text. They share the rules for quantities, sauces and extras, but final orders look dishes
 * and extras up by code, while orders in progress use numbers and are not priced. Menu and kiosk
 * amounts are carried side by side in whole cents, so they can be compared exactly.
 */
#include "menu/ordercheck.h"

#include "serverlog.h"

#include <QHash>
#include <QStringList>

#include <algorithm>


namespace OrderCheck {
namespace {

QString lineError(qsizetype index, const QString &what)
{
    return QStringLiteral("line %1: %2").arg(index + 1).arg(what);
}

QString quoted(const QString &code)
{
    return QLatin1Char('"') + logText(code, 40) + QLatin1Char('"');
}

/// The kiosk's price in cents, bounded as the menu's are, so no order total can overflow.
std::optional<qint64> precioKiosco(double precio)
{
    return MenuIndex::centavos(precio);
}

/// Checks the sauces of one line: every id on the menu and at most `maximo` portions.
bool salsasValidas(const MenuIndex &menu, const QList<qint64> &ids, qint64 maximo, QString &why)
{
    // Repeated ids count as portions: 3, 3, 5 against a maximum of 2 is refused as three portions.
    // Unknown ids are looked for first, so that reason wins when both apply.
    for (qint64 id : ids) {
        if (!menu.salsa(id)) {
            why = QStringLiteral("unknown sauce %1").arg(id);
            return false;
        }
    }
    if (ids.size() > maximo) {
        why = QStringLiteral("%1 sauce portions where at most %2 are allowed")
                  .arg(ids.size())
                  .arg(maximo);
        return false;
    }
    return true;
}

/// What one line's extras have in common in both forms: each offered by the dish, each within
/// its limit over the whole line, sauces only on a sauce extra and one per unit.
struct Conteo {
    // Units so far on this line, by extra id.
    QHash<qint64, qint64> porExtra;
};

bool extraValido(const MenuIndex &menu, const MenuIndex::Platillo &platillo,
                 const MenuIndex::Extra &extra, qint64 cantidad, const QList<qint64> &salsas,
                 Conteo &conteo, QString &why)
{
    const auto limite = menu.limite(platillo.clave, extra.id);
    if (!limite) {
        why = QStringLiteral("extra %1 is not offered with %2")
                  .arg(quoted(extra.codigo), quoted(platillo.codigo));
        return false;
    }
    // The first use of an id starts at 0. With a limit of 3, the same extra written twice with 2
    // units reaches 2 and then 4, and the second is refused. Nothing is taken back on refusal,
    // since the callers give up the whole order.
    qint64 &total = conteo.porExtra[extra.id];
    total += cantidad;
    if (total > *limite) {
        why = QStringLiteral("%1 of extra %2 where at most %3 are allowed")
                  .arg(total)
                  .arg(quoted(extra.codigo))
                  .arg(*limite);
        return false;
    }
    // A sauce extra of 2 units may carry up to two sauce ids; with another extra the maximum is 0,
    // so a single sauce is refused.
    return salsasValidas(menu, salsas, extra.esSalsa ? cantidad : 0, why);
}

// Age plays no part here: the callers have already passed the ids through salsasValidas, which
// refuses sauces removed too long ago.
bool algunaRetirada(const MenuIndex &menu, const QList<qint64> &salsas)
{
    return std::any_of(salsas.cbegin(), salsas.cend(),
                       [&menu](qint64 id) { return menu.salsaRetirada(id); });
}

bool cantidadValida(qint64 cantidad, QString &why)
{
    if (cantidad >= 1 && cantidad <= kMaxCantidad)
        return true;
    why = QStringLiteral("quantity %1 is over %2").arg(cantidad).arg(kMaxCantidad);
    return false;
}

} // namespace

// Each comparison adds 0 or 1, whatever the quantity: a line with a differing dish price and one
// differing extra out of two gives 2.
int Comanda::diferencias() const
{
    int n = 0;
    for (const Linea &l : lineas) {
        n += l.precio != l.precioKiosco;
        for (const Extra &e : l.extras)
            n += e.precio != e.precioKiosco;
    }
    return n;
}

QString nombresSalsas(const MenuIndex &menu, const QList<qint64> &ids)
{
    // The hash keeps no order, so the list remembers when each id first appeared. Ids 3, 5, 3 give
    // the name of 3 with ×2, then the name of 5.
    QList<qint64> orden;
    QHash<qint64, int> porciones;
    for (qint64 id : ids) {
        if (!porciones.contains(id))
            orden.append(id);
        ++porciones[id];
    }
    QStringList partes;
    for (qint64 id : orden) {
        // An id the menu does not find is still shown, by its number.
        const QString nombre = menu.salsa(id).value_or(QStringLiteral("Salsa %1").arg(id));
        const int n = porciones.value(id);
        partes.append(n > 1 ? nombre + QStringLiteral(" \u00D7%1").arg(n) : nombre);
    }
    return partes.join(QStringLiteral(", "));
}

std::optional<Comanda> revisa(const MenuIndex &menu, const QList<OrderText::LineaFinal> &lineas,
                              QString &error)
{
    if (lineas.isEmpty()) {
        error = QStringLiteral("no lines");
        return std::nullopt;
    }
    if (lineas.size() > kMaxLineas) {
        error = QStringLiteral("%1 lines where at most %2 are allowed")
                    .arg(lineas.size())
                    .arg(kMaxLineas);
        return std::nullopt;
    }
    Comanda comanda;
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        const OrderText::LineaFinal &l = lineas[i];
        // Empty means no fault so far; the tests below rely on it to decide whether to go on.
        QString why;
        const MenuIndex::Platillo *platillo = menu.platillo(l.articulo);
        const auto kiosco = precioKiosco(l.precio);
        if (!platillo)
            why = QStringLiteral("unknown dish %1").arg(quoted(l.articulo));
        else if (!kiosco)
            why = QStringLiteral("bad price");
        else if (l.extras.size() > kMaxExtras)
            why = QStringLiteral("more than %1 extras").arg(kMaxExtras);
        // The order of these tests matters: a missing dish has set the reason, so evaluation stops
        // before platillo is dereferenced. The same holds for kiosco further down.
        if (!why.isEmpty() || !cantidadValida(l.cantidad, why) ||
            !salsasValidas(menu, l.salsas, platillo->numero_salsas, why)) {
            error = lineError(i, why);
            return std::nullopt;
        }
        Linea linea{platillo->codigo, platillo->nombre, l.cantidad,
                    platillo->centavos, *kiosco, nombresSalsas(menu, l.salsas), {}, {}};
        // A removal outranks being sold out, as a line carries one mark. Removed extras do not
        // change it; they are marked on their own entries.
        if (platillo->retirado.isValid() || algunaRetirada(menu, l.salsas))
            linea.aviso = kRetirado;
        else if (platillo->agotado)
            linea.aviso = kAgotado;
        // The bounds on price, quantity and lines keep the dishes' share far inside 64 bits: 200
        // lines of 999 units at 1,000,000,000 cents come to about 2 * 10^14.
        comanda.total += l.cantidad * linea.precio;
        comanda.totalKiosco += l.cantidad * linea.precioKiosco;
        // Made anew for each line, so the same dish on two lines has its extra limits counted
        // separately.
        Conteo conteo;
        for (const OrderText::ExtraFinal &x : l.extras) {
            const MenuIndex::Extra *extra = menu.extra(x.articulo);
            const auto kioscoExtra = precioKiosco(x.precio);
            if (!extra)
                why = QStringLiteral("unknown extra %1").arg(quoted(x.articulo));
            else if (!kioscoExtra)
                why = QStringLiteral("bad extra price");
            // As with the dish, a missing extra has set the reason and is not dereferenced.
            if (!why.isEmpty() ||
                !extraValido(menu, *platillo, *extra, x.cantidad, x.salsas, conteo, why)) {
                error = lineError(i, why);
                return std::nullopt;
            }
            // An extra can be on the menu while this dish no longer offers it, so the offer is
            // asked about separately from the extra itself.
            const bool retirado = extra->retirado.isValid() ||
                                  menu.ofertaRetirada(platillo->clave, extra->id) ||
                                  algunaRetirada(menu, x.salsas);
            linea.extras.append({extra->codigo, extra->nombre, x.cantidad, extra->centavos,
                                 *kioscoExtra, nombresSalsas(menu, x.salsas),
                                 retirado ? kRetirado : QString()});
            // An extra's quantity covers the whole line and is not multiplied by the dish's: 2
            // dishes at 5000 and 3 extras at 1000 make 13000 cents.
            comanda.total += x.cantidad * extra->centavos;
            comanda.totalKiosco += x.cantidad * *kioscoExtra;
        }
        comanda.lineas.append(linea);
    }
    return comanda;
}

// Unlike revisa, accepts an order without lines, and allows one line beyond the final maximum for
// the one still being composed.
bool revisaProceso(const MenuIndex &menu, const QList<OrderText::LineaProceso> &lineas,
                   QString &error)
{
    if (lineas.size() > kMaxLineas + 1) {
        error = QStringLiteral("%1 lines where at most %2 are allowed")
                    .arg(lineas.size())
                    .arg(kMaxLineas + 1);
        return false;
    }
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        const OrderText::LineaProceso &l = lineas[i];
        QString why;
        const MenuIndex::Platillo *platillo = menu.platilloPorClave(l.clave_articulo);
        if (!platillo)
            why = QStringLiteral("unknown dish key %1").arg(l.clave_articulo);
        else if (l.extras.size() > kMaxExtras)
            why = QStringLiteral("more than %1 extras").arg(kMaxExtras);
        if (!why.isEmpty() || !cantidadValida(l.cantidad, why) ||
            !salsasValidas(menu, l.salsas, platillo->numero_salsas, why)) {
            error = lineError(i, why);
            return false;
        }
        Conteo conteo;
        for (const OrderText::ExtraProceso &x : l.extras) {
            const MenuIndex::Extra *extra = menu.extraPorId(x.platillo_extra);
            if (!extra)
                why = QStringLiteral("unknown extra %1").arg(x.platillo_extra);
            // The reason is tested first here too, which keeps a null extra out of extraValido.
            if (!why.isEmpty() ||
                !extraValido(menu, *platillo, *extra, x.cantidad, x.salsas, conteo, why)) {
                error = lineError(i, why);
                return false;
            }
        }
    }
    return true;
}

QString dinero(qint64 centavos)
{
    const bool negativo = centavos < 0;
    // Written from the digits, so no amount can overflow on its way to the page.
    const quint64 magnitud = negativo ? 0 - quint64(centavos) : quint64(centavos);
    QString entero = QString::number(magnitud / 100);
    // Works from the right so that earlier positions stay correct: 1234567 becomes 1234,567 and
    // then 1,234,567. Stopping at 0 keeps 123 free of a leading comma.
    for (qsizetype i = entero.size() - 3; i > 0; i -= 3)
        entero.insert(i, QLatin1Char(','));
    // The cents are padded to two digits, and the sign goes before the dollar sign: -5 gives
    // -$0.05.
    return QStringLiteral("%1$%2.%3")
        .arg(negativo ? QStringLiteral("-") : QString(), entero)
        .arg(magnitud % 100, 2, 10, QLatin1Char('0'));
}

} // namespace OrderCheck
