#include "engine/ui/MenuItem.h"

#include "engine/base/Create.h"
#include "engine/base/RefPtr.h"

namespace engine {

MenuItem* MenuItem::create(const MenuCallback& callback) {
    return initAndAutorelease(new MenuItem(), [&](MenuItem* item) { return item->initWithCallback(callback); });
}

bool MenuItem::initWithCallback(const MenuCallback& callback) {
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Fading or tinting an item fades or tints its pictures.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    m_callback = callback;
    return true;
}

void MenuItem::activate() {
    if (!m_enabled || !m_callback)
        return;
    // The callback may remove the item (a popup closing itself); keep it alive until it returns.
    RefPtr<MenuItem> keep(this);
    MenuCallback callback = m_callback;
    callback(this);
}

void MenuItem::selected() {
    m_selected = true;
}

void MenuItem::unselected() {
    m_selected = false;
}

void MenuItem::setEnabled(bool enabled) {
    m_enabled = enabled;
}

bool MenuItem::containsWorldPoint(const Vec2& worldPoint) const {
    // Half-open, so an item of size zero (a missing picture) holds no point at all.
    Vec2 local = convertToNodeSpace(worldPoint);
    const Size& size = getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x < size.width && local.y < size.height;
}

} // namespace engine
