// The hub of the game: starts every kind of play, opens the records, options,
// side bar, more games and links, and runs the entry popups (cross promotion,
// daily bonus, review).
#pragma once

#include "engine/core/EventDispatcher.h"
#include "engine/core/Layer.h"
#include "game/state/GameTypes.h"

#include <string>

namespace engine {
class MenuItem;
class MenuItemSprite;
class Scene;
class EventListenerKeyboard;
} // namespace engine

class GameExitLayer;
class GoogleSidebarLayer;
class OptionLayer;

// User values of the main menu's buttons.
enum eMainMenuButton {
    eMainMenu_Classic = 0,
    eMainMenu_TwoPlay = 1,
    eMainMenu_Time = 2,
    eMainMenu_Multi = 3,
    eMainMenu_Achieve = 4,
    eMainMenu_Leader = 5,
    eMainMenu_GooglePlay = 6,
    eMainMenu_MoreGames = 8,
    eMainMenu_Share = 9,
    eMainMenu_Facebook = 10,
    eMainMenu_Review = 11,
    eMainMenu_Option = 12,
    eMainMenu_Quit = 13,
    eMainMenu_CrossOk = 20,
    eMainMenu_CrossClose = 21,
    eMainMenu_Youtube = 22,
};

// Tags of the main menu layer's children.
enum : int {
    kMainMenuTag_Cross = 20,
    kMainMenuTag_BottomRow = 101,
    kMainMenuTag_Review = 103,
    kMainMenuTag_Bonus = 104,
    kMainMenuTag_Invite = 959,
};

class MainMenuScene : public engine::Layer {
public:
    // A new scene holding one main menu layer at z 0 with tag 5.
    static engine::Scene* scene();
    static MainMenuScene* create();

    bool init() override;
    ~MainMenuScene() override;

    void MainMenu_UISet();
    // The one callback of every button, by the sender's user value.
    void MenuCallback(engine::Node* sender);
    // The corner more-games button (not subject to the menu's guards).
    void marketButtonCallback(engine::Node* sender);

    // The cross-promotion queue.
    void checkPopUpProcess();
    void cross_ok();
    void cross_close();

    void bonusCheck();
    void runTitleEffect(const engine::Vec2& position);
    // Every frame: starts the Multi game once the host reports a match room.
    void JniMegCheckFun(float elapsed);
    // Closes every popup but the cross promotion (the bridge calls it before the invitation).
    void removeAllPopup();
    void onKeyPressed(engine::KeyCode key);

    bool m_bSceneChange = false;
    GameExitLayer* m_pGameExitLayer = nullptr;           // child at z 4
    OptionLayer* m_pOptionLayer = nullptr;               // child at z 4
    GoogleSidebarLayer* m_pGoogleSidebarLayer = nullptr; // child at z 4; null when its creation failed
    engine::MenuItemSprite* m_pReviewItem = nullptr;     // child of the bottom row
    engine::MenuItemSprite* m_pGooglePlayItem = nullptr; // child of the bottom row

    static constexpr const char* kMatchCheckKey = "MainMenuScene::JniMegCheckFun";

private:
    MainMenuScene() = default;
    engine::MenuItemSprite* makeButton(const std::string& file, int value);
    void addTopButtons(const engine::Size& size);
    void addModeGrid(const engine::Size& size);
    void addBottomRow(const engine::Size& size);
    // A popup or a scene change in progress takes the menu's buttons.
    bool isMenuBlocked() const;
    // The four kinds of play; false for another button.
    bool startGame(int value);
    void startGame(_gameKind kind, engine::Scene* (*makeScene)());
    // The rows' links to the host (records, share, review, social); false for another button.
    bool sendLink(int value);
    // The more-games page when it is ready, else the host's, with the event under eventCategory.
    void openMoreGames(const char* eventCategory);
    bool isSidebarVisible() const;
    void replaceScene(engine::Scene* scene);

    engine::EventListenerKeyboard* m_pKeyListener = nullptr; // registered with this layer
};
