/*
 * Keeps the open dialogs as rows of a list model, oldest first, so the last row is the one on top.
 * Every dialog enters through alert(), which the two message methods wrap, and leaves through
 * press(), which removes its row and then runs its handler. Dialogs are addressed by id, because
 * row numbers shift when a lower dialog closes.
 */
#include "backend/mensajesprovider.h"

#include <QVariantMap>

MensajesProvider::MensajesProvider(QObject *parent) : QAbstractListModel(parent) {}

int MensajesProvider::mensaje(const QString &title, std::function<void(bool)> done)
{
    DialogSpec spec;
    spec.title = title;
    spec.actions = {DialogAction{QStringLiteral("Aceptar")}};
    // With a single button the index says nothing, so the handler gets true. The lambda is never
    // empty itself, so an absent `done` has to be tested inside it.
    return alert(spec, [done](int) {
        if (done)
            done(true);
    });
}

int MensajesProvider::mensajeExtendido(const QString &title, const QString &content,
                                       std::function<void(bool)> done)
{
    DialogSpec spec;
    spec.title = title;
    spec.content = content;
    spec.actions = {DialogAction{QStringLiteral("OK")}};
    return alert(spec, [done](int) {
        if (done)
            done(true);
    });
}

int MensajesProvider::alert(const DialogSpec &spec, std::function<void(int)> done)
{
    // Ids count up from 1 and are not reused, so a late second press on a closed dialog matches no
    // row and does nothing.
    const int id = m_nextId++;
    const int row = count();
    beginInsertRows({}, row, row);
    m_dialogs.append(Entry{id, spec, std::move(done)});
    endInsertRows();
    emit countChanged();
    // Emitted once the row is in place, so a listener already finds the dialog through top() and
    // count().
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

const DialogSpec *MensajesProvider::top() const
{
    // The pointer leads into the list and holds only until a dialog is opened or closed.
    return m_dialogs.isEmpty() ? nullptr : &m_dialogs.last().spec;
}

const DialogSpec *MensajesProvider::at(int position) const
{
    return position >= 0 && position < count() ? &m_dialogs.at(position).spec : nullptr;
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
    case LookRole: return e.spec.look == DialogSpec::Look::Ios ? QStringLiteral("ios")
                                                                : QStringLiteral("standard");
    case TitleRole: return e.spec.title;
    case ContentRole: return e.spec.content;
    case TitleSizeRole: return e.spec.titleSize;
    case ChoicesRole: return e.spec.choices;
    case ChoiceSizeRole: return e.spec.choiceSize;
    case ActionsRole: {
        QVariantList actions;
        // DialogAction has no properties that QML could read, so each action is passed as a map.
        for (const DialogAction &a : e.spec.actions)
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
