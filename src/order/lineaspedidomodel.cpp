#include "lineaspedidomodel.h"

#include "homepage.h"
#include "platform/formato.h"

#include <QVariantMap>

LineasPedidoModel::LineasPedidoModel(const OrderState &state, QObject *parent)
    : QAbstractListModel(parent), m_state(state),
      m_filas(static_cast<int>(state.articulosPedido.size()))
{
}

int LineasPedidoModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_filas;
}

QString LineasPedidoModel::textoLinea(const articulosEscogidos &linea)
{
    const QString nombre = linea.nombre_articulo.trimmed();
    if (linea.personalizado || linea.cantidad == 1)
        return nombre;
    return nombre + QStringLiteral("   x") + Formato::cantidad(linea.cantidad);
}

QVariant LineasPedidoModel::data(const QModelIndex &index, int role) const
{
    const int i = index.row();
    if (!index.isValid() || i >= m_filas || i >= m_state.articulosPedido.size())
        return {};
    const articulosEscogidos &linea = m_state.articulosPedido.at(i);
    switch (role) {
    case TextoRole:
        return textoLinea(linea);
    case NombreRole:
        return linea.nombre_articulo.trimmed();
    case ImporteRole:
        return HomePage::importe(static_cast<double>(linea.cantidad) * linea.precio);
    case PersonalizadoRole:
        return linea.personalizado;
    case DesplegadoRole:
        return linea.desplegado;
    case SalsasRole: {
        QList<const salsasEscogidas *> propias;
        for (const salsasEscogidas &s : m_state.salsasPedido) {
            if (s.indice_articulo == i)
                propias.append(&s);
        }
        QStringList filas;
        for (const salsasEscogidas *s : propias)
            filas.append(HomePage::textoSalsa(*s, propias.size()));
        return filas;
    }
    case ExtrasRole: {
        QVariantList filas;
        for (const extrasEscogidos &x : m_state.extrasPedido) {
            if (x.indice_articulo != i)
                continue;
            filas.append(QVariantMap{
                {QStringLiteral("texto"),
                 x.nombre_articulo.trimmed() + QStringLiteral(" x") + QString::number(x.cantidad)},
                {QStringLiteral("importe"), HomePage::importe(x.importe)}});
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

void LineasPedidoModel::antesDeAnadir()
{
    beginInsertRows({}, m_filas, m_filas);
}

void LineasPedidoModel::despuesDeAnadir()
{
    m_filas = static_cast<int>(m_state.articulosPedido.size());
    endInsertRows();
}

void LineasPedidoModel::antesDeQuitar(int row)
{
    beginRemoveRows({}, row, row);
}

void LineasPedidoModel::despuesDeQuitar()
{
    m_filas = static_cast<int>(m_state.articulosPedido.size());
    endRemoveRows();
}

void LineasPedidoModel::lineaCambiada(int row)
{
    if (row >= 0 && row < m_filas)
        emit dataChanged(index(row), index(row));
}

void LineasPedidoModel::sincronizar()
{
    const int filas = static_cast<int>(m_state.articulosPedido.size());
    if (filas != m_filas) {
        beginResetModel();
        m_filas = filas;
        endResetModel();
    } else if (m_filas > 0) {
        emit dataChanged(index(0), index(m_filas - 1));
    }
}
