// Shared set-up for the result popup suites: the popup on a host layer of a
// running scene, the virtual clock, and readers for the saved files.
#pragma once

#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/result/ResultLayer.h"
#include "game/state/SaveGameDataKey.h"
#include "game/state/hGameControl.h"
#include "tests/support/GameTestFixture.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

class ResultFixture : public GameTestFixture {
protected:
    // The base set-up runs first, so the control is fetched only once the test environment exists.
    // A derived suite has to call this before it uses control(), which is null until then.
    void SetUp() override {
        GameTestFixture::SetUp();
        m_control = hGameControl::sharedInstance();
    }

    hGameControl* control() { return m_control; }

    // The popup on a plain layer (tag 5) of a fresh running scene, as the game adds it.
    ResultLayer* open(ResultLayer* popup) {
        // EXPECT is used because ASSERT needs a function returning void; a null popup is reported
        // here but does not stop the function.
        EXPECT_NE(popup, nullptr);
        // A new scene for each call lets a test loop over cases without children of the previous
        // popup showing up in its lookups.
        engine::Scene* scene = engine::Scene::create();
        m_host = engine::Layer::create();
        scene->addChild(m_host, 0, 5);
        m_host->addChild(popup, kResultLayerZOrder, kResultLayerTag);
        // Runs the scene only after the tree is complete, so the popup starts together with its
        // host.
        runScene(scene);
        return popup;
    }
    engine::Layer* hostLayer() const { return m_host; }

    // The menus are added to the black panel at the end of the result's animation, so their
    // presence marks the end of the sequence.
    static bool buttonsUp(ResultLayer* popup) {
        return popup->getBlackPanel()->getChildByTag(kResultMenuTag) != nullptr;
    }
    // Returns false when the limit passes without buttons, so callers wrap it in ASSERT_TRUE
    // before they look any up.
    bool waitForButtons(ResultLayer* popup, float maxSeconds = 10) {
        return runUntil([popup] { return buttonsUp(popup); }, maxSeconds);
    }

    // Every shown button: user value -> item.
    static std::map<int, engine::MenuItemSprite*> buttons(ResultLayer* popup) {
        std::map<int, engine::MenuItemSprite*> out;
        // More than one menu can carry the tag, as the share button stands in its own, so the loop
        // collects from each match and does not stop at the first. With equal user values the
        // later item would win.
        for (engine::Node* menu : popup->getBlackPanel()->getChildren()) {
            if (menu->getTag() != kResultMenuTag)
                continue;
            for (engine::Node* item : menu->getChildren())
                if (auto* sprite = dynamic_cast<engine::MenuItemSprite*>(item))
                    out[item->getUserData()] = sprite;
        }
        return out;
    }
    // The map is sorted by key, so the values come out ascending whatever the order on screen.
    static std::vector<int> buttonValues(ResultLayer* popup) {
        std::vector<int> out;
        for (const auto& [value, item] : buttons(popup))
            out.push_back(value);
        return out;
    }
    static std::string imageOf(engine::MenuItemSprite* item) {
        std::string name = item->getNormalImageName();
        // Cuts away whatever precedes the first "result/", so expectations need not know the asset
        // root. A name without it is returned whole.
        const std::size_t slash = name.find("result/");
        return slash == std::string::npos ? name : name.substr(slash);
    }
    // Taps the centre of the shown button with the user value.
    void press(ResultLayer* popup, int value) {
        // The centre is taken in the item's own coordinates and then converted, so the tap lands
        // right wherever the menu and panel stand.
        auto all = buttons(popup);
        ASSERT_TRUE(all.count(value)) << "no button " << value;
        engine::MenuItemSprite* item = all[value];
        const engine::Size size = item->getContentSize();
        tap(item->convertToWorldSpace({size.width / 2, size.height / 2}));
    }

    // Children of a panel made from the image file.
    static std::vector<engine::Sprite*> spritesOf(engine::Node* parent, const std::string& file) {
        // Looks at direct children only and compares the end of the texture path. Sprites without
        // a texture are skipped, not dereferenced.
        std::vector<engine::Sprite*> out;
        for (engine::Node* child : parent->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            if (sprite && sprite->getTexture() && endsWith(sprite->getTexture()->getPath(), file))
                out.push_back(sprite);
        }
        return out;
    }
    static bool endsWith(const std::string& text, const std::string& tail) {
        // The length test must come first: with a tail longer than the text the unsigned
        // subtraction would wrap round.
        return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
    }

    // A data file as key -> text ("" for a missing key).
    std::map<std::string, std::string> readFile(const std::string& name) {
        std::map<std::string, std::string> out;
        engine::ValueMap map;
        // A file that cannot be read gives an empty map, the same as an empty file.
        if (!engine::FileUtils::getInstance()->readValueMapFromFile(writablePath(name), map))
            return out;
        for (const auto& [key, value] : map)
            out[key] = value.asString();
        return out;
    }
    // Reads the file anew on each call, so it sees what has reached the disk and not the control's
    // memory. A missing file and a missing key both give an empty string.
    std::string saved(const std::string& file, int kind) {
        auto map = readFile(file);
        auto found = map.find(saveGameDataKey(kind));
        return found == map.end() ? "" : found->second;
    }
    // The stage order of a theme as stored in "StageInfo.plist".
    std::vector<int> storedOrder(int theme) {
        auto map = readFile("StageInfo.plist");
        std::vector<int> out;
        // Keys have the form "m_aStageInfo[2][0]". Reading stops at the first gap, so an
        // incomplete file yields a shorter vector and fails a comparison with the full order.
        for (int i = 0; i < kPicturesPerTheme; ++i) {
            auto found = map.find("m_aStageInfo[" + std::to_string(theme) + "][" + std::to_string(i) + "]");
            if (found == map.end())
                break;
            out.push_back(std::stoi(found->second));
        }
        return out;
    }
    std::vector<std::string> hostRequests() { return GameTestFixture::host().requests(); }

private:
    hGameControl* m_control = nullptr;
    // Not owned here: the scene holds the layer, so the pointer is good for as long as that scene
    // lives. It is null before open.
    engine::Layer* m_host = nullptr;
};
