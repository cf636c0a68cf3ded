// The start-up and menu scenes on the headless engine with their real
// routes and hooks: find and press buttons where they are drawn, read the
// requests and analytics sent, and leave any game so that it is released
// while the game singletons still exist.
#pragma once

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/LayerColor.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/bridge/hNetworkMessage.h"
#include "game/ingame/DifferenceGame.h"
#include "game/promo/CrossManager.h"
#include "game/promo/MoreManager.h"
#include "game/scenes/AppDelegate.h"
#include "game/scenes/SceneRoutes.h"
#include "game/state/hGameControl.h"
#include "tests/game/scenes/SceneTestFixture.h"

#include <algorithm>
#include <string>
#include <vector>

class MenuSceneFixture : public SceneTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        if (!requireAssets())
            GTEST_SKIP();
        AppDelegate::installSceneHooks();
        control = hGameControl::sharedInstance();
        network = hNetworkMessage::SharedInstance();
    }

    void TearDown() override {
        leaveScenes();
        SceneRoutes::setRoutes({});
        GameTestFixture::TearDown();
    }

    // Releases a game and replaces the running scene by an empty one, so the
    // scenes' layers go while the singletons they talk to still exist.
    void leaveScenes() {
        if (!engine::Director::peekInstance() || !runningScene())
            return;
        if (DifferenceGame::existingInstance() && hGameControl::existingInstance())
            hGameControl::sharedInstance()->setGameExitInfo();
        runScene(engine::Scene::create());
        frames(2);
    }

    // The running scene's main layer (tag 5) as T, or null.
    template <class T> T* mainLayer() {
        engine::Scene* scene = runningScene();
        return scene ? dynamic_cast<T*>(scene->getChildByTag(kMainLayerTag)) : nullptr;
    }

    // "AREA ACTION LABEL" of every analytics event sent.
    std::vector<std::string> events() {
        std::vector<std::string> out;
        for (const auto& call : host().calls()) {
            if (call.method != "doAnalytics_Event" || call.arguments.size() != 3)
                continue;
            out.push_back(std::get<std::string>(call.arguments[0]) + " " + std::get<std::string>(call.arguments[1]) +
                          " " + std::get<std::string>(call.arguments[2]));
        }
        return out;
    }
    int eventCount(const std::string& event) {
        std::vector<std::string> all = events();
        return static_cast<int>(std::count(all.begin(), all.end(), event));
    }
    int hostCallCount(const std::string& method) {
        int count = 0;
        for (const auto& call : host().calls())
            if (call.method == method)
                ++count;
        return count;
    }

    hGameControl* control = nullptr;
    hNetworkMessage* network = nullptr;
};
