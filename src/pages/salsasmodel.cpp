/*
 * Presents the sauce catalogue to QML in two forms: groups by heat level, and strips of cards cut
 * from those groups for a given row width. SalsaGruposModel sorts the sauces into groups and hands
 * them to SalsaFilasModel, which lays them out again when the width changes. The models keep
 * positions in salsasLista and read names and flags from its records on demand, so the list must
 * outlive them and keep its order. When a sauce changes, refrescaSalsa looks up its places in
 * m_lugares and the row models there emit dataChanged.
 */
#include "pages/salsasmodel.h"

#include <algorithm>

namespace {

QString nombreMostrado(const salsas &s)
{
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
    // The position role is left out because a row keeps the same sauce for the model's whole life.
    emit dataChanged(i, i, {NombreRole, SeleccionadaRole});
}

void SalsaGrupoModel::refrescaTodo()
{
    // With no rows the last index would be row -1, which is not a valid range to announce.
    if (!m_indices.isEmpty())
        emit dataChanged(index(0), index(rowCount() - 1), {NombreRole, SeleccionadaRole});
}

int SalsaGrupoModel::rowCount(const QModelIndex &parent) const
{
    // A flat list has no children, so a valid parent must report 0 rows.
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

SalsaFilaModel::SalsaFilaModel(const Lista<salsas> *salsasLista, QList<Tarjeta> tarjetas,
                               QObject *parent)
    : QAbstractListModel(parent), m_salsas(salsasLista), m_tarjetas(std::move(tarjetas))
{
}

void SalsaFilaModel::refresca(int fila)
{
    const QModelIndex i = index(fila);
    // Column and colour are not announced: they are fixed when the strip is laid out, and a new
    // layout makes new strip models.
    emit dataChanged(i, i, {NombreRole, SeleccionadaRole});
}

void SalsaFilaModel::refrescaTodo()
{
    if (!m_tarjetas.isEmpty())
        emit dataChanged(index(0), index(rowCount() - 1), {NombreRole, SeleccionadaRole});
}

int SalsaFilaModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_tarjetas.size());
}

QVariant SalsaFilaModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Tarjeta &t = m_tarjetas.at(index.row());
    const salsas &s = *m_salsas->at(t.indice);
    switch (role) {
    case IndiceRole:
        return t.indice;
    case NombreRole:
        return nombreMostrado(s);
    case SeleccionadaRole:
        return s.seleccionada;
    case ColumnaRole:
        return t.columna;
    case ColorRole:
        return t.color;
    default:
        return {};
    }
}

QHash<int, QByteArray> SalsaFilaModel::roleNames() const
{
    return {{IndiceRole, "indice"},
            {NombreRole, "nombre"},
            {SeleccionadaRole, "seleccionada"},
            {ColumnaRole, "columna"},
            {ColorRole, "color"}};
}

SalsaFilasModel::SalsaFilasModel(QObject *parent) : QAbstractListModel(parent) {}

void SalsaFilasModel::construye(const Lista<salsas> *salsasLista, const QList<Grupo> &grupos,
                                int porFila)
{
    // The reset covers the whole rebuild, since the number of strips and the models behind them
    // both change.
    beginResetModel();
    // Strips that no view asked for are still null here, and deleting null does nothing.
    for (SalsaFilaModel *f : m_filas)
        delete f;
    m_filas.clear();
    m_tiras.clear();
    m_lugares.clear();
    m_salsas = salsasLista;
    const int p = std::max(1, porFila);

    // One row of the area at a time: its groups with the column each starts at.
    struct Colocado {
        // Points into the caller's grupos, so it is valid only during this call.
        const Grupo *grupo;
        int columna;
        int columnas;
    };
    QList<Colocado> enFila;
    int usadas = 0;
    // Turns the groups gathered in enFila into strips and starts an empty row. The height is that
    // of the tallest group, rounded up: 5 cards in 4 columns give (5 + 3) / 4 = 2 strips. Only a
    // group with more than p cards needs a second strip, and it then fills the row's width alone.
    const auto cierraFila = [&] {
        int filasDeCartas = 0;
        for (const Colocado &c : enFila)
            filasDeCartas =
                std::max(filasDeCartas,
                         static_cast<int>((c.grupo->indices.size() + c.columnas - 1) / c.columnas));
        for (int r = 0; r < filasDeCartas; ++r) {
            QList<SalsaFilaModel::Tarjeta> tarjetas;
            for (const Colocado &c : enFila) {
                for (int k = 0; k < c.columnas; ++k) {
                    // Cards fill a group row by row. In a group of 5 with 4 columns, r = 1 and k =
                    // 0 give card 4, the last one; k = 1 gives 5, which is past the end and leaves
                    // its column empty.
                    const qsizetype n = qsizetype(r) * c.columnas + k;
                    if (n < c.grupo->indices.size())
                        tarjetas.append({c.grupo->indices.at(n), c.columna + k, c.grupo->color});
                }
            }
            // Taken before the append, so it is the index this strip is about to get.
            const int tira = static_cast<int>(m_tiras.size());
            for (int t = 0; t < tarjetas.size(); ++t)
                m_lugares.insert(tarjetas.at(t).indice, {tira, t});
            m_tiras.append(tarjetas);
        }
        enFila.clear();
        usadas = 0;
    };
    for (const Grupo &g : grupos) {
        if (g.indices.isEmpty())
            continue; // an empty group is not shown and takes no room
        // At least 1, because empty groups were skipped and p is at least 1; cierraFila divides by
        // it.
        const int columnas = std::min(static_cast<int>(g.indices.size()), p);
        // With p = 4, groups of 5, 2 and 2 cards are 4, 2 and 2 wide. The second would reach 6, so
        // the first row is closed; the third brings the new row to exactly 4 and still fits.
        if (usadas > 0 && usadas + columnas > p)
            cierraFila();
        enFila.append({&g, usadas, columnas});
        usadas += columnas;
    }
    // The loop closes a row only when the next group overflows it, so the last row is still open
    // here.
    if (!enFila.isEmpty())
        cierraFila();
    // The strips' models are made only for the strips a view shows.
    m_filas.assign(m_tiras.size(), nullptr);
    endResetModel();
}

SalsaFilaModel *SalsaFilasModel::fila(int fila) const
{
    // A reference to the slot, so that the new model is stored and later calls return the same
    // one. The vector is mutable because data() is const, and the parent set here owns the model.
    SalsaFilaModel *&modelo = m_filas.at(fila);
    if (!modelo)
        modelo =
            new SalsaFilaModel(m_salsas, m_tiras.at(fila), const_cast<SalsaFilasModel *>(this));
    return modelo;
}

void SalsaFilasModel::refrescaSalsa(int indice)
{
    // A strip not made yet reads the records afresh when it is.
    for (auto it = m_lugares.constFind(indice); it != m_lugares.cend() && it.key() == indice; ++it)
        if (SalsaFilaModel *f = m_filas.at(it->first))
            f->refresca(it->second);
}

void SalsaFilasModel::refrescaTodo()
{
    for (SalsaFilaModel *f : m_filas)
        if (f)
            f->refrescaTodo();
}

QList<SalsaFilaModel::Tarjeta> SalsaFilasModel::tarjetasDe(int fila) const
{
    return m_tiras.at(fila);
}

int SalsaFilasModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_tiras.size());
}

QVariant SalsaFilasModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || role != TarjetasRole)
        return {};
    // Reading this role is what creates a strip's model.
    return QVariant::fromValue(static_cast<QObject *>(fila(index.row())));
}

QHash<int, QByteArray> SalsaFilasModel::roleNames() const
{
    return {{TarjetasRole, "tarjetas"}};
}

SalsaGruposModel::SalsaGruposModel(QObject *parent) : QAbstractListModel(parent) {}

void SalsaGruposModel::setPorFila(int porFila)
{
    // Clamped before the comparison, so 0 counts as 1 and causes no new layout when the width is
    // already 1.
    porFila = std::max(1, porFila);
    if (porFila == m_porFila)
        return;
    m_porFila = porFila;
    construyeFilas();
}

void SalsaGruposModel::construyeFilas()
{
    // Before construye there is nothing to lay out; the width is kept and used once the groups
    // exist.
    if (!m_salsas)
        return;
    QList<SalsaFilasModel::Grupo> grupos;
    for (const Grupo &g : m_grupos)
        grupos.append({g.color, g.indices});
    m_filas.construye(m_salsas, grupos, m_porFila);
}

void SalsaGruposModel::construye(const Lista<picores> &picoresLista,
                                 const Lista<salsas> *salsasLista)
{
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
        // A level that no sauce has gets an empty list. It remains a group with 0 cards in this
        // model, while the strips leave it out.
        g.indices = nivel->picor ? porPicor.value(*nivel->picor) : sinPicor;
        const int grupo = static_cast<int>(m_grupos.size());
        for (int fila = 0; fila < g.indices.size(); ++fila)
            m_lugares.insert(g.indices.at(fila), {grupo, fila});
        g.modelo = new SalsaGrupoModel(salsasLista, g.indices, this);
        m_grupos.push_back(std::move(g));
    }
    // Must be set before construyeFilas, which does nothing while it is null.
    m_salsas = salsasLista;
    endResetModel();
    construyeFilas();
}

void SalsaGruposModel::refrescaSalsa(int indice)
{
    // Two levels with the same picor both list the sauce, so it can have several places. Equal
    // keys are adjacent in a QMultiHash, which lets the loop stop at the first different key.
    for (auto it = m_lugares.constFind(indice); it != m_lugares.cend() && it.key() == indice; ++it)
        m_grupos.at(it->first).modelo->refresca(it->second);
    // The strips have row models of their own, so they need their own notice.
    m_filas.refrescaSalsa(indice);
}

void SalsaGruposModel::refrescaTodo()
{
    for (const Grupo &g : m_grupos)
        g.modelo->refrescaTodo();
    m_filas.refrescaTodo();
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
