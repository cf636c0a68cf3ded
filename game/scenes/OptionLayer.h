// The options popup of the main menu: sound, review, Facebook, push and
// "Show missed" switches on a panel that slides in from the right edge, and
// the version.
#pragma once

#include "engine/core/Layer.h"

namespace engine {
class MenuItemSprite;
class Scale9Sprite;
} // namespace engine

// User values of the options popup's buttons.
enum eOptionButton {
    eOption_Background = 0,
    eOption_SoundOn = 1,
    eOption_SoundOff = 2,
    eOption_Review = 3,
    eOption_Facebook = 4,
    eOption_Close = 5,
    eOption_Push = 6,
    eOption_ShowMissed = 7,
};

class OptionLayer : public engine::Layer {
public:
    static OptionLayer* create();
    // Builds the hidden popup.
    bool init() override;

    // Slides the panel in or out; ignored while it is moving.
    void setLayerlVisible(bool visible);
    // True while the backdrop (tag 10) exists.
    bool isLayerVisible() const;
    void setBGVisible(bool visible);
    void ButtonCallback(engine::Node* sender);
    // Toggles the push notifications and the button's look.
    void changeNotiConfig();
    // Toggles the "Show missed" option and the button's look.
    void changeShowMissed();

    engine::Scale9Sprite* m_pPopupBg = nullptr;     // child, z 1
    engine::MenuItemSprite* m_pSoundItem = nullptr; // in the panel's menu
    float m_fShowRatio = 0.6f;
    engine::MenuItemSprite* m_pPushItem = nullptr;       // in the panel's menu
    engine::MenuItemSprite* m_pShowMissedItem = nullptr; // in the panel's menu

    static constexpr int kBackdropTag = 10;

private:
    OptionLayer() = default;
};
