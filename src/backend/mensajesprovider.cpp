#include "backend/mensajesprovider.h"

#include <QVariantMap>

MensajesProvider::MensajesProvider(QObject *parent) : QAbstractListModel(parent) {}

int MensajesProvider::mensaje(const QString &title, std::function<void(bool)> done)
{
    DialogDescription descripcion;
    descripcion.title = title;
    descripcion.actions = {DialogAction{QStringLiteral("Aceptar")}};
    return alert(descripcion, [done](int) {
        if (done)
            done(true);
    });
}

int MensajesProvider::mensajeExtendido(const QString &title, const QString &content,
                                       std::function<void(bool)> done)
{
    DialogDescription descripcion;
    descripcion.title = title;
    descripcion.content = content;
    descripcion.actions = {DialogAction{QStringLiteral("OK")}};
    return alert(descripcion, [done](int) {
        if (done)
            done(true);
    });
}

int MensajesProvider::alert(const DialogDescription &descripcion, std::function<void(int)> done)
{
    const int id = m_nextId++;
    const int row = count();
    beginInsertRows({}, row, row);
    m_dialogs.append(Entry{id, descripcion, std::move(done)});
    endInsertRows();
    emit countChanged();
    emit opened(id);
    return id;
}

void MensajesProvider::press(int id, int index)
{
    for (int row = 0; row < count(); ++row) {
        if (m_dialogs.at(row).id != id)
            continue;
        // Taken out first, because removing the row destroys the entry that holds it.
        std::function<void(int)> done = std::move(m_dialogs[row].done);
        beginRemoveRows({}, row, row);
        m_dialogs.removeAt(row);
        endRemoveRows();
        emit countChanged();
        // Called after the removal, so the handler can open another dialog on a consistent list.
        // With two choices and one action, index 2 means the action.
        if (done)
            done(index);
        return;
    }
}

const DialogDescription *MensajesProvider::top() const
{
    return m_dialogs.isEmpty() ? nullptr : &m_dialogs.last().descripcion;
}

const DialogDescription *MensajesProvider::at(int position) const
{
    return position >= 0 && position < count() ? &m_dialogs.at(position).descripcion : nullptr;
}

int MensajesProvider::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant MensajesProvider::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const Entry &e = m_dialogs.at(index.row());
    switch (role) {
    case IdRole: return e.id;
    case LookRole: return e.descripcion.look == DialogDescription::Look::Ios ? QStringLiteral("ios")
                                                                : QStringLiteral("standard");
    case TitleRole: return e.descripcion.title;
    case ContentRole: return e.descripcion.content;
    case TitleSizeRole: return e.descripcion.titleSize;
    case ChoicesRole: return e.descripcion.choices;
    case ChoiceSizeRole: return e.descripcion.choiceSize;
    case ActionsRole: {
        QVariantList actions;
        for (const DialogAction &a : e.descripcion.actions)
            actions.append(QVariantMap{{QStringLiteral("text"), a.text},
                                       {QStringLiteral("destructive"), a.destructive},
                                       // The views take a transparent colour for "the look's default".
                                       {QStringLiteral("color"),
                                        a.color.isValid() ? a.color : QColor(Qt::transparent)},
                                       {QStringLiteral("fontSize"), a.fontSize}});
        return actions;
    }
    default: return {};
    }
}

QHash<int, QByteArray> MensajesProvider::roleNames() const
{
    return {{IdRole, "dialogId"},       {LookRole, "look"},         {TitleRole, "title"},
            {ContentRole, "content"},   {TitleSizeRole, "titleSize"}, {ChoicesRole, "choices"},
            {ChoiceSizeRole, "choiceSize"}, {ActionsRole, "actions"}};
}
