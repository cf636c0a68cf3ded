// The quit question of the main menu: yes closes the app, no closes the
// popup, more games opens the more-games page.
#pragma once

#include "engine/core/Layer.h"

namespace engine {
class Scale9Sprite;
}

class GameExitLayer : public engine::Layer {
public:
    static GameExitLayer* create();
    bool init() override;

    void setBGVisible(bool visible);
    // Slides the panel in or out; ignored while it is moving.
    void setLayerlVisible(bool visible);
    bool isLayerVisible() const;
    void ButtonCallback(engine::Node* sender);

    bool isPanelMoving() const;

    engine::Scale9Sprite* m_pPopupBg = nullptr; // child of this layer

private:
    GameExitLayer() = default;
    // Releases the singletons and ends the main loop.
    void quitApplication();
};

// Menu kinds (user data) of the quit popup's items.
enum eExitMenuKind {
    eExitMenu_Background = 0,
    eExitMenu_Yes = 10,
    eExitMenu_No = 11,
    eExitMenu_MoreGames = 12,
};
