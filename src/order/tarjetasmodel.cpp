/*
 * Presents a list kept elsewhere as cards, asking one function for the count and another for each
 * card. The model holds its own row count, which changes only between the matching begin and end
 * calls. Changes to the list therefore run inside recargar, which resets the view, or sustituir,
 * which keeps the rows both lists have in common.
 */
#include "order/tarjetasmodel.h"

#include "frame/lectorfotos.h"
#include "platform/miniaturas.h"

#include <QFileInfo>
#include <QUrl>

#include <algorithm>

// The rows are counted through the member m_contar, since the parameter has been moved from by
// then.
TarjetasModel::TarjetasModel(Contar contar, Leer leer, QObject *parent)
    : QAbstractListModel(parent), m_contar(std::move(contar)), m_leer(std::move(leer)),
      m_filas(static_cast<int>(m_contar()))
{
}

int TarjetasModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_filas;
}

QVariant TarjetasModel::data(const QModelIndex &index, int role) const
{
    // While `sustituir` removes the old list's last rows, the list behind them is already gone.
    if (!index.isValid() || index.row() >= rowCount() || index.row() >= m_contar())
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
            // The thumbnail is taken only if its file exists at this moment; otherwise the card
            // gets the original photo.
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
    m_filas = static_cast<int>(m_contar());
    endResetModel();
    emit countChanged();
}

void TarjetasModel::sustituir(const std::function<void()> &cambio)
{
    // When 12 rows become 8, rows 8 to 11 are removed and 0 to 7 refreshed; when 8 become 12, rows
    // 0 to 7 are refreshed and 8 to 11 inserted.
    const int antes = m_filas;
    cambio();
    const int ahora = static_cast<int>(m_contar());
    if (ahora < antes) {
        beginRemoveRows({}, ahora, antes - 1);
        m_filas = ahora;
        endRemoveRows();
    }
    if (const int comunes = std::min(antes, ahora); comunes > 0)
        emit dataChanged(index(0), index(comunes - 1), {NombreRole, ImagenRole, ConFotoRole});
    if (ahora > antes) {
        beginInsertRows({}, antes, ahora - 1);
        // Up to here rowCount still gives the old number, so the view does not see the added rows
        // before they are announced.
        m_filas = ahora;
        endInsertRows();
    }
    if (ahora != antes)
        emit countChanged();
}
