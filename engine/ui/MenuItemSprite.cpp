/*
 * Keeps up to three nodes as children of a menu item and shows at most one at a time. Changes of
 * picture, pressed state or enabled state all end in updateImagesVisibility, which chooses again
 * from the current state, so they may come in any order. The normal node also sets the item's
 * touch area and supplies its reported picture name.
 */
#include "engine/ui/MenuItemSprite.h"

#include "engine/base/Create.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, const MenuCallback& callback) {
    return initAndAutorelease(new MenuItemSprite(), [&](MenuItemSprite* item) {
        return item->initWithNodes(normal, selected, disabled, callback);
    });
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, const MenuCallback& callback) {
    return create(normal, selected, nullptr, callback);
}

bool MenuItemSprite::initWithNodes(Node* normal, Node* selected, Node* disabled, const MenuCallback& callback) {
    if (!initWithCallback(callback))
        return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceImage(RefPtr<Node>& slot, Node* image) {
    // Setting the same node again must not remove it with cleanup and add it back.
    if (slot.get() == image)
        return;
    if (slot)
        removeChild(slot.get(), true);
    // The slot takes its reference before the node leaves a former parent, so that removal cannot
    // free it.
    slot = image;
    if (image) {
        if (image->getParent())
            image->removeFromParentAndCleanup(false);
        // Bottom-left anchor at the origin lines the picture up with the box that
        // containsWorldPoint tests.
        image->setAnchorPoint(Vec2(0, 0));
        image->setPosition(Vec2(0, 0));
        addChild(image);
    }
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(m_normal, image);
    // Clearing the normal image keeps the old content size, and with it the touch area.
    if (image)
        setContentSize(image->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(m_selected, image);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(m_disabled, image);
    updateImagesVisibility();
}

void MenuItemSprite::selected() {
    // The base call comes first because updateImagesVisibility reads the flag it sets.
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    Node* shown = m_normal.get();
    // A disabled item without a disabled node shows the normal one, even while its pressed flag is
    // set.
    if (!isEnabled() && m_disabled) {
        shown = m_disabled.get();
    } else if (isEnabled() && isSelected() && m_selected) {
        shown = m_selected.get();
    }
    for (Node* image : {m_normal.get(), m_selected.get(), m_disabled.get()}) {
        if (image)
            image->setVisible(image == shown);
    }
}

std::string MenuItemSprite::getNormalImageName() const {
    if (!m_normalImageName.empty())
        return m_normalImageName;
    // Gives null for an empty slot or a node that is no Sprite, such as a colour layer; the name
    // is then empty.
    auto* sprite = dynamic_cast<Sprite*>(m_normal.get());
    if (!sprite || !sprite->getTexture())
        return {};
    // Report the name the game asked for, not the file chosen for the language
    // or where the search path found it.
    if (!sprite->getTexture()->getRequestedName().empty())
        return sprite->getTexture()->getRequestedName();
    const std::string& path = sprite->getTexture()->getPath();
    for (const std::string& root : FileUtils::getInstance()->getSearchPaths()) {
        std::string prefix = root;
        // The slash stops root "res" from matching "res2/ok.png".
        if (!prefix.empty() && prefix.back() != '/')
            prefix += '/';
        // Root "/data/res" turns "/data/res/ui/ok.png" into "ui/ok.png"; the first matching root
        // wins.
        if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0) {
            return path.substr(prefix.size());
        }
    }
    // Outside all search paths the full path is returned, which is empty for a texture made from a
    // surface unless setPath gave it one.
    return path;
}

} // namespace engine
