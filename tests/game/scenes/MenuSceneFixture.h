// The start-up and menu scenes on the headless engine with their real
// routes and hooks: find and press buttons where they are drawn, read the
// requests and analytics sent, and leave any game so that it is released
// while the game singletons still exist.
#pragma once

#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/bridge/hNetworkMessage.h"
#include "game/ingame/DifferenceGame.h"
#include "game/promo/CrossManager.h"
#include "game/promo/MoreManager.h"
#include "game/scenes/AppDelegate.h"
#include "game/scenes/SceneRoutes.h"
#include "game/state/hGameControl.h"
#include "tests/support/GameTestFixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

class MenuSceneFixture : public GameTestFixture {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        GameTestFixture::SetUp();
        if (!requireAssets()) GTEST_SKIP();
        AppDelegate::installSceneHooks();
        control = hGameControl::sharedInstance();
        network = hNetworkMessage::SharedInstance();
    }

    void TearDown() override {
        leaveScenes();
        SceneRoutes::setRoutes({});
        MoreManager::closeInstance();
        CrossManager::purgeCrossManager();
        GameTestFixture::TearDown();
    }

    // Releases a game and replaces the running scene by an empty one, so the
    // scenes' layers go while the singletons they talk to still exist.
    void leaveScenes() {
        if (!engine::Director::peekInstance() || !runningScene()) return;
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

    static void collectItems(engine::Node* root, std::vector<engine::MenuItem*>& out) {
        for (engine::Node* child : root->getChildren()) {
            if (auto* item = dynamic_cast<engine::MenuItem*>(child)) out.push_back(item);
            collectItems(child, out);
        }
    }
    // The buttons (items drawn from an image file) under root.
    static std::vector<engine::MenuItem*> buttons(engine::Node* root) {
        std::vector<engine::MenuItem*> all;
        collectItems(root, all);
        std::vector<engine::MenuItem*> out;
        for (engine::MenuItem* item : all)
            if (!item->getNormalImageName().empty()) out.push_back(item);
        return out;
    }
    static engine::MenuItem* button(engine::Node* root, int userData) {
        for (engine::MenuItem* item : buttons(root))
            if (item->getUserData() == userData) return item;
        return nullptr;
    }
    static engine::MenuItem* buttonWithImage(engine::Node* root, const std::string& file) {
        for (engine::MenuItem* item : buttons(root))
            if (item->getNormalImageName() == file) return item;
        return nullptr;
    }
    static std::vector<engine::Label*> labels(engine::Node* root) {
        std::vector<engine::Label*> out;
        for (engine::Node* child : root->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child)) out.push_back(label);
            for (engine::Label* inner : labels(child)) out.push_back(inner);
        }
        return out;
    }
    static engine::Vec2 centreOf(engine::Node* node) {
        engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }
    // The picture file a sprite shows (relative to the content pack).
    static std::string textureFile(engine::Sprite* sprite) {
        if (!sprite || !sprite->getTexture()) return "";
        std::string path = sprite->getTexture()->getPath();
        std::string root = assetsDir();
        return path.rfind(root, 0) == 0 ? path.substr(root.size()) : path;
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
    // "AREA ACTION LABEL" of every analytics event sent.
    std::vector<std::string> events() {
        std::vector<std::string> out;
        for (const auto& call : host().calls()) {
            if (call.method != "doAnalytics_Event" || call.arguments.size() != 3) continue;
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
            if (call.method == method) ++count;
        return count;
    }
    int effectCount(const std::string& file) {
        int count = 0;
        for (const auto& call : audio().calls())
            if (call.operation == "playEffect" && call.file == file) ++count;
        return count;
    }

    // Advances frame by frame until done() holds; false after limit seconds.
    template <class Condition> bool waitFor(Condition done, float limit) {
        for (float t = 0; t < limit; t += kFrame) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }

    // Writes a frame to $DIFFARO_CAPTURE_DIR/<name>.png when that is set (for looking at).
    void captureFrame(const std::string& name) {
        const char* dir = std::getenv("DIFFARO_CAPTURE_DIR");
        if (!dir) return;
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(capture(std::string(dir) + "/" + name + ".png"));
    }

    hGameControl* control = nullptr;
    hNetworkMessage* network = nullptr;
};
