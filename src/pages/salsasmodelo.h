#pragma once

#include "catalog/catalogo.h"

#include <QAbstractListModel>
#include <QColor>
#include <QHash>
#include <QtQml/qqmlregistration.h>

#include <vector>

/// The sauce cards of one heat level, in catalogue order. Rows read the shared sauce records
/// directly, so a change of a name or a flag only needs `refresca` for its rows.
class SalsaGrupoModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role { IndiceRole = Qt::UserRole + 1, NombreRole, SeleccionadaRole };

    SalsaGrupoModel(const Lista<salsas> *salsasLista, QList<int> indices, QObject *parent);

    /// Tells the views that row `fila` changed.
    void refresca(int fila);
    void refrescaTodo();

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    const Lista<salsas> *m_salsas;
    QList<int> m_indices; ///< positions in salsasLista
};

/// The groups of the sauce area: one per heat level, in catalogue order, each with its colour and
/// the sauces whose `picor` equals the level's. A sauce of no level is in no group.
class SalsaGruposModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role { ColorRole = Qt::UserRole + 1, SalsasRole, CuentaRole };

    explicit SalsaGruposModel(QObject *parent = nullptr);

    /// Builds the groups once; the lists must outlive the model.
    void construye(const Lista<picores> &picoresLista, const Lista<salsas> *salsasLista);
    /// Tells the views that the sauce at `indice` of salsasLista changed.
    void refrescaSalsa(int indice);
    void refrescaTodo();

    /// The positions in salsasLista shown by group `grupo`, for tests.
    [[nodiscard]] QList<int> indicesDe(int grupo) const;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    struct Grupo {
        QColor color;
        QList<int> indices;
        SalsaGrupoModel *modelo = nullptr; ///< child of this model
    };
    std::vector<Grupo> m_grupos;
    QMultiHash<int, std::pair<int, int>> m_lugares; ///< sauce position -> (group, row)
};
