// The more-games page: twelve games on a background, a close, a "more" and a
// pulsing "start" button, and the back key; every way out opens the main menu.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Layer.h"
#include "game/promo/PromoTypes.h"

#include <array>
#include <functional>

namespace engine {
class MenuItem;
class Scene;
} // namespace engine

class MoreScene : public engine::Layer {
public:
    // A new scene holding one page layer (tag 5).
    static engine::Scene* scene();
    static MoreScene* create();
    // The scene the page hands over to (the main menu's); the scenes install it.
    static void setMainMenuSceneHook(std::function<engine::Scene*()> hook);

    bool init() override;
    ~MoreScene() override;
    void onEnter() override;
    void onExit() override;

    // An icon: its game's store page (installed games too).
    void menuItemsCallback(engine::MenuItem* item);
    // The store's list of the maker's apps.
    void menuMoreCallback(engine::MenuItem* item);
    // Start or close: the main menu.
    void menuStartCallback(engine::MenuItem* item);
    void onKeyPressed(engine::KeyCode key);
    void onKeyReleased(engine::KeyCode key);

    // The twelve entries shown; each icon button carries its index as user data.
    std::array<_IconInfo, 12> m_aIcon;
    engine::RefPtr<engine::EventListenerKeyboard> m_pKeyListener;

private:
    MoreScene();
    void goMainMenu();

    _MoreEtcImgInfo m_tPictures;
    bool m_bLeaving = false; // set once a button or the key replaces the page
};

// Tags of the page's nodes, for the scenes and the tests.
constexpr int kMorePageTag = 5;
constexpr int kMoreIconFrameTagBase = 100; // + entry index
constexpr int kMoreButtonsTag = 199;       // the menu of the three buttons
constexpr int kMoreCloseTag = 200;
constexpr int kMoreMoreTag = 201;
constexpr int kMoreStartTag = 202;
constexpr int kMoreGotItTag = 300;
