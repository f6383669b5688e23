/*
 * Groups the catalogue's sauces by heat level for QML, as a list of groups that each carry a
 * nested list of cards. construye fills both layers and records where each sauce landed in
 * m_lugares; refrescaSalsa uses that record to notify just the affected rows. Names and flags are
 * read from the shared records on demand, so salsasLista must stay alive and in the same order
 * after construye.
 */
#include "salsasmodelo.h"

namespace {

QString nombreMostrado(const salsas &s)
{
    // An absent name shows as an empty string.
    return s.nombre_salsa.value_or(QString()).trimmed();
}

} // namespace

SalsaGrupoModel::SalsaGrupoModel(const Lista<salsas> *salsasLista, QList<int> indices,
                                 QObject *parent)
    : QAbstractListModel(parent), m_salsas(salsasLista), m_indices(std::move(indices))
{
}

void SalsaGrupoModel::refresca(int fila)
{
    const QModelIndex i = index(fila);
    // Only the name and the flag are announced, as the row's position in salsasLista does not
    // change.
    emit dataChanged(i, i, {NombreRole, SeleccionadaRole});
}

void SalsaGrupoModel::refrescaTodo()
{
    // An empty model has no first or last row to build the range from.
    if (!m_indices.isEmpty())
        emit dataChanged(index(0), index(rowCount() - 1), {NombreRole, SeleccionadaRole});
}

int SalsaGrupoModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_indices.size());
}

QVariant SalsaGrupoModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int indice = m_indices.at(index.row());
    const salsas &s = *m_salsas->at(indice);
    switch (role) {
    case IndiceRole:
        return indice;
    case NombreRole:
        return nombreMostrado(s);
    case SeleccionadaRole:
        return s.seleccionada;
    default:
        return {};
    }
}

QHash<int, QByteArray> SalsaGrupoModel::roleNames() const
{
    return {{IndiceRole, "indice"}, {NombreRole, "nombre"}, {SeleccionadaRole, "seleccionada"}};
}

SalsaGruposModel::SalsaGruposModel(QObject *parent) : QAbstractListModel(parent) {}

void SalsaGruposModel::construye(const Lista<picores> &picoresLista,
                                 const Lista<salsas> *salsasLista)
{
    // Opened before the old row models are deleted, so views are told of the reset while those
    // still exist.
    beginResetModel();
    for (const Grupo &g : m_grupos)
        delete g.modelo;
    m_grupos.clear();
    m_lugares.clear();
    // The sauces of each heat level value, in catalogue order, found in one pass. A level and a
    // sauce that both lack `picor` are equal, as two absent values are.
    QHash<qint64, QList<int>> porPicor;
    QList<int> sinPicor;
    for (int i = 0; i < salsasLista->size(); ++i) {
        const std::optional<qint64> picor = salsasLista->at(i)->picor;
        (picor ? porPicor[*picor] : sinPicor).append(i);
    }
    for (const auto &nivel : picoresLista) {
        Grupo g;
        g.color = nivel->color.toColor();
        // A level without sauces still becomes a group, with a count of 0. Levels that share a
        // picor each get the full list.
        g.indices = nivel->picor ? porPicor.value(*nivel->picor) : sinPicor;
        const int grupo = static_cast<int>(m_grupos.size());
        // If the second level's third sauce is at position 7, this stores 7 -> (1, 2).
        for (int fila = 0; fila < g.indices.size(); ++fila)
            m_lugares.insert(g.indices.at(fila), {grupo, fila});
        g.modelo = new SalsaGrupoModel(salsasLista, g.indices, this);
        m_grupos.push_back(std::move(g));
    }
    endResetModel();
}

void SalsaGruposModel::refrescaSalsa(int indice)
{
    // Walks all entries for the sauce, since it may stand in several groups; a sauce in no group
    // has none and nothing is emitted.
    for (auto it = m_lugares.constFind(indice); it != m_lugares.cend() && it.key() == indice; ++it)
        m_grupos.at(it->first).modelo->refresca(it->second);
}

void SalsaGruposModel::refrescaTodo()
{
    for (const Grupo &g : m_grupos)
        g.modelo->refrescaTodo();
}

QList<int> SalsaGruposModel::indicesDe(int grupo) const
{
    return m_grupos.at(grupo).indices;
}

int SalsaGruposModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_grupos.size());
}

QVariant SalsaGruposModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Grupo &g = m_grupos.at(index.row());
    switch (role) {
    case ColorRole:
        return g.color;
    case SalsasRole:
        // Passed as a QObject pointer, which QML can use as the model of a nested view; the group
        // model keeps ownership as its parent.
        return QVariant::fromValue(static_cast<QObject *>(g.modelo));
    case CuentaRole:
        return static_cast<int>(g.indices.size());
    default:
        return {};
    }
}

QHash<int, QByteArray> SalsaGruposModel::roleNames() const
{
    return {{ColorRole, "color"}, {SalsasRole, "salsas"}, {CuentaRole, "cuenta"}};
}
