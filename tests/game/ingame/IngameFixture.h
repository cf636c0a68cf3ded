// A real in-game scene on the headless engine: starts a game of a kind,
// reads the current board to tap its differences, and leaves the game so
// that the layer is destroyed while the game singletons still exist.
#pragma once

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/ProgressTimer.h"
#include "game/board/ImgLayer.h"
#include "game/bridge/hNetworkMessage.h"
#include "game/ingame/DifferenceGame.h"
#include "game/result/ResultLayer.h"
#include "game/state/hGameControl.h"
#include "tests/support/GameTestFixture.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

class IngameFixture : public GameTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        // Fatal, so the body does not run without the pack (a failed requirement is not a skip).
        ASSERT_TRUE(requireAssets());
        control = hGameControl::sharedInstance();
    }

    void TearDown() override {
        leaveGame();
        GameTestFixture::TearDown();
    }

    // Builds the game scene of kind and runs its first frame.
    DifferenceGame* startGame(_gameKind kind, _themeKind theme = eThemeKind_Animal) {
        control->m_tNowPlayGameKind = kind;
        control->m_tThemeKind = theme;
        runScene(DifferenceGame::Scene());
        game = DifferenceGame::existingInstance();
        return game;
    }

    // Starts a game and waits until its first picture is in play.
    DifferenceGame* startPlaying(_gameKind kind, _themeKind theme = eThemeKind_Animal) {
        startGame(kind, theme);
        if (kind == eGameKind_MultiPlay)
            receive('s');
        EXPECT_TRUE(waitForOrder(eGameOrder_Play, 5.0f));
        return game;
    }

    void leaveGame() {
        if (!DifferenceGame::existingInstance())
            return;
        hGameControl::sharedInstance()->setGameExitInfo();
        runScene(engine::Scene::create());
        frames(2);
        game = nullptr;
    }

    // Seconds (in whole frames) until the order is reached, or -1.
    float secondsUntilOrder(_gameOrder order, float limit) {
        return secondsUntil([this, order] { return control->m_tGameOrder == order; }, limit);
    }

    ImgLayer* board() { return game ? game->getNowPlayImg() : nullptr; }

    // Taps the centre of the first unfound difference on a copy.
    void findOne(_imgPos pos = eImgPos_Left) {
        ImgLayer* current = board();
        ASSERT_NE(current, nullptr);
        std::vector<engine::Rect> rects = current->getUnfoundWorldRects(pos);
        ASSERT_FALSE(rects.empty());
        const engine::Rect& r = rects.front();
        tap(r.getMidX(), r.getMidY());
    }

    // A point on a copy that lies in no difference rectangle.
    engine::Vec2 wrongPoint(_imgPos pos = eImgPos_Left) {
        ImgLayer* current = board();
        engine::Sprite* copy = pos == eImgPos_Left ? current->m_pLeftImg : current->m_pRightImg;
        engine::Rect box = copy->getBoundingBox();
        std::vector<engine::Rect> all = current->getUnfoundWorldRects(pos);
        for (float y = box.getMinY() + 5; y < box.getMaxY(); y += 17) {
            for (float x = box.getMinX() + 5; x < box.getMaxX(); x += 17) {
                bool inside = false;
                for (int slot = 0; slot < ImgLayer::kSlotCount; ++slot)
                    if (current->convertToWorldRect(slot, pos).containsPoint(engine::Vec2(x, y)))
                        inside = true;
                if (!inside)
                    return engine::Vec2(x, y);
            }
        }
        ADD_FAILURE() << "no wrong point on the copy";
        return {};
    }

    void findAll(_imgPos pos = eImgPos_Left) {
        for (int i = 0; i < ImgLayer::kSlotCount; ++i)
            findOne(pos);
    }

    ResultLayer* result() { return game ? dynamic_cast<ResultLayer*>(game->getChildByTag(kGameTag_Result)) : nullptr; }

    int countChildren(int tag) {
        int n = 0;
        for (engine::Node* child : game->getChildren())
            if (child->getTag() == tag)
                ++n;
        return n;
    }

    // One match message from the host: a letter and a signed value.
    void receive(char kind, int value = 0) {
        std::int8_t bytes[2] = {static_cast<std::int8_t>(kind), static_cast<std::int8_t>(value)};
        hNetworkMessage::SharedInstance()->RiceiveGooglePlayMsg(bytes, 2);
    }

    bool requested(const std::string& request) {
        std::vector<std::string> all = host().requests();
        return std::find(all.begin(), all.end(), request) != all.end();
    }

    hGameControl* control = nullptr;
    DifferenceGame* game = nullptr;
};
