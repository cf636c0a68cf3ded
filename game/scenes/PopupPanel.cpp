#include "game/scenes/PopupPanel.h"

#include "engine/core/Director.h"
#include "engine/render/Label.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/ui/Menu.h"
#include "game/scenes/PopupWidgets.h"

namespace popup {

void addDimmers(engine::Node* popup) {
    for (int i = 0; i < 2; ++i) {
        engine::Menu* dimmer = screenCatcher(engine::Color4B(0, 0, 0, 120));
        popup->addChild(dimmer, 0);
    }
}

Panel addNoticePanel(engine::Node* popup, float xFraction, const std::string& text, float fontSize) {
    engine::Size win = engine::Director::getInstance()->getWinSize();
    Panel panel;
    panel.centre = engine::Vec2(xFraction * win.width, 0.5f * win.height);
    addDimmers(popup);

    engine::Scale9Sprite* bg = engine::Scale9Sprite::create("global/global_popup_bg.webp", engine::Rect(0, 0, 48, 48),
                                                            engine::Rect(18, 18, 12, 12));
    bg->setPreferredSize(panel.size);
    bg->setPosition(panel.centre);
    popup->addChild(bg, 1);

    engine::Label* label = engine::Label::createWithSystemFont(text, "Helvetica", fontSize, engine::Size(),
                                                               engine::TextHAlignment::Center);
    label->setColor(engine::Color3B::white());
    label->setPosition(panel.centre.x, panel.centre.y + 60);
    popup->addChild(label, 2);
    return panel;
}

} // namespace popup
