// The pause popup of a single-device game: sound switch, main menu, retry
// and continue on a panel that slides in from the right edge.
#pragma once

#include "engine/core/Layer.h"

namespace engine {
class MenuItemSprite;
class Scale9Sprite;
} // namespace engine

class PauseLayer : public engine::Layer {
public:
    static PauseLayer* create();
    bool init() override;
    // Sends requests 81 and then 83.
    ~PauseLayer() override;

    // true adds the darkened background unless it is there; false removes it.
    void setBGVisible(bool visible);
    // Slides the popup in (and closes the game's covers) or out (and resumes
    // the game); ignored while the panel is moving.
    void setLayerlVisible(bool visible);
    bool isLayerVisible() const;
    // The buttons, by the pressed item's user data (menu kind).
    void ButtonCallback(engine::Node* sender);
    // End of every panel movement: buttons are taken again.
    void delayButtonCallback();
    // Leaves the game for the main menu.
    void delayMainMenu();

    // True while the panel slides.
    bool isPanelMoving() const;

    engine::Scale9Sprite* m_pPopupBg = nullptr;     // child of this layer
    engine::MenuItemSprite* m_pSoundItem = nullptr; // child of the panel's menu
    bool m_bButtonLock = false;

private:
    PauseLayer() = default;
    // The in-game layer holding the popup (or the running one), or null with a log line.
    class DifferenceGame* gameLayer() const;
    void movePanel(float x, bool easeOut);

    // The main menu was chosen: the lock stays for good.
    bool m_bLeaving = false;
};

// Menu kinds (user data) of the pause popup's items.
enum ePauseMenuKind {
    ePauseMenu_Background = 0,
    ePauseMenu_SoundOn = 1,
    ePauseMenu_SoundOff = 2,
    ePauseMenu_MainMenu = 3,
    ePauseMenu_Retry = 4,
    ePauseMenu_Continue = 5,
};
// Tag of the background layers of the pause and quit popups.
constexpr int kPopupBackgroundTag = 10;
