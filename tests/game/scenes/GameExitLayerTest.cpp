/*
 * Exercises the quit popup alone: a test puts a GameExitLayer into a plain scene, runs a frame,
 * then opens or closes it by setLayerlVisible or by taps. Results are read from the visible flag,
 * the panel's position and the request strings that host() records. Those strings pile up, so
 * tests that check a single tap clear them after the popup has opened. Without assets a test
 * returns before building anything.
 */
#include "game/scenes/GameExitLayer.h"
#include "engine/core/Director.h"
#include "engine/render/Scale9Sprite.h"
#include "game/promo/MoreManager.h"
#include "game/scenes/PauseLayer.h"
#include "game/sound/hSound.h"
#include "tests/game/scenes/PopupFixture.h"

namespace {

class GameExitLayerTest : public PopupFixture {
protected:
    // The holder's child list keeps the popup alive, so the returned pointer is good until
    // removeFromParent or a scene change.
    GameExitLayer* addQuitPopup(engine::Layer* holder) {
        GameExitLayer* quit = GameExitLayer::create();
        holder->addChild(quit, 4);
        frames(1);
        return quit;
    }
    GameExitLayer* showQuitPopup(engine::Layer* holder) {
        GameExitLayer* quit = addQuitPopup(holder);
        quit->setLayerlVisible(true);
        // Lets the slide end; while it runs, setLayerlVisible calls are ignored.
        advance(0.2f);
        return quit;
    }
};

TEST_F(GameExitLayerTest, StartsHiddenOffTheRightEdge) {
    if (!requireAssets())
        return;
    GameExitLayer* quit = addQuitPopup(runPlainScene());
    EXPECT_FALSE(quit->isLayerVisible());
    EXPECT_EQ(quit->m_pPopupBg->getContentSize(), engine::Size(500, 500));
    EXPECT_EQ(quit->m_pPopupBg->getPosition(), engine::Vec2(1280 + 500, 360));
    auto texts = labels(quit);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->getString(), hGameControl::sharedInstance()->getNationWord(eNationWord_Exit));
    EXPECT_EQ(texts[0]->getSystemFontSize(), 33);
    // The whole vector is compared, so adding or reordering a button fails here too.
    EXPECT_EQ(buttonValues(quit), (std::vector<int>{12, 10, 11}));
    EXPECT_EQ(button(quit, eExitMenu_MoreGames)->getNormalImageName(), "more/ani/moregame.png");
    EXPECT_TRUE(host().requests().empty());
}

TEST_F(GameExitLayerTest, YesPictureFollowsTheLanguage) {
    if (!requireAssets())
        return;
    engine::Layer* holder = runPlainScene();
    for (auto [language, variant] : std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 2}, {5, 5}, {15, 15}}) {
        SCOPED_TRACE(language);
        // Set before the popup is created, since the picture names are checked on a new popup;
        // code 5 must give global/global_btn_yes_5.webp.
        hNetworkMessage::SharedInstance()->m_nLanguageCode = language;
        GameExitLayer* quit = addQuitPopup(holder);
        std::string suffix = "_" + std::to_string(variant) + ".webp";
        EXPECT_EQ(button(quit, eExitMenu_Yes)->getNormalImageName(), "global/global_btn_yes" + suffix);
        EXPECT_EQ(button(quit, eExitMenu_No)->getNormalImageName(), "global/global_btn_no" + suffix);
        quit->removeFromParent();
    }
}

TEST_F(GameExitLayerTest, ShowingSlidesThePanelInOnce) {
    if (!requireAssets())
        return;
    GameExitLayer* quit = addQuitPopup(runPlainScene());
    quit->setLayerlVisible(true);
    EXPECT_TRUE(quit->isLayerVisible());
    // Checked before any frame runs: the call itself sends both requests.
    EXPECT_EQ(host().requests(), (std::vector<std::string>{"80 0 0", "65 2 0"}));
    EXPECT_EQ(effectCount("sound/15.ogg"), 1);
    frames(1);
    quit->setLayerlVisible(true); // still sliding: ignored
    quit->setLayerlVisible(false);
    EXPECT_EQ(host().requests().size(), 2u);
    advance(0.15f);
    // 1280 - 300 = 980, the resting x of the open panel.
    EXPECT_FLOAT_EQ(quit->m_pPopupBg->getPositionX(), 1280 - 0.6f * 500);
    // Still visible after the slide, so the ignored hide call was dropped and not queued.
    EXPECT_TRUE(quit->isLayerVisible());
    captureFrame("quit_dialog");
}

TEST_F(GameExitLayerTest, NoAndTheDarkenedAreaCloseThePopup) {
    if (!requireAssets())
        return;
    engine::Layer* holder = runPlainScene();
    for (bool outside : {false, true}) {
        SCOPED_TRACE(outside);
        GameExitLayer* quit = showQuitPopup(holder);
        // Opening sends its own requests, which would otherwise lead the list compared below.
        host().clear();
        if (outside)
            tap(100, 600);
        else
            tapItem(button(quit, eExitMenu_No));
        // The flag drops at once, while the panel still has to slide out.
        EXPECT_FALSE(quit->isLayerVisible());
        EXPECT_EQ(host().requests(), (std::vector<std::string>{"81 0 0", "81 0 0", "65 1 0"}));
        advance(0.2f);
        // 1280 + 600 = 1880, further right than the 1780 where a new popup starts.
        EXPECT_FLOAT_EQ(quit->m_pPopupBg->getPositionX(), 1280 + 1.2f * 500);
        // Shown again, it comes back to the same place.
        quit->setLayerlVisible(true);
        advance(0.2f);
        EXPECT_FLOAT_EQ(quit->m_pPopupBg->getPositionX(), 1280 - 0.6f * 500);
        quit->removeFromParent();
    }
    EXPECT_EQ(sceneName(), "PlainScene");
}

// Only a tap beside the panel closes the question: taps on the panel between
// its buttons and text are the panel's.
TEST_F(GameExitLayerTest, ATapOnThePanelKeepsTheQuestion) {
    if (!requireAssets())
        return;
    GameExitLayer* quit = showQuitPopup(runPlainScene());
    host().clear();
    // With the centre at (980, 360) and a half size of 250, offsets of 220 stay inside: (-220,
    // 220) taps (760, 580).
    const engine::Vec2 panel = quit->m_pPopupBg->getPosition(); // the centre, 500 x 500
    for (engine::Vec2 offset : {engine::Vec2(-220, 220), engine::Vec2(220, -220), engine::Vec2(-220, -20)}) {
        SCOPED_TRACE(offset.x);
        tap(panel + offset);
        advance(0.2f);
        EXPECT_TRUE(quit->isLayerVisible());
    }
    EXPECT_TRUE(host().requests().empty());
    // The panel's left edge is at 980 - 250 = 730, so x = 100 is well outside.
    tap(100, 600);
    EXPECT_FALSE(quit->isLayerVisible());
}

TEST_F(GameExitLayerTest, MoreGamesOpensThePageWhenItIsReady) {
    if (!requireAssets())
        return;
    for (bool ready : {false, true}) {
        SCOPED_TRACE(ready);
        // A new scene for each round, because the ready round ends in MoreScene.
        engine::Layer* holder = runPlainScene();
        MoreManager* more = MoreManager::getInstance();
        more->m_bReady = ready;
        more->m_bFirstCheck = false;
        GameExitLayer* quit = showQuitPopup(holder);
        host().clear();
        tapItem(button(quit, eExitMenu_MoreGames));
        // The two lists differ only in the second request: 83 when the page is ready, 101 when it
        // is not.
        std::vector<std::string> expected = ready ? std::vector<std::string>{"81 0 0", "83 0 0", "81 0 0", "65 1 0"}
                                                  : std::vector<std::string>{"81 0 0", "101 0 0", "81 0 0", "65 1 0"};
        EXPECT_EQ(host().requests(), expected);
        EXPECT_FALSE(quit->isLayerVisible());
        frames(1);
        EXPECT_EQ(sceneName(), ready ? "MoreScene" : "PlainScene");
    }
}

TEST_F(GameExitLayerTest, YesReleasesTheSingletonsAndEndsTheLoop) {
    if (!requireAssets())
        return;
    engine::Layer* holder = runPlainScene();
    hGameControl* control = hGameControl::sharedInstance();
    // A refill countdown runs: quitting must stop and join its thread.
    control->m_nItemNum = 2;
    control->m_nItemDelayTime = 200;
    control->startItemDelay();
    // Without a running thread the quit below would have nothing to join.
    ASSERT_NE(control->m_tItemThread, 0u);
    // Creates the sound singleton, so that finding it null later proves a release.
    hSound::sharedInstand();
    // Stands in for a screen's per-frame check of the bridge (the main menu has one).
    holder->schedule([](float) { hNetworkMessage::SharedInstance(); }, "poll");
    GameExitLayer* quit = showQuitPopup(holder);
    EXPECT_EQ(effectCount("sound/04.ogg"), 0);
    tapItem(button(quit, eExitMenu_Yes));

    // Checked through existingInstance, which can report null; the control pointer above must not
    // be used after the tap.
    EXPECT_EQ(hGameControl::existingInstance(), nullptr);
    EXPECT_EQ(hSound::existingInstance(), nullptr);
    EXPECT_EQ(hNetworkMessage::existingInstance(), nullptr);
    EXPECT_TRUE(engine::Director::getInstance()->isEnding());
    // The last frame runs without bringing anything back.
    frames(1);
    // The poll scheduled above would have brought the bridge back if it had still run in that
    // frame.
    EXPECT_EQ(hGameControl::existingInstance(), nullptr);
    EXPECT_EQ(hNetworkMessage::existingInstance(), nullptr);
}

} // namespace
