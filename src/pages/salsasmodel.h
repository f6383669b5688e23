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

/// One strip of the sauce area: the cards that stand side by side at one height, each with its
/// column (from 0, counted in cards) and its heat level's colour. Rows read the shared sauce
/// records directly, like SalsaGrupoModel.
class SalsaFilaModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        IndiceRole = Qt::UserRole + 1,
        NombreRole,
        SeleccionadaRole,
        ColumnaRole,
        ColorRole
    };
    struct Tarjeta {
        int indice = 0; ///< position in salsasLista
        int columna = 0;
        QColor color;
    };

    SalsaFilaModel(const Lista<salsas> *salsasLista, QList<Tarjeta> tarjetas, QObject *parent);

    void refresca(int fila);
    void refrescaTodo();
    [[nodiscard]] const QList<Tarjeta> &tarjetas() const { return m_tarjetas; }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    const Lista<salsas> *m_salsas;
    QList<Tarjeta> m_tarjetas;
};

/// The sauce area cut into strips, so that a view makes only the strips in sight. The groups
/// (one per heat level) flow left to right and wrap, and so do the cards inside each group: with
/// `porFila` cards to a full row, a group is min(its cards, porFila) cards wide and a row of the
/// area takes groups while their widths add up to at most porFila. Every strip is one row of
/// cards of that layout: the first rows of the groups that share a row of the area, then their
/// second rows, and so on. Cards and groups are the same distance apart, so the strips are too.
class SalsaFilasModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role { TarjetasRole = Qt::UserRole + 1 };

    /// One group as the layout sees it: its colour and its sauces' positions in salsasLista.
    struct Grupo {
        QColor color;
        QList<int> indices;
    };

    explicit SalsaFilasModel(QObject *parent = nullptr);

    /// Lays out `grupos` with `porFila` cards to a full row (at least 1).
    void construye(const Lista<salsas> *salsasLista, const QList<Grupo> &grupos, int porFila);
    void refrescaSalsa(int indice);
    void refrescaTodo();

    /// The cards of strip `fila`, for tests.
    [[nodiscard]] QList<SalsaFilaModel::Tarjeta> tarjetasDe(int fila) const;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    /// The model of strip `fila`, made the first time a view asks for it.
    SalsaFilaModel *fila(int fila) const;

    const Lista<salsas> *m_salsas = nullptr;
    QList<QList<SalsaFilaModel::Tarjeta>> m_tiras;
    mutable std::vector<SalsaFilaModel *> m_filas; ///< children of this model; null until asked for
    QMultiHash<int, std::pair<int, int>> m_lugares; ///< sauce position -> (strip, card)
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
    /// The groups laid out in strips (see SalsaFilasModel), for a view of the whole area.
    [[nodiscard]] SalsaFilasModel *filas() { return &m_filas; }
    /// Cards to a full row of the area; the strips follow it.
    void setPorFila(int porFila);
    [[nodiscard]] int porFila() const { return m_porFila; }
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
    void construyeFilas();

    std::vector<Grupo> m_grupos;
    QMultiHash<int, std::pair<int, int>> m_lugares; ///< sauce position -> (group, row)
    const Lista<salsas> *m_salsas = nullptr;
    SalsaFilasModel m_filas;
    int m_porFila = 1;
};
