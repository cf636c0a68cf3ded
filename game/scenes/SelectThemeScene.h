// The road into Classic: eight theme cards with their progress; touching a
// playable card starts that theme.
#pragma once

#include "engine/core/EventDispatcher.h"
#include "engine/core/Layer.h"
#include "game/state/GameTypes.h"

#include <array>

namespace engine {
class Scene;
}

class ThemeInfoLayer;

// User value of the back button.
constexpr int kSelectThemeBackButton = 10;

class SelectThemeScene : public engine::Layer {
public:
    // A new scene holding one theme selection layer at z 0 with tag 5.
    static engine::Scene* scene();
    static SelectThemeScene* create();

    bool init() override;

    // Whether the touch lies on card index (false for a missing card).
    bool ImgForTouch(engine::Touch* touch, int index);

    bool onTouchBegan(engine::Touch* touch);
    void onTouchMoved(engine::Touch* touch);
    void onTouchEnded(engine::Touch* touch);
    void onKeyPressed(engine::KeyCode key);
    void backButtonCallback(engine::Node* sender);
    // Back to the main menu, or closes the invitation notice when it is up.
    void backKeyAction();

    // Cards by theme number, children of this layer.
    std::array<ThemeInfoLayer*, kThemeCount> m_aThemeCard{};
    bool m_bSceneChange = false;

private:
    SelectThemeScene() = default;
};
