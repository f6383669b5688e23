#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

/// The order screen's tab controller: five tabs (0 families, 1 dish, 2 sauces, 3 extras,
/// 4 continue), starting at 0. Every change of tab, by a button or a swipe, notifies once.
class TabController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the order screen")
    Q_PROPERTY(int index READ index WRITE animateTo NOTIFY indexChanged)
    Q_PROPERTY(int length READ length CONSTANT)
public:
    static constexpr int kLength = 5;

    explicit TabController(QObject *parent = nullptr) : QObject(parent) {}

    [[nodiscard]] int index() const { return m_index; }
    [[nodiscard]] int length() const { return kLength; }

    /// Moves to `tab` (skipping the tabs between) and notifies when the tab changed.
    Q_INVOKABLE void animateTo(int tab)
    {
        if (tab < 0 || tab >= kLength || tab == m_index)
            return;
        m_index = tab;
        emit indexChanged();
    }

signals:
    void indexChanged();

private:
    int m_index = 0;
};
