/*
 * Turns the committed lines of a Pedido into rows for a QML list. Nothing is copied: data() reads
 * the order's state on each call, and only the row count is kept here. The order's paired signals
 * drive that count, one before a line enters or leaves and one after, so the view hears of a
 * change at the moments Qt's model rules demand. Sauces and extras are matched to a row by their
 * indice_articulo.
 */
#include "order/lineaspedidomodel.h"

#include "order/detallepedido.h"
#include "order/pedido.h"
#include "platform/formato.h"

#include <QVariantMap>

// The count starts from the lines already committed, so a model made in mid-order is right from
// the start. The pedido pointer is read here at once and must not be null.
LineasPedidoModel::LineasPedidoModel(const Pedido *pedido, QObject *parent)
    : QAbstractListModel(parent), m_pedido(pedido),
      m_filas(static_cast<int>(pedido->estado().articulosPedido.size()))
{
    connect(pedido, &Pedido::lineaPorInsertar, this, [this](int i) { beginInsertRows({}, i, i); });
    connect(pedido, &Pedido::lineaInsertada, this, [this] {
        // The count moves between begin and end, so rowCount() still gives the old number while
        // beginInsertRows runs.
        m_filas = static_cast<int>(m_pedido->estado().articulosPedido.size());
        endInsertRows();
    });
    connect(pedido, &Pedido::lineaPorQuitar, this, [this](int i) { beginRemoveRows({}, i, i); });
    connect(pedido, &Pedido::lineaQuitada, this, [this] {
        m_filas = static_cast<int>(m_pedido->estado().articulosPedido.size());
        endRemoveRows();
    });
    connect(pedido, &Pedido::lineaCambiada, this, [this](int i) {
        // No roles are named, so the view reads the whole row again.
        if (i >= 0 && i < m_filas)
            emit dataChanged(index(i), index(i));
    });
}

int LineasPedidoModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_filas;
}

QString LineasPedidoModel::textoLinea(const articulosEscogidos &linea)
{
    const QString nombre = linea.nombre_articulo.trimmed();
    // A merged line of three gets the suffix; a customised line or a single unit shows just the
    // name.
    if (linea.personalizado || linea.cantidad == 1)
        return nombre;
    return nombre + QStringLiteral("   x") + Formato::cantidad(linea.cantidad);
}

QVariant LineasPedidoModel::data(const QModelIndex &index, int role) const
{
    const OrderState &estado = m_pedido->estado();
    const int i = index.row();
    // Both bounds matter: between a change to the list and its closing signal, m_filas and the
    // list size differ by one.
    if (!index.isValid() || i >= m_filas || i >= estado.articulosPedido.size())
        return {};
    const articulosEscogidos &linea = estado.articulosPedido.at(i);
    switch (role) {
    case TextoRole:
        return textoLinea(linea);
    case NombreRole:
        return linea.nombre_articulo.trimmed();
    case ImporteRole:
        // Extras are not in this amount; they carry their own in ExtrasRole. Two units at 45.0
        // give 90.0.
        return DetallePedido::importe(static_cast<double>(linea.cantidad) * linea.precio);
    case PersonalizadoRole:
        return linea.personalizado;
    case DesplegadoRole:
        return linea.desplegado;
    case SalsasRole: {
        // Collected first because textoSalsa needs to know how many sauces the line has.
        QList<const salsasEscogidas *> propias;
        for (const salsasEscogidas &s : estado.salsasPedido) {
            if (s.indice_articulo == i)
                propias.append(&s);
        }
        QStringList filas;
        for (const salsasEscogidas *s : propias)
            filas.append(DetallePedido::textoSalsa(*s, propias.size()));
        return filas;
    }
    case ExtrasRole: {
        QVariantList filas;
        for (const extrasEscogidos &x : estado.extrasPedido) {
            if (x.indice_articulo != i)
                continue;
            filas.append(QVariantMap{
                {QStringLiteral("texto"),
                 x.nombre_articulo.trimmed() + QStringLiteral(" x") + QString::number(x.cantidad)},
                {QStringLiteral("importe"), DetallePedido::importe(x.importe)}});
        }
        return filas;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> LineasPedidoModel::roleNames() const
{
    return {{TextoRole, "texto"},           {NombreRole, "nombre"},
            {ImporteRole, "importe"},       {PersonalizadoRole, "personalizado"},
            {DesplegadoRole, "desplegado"}, {SalsasRole, "salsas"},
            {ExtrasRole, "extras"}};
}
