#pragma once

// What the tests do through the accessibility layer, as assistive technology would: walk the
// accessible tree, press a control, read its role.

#include <QAccessible>
#include <QQuickItem>

#include <functional>

namespace Accesible {

/// Walks the accessible tree below `iface` (itself first), calling `visit` on every Qt Quick item
/// that is not invisible; `visit` returns true to stop, and then so does the walk.
inline bool recorre(QAccessibleInterface *iface,
                    const std::function<bool(QAccessibleInterface *, QQuickItem *)> &visit)
{
    if (!iface || iface->state().invisible)
        return false;
    if (auto *item = qobject_cast<QQuickItem *>(iface->object())) {
        if (visit(iface, item))
            return true;
    }
    for (int i = 0; i < iface->childCount(); ++i) {
        if (recorre(iface->child(i), visit))
            return true;
    }
    return false;
}

/// Runs the accessible press action of `object`; false when it offers none.
inline bool presiona(QObject *object)
{
    QAccessibleInterface *iface = object ? QAccessible::queryAccessibleInterface(object) : nullptr;
    if (!iface || !iface->actionInterface())
        return false;
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

/// The accessible role of `object`, -1 when it has no accessible interface.
inline int rol(QObject *object)
{
    QAccessibleInterface *iface = object ? QAccessible::queryAccessibleInterface(object) : nullptr;
    return iface ? static_cast<int>(iface->role()) : -1;
}

} // namespace Accesible
