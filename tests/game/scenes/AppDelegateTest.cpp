// The lifecycle handler: the first scene, and what leaving and returning to
// the app does to a game.
#include "tests/game/scenes/MenuSceneFixture.h"

#include "engine/platform/FileUtils.h"
#include "game/scenes/AgreeLayer.h"
#include "game/scenes/IntroScene.h"
#include "game/scenes/MainMenuScene.h"
#include "game/scenes/PauseLayer.h"
#include "game/state/SaveGameDataKey.h"

#include <fstream>

namespace {

// Drives the app's lifecycle handler directly and checks which scene starts first and what going
// to the background and back does to a game. The outcome depends on the game kind and on the
// current order: a running local round is paused, a match is given up, and other states are left
// alone. Tests about saved data go through the files, and restart() makes the game control read
// them again. Tests about a running game use startPlaying(), which returns once the round is in
// play or the wait has run out.
class AppDelegateTest : public MenuSceneFixture {
protected:
    // A new start: the game state is read from the files again.
    void restart() {
        // The scenes go before the game control they use is destroyed. The fixture's pointer is
        // then set to the new instance, since the old one no longer exists.
        leaveScenes();
        hGameControl::destroyInstance();
        control = hGameControl::sharedInstance();
    }
    // Kind and theme are set before the scene is made. The failed checks in here do not stop a
    // test, so callers check the returned game for null.
    DifferenceGame* startPlaying(_gameKind kind) {
        control->m_tNowPlayGameKind = kind;
        control->m_tThemeKind = eThemeKind_Animal;
        runScene(DifferenceGame::Scene());
        if (kind == eGameKind_MultiPlay) {
            // Only a match gets this start message, fed in by hand because there is no second
            // device to send it.
            std::int8_t start[2] = {'s', 0};
            network->RiceiveGooglePlayMsg(start, 2);
        }
        EXPECT_TRUE(runUntil([this] { return control->m_tGameOrder == eGameOrder_Play; }, 6.0f));
        return DifferenceGame::existingInstance();
    }
    std::map<std::string, engine::Value> savedEtc() {
        return engine::FileUtils::getInstance()->getValueMapFromFile(control->etcGameDataPath());
    }

    AppDelegate app;
};

struct FirstSceneCase {
    bool agreed;
    int language;
    bool legacyMarker;
    bool agreementScreen;
    bool agreedAfter;
};

TEST_F(AppDelegateTest, TheFirstSceneFollowsAgreementLanguageAndLegacyMarker) {
    // Of the rows without an agreement or a marker, only language 1 leads to the agreement screen;
    // 0, 2 and 15 go to the intro with the flag still false. The marker file alone counts as an
    // agreement: that row starts with 0 saved and ends agreed.
    const std::vector<FirstSceneCase> cases = {
        {false, 1, false, true, false},   {false, 0, false, false, false}, {false, 2, false, false, false},
        {false, 15, false, false, false}, {false, 1, true, false, true},   {true, 1, false, false, true},
        {true, 0, false, false, true},
    };
    for (const FirstSceneCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.agreed << " " << c.language << " " << c.legacyMarker);
        control->etcGameData_Save(eSaveKind_Agree, c.agreed ? 1 : 0);
        std::string marker = writablePath(AppDelegate::kLegacyAgreeMarker);
        // Clears the marker a former row may have left, which would make the next row count as
        // agreed. A missing file is no error here.
        std::filesystem::remove(marker);
        if (c.legacyMarker)
            std::ofstream(marker) << "1";
        // Restarted after the files are written, because the flag is read when the game control is
        // made. The language is set afterwards, on the network object.
        restart();
        network->m_nLanguageCode = c.language;

        runScene(AppDelegate::createFirstScene());
        EXPECT_EQ(mainLayer<AgreeLayer>() != nullptr, c.agreementScreen);
        EXPECT_EQ(mainLayer<IntroScene>() != nullptr, !c.agreementScreen);
        EXPECT_EQ(control->m_bAgree, c.agreedAfter);
        // What was saved decides the next start.
        restart();
        EXPECT_EQ(control->m_bAgree, c.agreedAfter);
    }
}

TEST_F(AppDelegateTest, LaunchingRunsTheFirstSceneOnTheDesignSpace) {
    app.initGLContextAttrs();
    const GLContextAttrs& attrs = AppDelegate::getGLContextAttrs();
    EXPECT_EQ((std::vector<int>{attrs.redBits, attrs.greenBits, attrs.blueBits, attrs.alphaBits, attrs.depthBits,
                                attrs.stencilBits}),
              (std::vector<int>{8, 8, 8, 8, 24, 8}));
    // Language 1 with no agreement is the combination that opens the agreement screen, which is
    // checked below.
    network->m_nLanguageCode = 1;
    EXPECT_TRUE(app.applicationDidFinishLaunching());
    frames(1);
    engine::Director* director = engine::Director::getInstance();
    EXPECT_EQ(director->getWinSize(), engine::Size(1280, 720));
    EXPECT_FLOAT_EQ(director->getAnimationInterval(), 1.0f / 60.0f);
    EXPECT_NE(mainLayer<AgreeLayer>(), nullptr);
    // Launch installs the popups' routes and the bridge's hooks.
    EXPECT_TRUE(SceneRoutes::routes().mainMenuScene);
    EXPECT_TRUE(SceneRoutes::routes().moreScene);
    EXPECT_TRUE(hNetworkMessage::inviteHooks().removeAllPopup);
    EXPECT_TRUE(hNetworkMessage::inviteHooks().createInvitePopup);
}

TEST_F(AppDelegateTest, LeavingARunningRoundPausesItAndReturningKeepsThePause) {
    for (_gameKind kind : {eGameKind_Classic, eGameKind_TwoPlay, eGameKind_Time}) {
        SCOPED_TRACE(kind);
        DifferenceGame* game = startPlaying(kind);
        ASSERT_NE(game, nullptr);
        ASSERT_NE(game->m_pPauseLayer, nullptr);
        // The handler both pauses the round and stops the director's animation. Returning starts
        // only the animation again.
        app.applicationDidEnterBackground();
        EXPECT_EQ(control->m_tGameOrder, eGameOrder_Pause);
        EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
        app.applicationWillEnterForeground();
        EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
        frames(20);
        // Read after the return and compared 3 s later: a gauge that had started again would have
        // dropped by then.
        int remain = game->m_nRemainTime;
        EXPECT_TRUE(game->m_pPauseLayer->isLayerVisible());
        advance(3.0f);
        EXPECT_EQ(game->m_nRemainTime, remain) << "the gauge stays stopped";
        EXPECT_EQ(control->m_tGameOrder, eGameOrder_Pause);
        EXPECT_EQ(mainLayer<DifferenceGame>(), game);
        if (kind == eGameKind_Classic)
            captureFrame("background_pause");
        leaveScenes();
    }
}

TEST_F(AppDelegateTest, LeavingOutsideARoundChangesNothingInTheGame) {
    DifferenceGame* game = startPlaying(eGameKind_Classic);
    ASSERT_NE(game, nullptr);
    for (_gameOrder order : {eGameOrder_Ready, eGameOrder_Pause, eGameOrder_Result}) {
        SCOPED_TRACE(order);
        // The order is set by hand on a game that is in play. Even with Pause the layer stays
        // hidden, so it is the act of leaving a running round that shows it, not the order value.
        control->m_tGameOrder = order;
        app.applicationDidEnterBackground();
        app.applicationWillEnterForeground();
        frames(10);
        EXPECT_EQ(control->m_tGameOrder, order);
        EXPECT_FALSE(game->m_pPauseLayer->isLayerVisible());
    }
}

TEST_F(AppDelegateTest, LeavingAMatchForfeitsItAndReturningGoesToTheMainMenu) {
    for (bool inRound : {true, false}) {
        SCOPED_TRACE(inRound);
        DifferenceGame* game = startPlaying(eGameKind_MultiPlay);
        ASSERT_NE(game, nullptr);
        if (!inRound)
            control->m_tGameOrder = eGameOrder_Result;
        // Drops the requests made while the match started, so the list below holds only what
        // leaving sends.
        host().clear();
        app.applicationDidEnterBackground();
        // Exactly one request goes out, and its first number depends on the moment: 55 while the
        // round is in play, 57 once the result order is set.
        EXPECT_EQ(host().requests(), std::vector<std::string>{inRound ? "55 0 0" : "57 0 0"});
        app.applicationWillEnterForeground();
        EXPECT_TRUE(runUntil([this] { return mainLayer<MainMenuScene>() != nullptr; }, 0.1f));
        EXPECT_EQ(DifferenceGame::existingInstance(), nullptr) << "the game was released";
        leaveScenes();
    }
}

TEST_F(AppDelegateTest, LeavingTheMenuOnlyPausesTheMusic) {
    runScene(MainMenuScene::scene());
    host().clear();
    audio().clear();
    app.applicationDidEnterBackground();
    EXPECT_TRUE(host().requests().empty());
    // Guards the next line, since back() on an empty list is undefined.
    ASSERT_FALSE(audio().calls().empty());
    EXPECT_EQ(audio().calls().back().operation, "pauseMusic");
    app.applicationWillEnterForeground();
    EXPECT_EQ(audio().calls().back().operation, "resumeMusic");
    EXPECT_NE(mainLayer<MainMenuScene>(), nullptr);
}

TEST_F(AppDelegateTest, LeavingSavesARunningRefillCountdown) {
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    // With no countdown running, leaving writes no entry at all. This comes first because the
    // second half of the test creates the entry.
    EXPECT_EQ(savedEtc().count(saveGameDataKey(eSaveKind_ItemDelayTime)), 0u);

    // Set in memory only, so the 123 read from the file below can have got there only by leaving
    // the app.
    control->m_nItemDelayTime = 123;
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    EXPECT_EQ(savedEtc()[saveGameDataKey(eSaveKind_ItemDelayTime)].asInt(), 123);
}

} // namespace
