#pragma once

#include <QAbstractListModel>
#include <QSize>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

/// Cards with a name and a photo (families on tab 0, dishes on tab 1), read straight from the
/// catalogue list they show, without copying it.
class Miniaturas;

class TarjetasModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the order screen")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { NombreRole = Qt::UserRole + 1, ImagenRole, ConFotoRole };

    /// What a card shows: the name as given and the local photo path, when there is one.
    struct Tarjeta {
        std::optional<QString> nombre;
        std::optional<QString> ubicacion_imagen;
    };
    using Contar = std::function<qsizetype()>;
    using Leer = std::function<Tarjeta(qsizetype)>;

    TarjetasModel(Contar contar, Leer leer, QObject *parent = nullptr);

    /// The asset shown when a record has no photo.
    static constexpr const char *kLogo = "qrc:/Kiosk/assets/images/quintor.png";

    [[nodiscard]] int count() const { return rowCount(); }
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    /// The roles of one card by name (for views that lay cards out in rows of their own).
    [[nodiscard]] Q_INVOKABLE QVariantMap tarjeta(int row) const;

    /// Replaces the list behind the cards: `cambio` does it between the model's reset calls.
    void recargar(const std::function<void()> &cambio);
    /// Replaces the list behind the cards as new contents of the cards already there: the rows
    /// both lists have change their data, the rest are removed or inserted at the end. A view
    /// keeps the delegates it made and gives them the new cards, instead of making them anew.
    void sustituir(const std::function<void()> &cambio);

    /// From now on a card's photo is its thumbnail at `pedido` (the photo's `sourceSize` in the
    /// card) wherever `miniaturas` holds one for the photo as it is; the photo itself otherwise.
    void usaMiniaturas(Miniaturas *miniaturas, QSize pedido);

signals:
    void countChanged();

private:
    Contar m_contar;
    Leer m_leer;
    /// The rows the views were told of: `sustituir` tells them of the new list a step at a time.
    int m_filas = 0;
    Miniaturas *m_miniaturas = nullptr;
    QSize m_pedido;
};
