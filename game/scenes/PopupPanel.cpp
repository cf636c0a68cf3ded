/*
 * Supplies the building blocks the popups share: the dimmed centre panel with its text, and the
 * square side panel with its touch blocker and slide. The notice builder stacks dimmers at z 0,
 * background at 1 and label at 2, then returns the geometry so the caller can place buttons above
 * them. A side panel is created off screen and becomes visible only when it is moved in.
 */
#include "game/scenes/PopupPanel.h"

#include "engine/action/EaseExponentialIn.h"
#include "engine/action/MoveTo.h"
#include "engine/core/Director.h"
#include "engine/render/Label.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/bridge/hNetworkMessage.h"
#include "game/scenes/PopupWidgets.h"
#include "game/sound/hSound.h"

namespace popup {

namespace {
constexpr float kSideSlideSeconds = 0.1f;
} // namespace

void addDimmers(engine::Node* popup) {
    for (int i = 0; i < 2; ++i) {
        // Two layers are stacked, each about 47 percent black (120 of 255). Together they let
        // through roughly 0.53 times 0.53, so about 28 percent of the picture's brightness
        // remains.
        engine::Menu* dimmer = screenCatcher(engine::Color4B{0, 0, 0, 120});
        popup->addChild(dimmer, 0);
    }
}

Panel addNoticePanel(engine::Node* popup, float xFraction, const std::string& text, float fontSize) {
    engine::Size win = engine::Director::getInstance()->getWinSize();
    Panel panel;
    panel.centre = engine::Vec2(xFraction * win.width, 0.5f * win.height);
    addDimmers(popup);

    engine::Scale9Sprite* bg = panelSprite();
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

engine::Scale9Sprite* panelSprite(const engine::Rect& textureRect) {
    // The second rectangle is the stretchable middle: it starts 18 in from the corner and is 12
    // wide and high, so the corners keep their shape at any panel size.
    return engine::Scale9Sprite::create("global/global_popup_bg.webp", textureRect, engine::Rect(18, 18, 12, 12));
}

engine::Scale9Sprite* addSidePanel(engine::Node* layer, float size, const engine::Rect& textureRect) {
    engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::Scale9Sprite* panel = panelSprite(textureRect);
    panel->setPreferredSize(engine::Size(size, size));
    // The start position is a full panel size beyond the right edge, so nothing shows before the
    // first slide.
    panel->setPosition(win.width + size, win.height / 2);
    layer->addChild(panel, 1);
    return panel;
}

void addPanelTouchBlocker(engine::Node* panel) {
    engine::Size size = panel->getContentSize();
    // A fully transparent item with an empty callback takes the touches. It has to stay behind the
    // panel's real buttons, hence z 0.
    auto* blocker =
        engine::MenuItemSprite::create(engine::LayerColor::create(engine::Color4B{0, 0, 0, 0}, size.width, size.height),
                                       nullptr, [](engine::MenuItem*) {});
    blocker->setPosition(size.width / 2, size.height / 2);
    panel->addChild(menuAtOrigin({blocker}), 0);
}

void slideSidePanel(engine::Node* layer, engine::Node* panel, bool visible, float shownFraction, float hiddenFraction,
                    const std::function<void(bool)>& setBackdrop) {
    // Checked before any request is sent, so a call during a slide has no effect at all and the
    // opened and closed messages stay paired with real movements.
    if (panel->getNumberOfRunningActions() > 0)
        return; // still sliding
    // This stops actions on the layer only; the panel's slide runs on the panel.
    layer->stopAllActions();
    engine::Size win = engine::Director::getInstance()->getWinSize();
    hNetworkMessage* network = hNetworkMessage::SharedInstance();
    float width = panel->getContentSize().width;
    float x = 0;
    if (visible) {
        hSound::sharedInstand()->Sound_Effect("sound/15.ogg");
        network->JniMessage(eRequest_PopupOpened, 0);
        network->JniMessage(eRequest_PlusButton, kPlusButtonHide);
        setBackdrop(true);
        // For a panel 500 wide, a shown fraction of 0.6 and a screen of 1280, the target is 1280 -
        // 300 = 980. Hiding with 1.2 gives 1280 + 600 = 1880.
        x = win.width - shownFraction * width;
    } else {
        network->JniMessage(eRequest_PopupClosed, 0);
        setBackdrop(false);
        network->JniMessage(eRequest_PlusButton, kPlusButtonShow);
        x = win.width + hiddenFraction * width;
    }
    panel->runAction(
        engine::EaseExponentialIn::create(engine::MoveTo::create(kSideSlideSeconds, engine::Vec2(x, win.height / 2))));
}

} // namespace popup
