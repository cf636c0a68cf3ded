// A menu item showing one of three nodes: normal, selected (while pressed) and disabled. Any
// node will do: sprites for buttons, a colour layer for a full-screen touch blocker.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/ui/MenuItem.h"

namespace engine {

class MenuItemSprite : public MenuItem {
public:
    // selected and disabled may be null: the normal node is shown instead.
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, const MenuCallback& callback = {});
    static MenuItemSprite* create(Node* normal, Node* selected, const MenuCallback& callback = {});
    bool initWithNodes(Node* normal, Node* selected, Node* disabled, const MenuCallback& callback);

    // The item takes the normal node's content size; each node is placed at the item's origin.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return m_normal.get(); }
    Node* getSelectedImage() const { return m_selected.get(); }
    Node* getDisabledImage() const { return m_disabled.get(); }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    // The recorded name, else the normal sprite's picture file as found on the search path.
    std::string getNormalImageName() const override;

protected:
    MenuItemSprite() = default;

private:
    // Replaces one of the three slots: the old node leaves, the new one joins as a child.
    void replaceImage(RefPtr<Node>& slot, Node* image);
    void updateImagesVisibility();

    RefPtr<Node> m_normal;
    RefPtr<Node> m_selected;
    RefPtr<Node> m_disabled;
};

} // namespace engine
