/*
 * Builds the sprites, buttons and full-screen menus a popup is assembled from, and passes its
 * requests and click sound on to shared objects. A button pairs a plain sprite with a grey-tinted
 * one of the same picture, and setButtonImage() swaps both together. setBackdrop() stacks two
 * screenCatcher() menus under one tag; that tag is both the test for whether they are up and the
 * handle by which removeTagged() takes them down.
 */
#include "game/scenes/PopupWidgets.h"

#include "engine/core/Director.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/bridge/hNetworkMessage.h"
#include "game/sound/hSound.h"

namespace popup {

engine::Sprite* graySprite(const std::string& file) {
    engine::Sprite* sprite = engine::Sprite::create(file);
    sprite->setColor(engine::Color3B::gray());
    return sprite;
}

engine::MenuItemSprite* button(const std::string& file, int userData, const engine::MenuCallback& callback) {
    engine::MenuItemSprite* item =
        engine::MenuItemSprite::create(engine::Sprite::create(file), graySprite(file), callback);
    item->setUserData(userData);
    item->setNormalImageName(file);
    return item;
}

void setButtonImage(engine::MenuItemSprite* item, const std::string& file) {
    item->setNormalImage(engine::Sprite::create(file));
    item->setSelectedImage(graySprite(file));
    item->setNormalImageName(file);
}

engine::Menu* screenCatcher(const engine::Color4B& color, const engine::MenuCallback& callback) {
    engine::MenuItemSprite* item = engine::MenuItemSprite::create(engine::LayerColor::create(color), nullptr, callback);
    item->setUserData(0);
    // The menu sits at the screen centre and the item is centred on it: it covers the screen.
    return engine::Menu::create({item});
}

void setBackdrop(engine::Node* layer, int tag, bool visible, const engine::Color4B& back, const engine::Color4B& front,
                 const engine::MenuCallback& onTouch) {
    if (!visible) {
        removeTagged(layer, tag);
        return;
    }
    // One child under the tag counts as the whole backdrop, so showing twice adds nothing. The tag
    // must therefore not be shared with another child of layer.
    if (layer->getChildByTag(tag))
        return;
    // Both catchers have z 0, so the order of adding puts front over back.
    layer->addChild(screenCatcher(back), 0, tag);
    layer->addChild(screenCatcher(front, onTouch), 0, tag);
}

void removeTagged(engine::Node* parent, int tag) {
    // Each call is for a single child, and a backdrop has two under the same tag, hence the loop.
    while (parent->getChildByTag(tag))
        parent->removeChildByTag(tag);
}

engine::Menu* menuAtOrigin(std::initializer_list<engine::MenuItem*> items) {
    engine::Menu* menu = engine::Menu::create(items);
    menu->setPosition(engine::Vec2(0, 0));
    return menu;
}

void request(int code, int value) {
    hNetworkMessage::SharedInstance()->JniMessage(code, value);
}

void requestIfAlive(int code, int value) {
    if (hNetworkMessage* network = hNetworkMessage::existingInstance())
        network->JniMessage(code, value);
}

void clickSound() {
    hSound::sharedInstand()->Sound_Effect("sound/04.ogg");
}

} // namespace popup
