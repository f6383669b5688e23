#include "order/tarjetasmodel.h"

#include "frame/lectorfotos.h"
#include "platform/miniaturas.h"

#include <QFileInfo>
#include <QUrl>

TarjetasModel::TarjetasModel(Contar contar, Leer leer, QObject *parent)
    : QAbstractListModel(parent), m_contar(std::move(contar)), m_leer(std::move(leer))
{
}

int TarjetasModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_contar());
}

QVariant TarjetasModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Tarjeta t = m_leer(index.row());
    const bool conFoto = t.ubicacion_imagen && !t.ubicacion_imagen->isEmpty();
    switch (role) {
    case NombreRole:
        return t.nombre.value_or(QString()).trimmed();
    case ImagenRole: {
        if (!conFoto)
            return QString::fromLatin1(kLogo);
        if (m_miniaturas) {
            const QString miniatura = m_miniaturas->rutaMiniatura(*t.ubicacion_imagen, m_pedido);
            if (!miniatura.isEmpty() && QFileInfo::exists(miniatura))
                return LectorFotos::url(miniatura).toString();
        }
        return QUrl::fromLocalFile(*t.ubicacion_imagen).toString();
    }
    case ConFotoRole:
        return conFoto;
    default:
        return {};
    }
}

QHash<int, QByteArray> TarjetasModel::roleNames() const
{
    return {{NombreRole, "nombre"}, {ImagenRole, "imagen"}, {ConFotoRole, "conFoto"}};
}

QVariantMap TarjetasModel::tarjeta(int row) const
{
    const QModelIndex i = index(row);
    return {{QStringLiteral("nombre"), data(i, NombreRole)},
            {QStringLiteral("imagen"), data(i, ImagenRole)},
            {QStringLiteral("conFoto"), data(i, ConFotoRole)}};
}

void TarjetasModel::usaMiniaturas(Miniaturas *miniaturas, QSize pedido)
{
    m_miniaturas = miniaturas;
    m_pedido = pedido;
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {ImagenRole});
}

void TarjetasModel::recargar(const std::function<void()> &cambio)
{
    beginResetModel();
    cambio();
    endResetModel();
    emit countChanged();
}
