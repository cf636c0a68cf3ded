// The screens the popups lead to (main menu, more-games page) are built by
// other folders; those install their factories here so the popups do not
// depend on them at compile time. An unset route is logged and does nothing.
#pragma once

#include <functional>

namespace engine {
class Scene;
}

class SceneRoutes {
public:
    struct Routes {
        // MainMenuScene::scene().
        std::function<engine::Scene*()> mainMenuScene;
        // MoreScene::scene().
        std::function<engine::Scene*()> moreScene;
    };

    static void setRoutes(Routes routes);
    static const Routes& routes();

    // Replaces the running scene with the main menu; false (logged) when no route is installed.
    static bool replaceWithMainMenu();
    // Replaces the running scene with the more-games page; false (logged) without a route.
    static bool replaceWithMoreScene();
};
