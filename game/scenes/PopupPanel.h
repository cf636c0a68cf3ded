// The panels the popups share: the notice and review popups' darkened screen,
// nine-slice panel and text, and the side popups' panel that slides in from
// the right edge (options, side bar, pause, quit).
#pragma once

#include "engine/base/Geometry.h"

#include <functional>
#include <string>

namespace engine {
class Node;
class Scale9Sprite;
} // namespace engine

namespace popup {

struct Panel {
    engine::Vec2 centre;
    engine::Size size{500, 400};
    // Where the row of main buttons and the close button go, in the popup's space.
    engine::Vec2 buttonRow() const { return {centre.x, centre.y - 90}; }
    engine::Vec2 closeButton() const { return {centre.x + size.width / 2 - 10, centre.y + size.height / 2 - 10}; }
};

// Adds the two dimmers, the panel centred at (xFraction W, H / 2) and the text to popup.
Panel addNoticePanel(engine::Node* popup, float xFraction, const std::string& text, float fontSize);
// The two full-screen dimmers only (black at opacity 120, swallowing touches).
void addDimmers(engine::Node* popup);

// The nine-slice panel picture, "global/global_popup_bg.webp", cut from textureRect.
engine::Scale9Sprite* panelSprite(const engine::Rect& textureRect = engine::Rect(0, 0, 48, 48));
// A side popup's square panel of side size, added to layer at z 1 and waiting
// off screen at (W + size, H / 2).
engine::Scale9Sprite* addSidePanel(engine::Node* layer, float size,
                                   const engine::Rect& textureRect = engine::Rect(0, 0, 48, 48));
// Makes panel take the touches between its buttons, so they never reach the backdrop.
void addPanelTouchBlocker(engine::Node* panel);
// Slides a side panel in to x = W - shownFraction * width or out to
// x = W + hiddenFraction * width, at H / 2 in 0.1 s; ignored while it moves.
// Showing plays "sound/15.ogg", tells the host the popup opened and to hide the
// plus button, then calls setBackdrop(true); hiding tells it the popup closed,
// calls setBackdrop(false) and shows the plus button again.
void slideSidePanel(engine::Node* layer, engine::Node* panel, bool visible, float shownFraction, float hiddenFraction,
                    const std::function<void(bool)>& setBackdrop);

} // namespace popup
