/*
 * Shows a group of items and turns touches into item activations. A listener made during
 * initialisation and registered on first entry forwards touches to the handlers here. A press
 * picks the frontmost usable item under the finger and tracks it with the touch's id; moves switch
 * its highlight, and a release inside it activates it. Cancelling, leaving the scene or disabling
 * the menu drops the tracked item without activating it. Two align methods lay the children out in
 * a column or a row centred on the menu's origin.
 */
#include "engine/ui/Menu.h"

#include "engine/base/Create.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/ui/MenuItem.h"

namespace engine {

Menu* Menu::create() {
    return createWithArray({});
}

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
    return createWithArray(std::vector<MenuItem*>(items));
}

Menu* Menu::createWithItem(MenuItem* item) {
    return createWithArray({item});
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    return initAndAutorelease(new Menu(), [&](Menu* menu) { return menu->initWithArray(items); });
}

bool Menu::init() {
    return initWithArray({});
}

// Null entries in items are skipped. The position is set to the middle of the window, which
// matches the align methods: they place children around 0.
bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init())
        return false;
    Size win = Director::getInstance()->getWinSize();
    setPosition(Vec2(win.width / 2, win.height / 2));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    for (MenuItem* item : items) {
        if (item)
            addChild(item);
    }

    m_listener = EventListenerTouchOneByOne::create();
    m_listener->setSwallowTouches(true);
    // The listener lives no longer than the menu (the destructor removes it), so a raw this is safe.
    m_listener->onTouchBegan = [this](Touch* touch) { return onTouchBegan(touch); };
    m_listener->onTouchMoved = [this](Touch* touch) { onTouchMoved(touch); };
    m_listener->onTouchEnded = [this](Touch* touch) { onTouchEnded(touch); };
    m_listener->onTouchCancelled = [this](Touch* touch) { onTouchCancelled(touch); };
    return true;
}

Menu::~Menu() {
    if (m_listener && m_listener->isRegistered()) {
        // Uses peekInstance so that destroying a menu after the director is gone does not bring a
        // new director to life. The listener is null if Layer::init failed.
        if (Director* director = Director::peekInstance())
            director->getEventDispatcher()->removeEventListener(m_listener.get());
    }
}

void Menu::onEnter() {
    // Registered on entry rather than at creation so a menu outlives a director reset in tests.
    if (!m_listener->isRegistered()) {
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_listener.get(), this);
    }
    Layer::onEnter();
}

void Menu::onExit() {
    // Without this the item would stay highlighted, and onTouchBegan would refuse new touches
    // while it is still tracked.
    releaseTracked();
    Layer::onExit();
}

void Menu::setEnabled(bool enabled) {
    m_enabled = enabled;
    if (!enabled)
        releaseTracked();
}

// Returns null when nothing matches. Hidden or disabled items and children that are not menu items
// are passed over, so an item behind them can still receive the touch.
MenuItem* Menu::getItemForTouch(const Vec2& worldPoint) const {
    const RefVector<Node>& children = getChildren();
    // Children are in drawing order: the last one holding the point is in front.
    for (auto it = children.end(); it != children.begin();) {
        --it;
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(worldPoint))
            return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    // Only one touch is followed at a time: a second finger is refused while an item is tracked.
    if (!m_enabled || m_tracked || !isVisibleInTree())
        return false;
    MenuItem* item = getItemForTouch(touch->getLocation());
    if (!item)
        return false;
    m_tracked = item;
    m_trackedTouchId = touch->getId();
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (!m_tracked || touch->getId() != m_trackedTouchId)
        return;
    // The item changes state only when the finger crosses its edge, so repeated moves on one side
    // do not call selected() or unselected() again. Sliding off and back on keeps the press alive.
    bool inside = m_tracked->containsWorldPoint(touch->getLocation());
    if (inside && !m_tracked->isSelected()) {
        m_tracked->selected();
    } else if (!inside && m_tracked->isSelected()) {
        m_tracked->unselected();
    }
}

void Menu::onTouchEnded(Touch* touch) {
    if (!m_tracked || touch->getId() != m_trackedTouchId)
        return;
    // The local reference keeps the item alive through the calls below, even if one of them
    // removes it from the menu. Tracking is cleared first, so a callback that disables the menu
    // does not unselect the item twice. activate() comes last, and no member is used after it.
    RefPtr<MenuItem> item = m_tracked;
    m_tracked = nullptr;
    m_trackedTouchId = -1;
    item->unselected();
    // The item may have been removed, hidden or disabled while the finger was down.
    bool stillHere = item->getParent() == this && item->isVisible() && item->isEnabled();
    if (m_enabled && stillHere && item->containsWorldPoint(touch->getLocation()))
        item->activate();
}

void Menu::onTouchCancelled(Touch* touch) {
    if (touch->getId() == m_trackedTouchId)
        releaseTracked();
}

// Ends a press without activating the item. Clearing m_tracked before unselected() makes a nested
// call return at once.
void Menu::releaseTracked() {
    if (!m_tracked)
        return;
    RefPtr<MenuItem> item = m_tracked;
    m_tracked = nullptr;
    m_trackedTouchId = -1;
    item->unselected();
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    const RefVector<Node>& children = getChildren();
    if (children.empty())
        return;
    // Starting at minus one padding leaves gaps only between items. Heights 40 and 60 with padding
    // 10 total 110, so top starts at 55; the centres land at 35 and -25, and the column spans 55
    // to -55.
    float height = -padding;
    for (Node* child : children)
        height += child->getContentSize().height * child->getScaleY() + padding;
    float top = height / 2;
    for (Node* child : children) {
        float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(Vec2(0, top - h / 2));
        top -= h + padding;
    }
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    // The same scheme along x, from left to right. Widths 100 and 50 with padding 20 total 170, so
    // left starts at -85 and the centres land at -35 and 60. Sizes include each child's scale, and
    // hidden children take up room too.
    const RefVector<Node>& children = getChildren();
    if (children.empty())
        return;
    float width = -padding;
    for (Node* child : children)
        width += child->getContentSize().width * child->getScaleX() + padding;
    float left = -width / 2;
    for (Node* child : children) {
        float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(Vec2(left + w / 2, 0));
        left += w + padding;
    }
}

} // namespace engine
