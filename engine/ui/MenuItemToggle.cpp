/*
 * Shows one sub-item at a time and steps to the next on activation. All sub-items are held in
 * m_items, but only the one at m_index is attached as a child. Pressed state is passed to the
 * shown sub-item, enabled state to all of them, and the toggle's own callback runs after the step.
 */
#include "engine/ui/MenuItemToggle.h"

#include "engine/base/Create.h"
#include "engine/base/Log.h"

namespace engine {

MenuItemToggle* MenuItemToggle::create(const std::vector<MenuItem*>& items, const MenuCallback& callback) {
    return initAndAutorelease(new MenuItemToggle(),
                              [&](MenuItemToggle* toggle) { return toggle->initWithItems(items, callback); });
}

bool MenuItemToggle::initWithItems(const std::vector<MenuItem*>& items, const MenuCallback& callback) {
    if (!initWithCallback(callback))
        return false;
    for (MenuItem* item : items) {
        if (item)
            m_items.pushBack(item);
    }
    if (m_items.empty()) {
        ENGINE_LOG_ERROR("MENU: a toggle needs at least one item");
        return false;
    }
    m_index = m_items.size(); // forces the first setSelectedIndex to attach the item
    setSelectedIndex(0);
    return true;
}

// Relies on initWithItems having succeeded: the list is then not empty, and setSelectedIndex keeps
// m_index inside it.
MenuItem* MenuItemToggle::getSelectedItem() const {
    return m_items[m_index];
}

void MenuItemToggle::setSelectedIndex(std::size_t index) {
    if (index >= m_items.size()) {
        ENGINE_LOG_WARN("MENU: toggle index %zu out of range (%zu items)", index, m_items.size());
        return;
    }
    if (index == m_index)
        return;
    // False only on the first call from initWithItems, when m_index is one past the end and
    // nothing is attached yet.
    if (m_index < m_items.size())
        removeChild(m_items[m_index], true);
    m_index = index;
    MenuItem* item = m_items[m_index];
    if (item->getParent())
        item->removeFromParentAndCleanup(false);
    setContentSize(item->getContentSize());
    // The shown item fills the toggle's box whatever its anchor.
    item->setPosition(item->getAnchorPointInPoints());
    item->setEnabled(isEnabled());
    addChild(item);
}

void MenuItemToggle::activate() {
    // Checked here as well as in the base class, because the step comes before the base call and a
    // disabled toggle must not move.
    if (!isEnabled())
        return;
    // Wraps at the end: with two items, index 1 gives (1 + 1) % 2 = 0. With a single item the
    // index stays put and the callback still runs.
    setSelectedIndex((m_index + 1) % m_items.size());
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    getSelectedItem()->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    getSelectedItem()->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    for (MenuItem* item : m_items)
        item->setEnabled(enabled);
}

std::string MenuItemToggle::getNormalImageName() const {
    if (!m_normalImageName.empty())
        return m_normalImageName;
    return getSelectedItem()->getNormalImageName();
}

} // namespace engine
