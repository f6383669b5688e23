#include "frame/componenthost.h"

#include <QQmlContext>
#include <QQmlInfo>

ComponentHost::ComponentHost(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemIsFocusScope);
}

ComponentHost::~ComponentHost()
{
    // The item is deleted with the host, as one of its children; until then a change of its size
    // must not reach a host that is half gone.
    if (m_item)
        disconnect(m_item, nullptr, this, nullptr);
}

void ComponentHost::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    if (m_active) {
        if (m_item)
            m_item->setVisible(true);
        load();
    } else if (m_keep && m_item) {
        m_item->setVisible(false);
    } else if (release()) {
        emit itemChanged();
    }
    emit activeChanged();
}

void ComponentHost::setKeep(bool keep)
{
    if (m_keep == keep)
        return;
    m_keep = keep;
    if (!m_keep && !m_active && release())
        emit itemChanged();
    if (m_keep)
        load();
    emit keepChanged();
}

void ComponentHost::setPreload(bool preload)
{
    if (m_preload == preload)
        return;
    m_preload = preload;
    load();
    emit preloadChanged();
}

void ComponentHost::setSourceComponent(QQmlComponent *component)
{
    if (m_component == component)
        return;
    const bool hadItem = release();
    m_component = component;
    load();
    if (hadItem && !m_item)
        emit itemChanged();
    emit sourceComponentChanged();
}

void ComponentHost::componentComplete()
{
    QQuickItem::componentComplete();
    load();
}

void ComponentHost::load()
{
    const bool ahead = m_keep && m_preload;
    if (!isComponentComplete() || !(m_active || ahead) || !m_component || m_item || m_making)
        return;
    if (!m_component->isReady()) {
        qmlWarning(this, m_component->errors());
        return;
    }
    QQmlComponent *component = m_component;
    QQmlContext *context = component->creationContext();
    QObject *object = component->beginCreate(context ? context : qmlContext(this));
    if (!object) {
        qmlWarning(this, component->errors());
        return;
    }
    auto *made = qobject_cast<QQuickItem *>(object);
    if (!made) {
        component->completeCreate();
        delete object;
        qmlWarning(this) << "ComponentHost: the component makes no Item";
        return;
    }
    // Sized and placed before its bindings first run, so that they see where it will be.
    if (widthValid())
        made->setWidth(width());
    if (heightValid())
        made->setHeight(height());
    // Made ahead, it stays out of sight until the host is active.
    if (!m_active)
        made->setVisible(false);
    made->setParentItem(this);
    made->setParent(this);
    m_making = made;
    component->completeCreate();
    if (m_making != made) // let go of by its own completion handlers
        return;
    m_making = nullptr;
    m_item = made;
    emit itemChanged();

    connect(made, &QQuickItem::widthChanged, this, [this] { updateSize(false); });
    connect(made, &QQuickItem::heightChanged, this, [this] { updateSize(false); });
    connect(made, &QQuickItem::implicitWidthChanged, this,
            [this] { setImplicitWidth(itemImplicitWidth()); });
    connect(made, &QQuickItem::implicitHeightChanged, this,
            [this] { setImplicitHeight(itemImplicitHeight()); });
    updateSize(true);
}

bool ComponentHost::release()
{
    QQuickItem *item = m_item ? m_item.data() : m_making.data();
    m_item = nullptr;
    m_making = nullptr;
    if (!item)
        return false;
    disconnect(item, nullptr, this, nullptr);
    // Not deleted at once: the item may be the one whose signal led here.
    item->setParentItem(nullptr);
    item->setVisible(false);
    item->deleteLater();
    return true;
}

void ComponentHost::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    if (newGeometry != oldGeometry)
        updateSize(true);
    QQuickItem::geometryChange(newGeometry, oldGeometry);
}

void ComponentHost::updateSize(bool hostResized)
{
    if (!m_item)
        return;
    if (hostResized) {
        if (widthValid() && heightValid())
            m_item->setSize(size());
        else if (widthValid())
            m_item->setWidth(width());
        else if (heightValid())
            m_item->setHeight(height());
    }
    if (m_updatingSize)
        return;
    m_updatingSize = true;
    setImplicitSize(itemImplicitWidth(), itemImplicitHeight());
    m_updatingSize = false;
}

// Along a side the host was given, the item's own implicit size; along the others, the item's
// size, which the host then takes.
qreal ComponentHost::itemImplicitWidth() const
{
    return widthValid() ? m_item->implicitWidth() : m_item->width();
}

qreal ComponentHost::itemImplicitHeight() const
{
    return heightValid() ? m_item->implicitHeight() : m_item->height();
}
