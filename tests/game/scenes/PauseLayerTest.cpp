/*
 * Plays a single-device game, raises its pause popup and checks that four things stay in step: the
 * sliding panel, the covers over the pictures, the game order held by the shared hGameControl, and
 * the requests sent to the host. The order is set to Pause before the popup is shown, since
 * showing it is a separate step. Taps count once the slide is over, so tests wait 0.3 s first.
 * Host and audio records are cleared just before the action under test, so the exact lists
 * compared later hold nothing from starting the game.
 */
#include "game/scenes/PauseLayer.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/sound/hSound.h"
#include "tests/game/scenes/InGamePopupFixture.h"

namespace {

class PauseLayerTest : public InGamePopupFixture {
protected:
    // The pause button's way in: order pause, gauge paused, popup shown and settled.
    PauseLayer* openPause(DifferenceGame* game) {
        hGameControl::sharedInstance()->m_tGameOrder = eGameOrder_Pause;
        game->pauseTimeGauge();
        game->m_pPauseLayer->setLayerlVisible(true);
        // Buttons are ignored during the slide, so without this wait a test's first tap would be
        // lost.
        advance(0.3f);
        return game->m_pPauseLayer;
    }
    hGameControl* control() { return hGameControl::sharedInstance(); }
};

TEST_F(PauseLayerTest, StartsHiddenWithTheFourButtons) {
    for (bool soundOn : {true, false}) {
        SCOPED_TRACE(soundOn);
        // Set before the game starts, because the popup is built with the game and its sound
        // button must already match the setting.
        hSound::sharedInstand()->m_bSoundOn = soundOn;
        DifferenceGame* game = startPlaying(eGameKind_Classic);
        ASSERT_NE(game, nullptr);
        PauseLayer* pause = game->m_pPauseLayer;
        ASSERT_NE(pause, nullptr);
        EXPECT_FALSE(pause->isLayerVisible());
        EXPECT_FALSE(pause->m_bButtonLock);
        EXPECT_EQ(pause->m_pPopupBg->getContentSize(), engine::Size(600, 600));
        // The starting x of 1880 is further out than the 1580 where the panel rests after sliding
        // away, so a popup never shown and one closed again differ in position.
        EXPECT_EQ(pause->m_pPopupBg->getPosition(), engine::Vec2(1280 + 600, 360));
        // The sound button's value tells the current state, 1 for on and 2 for off, not what a tap
        // would do. The other three values do not depend on it.
        EXPECT_EQ(buttonValues(pause), (std::vector<int>{soundOn ? 1 : 2, 3, 4, 5}));
        EXPECT_EQ(pause->m_pSoundItem->getNormalImageName(),
                  soundOn ? "mainmenu/option_btn_soundon.webp" : "mainmenu/option_btn_soundoff.webp");
        // Stacked top to bottom, 35 apart.
        auto list = buttons(pause);
        for (std::size_t i = 1; i < list.size(); ++i) {
            // Measures the gap between edges, not centres, with y growing upwards. Two buttons 90
            // high with centres at 200 and 75 give 155 - 120 = 35.
            float upperBottom = list[i - 1]->getPositionY() - list[i - 1]->getContentSize().height / 2;
            float lowerTop = list[i]->getPositionY() + list[i]->getContentSize().height / 2;
            EXPECT_NEAR(upperBottom - lowerTop, 35, 0.01);
        }
        // Leaves the game and lets an empty scene replace it, so the next pass builds a new popup
        // under the other sound setting.
        hGameControl::sharedInstance()->setGameExitInfo();
        runScene(engine::Scene::create());
        frames(2);
    }
}

TEST_F(PauseLayerTest, ShowingClosesTheCoversAndIgnoresASecondShow) {
    DifferenceGame* game = startPlaying(eGameKind_Classic);
    ASSERT_NE(game, nullptr);
    PauseLayer* pause = game->m_pPauseLayer;
    host().clear();
    audio().clear();
    control()->m_tGameOrder = eGameOrder_Pause;
    pause->setLayerlVisible(true);
    EXPECT_EQ(host().requests(), (std::vector<std::string>{"80 0 0", "83 0 0"}));
    EXPECT_EQ(effectCount("sound/15.ogg"), 1);
    EXPECT_TRUE(pause->isLayerVisible());
    frames(3);
    pause->setLayerlVisible(true);  // sliding in: nothing changes
    pause->setLayerlVisible(false); // nor can it be hidden half way
    // Still the two requests of the first show: neither dropped call may reach the host.
    EXPECT_EQ(host().requests().size(), 2u);
    EXPECT_TRUE(pause->isLayerVisible());
    advance(0.3f);
    EXPECT_FLOAT_EQ(pause->m_pPopupBg->getPositionX(), 1280 - 300);
    EXPECT_TRUE(coversClosed(game));
    EXPECT_EQ(control()->m_tGameOrder, eGameOrder_Pause); // closing the covers keeps the order
    captureFrame("pause_popup");
}

TEST_F(PauseLayerTest, ContinueOpensTheCoversAndPlayGoesOn) {
    DifferenceGame* game = startPlaying(eGameKind_Time);
    ASSERT_NE(game, nullptr);
    PauseLayer* pause = openPause(game);
    ASSERT_TRUE(gaugePaused(game));
    int remain = game->m_nRemainTime;
    host().clear();
    engine::MenuItem* resume = button(pause, ePauseMenu_Continue);
    tapItem(resume);
    EXPECT_EQ(control()->m_tGameOrder, eGameOrder_Resume);
    // Visibility turns false as soon as the button is taken, while the panel is still on its way
    // out. The lock is what covers the rest of the slide.
    EXPECT_TRUE(pause->m_bButtonLock);
    EXPECT_FALSE(pause->isLayerVisible());
    EXPECT_TRUE(gaugePaused(game)); // the game goes on once the covers are open
    EXPECT_EQ(host().requests(), (std::vector<std::string>{"81 0 0", "82 0 0"}));
    tapItem(resume); // the panel is sliding out: ignored
    EXPECT_EQ(host().requests().size(), 2u);
    EXPECT_TRUE(waitForOrder(eGameOrder_Play, 0.5f));
    EXPECT_FALSE(gaugePaused(game));
    advance(0.3f);
    EXPECT_TRUE(coversOpen(game));
    EXPECT_FALSE(pause->m_bButtonLock);
    EXPECT_FLOAT_EQ(pause->m_pPopupBg->getPositionX(), 1280 + 300);
    advance(2.0f);
    // Compared with less-than, since the gauge restarts at some point during the waits above and
    // the exact number of seconds lost is not fixed.
    EXPECT_LT(game->m_nRemainTime, remain); // the gauge runs again
}

TEST_F(PauseLayerTest, RetryKeepsTheCoversClosedUntilTheNewReadyPanel) {
    for (_gameKind kind : {eGameKind_Classic, eGameKind_TwoPlay, eGameKind_Time}) {
        SCOPED_TRACE(static_cast<int>(kind));
        DifferenceGame* game = startPlaying(kind);
        ASSERT_NE(game, nullptr);
        PauseLayer* pause = openPause(game);
        tapItem(button(pause, ePauseMenu_Retry));
        EXPECT_EQ(control()->m_tGameOrder, eGameOrder_Retry);
        EXPECT_FALSE(pause->isLayerVisible());
        EXPECT_NE(game->getChildByTag(kGameTag_Panel), nullptr) << "no new ready panel";
        // While the ready panel runs, the covers stay shut and nothing is in play.
        for (int i = 0; i < 30; ++i) {
            // Checked frame by frame, because covers that opened for a single frame would show the
            // new picture before play begins.
            frames(1);
            ASSERT_TRUE(coversClosed(game)) << "frame " << i;
            ASSERT_NE(control()->m_tGameOrder, eGameOrder_Play);
        }
        EXPECT_TRUE(waitForOrder(eGameOrder_Play, 5.0f));
        EXPECT_EQ(game->getChildByTag(kGameTag_Panel), nullptr);
        advance(0.3f);
        EXPECT_TRUE(coversOpen(game));
        // A lock left on after a retry would leave the buttons dead at the next pause.
        EXPECT_FALSE(pause->m_bButtonLock);
        hGameControl::sharedInstance()->setGameExitInfo();
        runScene(engine::Scene::create());
        frames(2);
    }
}

TEST_F(PauseLayerTest, SoundSwitchOffAndOnKeepsTheTimeMusic) {
    DifferenceGame* game = startPlaying(eGameKind_Time);
    ASSERT_NE(game, nullptr);
    PauseLayer* pause = openPause(game);
    ASSERT_EQ(audio().currentMusic(), "sound/02.ogg");
    tapItem(pause->m_pSoundItem);
    EXPECT_EQ(pause->m_pSoundItem->getUserData(), ePauseMenu_SoundOff);
    EXPECT_EQ(pause->m_pSoundItem->getNormalImageName(), "mainmenu/option_btn_soundoff.webp");
    EXPECT_FALSE(hSound::sharedInstand()->m_bSoundOn);
    EXPECT_FALSE(audio().isMusicPlaying());
    // Unlike Continue, the sound switch takes no lock, so the second tap can follow at once.
    EXPECT_FALSE(pause->m_bButtonLock);
    tapItem(pause->m_pSoundItem);
    EXPECT_EQ(pause->m_pSoundItem->getUserData(), ePauseMenu_SoundOn);
    EXPECT_EQ(pause->m_pSoundItem->getNormalImageName(), "mainmenu/option_btn_soundon.webp");
    EXPECT_TRUE(audio().isMusicPlaying());
    // Switching back on must bring back this game kind's own track, not just some music.
    EXPECT_EQ(audio().currentMusic(), "sound/02.ogg");
    EXPECT_TRUE(pause->isLayerVisible());
    EXPECT_EQ(control()->m_tGameOrder, eGameOrder_Pause);
}

TEST_F(PauseLayerTest, MainMenuShowsTheAdvertisementFirstAtHighReviewStates) {
    for (int review : {5, 4, 3, 0}) {
        SCOPED_TRACE(review);
        DifferenceGame* game = startPlaying(eGameKind_Classic);
        ASSERT_NE(game, nullptr);
        control()->m_nReviewState = review;
        PauseLayer* pause = openPause(game);
        host().clear();
        engine::MenuItem* menu = button(pause, ePauseMenu_MainMenu);
        tapItem(menu);
        // The limit lies between 3 and 4: states 5 and 4 send the request, 3 and 0 go straight to
        // the menu.
        bool advertised = review > 3;
        EXPECT_EQ(requestCount("84 0 0"), advertised ? 1 : 0);
        EXPECT_TRUE(pause->m_bButtonLock);
        if (advertised) {
            // State 5 drops to 4 and 4 stays 4, so the request is sent again on a later visit.
            EXPECT_EQ(control()->m_nReviewState, 4);
            advance(0.3f);
            EXPECT_NE(sceneName(), "MainMenuScene");
            tapItem(menu); // still locked
            EXPECT_EQ(requestCount("84 0 0"), 1);
            // With the advertisement the scene change is delayed: not yet done after 0.3 s, done
            // after this further 0.2 s. Without it one frame is enough.
            advance(0.2f);
        } else {
            EXPECT_EQ(control()->m_nReviewState, review);
            frames(1);
        }
        EXPECT_EQ(sceneName(), "MainMenuScene");
        EXPECT_EQ(control()->m_tGameOrder, eGameOrder_None);
        frames(1);
        // A null instance shows that the old scene let go of the game and nothing else still holds
        // it.
        EXPECT_EQ(DifferenceGame::existingInstance(), nullptr) << "the in-game layer was not released";
    }
}

TEST_F(PauseLayerTest, TapOutsideThePanelDoesNothing) {
    DifferenceGame* game = startPlaying(eGameKind_Classic);
    ASSERT_NE(game, nullptr);
    PauseLayer* pause = openPause(game);
    host().clear();
    // Well to the left of the panel, which is 600 wide and centred on x 980, so its left edge is
    // at 680.
    tap(100, 100);
    advance(0.5f);
    EXPECT_TRUE(pause->isLayerVisible());
    EXPECT_EQ(control()->m_tGameOrder, eGameOrder_Pause);
    EXPECT_TRUE(host().requests().empty());
    EXPECT_TRUE(coversClosed(game));
}

TEST_F(PauseLayerTest, ButtonsAreIgnoredWhileThePanelSlidesIn) {
    DifferenceGame* game = startPlaying(eGameKind_Classic);
    ASSERT_NE(game, nullptr);
    PauseLayer* pause = game->m_pPauseLayer;
    control()->m_tGameOrder = eGameOrder_Pause;
    pause->setLayerlVisible(true);
    frames(1);
    // Calls the handler directly, past the menu's touch handling, so it is the popup's own check
    // for a running slide that must drop both buttons.
    pause->ButtonCallback(button(pause, ePauseMenu_Continue));
    pause->ButtonCallback(pause->m_pSoundItem);
    EXPECT_EQ(control()->m_tGameOrder, eGameOrder_Pause);
    EXPECT_EQ(pause->m_pSoundItem->getUserData(), ePauseMenu_SoundOn);
    advance(0.3f);
    EXPECT_TRUE(pause->isLayerVisible());
}

TEST_F(PauseLayerTest, GoingAwaySendsPopupClosedAndMenuScreen) {
    DifferenceGame* game = startPlaying(eGameKind_Classic);
    ASSERT_NE(game, nullptr);
    host().clear();
    game->removeChild(game->m_pPauseLayer);
    // The parent may have held the last reference, so the game must not keep a pointer to the
    // removed layer.
    game->m_pPauseLayer = nullptr;
    // The popup was never shown here, yet its removal still sends both requests, in this order.
    EXPECT_EQ(host().requests(), (std::vector<std::string>{"81 0 0", "83 0 0"}));
}

} // namespace
