#pragma once

#include "catalog/catalogo.h"

#include <QAbstractListModel>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

/// The rows of the extras page: one per offered extra, read straight from the shared records, so
/// a change of one quantity only needs `refresca` for its row.
class ExtrasModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        NombreRole = Qt::UserRole + 1,
        ImporteRole, ///< "$" + "###,###" of importe, or of precio while importe is 0
        ElegidoRole, ///< cantidad is not 0: the amount is drawn in primary
        CantidadRole,
        CantidadTextoRole, ///< "x" + cantidad, or empty at 0
        SalsaExtraRole,    ///< the row is "Salsa Extra"
        SeleccionesRole, ///< for "Salsa Extra": per unit, the position of its sauce in salsasLista
    };

    /// `selecciones(row)` gives the pickers of a "Salsa Extra" row.
    using Selecciones = std::function<QVariantList(int row)>;

    explicit ExtrasModel(QObject *parent = nullptr);

    /// Shows `lista` (which must outlive the model).
    void muestra(const Lista<extras> *lista, Selecciones selecciones);
    /// Tells the views that row `fila` changed.
    void refresca(int fila);
    void refrescaTodo();

    [[nodiscard]] static bool esSalsaExtra(const extras &e);
    [[nodiscard]] static QString importeTexto(const extras &e);
    [[nodiscard]] static QString cantidadTexto(const extras &e);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    const Lista<extras> *m_lista = nullptr;
    Selecciones m_selecciones;
};
