// A plain scene with a main layer (tag 5) to put popups on, the main-menu
// route recorded, the in-game release counted, and helpers to find and press
// a popup's buttons where they are drawn.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/render/LayerColor.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "game/bridge/hNetworkMessage.h"
#include "game/scenes/SceneRoutes.h"
#include "game/state/hGameControl.h"
#include "tests/game/scenes/SceneTestFixture.h"

#include <string>
#include <vector>

class PopupFixture : public SceneTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        SceneRoutes::setRoutes({
            [this]() -> engine::Scene* {
                ++m_mainMenuScenes;
                engine::Scene* scene = engine::Scene::create();
                scene->setName("MainMenuScene");
                return scene;
            },
            [this]() -> engine::Scene* {
                ++m_moreScenes;
                engine::Scene* scene = engine::Scene::create();
                scene->setName("MoreScene");
                return scene;
            },
        });
        hGameControl::setGameLayerReleaseHook([this] { ++m_gameExits; });
    }

    void TearDown() override {
        SceneRoutes::setRoutes({});
        GameTestFixture::TearDown();
    }

    // A running plain scene: a white background and the main layer (tag 5).
    engine::Layer* runPlainScene() {
        engine::Scene* scene = engine::Scene::create();
        scene->setName("PlainScene");
        scene->addChild(engine::LayerColor::create(engine::Color4B{255, 255, 255, 255}), -1);
        engine::Layer* layer = engine::Layer::create();
        scene->addChild(layer, 0, kMainLayerTag);
        runScene(scene);
        return layer;
    }

    std::string sceneName() { return runningScene() ? runningScene()->getName() : ""; }

    int m_mainMenuScenes = 0;
    int m_moreScenes = 0;
    int m_gameExits = 0;
};
