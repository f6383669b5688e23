/*
 * Writes an order as flat text without changing it. For each committed line, progreso() and
 * definitivo() pick from the order-wide sauce and extra lists the entries whose indice_articulo is
 * that line's position. progreso() names things by key and can add the line being composed, while
 * definitivo() names them by article code and adds prices.
 */
#include "order/detallepedido.h"

#include "platform/formato.h"

namespace {

const QChar kFinLinea(0x00C7); // "Ç"

// A missing key becomes an empty field, so the line keeps its number of "|" dividers.
QString entero(const std::optional<qint64> &value)
{
    return value ? QString::number(*value) : QString();
}

// Every sauce of the line, its id followed by "," as many times as its portions.
template <class Filtro> QString campoSalsas(const QList<salsasEscogidas> &salsas, Filtro pertenece)
{
    QString campo;
    for (const salsasEscogidas &s : salsas) {
        if (!pertenece(s))
            continue;
        // Portions are written by repetition: sauce 7 with 2 portions and sauce 9 with 1 give
        // "7,7,9,". A sauce with 0 portions leaves nothing.
        for (qint64 p = 0; p < s.porciones; ++p)
            campo += QString::number(s.salsa) + QLatin1Char(',');
    }
    return campo.trimmed();
}

QString campoSalsasDeLinea(const OrderState &state, qsizetype i)
{
    // The link is the line's position, not its article, so two lines of the same article keep
    // separate sauces. Removing a line therefore means renumbering the entries of the lines after
    // it.
    return campoSalsas(state.salsasPedido,
                       [i](const salsasEscogidas &s) { return s.indice_articulo == i; });
}

QString lineaProgreso(const QString &clave, qint64 cantidad, const QString &salsas,
                      const QString &extras)
{
    // Key 12, quantity 2, sauces "7,7," and extras "5-1-;" give "12|2|7,7,|5-1-;Ç".
    return clave + QLatin1Char('|') + QString::number(cantidad) + QLatin1Char('|') + salsas +
           QLatin1Char('|') + extras.trimmed() + kFinLinea;
}

// The composed line: its sauces in list order, its offered extras that have a quantity.
QString lineaActual(const OrderState &state)
{
    const QString salsas =
        campoSalsas(state.salsasActuales, [](const salsasEscogidas &) { return true; });
    QString extras;
    for (const auto &x : state.extrasArticulo) {
        // The offered list also holds extras nobody has picked, and their zero quantity keeps them
        // out of the text. The committed extras in progreso() get no such test.
        if (x->cantidad == 0)
            continue;
        extras += entero(x->platillo_extra) + QLatin1Char('-') + QString::number(x->cantidad) +
                  QLatin1Char('-') + x->salsas_extra.trimmed() + QLatin1Char(';');
    }
    const articulosEscogidos &l = state.articuloActual;
    return lineaProgreso(entero(l.clave_articulo), l.cantidad, salsas, extras);
}

} // namespace

namespace DetallePedido {

QString progreso(const OrderState &state, bool conLineaActual)
{
    QString text;
    for (qsizetype i = 0; i < state.articulosPedido.size(); ++i) {
        const articulosEscogidos &l = state.articulosPedido.at(i);
        QString extras;
        for (const extrasEscogidos &x : state.extrasPedido) {
            if (x.indice_articulo != i)
                continue;
            extras += QString::number(x.platillo_extra) + QLatin1Char('-') +
                      QString::number(x.cantidad) + QLatin1Char('-') + x.salsas_extra.trimmed() +
                      QLatin1Char(';');
        }
        text += lineaProgreso(entero(l.clave_articulo), l.cantidad, campoSalsasDeLinea(state, i),
                              extras);
    }
    // An empty article code means that no line is being composed, so nothing is added even when
    // the caller asks for it.
    if (conLineaActual && !state.articuloActual.articulo.isEmpty())
        text += lineaActual(state);
    return text;
}

QString definitivo(const OrderState &state)
{
    QString text;
    for (qsizetype i = 0; i < state.articulosPedido.size(); ++i) {
        const articulosEscogidos &l = state.articulosPedido.at(i);
        QString extras;
        for (const extrasEscogidos &x : state.extrasPedido) {
            if (x.indice_articulo != i)
                continue;
            // An extra has four fields here, against three in progreso(): code, quantity, unit
            // price and sauces.
            extras += x.articulo.trimmed() + QLatin1Char('-') + QString::number(x.cantidad) +
                      QLatin1Char('-') + Formato::precio(x.precio) + QLatin1Char('-') +
                      x.salsas_extra.trimmed() + QLatin1Char(';');
        }
        text += l.articulo.trimmed() + QLatin1Char('|') + QString::number(l.cantidad) +
                QLatin1Char('|') + Formato::precio(l.precio) + QLatin1Char('|') +
                campoSalsasDeLinea(state, i) + QLatin1Char('|') + extras.trimmed() + kFinLinea;
    }
    return text;
}

QString importe(double amount)
{
    return QStringLiteral("$") + Formato::moneda(amount);
}

QString textoSalsa(const salsasEscogidas &salsa, qsizetype salsasDeLinea)
{
    const QString nombre = salsa.nombre_salsa.trimmed();
    // A lone sauce "BBQ" with 1 portion stays "BBQ". Next to a second sauce it reads "BBQ x1", so
    // that the rows can be compared, and with 2 portions it reads "BBQ x2" in either case.
    if (salsasDeLinea < 2 && salsa.porciones < 2)
        return nombre;
    return nombre + QStringLiteral(" x") + QString::number(salsa.porciones);
}

} // namespace DetallePedido
