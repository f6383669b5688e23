/*
 * Turns stored orders into the JSON that the kitchen's two screens read. The control path is
 * estado, then pedido for each order it keeps, then hora and marcaJson for single values. The
 * Vista handed down the whole way decides what each screen gets. Nothing is kept between calls:
 * orders, terminal names, limits and the current time all come from the caller.
 */
#include "kitchen/kitchenjson.h"

namespace KitchenJson {
namespace {

/// A line's or an extra's mark, "AGOTADO" or "RETIRADO"; null without one.
Database::Json marcaJson(const QString &texto)
{
    return texto.isEmpty() ? Database::Json(nullptr) : Database::Json(texto.toStdString());
}

} // namespace

Database::Json hora(const QDateTime &t)
{
    if (!t.isValid())
        return nullptr;
    // Qt writes the offset only for a time that carries one explicitly; a plain local time would
    // come out without it, and a page in another time zone would misread it.
    return t.toOffsetFromUtc(t.offsetFromUtc()).toString(Qt::ISODateWithMs).toStdString();
}

Database::Json pedido(const PedidoCocina &p, const QHash<QString, QString> &nombres, Vista vista)
{
    Database::Json j;
    j["pedido"] = p.pedido; // the pages' key and what their changes name
    j["numero"] = p.numero; // what the customer was told
    j["estado"] = p.estado.toStdString();
    // A field added above this return reaches the board as well; one added below stays in the
    // kitchen.
    if (vista == Vista::Tablero) {
        j["listo"] = hora(p.listo);
        return j;
    }
    j["recibido"] = hora(p.fecha);
    j["listo"] = hora(p.listo);
    j["entregado"] = hora(p.entregado);
    // A terminal without a name is shown by its address.
    j["terminal"] = nombres.value(p.cliente, p.cliente).toStdString();
    j["total"] = p.total;
    j["totalKiosco"] = p.totalKiosco;
    Database::Json lineas = Database::Json::array();
    // An extra's quantity counts for the whole line and is not multiplied by the line's: 2 at 50
    // with 1 extra at 10 gives 110.
    for (const LineaCocina &l : p.lineas) {
        // The line's amount carries its extras, so the lines add up to the order's total.
        qint64 importe = l.cantidad * l.precio;
        qint64 importeKiosco = l.cantidad * l.precioKiosco;
        Database::Json extras = Database::Json::array();
        for (const LineaCocina::Extra &x : l.extras) {
            importe += x.cantidad * x.precio;
            importeKiosco += x.cantidad * x.precioKiosco;
            extras.push_back({{"cantidad", x.cantidad},
                              {"nombre", x.nombre.toStdString()},
                              {"salsas", x.salsas.toStdString()},
                              {"importe", x.cantidad * x.precio},
                              {"aviso", marcaJson(x.aviso)}});
        }
        lineas.push_back({{"cantidad", l.cantidad},
                          {"nombre", l.nombre.toStdString()},
                          {"salsas", l.salsas.toStdString()},
                          {"importe", importe},
                          {"importeKiosco", importeKiosco},
                          {"aviso", marcaJson(l.aviso)},
                          {"extras", std::move(extras)}});
    }
    j["lineas"] = std::move(lineas);
    return j;
}

Database::Json estado(const QList<PedidoCocina> &pedidos, qint64 mas,
                      const QHash<QString, QString> &nombres, const Limites &limites, Vista vista,
                      const QDateTime &ahora)
{
    Database::Json j;
    j["ahora"] = hora(ahora);
    if (vista == Vista::Cocina)
        j["limites"] = {{"ambar", limites.ambar}, {"rojo", limites.rojo}};
    Database::Json lista = Database::Json::array();
    // At 12:30 the cut is 12:15: an order ready at 12:14 leaves the board, one ready at exactly
    // 12:15 stays. One without a valid ready time stays too.
    const QDateTime salida = ahora.addSecs(-60 * kTableroListoMinutos);
    for (const PedidoCocina &p : pedidos) {
        if (vista == Vista::Tablero && p.estado == kListo && p.listo.isValid() && p.listo < salida)
            continue;
        lista.push_back(pedido(p, nombres, vista));
    }
    j["pedidos"] = std::move(lista);
    // Passed on as given: orders left out by the board's cut are not added to it.
    j["mas"] = mas;
    return j;
}

} // namespace KitchenJson
