/*
 * Turns the offered extras into rows for QML, computing each role from the live record when a view
 * asks. `muestra` sets the list and the picker callback under a model reset; later quantity
 * changes leave the row count alone, so the owner only announces them with `refresca` or
 * `refrescaTodo`.
 */
#include "pages/extrasmodel.h"

#include "platform/formato.h"

ExtrasModel::ExtrasModel(QObject *parent) : QAbstractListModel(parent) {}

void ExtrasModel::muestra(const Lista<extras> *lista, Selecciones selecciones)
{
    beginResetModel();
    m_lista = lista;
    m_selecciones = std::move(selecciones);
    endResetModel();
}

void ExtrasModel::refresca(int fila)
{
    // No role list is given, so views reread every role: one quantity change can alter the amount,
    // the highlight, the "x" text and the pickers together.
    const QModelIndex i = index(fila);
    emit dataChanged(i, i);
}

void ExtrasModel::refrescaTodo()
{
    // Without rows there is no valid first or last index to announce.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1));
}

bool ExtrasModel::esSalsaExtra(const extras &e)
{
    return e.nombre_articulo.value_or(QString()).trimmed() == QStringLiteral("Salsa Extra");
}

QString ExtrasModel::importeTexto(const extras &e)
{
    return QStringLiteral("$") + Formato::miles(e.importe != 0.0 ? e.importe : e.precio);
}

QString ExtrasModel::cantidadTexto(const extras &e)
{
    return e.cantidad != 0 ? QStringLiteral("x") + QString::number(e.cantidad) : QString();
}

int ExtrasModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_lista ? 0 : static_cast<int>(m_lista->size());
}

QVariant ExtrasModel::data(const QModelIndex &index, int role) const
{
    // `rowCount` is 0 while no list is set, so this test also keeps `m_lista` from being
    // dereferenced while null.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const extras &e = *m_lista->at(index.row());
    switch (role) {
    case NombreRole:
        return e.nombre_articulo.value_or(QString()).trimmed();
    case ImporteRole:
        return importeTexto(e);
    case ElegidoRole:
        return e.cantidad != 0;
    case CantidadRole:
        return e.cantidad;
    case CantidadTextoRole:
        return cantidadTexto(e);
    case SalsaExtraRole:
        return esSalsaExtra(e);
    case SeleccionesRole:
        // Calling an empty `std::function` throws, hence the test of `m_selecciones` too.
        return esSalsaExtra(e) && m_selecciones ? m_selecciones(index.row()) : QVariantList();
    default:
        return {};
    }
}

QHash<int, QByteArray> ExtrasModel::roleNames() const
{
    return {{NombreRole, "nombre"},
            {ImporteRole, "importe"},
            {ElegidoRole, "elegido"},
            {CantidadRole, "cantidad"},
            {CantidadTextoRole, "cantidadTexto"},
            {SalsaExtraRole, "salsaExtra"},
            {SeleccionesRole, "selecciones"}};
}
