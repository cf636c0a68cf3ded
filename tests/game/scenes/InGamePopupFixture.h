// Popups over a real in-game scene: starts a single-device game, waits for
// play, and leaves the game in tear-down while the singletons still exist.
#pragma once

#include "engine/core/Scheduler.h"
#include "engine/render/Sprite.h"
#include "game/ingame/DifferenceGame.h"
#include "tests/game/scenes/PopupFixture.h"

class InGamePopupFixture : public PopupFixture {
protected:
    // Order matters: the exit state is set first, then an empty scene replaces the game and two
    // frames let it go, and only then does the base class clean up. A test that already left the
    // game skips these steps.
    void TearDown() override {
        if (DifferenceGame::existingInstance()) {
            hGameControl::sharedInstance()->setGameExitInfo();
            runScene(engine::Scene::create());
            frames(2);
        }
        PopupFixture::TearDown();
    }

    DifferenceGame* startPlaying(_gameKind kind) {
        hGameControl* control = hGameControl::sharedInstance();
        // The kind and the theme are set before the scene is built, so the new game starts with
        // them.
        control->m_tNowPlayGameKind = kind;
        control->m_tThemeKind = eThemeKind_Animal;
        runScene(DifferenceGame::Scene());
        // Only records a failure, so the caller still gets the pointer, which may be null and has
        // to be checked.
        EXPECT_TRUE(waitForOrder(eGameOrder_Play, 6.0f));
        return DifferenceGame::existingInstance();
    }

    // Both covers at rest over the pictures (not moving).
    static bool coversClosed(DifferenceGame* game) {
        engine::Sprite* left = game->m_pLeftBlind;
        engine::Sprite* right = game->m_pRightBlind;
        if (!left || !right || left->getNumberOfRunningActions() || right->getNumberOfRunningActions())
            return false;
        // Positions are centres: a cover 640 wide rests at 320 on the left and at 960 on the
        // right.
        return left->getPositionX() == left->getContentSize().width / 2 &&
               right->getPositionX() == 1280 - right->getContentSize().width / 2;
    }
    // Looks at the left cover only. At minus half its width, its right edge touches x = 0 and it
    // is just out of view.
    static bool coversOpen(DifferenceGame* game) {
        engine::Sprite* left = game->m_pLeftBlind;
        if (!left || left->getNumberOfRunningActions())
            return false;
        return left->getPositionX() == -left->getContentSize().width / 2;
    }
    // Asks the scheduler about the game node, so a test need not wait to see whether the gauge
    // moves.
    static bool gaugePaused(DifferenceGame* game) {
        return engine::Director::getInstance()->getScheduler()->isTargetPaused(game);
    }
};
