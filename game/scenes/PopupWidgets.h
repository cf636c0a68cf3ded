// Pieces shared by the popups: buttons with a grey pressed copy, the
// full-screen touch-swallowing dimmers and backdrops, and the request shortcut.
#pragma once

#include "engine/base/Color.h"
#include "engine/ui/MenuItem.h"

#include <string>

namespace engine {
class Menu;
class MenuItemSprite;
class Node;
class Sprite;
} // namespace engine

namespace popup {

// The picture of file tinted grey: a button's pressed look.
engine::Sprite* graySprite(const std::string& file);
// A button showing file, grey while pressed, carrying userData.
engine::MenuItemSprite* button(const std::string& file, int userData, const engine::MenuCallback& callback);
// Gives an existing button a new picture (and its grey copy).
void setButtonImage(engine::MenuItemSprite* item, const std::string& file);
// A full-screen menu holding one colour layer as its item: it draws the colour
// and swallows every touch; callback (may be empty) gets the item, user data 0.
engine::Menu* screenCatcher(const engine::Color4B& color, const engine::MenuCallback& callback = {});
// true adds the two full-screen catchers at z 0 under tag unless they are there
// (back only swallows touches, front in front also calls onTouch); false
// removes every child tagged tag.
void setBackdrop(engine::Node* layer, int tag, bool visible, const engine::Color4B& back, const engine::Color4B& front,
                 const engine::MenuCallback& onTouch);
// Removes every child of parent tagged tag.
void removeTagged(engine::Node* parent, int tag);
// A menu at the origin, so its items are placed in the parent's space.
engine::Menu* menuAtOrigin(std::initializer_list<engine::MenuItem*> items);
// hNetworkMessage::JniMessage(code, value), creating the bridge if needed.
void request(int code, int value = 0);
// The same, but only when the bridge still exists (destructors after quitting).
void requestIfAlive(int code, int value = 0);
// Plays the button click, "sound/04.ogg".
void clickSound();

} // namespace popup
