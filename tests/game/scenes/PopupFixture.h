// A plain scene with a main layer (tag 5) to put popups on, the main-menu
// route recorded, the in-game release counted, and helpers to find and press
// a popup's buttons where they are drawn.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/render/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "game/bridge/hNetworkMessage.h"
#include "game/scenes/SceneRoutes.h"
#include "game/state/hGameControl.h"
#include "tests/support/GameTestFixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

class PopupFixture : public GameTestFixture {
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
        scene->addChild(engine::LayerColor::create(engine::Color4B(255, 255, 255, 255)), -1);
        engine::Layer* layer = engine::Layer::create();
        scene->addChild(layer, 0, kMainLayerTag);
        runScene(scene);
        return layer;
    }

    std::string sceneName() { return runningScene() ? runningScene()->getName() : ""; }

    // Every menu item under root, in tree order.
    static void collectItems(engine::Node* root, std::vector<engine::MenuItem*>& out) {
        for (engine::Node* child : root->getChildren()) {
            if (auto* item = dynamic_cast<engine::MenuItem*>(child))
                out.push_back(item);
            collectItems(child, out);
        }
    }
    static std::vector<engine::MenuItem*> items(engine::Node* root) {
        std::vector<engine::MenuItem*> out;
        collectItems(root, out);
        return out;
    }
    // The buttons (items drawn from an image) under root.
    static std::vector<engine::MenuItem*> buttons(engine::Node* root) {
        std::vector<engine::MenuItem*> out;
        for (engine::MenuItem* item : items(root))
            if (!item->getNormalImageName().empty())
                out.push_back(item);
        return out;
    }
    static engine::MenuItem* button(engine::Node* root, int userData) {
        for (engine::MenuItem* item : buttons(root))
            if (item->getUserData() == userData)
                return item;
        return nullptr;
    }
    static std::vector<int> buttonValues(engine::Node* root) {
        std::vector<int> out;
        for (engine::MenuItem* item : buttons(root))
            out.push_back(item->getUserData());
        return out;
    }
    static std::vector<engine::Label*> labels(engine::Node* root) {
        std::vector<engine::Label*> out;
        for (engine::Node* child : root->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child))
                out.push_back(label);
            for (engine::Label* inner : labels(child))
                out.push_back(inner);
        }
        return out;
    }
    static engine::Vec2 centreOf(engine::Node* node) {
        engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }
    // Taps the middle of the item as drawn now.
    void tapItem(engine::MenuItem* item) {
        ASSERT_NE(item, nullptr);
        ASSERT_GT(item->getContentSize().width, 0) << item->getNormalImageName() << " has no picture";
        tap(centreOf(item));
    }

    int requestCount(const std::string& line) {
        auto lines = host().requests();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    int effectCount(const std::string& file) {
        int count = 0;
        for (const auto& call : audio().calls())
            if (call.operation == "playEffect" && call.file == file)
                ++count;
        return count;
    }

    // Writes a frame to $DIFFARO_CAPTURE_DIR/<name>.png when that is set (for looking at).
    void captureFrame(const std::string& name) {
        const char* dir = std::getenv("DIFFARO_CAPTURE_DIR");
        if (!dir)
            return;
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(capture(std::string(dir) + "/" + name + ".png"));
    }

    int m_mainMenuScenes = 0;
    int m_moreScenes = 0;
    int m_gameExits = 0;
};
