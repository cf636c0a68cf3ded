// A layer of menu items that claims and swallows the touches landing on its items.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/core/Layer.h"

#include <initializer_list>
#include <vector>

namespace engine {

class EventListenerTouchOneByOne;
class MenuItem;
class Touch;

class Menu : public Layer {
public:
    // Placed at the centre of the design space: items at (0, 0) sit in the middle of the screen.
    static Menu* create();
    static Menu* create(std::initializer_list<MenuItem*> items);
    static Menu* createWithItem(MenuItem* item);
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    bool init() override;
    bool initWithArray(const std::vector<MenuItem*>& items);
    ~Menu() override;

    // A disabled menu claims no touch (a press in progress is let go without a callback).
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

    // Stacks the children top to bottom (first on top) around the menu's origin.
    void alignItemsVertically() { alignItemsVerticallyWithPadding(kDefaultPadding); }
    void alignItemsVerticallyWithPadding(float padding);
    // Lines the children up left to right around the menu's origin.
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(kDefaultPadding); }
    void alignItemsHorizontallyWithPadding(float padding);

    // The item a press at the design point would land on: the front-most visible, enabled item
    // holding the point; null for none.
    MenuItem* getItemForTouch(const Vec2& worldPoint) const;
    // The item being pressed now, or null.
    MenuItem* getTrackedItem() const { return m_tracked.get(); }

    void onEnter() override;
    void onExit() override;

    static constexpr float kDefaultPadding = 5;

protected:
    Menu() = default;

private:
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled(Touch* touch);
    void releaseTracked();

    RefPtr<EventListenerTouchOneByOne> m_listener;
    RefPtr<MenuItem> m_tracked;
    int m_trackedTouchId = -1;
    bool m_enabled = true;
};

} // namespace engine
