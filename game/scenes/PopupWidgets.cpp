/*
 * Builds the buttons and full-screen touch catchers of the popups and passes on their requests and
 * click sound. A button's picture is tested first: if it loads, the button gets the picture and a
 * grey copy, otherwise two plain coloured faces with a caption taken from the file name. A
 * backdrop is two catchers stacked under one tag, which is why removal by tag repeats until
 * nothing is left. The only state kept here is the set of pictures already reported as missing.
 */
#include "game/scenes/PopupWidgets.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/Label.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/bridge/hNetworkMessage.h"
#include "game/sound/hSound.h"

#include <set>

namespace popup {

namespace {

constexpr float kPlainButtonWidth = 220;
constexpr float kPlainButtonHeight = 72;
constexpr float kPlainButtonTextSize = 26;

// The last word of the picture's name ("mainmenu_btn_classic.webp" gives "classic").
std::string plainCaption(const std::string& file) {
    // Folder, extension and leading words are cut in turn: "global/global_btn_close.webp" becomes
    // "global_btn_close.webp", then "global_btn_close", then "close". A name without a dot or an
    // underscore is kept whole at that step.
    std::size_t slash = file.find_last_of('/');
    std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    name = name.substr(0, name.find('.'));
    std::size_t underscore = name.find_last_of('_');
    return underscore == std::string::npos ? name : name.substr(underscore + 1);
}

// A plain face for a button whose picture cannot be loaded, so that what it leads to stays reachable.
engine::Node* plainFace(const std::string& file, bool pressed) {
    // Each call builds a new node, since the normal and the pressed face are separate children of
    // one item.
    engine::LayerColor* face =
        engine::LayerColor::create(pressed ? engine::Color4B{60, 60, 80, 255} : engine::Color4B{40, 70, 140, 255},
                                   kPlainButtonWidth, kPlainButtonHeight);
    engine::Label* caption = engine::Label::createWithSystemFont(plainCaption(file), "Helvetica", kPlainButtonTextSize);
    caption->setPosition(engine::Vec2(kPlainButtonWidth / 2, kPlainButtonHeight / 2));
    face->addChild(caption);
    return face;
}

bool hasPicture(const std::string& file) {
    // Loading the picture is itself the test.
    if (engine::TextureCache::getInstance()->addImage(file))
        return true;
    static std::set<std::string> told;
    // insert reports true only for a name not yet in the set, so a missing picture is logged once,
    // however many buttons ask for it.
    if (told.insert(file).second)
        ENGINE_LOG_ERROR("SCENES: button picture %s cannot be loaded; a plain button stands in", file.c_str());
    return false;
}

} // namespace

engine::Sprite* graySprite(const std::string& file) {
    // The sprite is used without a test, so the file must be loadable; the two button functions
    // here check that first.
    engine::Sprite* sprite = engine::Sprite::create(file);
    sprite->setColor(engine::Color3B::gray());
    return sprite;
}

engine::MenuItemSprite* button(const std::string& file, int userData, const engine::MenuCallback& callback) {
    engine::MenuItemSprite* item =
        hasPicture(file) ? engine::MenuItemSprite::create(engine::Sprite::create(file), graySprite(file), callback)
                         : engine::MenuItemSprite::create(plainFace(file, false), plainFace(file, true), callback);
    item->setUserData(userData);
    // The name is stored even when a plain face is shown, so it tells which picture the button
    // stands for, not what is drawn.
    item->setNormalImageName(file);
    return item;
}

void setButtonImage(engine::MenuItemSprite* item, const std::string& file) {
    // Asked once for both faces, so they are of the same kind. User data and callback stay as they
    // were: a switch whose user value depends on its state must change that itself.
    bool picture = hasPicture(file);
    item->setNormalImage(picture ? static_cast<engine::Node*>(engine::Sprite::create(file)) : plainFace(file, false));
    item->setSelectedImage(picture ? static_cast<engine::Node*>(graySprite(file)) : plainFace(file, true));
    item->setNormalImageName(file);
}

engine::Menu* screenCatcher(const engine::Color4B& color, const engine::MenuCallback& callback) {
    // There is no selected image, so a touch on the catcher has no pressed look.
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
    // Without this test a second call with true would stack two more catchers and darken the
    // screen further.
    if (layer->getChildByTag(tag))
        return;
    // Both have z 0, so the order of adding decides: the later one lies in front and gets the
    // touch first.
    layer->addChild(screenCatcher(back), 0, tag);
    layer->addChild(screenCatcher(front, onTouch), 0, tag);
}

void removeTagged(engine::Node* parent, int tag) {
    // Several children may share the tag, as a backdrop's two catchers do; a single removal would
    // leave one behind, still taking touches.
    while (parent->getChildByTag(tag))
        parent->removeChildByTag(tag);
}

engine::Menu* menuAtOrigin(std::initializer_list<engine::MenuItem*> items) {
    engine::Menu* menu = engine::Menu::create(items);
    // A new menu sits at the screen centre, which would shift every item placed in the parent's
    // coordinates.
    menu->setPosition(engine::Vec2(0, 0));
    return menu;
}

void request(int code, int value) {
    hNetworkMessage::SharedInstance()->JniMessage(code, value);
}

void requestIfAlive(int code, int value) {
    // With no bridge left the request is dropped silently.
    if (hNetworkMessage* network = hNetworkMessage::existingInstance())
        network->JniMessage(code, value);
}

void clickSound() {
    hSound::sharedInstand()->Sound_Effect("sound/04.ogg");
}

} // namespace popup
