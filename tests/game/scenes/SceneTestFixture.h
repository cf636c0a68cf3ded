// What the scene suites share on the headless game: find a scene's buttons and
// labels, press them where they are drawn, and save a frame to look at.
#pragma once

#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/MenuItem.h"
#include "tests/support/GameTestFixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

class SceneTestFixture : public GameTestFixture {
protected:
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
    // The buttons (items drawn from an image file) under root.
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
    static engine::MenuItem* buttonWithImage(engine::Node* root, const std::string& file) {
        for (engine::MenuItem* item : buttons(root))
            if (item->getNormalImageName() == file)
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
    // The picture file a sprite shows (relative to the content pack).
    static std::string textureFile(engine::Sprite* sprite) {
        if (!sprite || !sprite->getTexture())
            return "";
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

    // Writes a frame to $DIFFARO_CAPTURE_DIR/<name>.png when that is set (for looking at).
    void captureFrame(const std::string& name) {
        const char* dir = std::getenv("DIFFARO_CAPTURE_DIR");
        if (!dir)
            return;
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(capture(std::string(dir) + "/" + name + ".png"));
    }
};
