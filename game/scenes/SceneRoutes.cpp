/*
 * Holds one set of scene factories for the whole program and replaces the running scene with what
 * the chosen factory returns. setRoutes() overwrites the whole set, so a route left empty in a
 * later call is gone.
 */
#include "game/scenes/SceneRoutes.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"

namespace {
SceneRoutes::Routes s_routes;

// An empty factory and a null scene both end before replaceScene(), so false means the running
// scene was kept; what only names the route in the log.
bool replaceWith(const std::function<engine::Scene*()>& factory, const char* what) {
    if (!factory) {
        ENGINE_LOG_WARN("SceneRoutes: no %s installed; the scene stays", what);
        return false;
    }
    engine::Scene* scene = factory();
    if (!scene) {
        ENGINE_LOG_WARN("SceneRoutes: the %s could not be made; the scene stays", what);
        return false;
    }
    engine::Director::getInstance()->replaceScene(scene);
    return true;
}
} // namespace

void SceneRoutes::setRoutes(Routes routes) {
    s_routes = std::move(routes);
}

const SceneRoutes::Routes& SceneRoutes::routes() {
    return s_routes;
}

bool SceneRoutes::replaceWithMainMenu() {
    return replaceWith(s_routes.mainMenuScene, "main menu scene");
}

bool SceneRoutes::replaceWithMoreScene() {
    return replaceWith(s_routes.moreScene, "more-games scene");
}
