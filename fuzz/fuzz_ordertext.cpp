// The server's parsers of the Order detail text. Any text either is refused with a reason or gives
// lines that, written back in the kiosk's form, parse again to the same lines; the amount of an
// accepted final form is a finite number.
#include "protocol/ordertext.h"
#include "platform/formato.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// Each id is followed by a comma, the last one included: 3 and 7 give "3,7,", and an empty list
// gives an empty text.
QString salsas(const QList<qint64> &ids)
{
    QString out;
    for (qint64 id : ids)
        out += QString::number(id) + QLatin1Char(',');
    return out;
}

// Rebuilds the final form from parsed lines: article, quantity, price, sauces and extras with bars
// between them, then the line end. Each extra is article, quantity, price and sauces joined by
// hyphens and closed by a semicolon. An empty sauce or extras list still leaves its bars, so the
// number of fields does not change.
QString writeFinal(const QList<OrderText::LineaFinal> &lineas)
{
    QString out;
    for (const auto &l : lineas) {
        QString extras;
        for (const auto &e : l.extras)
            extras += e.articulo + QLatin1Char('-') + QString::number(e.cantidad) +
                      QLatin1Char('-') + Formato::precio(e.precio) + QLatin1Char('-') +
                      salsas(e.salsas) + QLatin1Char(';');
        out += l.articulo + QLatin1Char('|') + QString::number(l.cantidad) + QLatin1Char('|') +
               Formato::precio(l.precio) + QLatin1Char('|') + salsas(l.salsas) + QLatin1Char('|') +
               extras + OrderText::kLineEnd;
    }
    return out;
}

// The process form differs from the final one in having no prices, and in numeric keys for
// articles and extras. A line with key 12, quantity 2, sauces 3 and 7 and no extras is written as
// "12|2|3,7,||" and the line end.
QString writeProceso(const QList<OrderText::LineaProceso> &lineas)
{
    QString out;
    for (const auto &l : lineas) {
        QString extras;
        for (const auto &e : l.extras)
            extras += QString::number(e.platillo_extra) + QLatin1Char('-') +
                      QString::number(e.cantidad) + QLatin1Char('-') + salsas(e.salsas) +
                      QLatin1Char(';');
        out += QString::number(l.clave_articulo) + QLatin1Char('|') + QString::number(l.cantidad) +
               QLatin1Char('|') + salsas(l.salsas) + QLatin1Char('|') + extras +
               OrderText::kLineEnd;
    }
    return out;
}

// Compares by position, so the same lines in another order count as different. Prices must match
// exactly, with no tolerance: a price that changes when it is written and read again makes the
// check fail.
bool same(const QList<OrderText::LineaFinal> &a, const QList<OrderText::LineaFinal> &b)
{
    // Equal sizes are established first, here and for the extras of each line, because the loops
    // index both lists with one counter.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].articulo != b[i].articulo || a[i].cantidad != b[i].cantidad ||
            a[i].precio != b[i].precio || a[i].salsas != b[i].salsas ||
            a[i].extras.size() != b[i].extras.size())
            return false;
        for (qsizetype k = 0; k < a[i].extras.size(); ++k) {
            const auto &x = a[i].extras[k];
            const auto &y = b[i].extras[k];
            if (x.articulo != y.articulo || x.cantidad != y.cantidad || x.precio != y.precio ||
                x.salsas != y.salsas)
                return false;
        }
    }
    return true;
}

// The same comparison for the process form, which has no price to check. A field added to that
// form has to be added here and in `writeProceso`, or the round trip will not cover it.
bool same(const QList<OrderText::LineaProceso> &a, const QList<OrderText::LineaProceso> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].clave_articulo != b[i].clave_articulo || a[i].cantidad != b[i].cantidad ||
            a[i].salsas != b[i].salsas || a[i].extras.size() != b[i].extras.size())
            return false;
        for (qsizetype k = 0; k < a[i].extras.size(); ++k) {
            const auto &x = a[i].extras[k];
            const auto &y = b[i].extras[k];
            if (x.platillo_extra != y.platillo_extra || x.cantidad != y.cantidad ||
                x.salsas != y.salsas)
                return false;
        }
    }
    return true;
}

} // namespace

// Gives the same text to both parsers, one after the other; a refusal by the first does not skip
// the second. A broken rule ends in an abort, which the fuzzer records as a crash, while an
// ordinary refusal with a reason is a normal result.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Invalid UTF-8 becomes replacement characters, so any input bytes yield a text to parse.
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QString error;
    QList<OrderText::LineaFinal> finales;
    if (OrderText::parseFinal(text, finales, error)) {
        if (!std::isfinite(OrderText::importe(finales)))
            std::abort();
        QList<OrderText::LineaFinal> again;
        // The comparison runs only if the rewritten text was accepted; a refusal of it is already
        // a failure.
        if (!OrderText::parseFinal(writeFinal(finales), again, error) || !same(finales, again))
            std::abort();
    } else if (error.isEmpty()) {
        std::abort();
    }
    // A reason left by the first parser would make a silent refusal by the second look explained.
    error.clear();
    QList<OrderText::LineaProceso> proceso;
    if (OrderText::parseProceso(text, proceso, error)) {
        QList<OrderText::LineaProceso> again;
        if (!OrderText::parseProceso(writeProceso(proceso), again, error) || !same(proceso, again))
            std::abort();
    } else if (error.isEmpty()) {
        std::abort();
    }
    return 0;
}
