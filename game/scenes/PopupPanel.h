// The panel the notice and review popups share: darkened screen, nine-slice
// panel, white text and the places of their buttons.
#pragma once

#include "engine/base/Geometry.h"

#include <string>

namespace engine {
class Node;
}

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

} // namespace popup
