#pragma once

class Pedido;

#include "order/orderrecords.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

/// The order list as the order panel draws it: one row per committed line, with its text, its
/// amount, its fold state and, for the unfolded view, its sauce and extra rows. It follows the
/// order's signals, so only the touched rows are redrawn.
class LineasPedidoModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the order screen")
public:
    enum Role {
        TextoRole = Qt::UserRole + 1, ///< the name, with "   x" and the quantity when merged
        NombreRole,                   ///< the trimmed name alone
        ImporteRole,                  ///< "$" + cantidad × precio
        PersonalizadoRole,
        DesplegadoRole,
        SalsasRole, ///< list of sauce rows
        ExtrasRole, ///< list of {texto, importe} rows
    };

    explicit LineasPedidoModel(const Pedido *pedido, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    /// The text of line i: the trimmed name, and for a merged line of quantity other than 1,
    /// "   x" and the quantity.
    [[nodiscard]] static QString textoLinea(const articulosEscogidos &linea);

private:
    const Pedido *m_pedido;
    int m_filas = 0;
};
