// A menu item that cycles through sub-items on each activation (on/off switches).
#pragma once

#include "engine/base/RefVector.h"
#include "engine/ui/MenuItem.h"

#include <vector>

namespace engine {

class MenuItemToggle : public MenuItem {
public:
    // Shows the first item; null entries are skipped. Null when no item is given.
    static MenuItemToggle* create(const std::vector<MenuItem*>& items, const MenuCallback& callback = {});
    bool initWithItems(const std::vector<MenuItem*>& items, const MenuCallback& callback);

    // Shows the item at index (out of range is logged and ignored).
    void setSelectedIndex(std::size_t index);
    std::size_t getSelectedIndex() const { return m_index; }
    MenuItem* getSelectedItem() const;
    const RefVector<MenuItem>& getSubItems() const { return m_items; }

    // Moves to the next item, then calls back (the callback sees the new index).
    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    std::string getNormalImageName() const override;

protected:
    MenuItemToggle() = default;

private:
    RefVector<MenuItem> m_items;
    std::size_t m_index = 0;
};

} // namespace engine
