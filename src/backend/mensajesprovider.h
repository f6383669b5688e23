#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>

/// One button of an alert dialog.
struct DialogAction {
    DialogAction(QString t = {}, bool d = false, QColor c = {}, int size = 0)
        : text(std::move(t)), destructive(d), color(std::move(c)), fontSize(size)
    {
    }
    QString text;
    bool destructive = false; ///< red text, for actions that undo or discard
    QColor color;             ///< explicit text colour; invalid means the look's default
    int fontSize = 0;         ///< 0 means the look's default
};

/// What an alert dialog shows. `choices` (the standard look's list of options) come before the
/// actions when a dialog reports which button closed it.
struct DialogDescription {
    enum class Look { Ios, Standard };
    Look look = Look::Ios;
    QString title;
    QString content;
    int titleSize = 0; ///< 0 means the look's default
    QStringList choices;
    int choiceSize = 0;
    QList<DialogAction> actions;
};

/// The kiosk's modal dialogs as a stack the views draw: the last one opened lies on top, only its
/// buttons close it, and nothing below takes touches while any is open. `mensaje` and
/// `mensajeExtendido` are the two plain message dialogs; `alert` serves every other dialog.
class MensajesProvider : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made once by the application")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { IdRole = Qt::UserRole + 1, LookRole, TitleRole, ContentRole, TitleSizeRole,
                ChoicesRole, ChoiceSizeRole, ActionsRole };

    explicit MensajesProvider(QObject *parent = nullptr);

    /// Title and one button "Aceptar"; `done(true)` when it is pressed.
    int mensaje(const QString &title, std::function<void(bool)> done = {});
    /// Title, detail text and one button "OK"; `done(true)` when it is pressed.
    int mensajeExtendido(const QString &title, const QString &content,
                         std::function<void(bool)> done = {});
    /// Any alert: `done(index)` with the index of the choice, or of the action after the choices.
    int alert(const DialogDescription &descripcion, std::function<void(int)> done = {});

    /// A button of dialog `id` was pressed: closes that dialog alone and reports the index.
    Q_INVOKABLE void press(int id, int index);

    [[nodiscard]] int count() const { return static_cast<int>(m_dialogs.size()); }
    /// The dialog on top, for tests and diagnostics.
    [[nodiscard]] const DialogDescription *top() const;
    [[nodiscard]] const DialogDescription *at(int position) const;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();
    /// A dialog was opened (tests wait on this).
    void opened(int id);

private:
    struct Entry {
        int id;
        DialogDescription descripcion;
        std::function<void(int)> done;
    };
    QList<Entry> m_dialogs;
    int m_nextId = 1;
};
