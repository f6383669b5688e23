#pragma once

#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

/// Makes one item of a Component while it is active, as a Loader with a `sourceComponent` does,
/// but in the component's own creation context. Qt 6.4's Loader makes its item in a context of
/// its own, which a component of a file with `pragma ComponentBehavior: Bound` refuses ("Cannot
/// instantiate bound component outside its creation context"), so the item never appears.
///
/// It keeps the Loader's ways that the views rely on: a new component or `active` turning false
/// lets go of the item (taken off the scene and hidden at once, deleted a moment later) before
/// the next one is made; the item fills the host along each side whose size the host was given
/// (explicitly, by anchors or by its view), and the host takes the item's size along the others;
/// `item` is the item made, or null; the host is a focus scope.
///
/// Unlike the Loader it cannot silence the bindings of an item it lets go of: they run until the
/// item is deleted, a moment later, and its Component.onDestruction runs only then. An item whose
/// handlers must stop when it is let go of checks that it still has a parent, and `itemChanged`
/// with no item marks the moment.
///
/// With `keep`, an item is kept when the host turns inactive: hidden, it stays in the scene with
/// its bindings and delegates, and it is shown again when the host is active again. With
/// `preload` (and `keep`), the item is made, hidden, while the host is still inactive, so that
/// its first showing does not wait for it.
class ComponentHost : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(QQmlComponent *sourceComponent READ sourceComponent WRITE setSourceComponent NOTIFY
                   sourceComponentChanged)
    Q_PROPERTY(QQuickItem *item READ item NOTIFY itemChanged)
    Q_PROPERTY(bool keep READ keep WRITE setKeep NOTIFY keepChanged)
    Q_PROPERTY(bool preload READ preload WRITE setPreload NOTIFY preloadChanged)

public:
    explicit ComponentHost(QQuickItem *parent = nullptr);
    ~ComponentHost() override;

    [[nodiscard]] bool active() const { return m_active; }
    void setActive(bool active);
    [[nodiscard]] QQmlComponent *sourceComponent() const { return m_component; }
    void setSourceComponent(QQmlComponent *component);
    [[nodiscard]] QQuickItem *item() const { return m_item; }
    [[nodiscard]] bool keep() const { return m_keep; }
    void setKeep(bool keep);
    [[nodiscard]] bool preload() const { return m_preload; }
    void setPreload(bool preload);

signals:
    void activeChanged();
    void sourceComponentChanged();
    void itemChanged();
    void keepChanged();
    void preloadChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    /// Makes the item when the host is complete, active (or preloading a kept item) and has a
    /// component but no item.
    void load();
    /// Lets go of the item (or of the one being made); true when there was one.
    bool release();
    /// Gives the item the host's size along the sides the host was given (when `hostResized`),
    /// and the host the item's size as its implicit size.
    void updateSize(bool hostResized);
    [[nodiscard]] qreal itemImplicitWidth() const;
    [[nodiscard]] qreal itemImplicitHeight() const;

    QPointer<QQmlComponent> m_component;
    QPointer<QQuickItem> m_item;
    /// The item while its component completes it (its own handlers may let go of it meanwhile).
    QPointer<QQuickItem> m_making;
    bool m_active = true;
    bool m_keep = false;
    bool m_preload = false;
    bool m_updatingSize = false;
};
