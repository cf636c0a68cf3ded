// The result buttons on a real game scene: what each button does, the
// advertisement rules, one action per popup, and the back key.
#include "tests/game/result/ResultFixture.h"

#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/render/Label.h"
#include "game/ingame/DifferenceGame.h"
#include "game/scenes/MainMenuScene.h"
#include "game/scenes/ReviewLayer.h"
#include "game/scenes/SelectThemeScene.h"
#include "game/scenes/ThemeInfoLayer.h"

namespace {

// Serves both as a theme kind, through a cast, and as the index into the per-theme arrays.
constexpr int kTheme = eThemeKind_Scenery;

// Where a button leads.
enum class Outcome {
    NextGame,   // frame out, then the game shows its ready panel (tag 50)
    Waiting,    // frame out, then the Multi waiting panel (tag 51)
    MainMenu,   // the main menu replaces the scene
    SelectTheme // the theme selection replaces the scene
};

// Holds the steps for putting a popup on a running game and for leaving that game again. A test
// that runs several rounds has to leave the game between them, because DifferenceGame is reached
// through a single existing instance.
class ResultButtonsTest : public ResultFixture {
protected:
    void TearDown() override {
        // The game is left while the base fixture is still set up, since leaving runs a scene and
        // frames.
        leaveGame();
        ResultFixture::TearDown();
    }

    // A real game scene of the kind, with a result popup added as the game flow does.
    ResultLayer* showResult(_gameKind kind, const std::function<ResultLayer*()>& make, int stored = 5) {
        // The kind, theme and clear count are in place before the scene and the popup are created,
        // so both work from the same values.
        control()->m_tNowPlayGameKind = kind;
        control()->m_tThemeKind = static_cast<_themeKind>(kTheme);
        control()->m_aThemeClear[kTheme] = stored;
        runScene(DifferenceGame::Scene());
        m_game = DifferenceGame::existingInstance();
        EXPECT_NE(m_game, nullptr);
        frames(2);
        control()->m_tGameOrder = eGameOrder_Result;
        // The popup is made only now, with the game running and its order set to the result.
        ResultLayer* popup = make();
        m_game->addChild(popup, kResultLayerZOrder, kResultLayerTag);
        EXPECT_TRUE(waitForButtons(popup));
        // Drops what the game's start and the popup's entrance recorded, so later counts hold only
        // what the test itself sets off.
        GameTestFixture::host().clear();
        audio().clear();
        return popup;
    }

    // Does nothing when no game exists, so TearDown can call it after a test that has already
    // reached another scene. Otherwise an empty scene replaces the game, and two frames let the
    // change take effect.
    void leaveGame() {
        if (!DifferenceGame::existingInstance())
            return;
        hGameControl::sharedInstance()->setGameExitInfo();
        runScene(engine::Scene::create());
        frames(2);
        m_game = nullptr;
    }

    // The requests the popup itself sends: rematch, leave, advertisement, share, review.
    std::vector<std::string> popupRequests() {
        // The space after each code keeps "56 " from matching a longer number that starts with 56.
        // Requests with other codes are ignored, so those of the surrounding game do not disturb
        // the comparison.
        std::vector<std::string> out;
        for (const std::string& r : hostRequests())
            for (const char* code : {"56 ", "57 ", "80 ", "84 ", "92 "})
                if (r.rfind(code, 0) == 0)
                    out.push_back(r);
        return out;
    }

    // Compares addresses only and never looks into the popup, so it may be asked after the popup
    // has been freed.
    bool popupGone(ResultLayer* popup) {
        for (engine::Node* child : m_game->getChildren())
            if (child == popup)
                return false;
        return true;
    }

    // The scenes under test keep their main layer under tag 5, and the cast tells which one it is.
    // With no running scene or another kind of layer the answer is false.
    template <typename T> bool sceneIs() {
        engine::Scene* scene = runningScene();
        return scene && dynamic_cast<T*>(scene->getChildByTag(5)) != nullptr;
    }

    // Not an owning pointer: the running scene keeps the game alive, so this must be cleared
    // whenever that scene is replaced.
    DifferenceGame* m_game = nullptr;
};

// One press of one button. The review state is given before and after the press because it decides
// about the advertisement and is changed by it.
struct ButtonCase {
    const char* name;
    _gameKind kind;
    // A function rather than a finished popup, because the popup can only be made once its game
    // scene is running.
    std::function<ResultLayer*()> make;
    int stored; // the theme's clear count before a Classic result
    int reviewBefore;
    int button;
    std::vector<std::string> requests; // sent by the popup on the press
    int reviewAfter;
    bool delayed; // the advertisement step holds the action 0.4 s
    Outcome outcome;
};

TEST_F(ResultButtonsTest, EachButtonActsOnceWithItsRequests) {
    if (!requireAssets())
        return;
    // Each helper returns the function that makes the popup. The inner lambda captures by value
    // because it is called long after the helper's arguments are gone.
    auto classic = [](bool clear) { return [clear] { return ResultLayer::createWithClassicMode(clear); }; };
    auto time = [](int found) { return [found] { return ResultLayer::createWithTimeMode(found); }; };
    auto twoPlay = [] { return ResultLayer::createWith2pMode(4, 2); };
    auto multi = [](_gameResult r, int p) { return [r, p] { return ResultLayer::createWithMultiMode(r, p); }; };
    // The rows spell out the advertisement rule. Classic "next" and the two-player retry move
    // state 4 to 5 without an advertisement, and state 5 shows one ("84 0 0") and returns to 4. A
    // time retry shows one in either state, but only from 31 found pictures on. In state 2 none is
    // shown and the state stays. A clear with a stored count of 39 offers button 9, which leads to
    // the theme selection without an advertisement.
    const std::vector<ButtonCase> cases = {
        {"classic retry after fail", eGameKind_Classic, classic(false), 5, 4, 0, {}, 4, false, Outcome::NextGame},
        {"classic next, state 4", eGameKind_Classic, classic(true), 5, 4, 8, {}, 5, false, Outcome::NextGame},
        {"classic next, state 5", eGameKind_Classic, classic(true), 5, 5, 8, {"84 0 0"}, 4, true, Outcome::NextGame},
        {"classic next, state 2", eGameKind_Classic, classic(true), 5, 2, 8, {}, 2, false, Outcome::NextGame},
        {"classic level end", eGameKind_Classic, classic(true), 39, 5, 9, {}, 5, false, Outcome::SelectTheme},
        {"classic menu, state 2", eGameKind_Classic, classic(true), 5, 2, 6, {}, 2, false, Outcome::MainMenu},
        {"classic menu, state 5", eGameKind_Classic, classic(true), 5, 5, 6, {"84 0 0"}, 4, true, Outcome::MainMenu},
        {"two-player retry, state 4", eGameKind_TwoPlay, twoPlay, 0, 4, 1, {}, 5, false, Outcome::NextGame},
        {"two-player retry, state 5", eGameKind_TwoPlay, twoPlay, 0, 5, 1, {"84 0 0"}, 4, true, Outcome::NextGame},
        {"time retry, 30 found", eGameKind_Time, time(30), 0, 5, 2, {}, 5, false, Outcome::NextGame},
        {"time retry, 31 found, state 4", eGameKind_Time, time(31), 0, 4, 2, {"84 0 0"}, 4, true, Outcome::NextGame},
        {"time retry, 31 found, state 5", eGameKind_Time, time(31), 0, 5, 2, {"84 0 0"}, 4, true, Outcome::NextGame},
        {"time retry, 31 found, state 2", eGameKind_Time, time(31), 0, 2, 2, {}, 2, false, Outcome::NextGame},
        {"time menu, state 4", eGameKind_Time, time(3), 0, 4, 6, {"84 0 0"}, 4, true, Outcome::MainMenu},
        {"multi rematch",
         eGameKind_MultiPlay,
         multi(eGameResult_Lose, 0),
         0,
         4,
         3,
         {"56 0 0"},
         4,
         false,
         Outcome::Waiting},
        {"multi menu, state 2",
         eGameKind_MultiPlay,
         multi(eGameResult_Lose, 0),
         0,
         2,
         4,
         {"57 0 0"},
         2,
         false,
         Outcome::MainMenu},
        {"multi menu, state 5",
         eGameKind_MultiPlay,
         multi(eGameResult_Draw, 0),
         0,
         5,
         4,
         {"57 0 0", "84 0 0"},
         4,
         true,
         Outcome::MainMenu},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Saved anew for each row, since the row before may have changed it, and before the popup
        // is built.
        control()->etcGameData_Save(eSaveKind_Review, c.reviewBefore);
        ResultLayer* popup = showResult(c.kind, c.make, c.stored);
        ASSERT_TRUE(buttonsUp(popup));
        // Reset before the press, so the card check further down cannot pass on a value left over
        // from building the popup.
        control()->m_tMasterOpenTheme = eThemeKind_None;

        press(popup, c.button);
        EXPECT_EQ(effectCount("sound/04.ogg"), 1);
        // The press sets this flag at once, even when the action itself is still held back by the
        // advertisement step.
        EXPECT_TRUE(popup->m_bNextEvent);
        EXPECT_EQ(popupRequests(), c.requests);
        EXPECT_EQ(control()->m_nReviewState, c.reviewAfter);
        // The new state must also have reached the saved file, not just memory.
        EXPECT_EQ(saved("etcGameData.txt", eSaveKind_Review), std::to_string(c.reviewAfter));

        // A second press while the action runs does nothing.
        const auto all = buttons(popup);
        ASSERT_TRUE(all.count(c.button));
        // Goes straight to the callback, so it is the popup's own flag that has to refuse the
        // second press.
        popup->buttonCallback(all.at(c.button));
        EXPECT_EQ(effectCount("sound/04.ogg"), 1);
        EXPECT_EQ(popupRequests(), c.requests);

        if (c.outcome == Outcome::MainMenu || c.outcome == Outcome::SelectTheme) {
            if (c.delayed) {
                // 0.3 s is still inside the 0.4 s hold. The 0.15 s that follow bring the total to
                // 0.45 s, just past it.
                advance(0.3f);
                EXPECT_TRUE(sceneIs<DifferenceGame>()) << "the advertisement step waits 0.4 s";
            }
            advance(c.delayed ? 0.15f : 0.05f);
            if (c.outcome == Outcome::MainMenu) {
                EXPECT_TRUE(sceneIs<MainMenuScene>());
            } else {
                ASSERT_TRUE(sceneIs<SelectThemeScene>());
                // The theme's card plays the master-open effect.
                auto* select = dynamic_cast<SelectThemeScene*>(runningScene()->getChildByTag(5));
                ASSERT_NE(select->m_aThemeCard[kTheme], nullptr);
                EXPECT_NE(select->m_aThemeCard[kTheme]->getChildByTag(kThemeCardTag_NormalPicture), nullptr);
            }
            EXPECT_EQ(DifferenceGame::existingInstance(), nullptr) << "leaving released the game layer";
            m_game = nullptr;
            // The popup went away with its scene, so the frame-out checks below must not touch it.
            continue;
        }
        // Frame out (0.3 s) removes the popup while the game starts the next one.
        if (c.delayed) {
            // At 0.35 s the 0.4 s hold is still running. With the next 0.07 s the total is 0.42 s,
            // and the frame out has begun.
            advance(0.35f);
            EXPECT_NE(popup->getChildByTag(kResultBlockerTag), nullptr) << "the touch blockers stay until frame out";
            advance(0.07f);
        }
        EXPECT_EQ(popup->getChildByTag(kResultBlockerTag), nullptr);
        // The popup is still a child here because its frame out has only started, yet the game
        // already shows its next panel.
        EXPECT_FALSE(popupGone(popup));
        const int panel = c.outcome == Outcome::Waiting ? kGameTag_Waiting : kGameTag_Panel;
        EXPECT_NE(m_game->getChildByTag(panel), nullptr) << "the game starts the next one";
        // Longer than the 0.3 s of the frame out, after which the popup has to be removed.
        advance(0.35f);
        EXPECT_TRUE(popupGone(popup));
        // Ends this game so that the next row starts from a new scene.
        leaveGame();
    }
}

// From state 4 the presses alternate: the first moves it to 5 without an advertisement, the second
// shows one and returns it to 4, and so on. Five rounds therefore give advertisements in the
// second and fourth only.
TEST_F(ResultButtonsTest, AdvertisementOnEverySecondNextOnceTheReviewWasShown) {
    if (!requireAssets())
        return;
    // The review popup comes with the first result and sets the state to 4.
    control()->etcGameData_Save(eSaveKind_Review, 3);
    std::vector<bool> ads;
    std::vector<int> states;
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        ResultLayer* popup = showResult(eGameKind_Classic, [] { return ResultLayer::createWithClassicMode(true); });
        // Takes away the review popup of the first round so that the press reaches the result's
        // own button. The later rounds have none to remove.
        popup->removeChildByTag(kResultReviewTag);
        GameTestFixture::host().clear();
        press(popup, 8);
        // Exactly one request counts as an advertisement, so a doubled one would break the
        // expected pattern too.
        ads.push_back(requestCount("84 0 0") == 1);
        states.push_back(control()->m_nReviewState);
        // Long enough for the 0.4 s hold and the 0.3 s frame out together.
        advance(1.0f);
        leaveGame();
    }
    EXPECT_EQ(ads, (std::vector<bool>{false, true, false, true, false}));
    EXPECT_EQ(states, (std::vector<int>{5, 4, 5, 4, 5}));
}

TEST_F(ResultButtonsTest, ShareCanBePressedAgainAndAgain) {
    if (!requireAssets())
        return;
    ResultLayer* popup = showResult(eGameKind_Time, [] { return ResultLayer::createWithTimeMode(4); });
    for (int i = 0; i < 3; ++i)
        press(popup, 5);
    EXPECT_EQ(popupRequests(), (std::vector<std::string>{"92 0 0", "92 0 0", "92 0 0"}));
    // Sharing leaves the flag unset, which is why it can be repeated and why the retry button
    // below still works.
    EXPECT_FALSE(popup->m_bNextEvent);
    // The other buttons still act after sharing.
    press(popup, 2);
    EXPECT_TRUE(popup->m_bNextEvent);
}

// With the opponent gone there is no rematch button, only the menu's value 4. The result still
// counts as a win and keeps the 9 points passed in.
TEST_F(ResultButtonsTest, OpponentLeftOffersOnlyTheMenu) {
    if (!requireAssets())
        return;
    ResultLayer* popup =
        showResult(eGameKind_MultiPlay, [] { return ResultLayer::createWithMultiMode(eGameResult_EnemyLeft, 9); });
    EXPECT_EQ(buttonValues(popup), (std::vector<int>{4}));
    EXPECT_EQ(spritesOf(popup->getBluePanel(), "result/result_text_win.webp").size(), 1u);
    EXPECT_EQ(popup->m_nGetPoint, 9);
}

TEST_F(ResultButtonsTest, BackKeyBeforeAndAfterTheButtons) {
    if (!requireAssets())
        return;
    // State 2 keeps advertisements out of the requests compared below, as the button cases show.
    control()->etcGameData_Save(eSaveKind_Review, 2);
    control()->m_nMultiWinScore = 0;
    for (_gameKind kind : {eGameKind_Classic, eGameKind_TwoPlay, eGameKind_Time, eGameKind_MultiPlay}) {
        SCOPED_TRACE(static_cast<int>(kind));
        control()->m_tNowPlayGameKind = kind;
        control()->m_tThemeKind = static_cast<_themeKind>(kTheme);
        control()->m_aThemeClear[kTheme] = 5;
        // Set up by hand instead of through showResult(), which returns only when the buttons are
        // up, while this test needs the moment before.
        runScene(DifferenceGame::Scene());
        m_game = DifferenceGame::existingInstance();
        frames(2);
        control()->m_tGameOrder = eGameOrder_Result;
        ResultLayer* popup = nullptr;
        switch (kind) {
        case eGameKind_Classic:
            popup = ResultLayer::createWithClassicMode(false);
            break;
        case eGameKind_TwoPlay:
            popup = ResultLayer::createWith2pMode(1, 1);
            break;
        case eGameKind_Time:
            popup = ResultLayer::createWithTimeMode(2);
            break;
        default:
            popup = ResultLayer::createWithMultiMode(eGameResult_Lose, 0);
            break;
        }
        m_game->addChild(popup, kResultLayerZOrder, kResultLayerTag);
        // Kept alive past the scene change so its flag can be read.
        engine::RefPtr<ResultLayer> keep(popup);
        // Half a second after it was added the popup has no usable buttons yet.
        advance(0.5f);
        GameTestFixture::host().clear();
        pressBack();
        EXPECT_FALSE(popup->m_bNextEvent) << "the back key waits for the buttons";
        EXPECT_TRUE(sceneIs<DifferenceGame>());
        ASSERT_TRUE(waitForButtons(popup));
        // The same key now acts like the menu button, and the flag shows that the action was
        // taken.
        pressBack();
        EXPECT_TRUE(popup->m_bNextEvent);
        frames(2);
        EXPECT_TRUE(sceneIs<MainMenuScene>());
        if (kind == eGameKind_MultiPlay) {
            // Only a multiplayer game tells the host that the player leaves. The other kinds go to
            // the menu without a request.
            EXPECT_EQ(popupRequests(), (std::vector<std::string>{"57 0 0"}));
        } else {
            EXPECT_EQ(popupRequests(), (std::vector<std::string>{}));
        }
        // The main menu has replaced the game scene, so the pointer must not be used again.
        m_game = nullptr;
    }
}

TEST_F(ResultButtonsTest, BackKeyClosesTheReviewPopupFirst) {
    if (!requireAssets())
        return;
    // State 3 makes this result bring up the review popup, which moves the state on to 4.
    control()->etcGameData_Save(eSaveKind_Review, 3);
    control()->m_tNowPlayGameKind = eGameKind_Time;
    runScene(DifferenceGame::Scene());
    m_game = DifferenceGame::existingInstance();
    frames(2);
    control()->m_tGameOrder = eGameOrder_Result;
    ResultLayer* popup = ResultLayer::createWithTimeMode(3);
    m_game->addChild(popup, kResultLayerZOrder, kResultLayerTag);
    engine::RefPtr<ResultLayer> keep(popup);
    ASSERT_TRUE(waitForButtons(popup));
    ASSERT_NE(dynamic_cast<ReviewLayer*>(popup->getChildByTag(kResultReviewTag)), nullptr);
    EXPECT_EQ(control()->m_nReviewState, 4);
    // Cleared so that the one sound counted below belongs to closing the review popup.
    audio().clear();
    pressBack();
    EXPECT_EQ(popup->getChildByTag(kResultReviewTag), nullptr);
    EXPECT_EQ(effectCount("sound/04.ogg"), 1);
    // Closing the review does not use up the result's single action, so the menu is still
    // available to the next key press.
    EXPECT_FALSE(popup->m_bNextEvent);
    EXPECT_TRUE(sceneIs<DifferenceGame>());
    // The next back key presses the menu button.
    pressBack();
    EXPECT_TRUE(popup->m_bNextEvent);
}

// The old record of 8 is saved before the game scene is built, so the 11 in the display can only
// come from the popup's result. State 4 keeps the review popup away.
TEST_F(ResultButtonsTest, NewTimeRecordRefreshesTheGameDisplay) {
    if (!requireAssets())
        return;
    control()->savedGameData_Save(eSaveKind_Time_RightNum, 8);
    control()->etcGameData_Save(eSaveKind_Review, 4);
    ResultLayer* popup = showResult(eGameKind_Time, [] { return ResultLayer::createWithTimeMode(11); });
    ASSERT_TRUE(buttonsUp(popup));
    auto* record = dynamic_cast<engine::Label*>(m_game->getChildByTag(kGameTag_TimeRecord));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->getString(), "11");
}

TEST_F(ResultButtonsTest, MultiResultClosesTheGamePopups) {
    if (!requireAssets())
        return;
    control()->m_tNowPlayGameKind = eGameKind_MultiPlay;
    runScene(DifferenceGame::Scene());
    m_game = DifferenceGame::existingInstance();
    frames(2);
    // Stands in for any notice the game has open when the result arrives. Only its tag matters.
    m_game->addChild(engine::Layer::create(), 11, kGameTag_Notice);
    control()->m_tGameOrder = eGameOrder_Result;
    m_game->addChild(ResultLayer::createWithMultiMode(eGameResult_Lose, 0), kResultLayerZOrder, kResultLayerTag);
    EXPECT_NE(m_game->getChildByTag(kGameTag_Notice), nullptr) << "closed only when the result is built";
    // Adding the popup does not build its content at once. After 1.05 s it has been built, and the
    // notice is gone.
    advance(1.05f);
    EXPECT_EQ(m_game->getChildByTag(kGameTag_Notice), nullptr);
}

// The value 42 belongs to no button, so there is no sound, no request and no flag, but the popup
// still frames out.
TEST_F(ResultButtonsTest, UnknownButtonValueOnlyClosesThePopup) {
    if (!requireAssets())
        return;
    ResultLayer* popup = showResult(eGameKind_Time, [] { return ResultLayer::createWithTimeMode(1); });
    // Never added to a menu: the callback only needs an item that carries a value.
    auto* stray = engine::MenuItem::create();
    stray->setUserData(42);
    popup->buttonCallback(stray);
    EXPECT_EQ(effectCount("sound/04.ogg"), 0);
    EXPECT_FALSE(popup->m_bNextEvent);
    EXPECT_TRUE(popupRequests().empty());
    // Just over the 0.3 s that the frame out takes.
    advance(0.35f);
    EXPECT_TRUE(popupGone(popup));
}

} // namespace
