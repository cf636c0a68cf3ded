// A touchable item of a Menu: enabled flag, selected (pressed) state and a release callback.
#pragma once

#include "engine/core/Node.h"

#include <functional>
#include <string>

namespace engine {

class MenuItem;
using MenuCallback = std::function<void(MenuItem*)>;

class MenuItem : public Node {
public:
    // An item without pictures (size zero until given one); mostly a base for the others.
    static MenuItem* create(const MenuCallback& callback = {});
    bool initWithCallback(const MenuCallback& callback);

    void setCallback(const MenuCallback& callback) { m_callback = callback; }
    // Called by the menu when a press that began on the item is released on it.
    virtual void activate();
    // The finger came onto the item (or went back onto it) / left it or lifted.
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return m_selected; }
    // A disabled item is drawn with its disabled look and never calls back.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

    // The item's box in its parent's (the menu's) space.
    Rect rect() const { return getBoundingBox(); }
    // True when the design-space point lies inside the item's content box.
    bool containsWorldPoint(const Vec2& worldPoint) const;

    // The file name of the normal picture when the item was made from a file (automation lists
    // buttons by it); empty otherwise.
    virtual std::string getNormalImageName() const { return m_normalImageName; }
    void setNormalImageName(const std::string& name) { m_normalImageName = name; }

protected:
    MenuItem() = default;

    std::string m_normalImageName;

private:
    MenuCallback m_callback;
    bool m_enabled = true;
    bool m_selected = false;
};

} // namespace engine
