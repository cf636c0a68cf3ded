/*
 * Starts the demo and follows the window: launching fills the search path and runs the scene, and
 * losing or regaining the foreground stops or restarts the director's animation. The search path
 * has to be filled before the scene is created, because the scene looks up optional content pack
 * files while it is being built.
 */
#include "engine/demo/DemoApp.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/demo/DemoScene.h"
#include "engine/platform/FileUtils.h"

namespace engine::demo {

DemoApp::DemoApp(std::string pictures, std::string assets)
    : m_pictures(std::move(pictures)), m_assets(std::move(assets)) {}

bool DemoApp::applicationDidFinishLaunching() {
    FileUtils* files = FileUtils::getInstance();
    if (!m_assets.empty()) {
        if (files->isDirectoryExist(m_assets)) {
            files->addSearchPath(m_assets);
        } else {
            ENGINE_LOG_WARN("DEMO: no content pack at %s; using the demo's own pictures", m_assets.c_str());
        }
    }
    // Runs with or without a content pack, because the demo's own pictures are used beside a pack,
    // not replaced by it.
    files->addSearchPath(m_pictures);
    DemoScene* scene = DemoScene::create(m_pictures);
    if (!scene)
        return false;
    Director::getInstance()->runWithScene(scene);
    return true;
}

void DemoApp::applicationDidEnterBackground() {
    ENGINE_LOG_INFO("DEMO: background");
    Director::getInstance()->stopAnimation();
}

void DemoApp::applicationWillEnterForeground() {
    ENGINE_LOG_INFO("DEMO: foreground");
    Director::getInstance()->startAnimation();
}

} // namespace engine::demo
