// The pause popup over every moment of a single-device game: the app sent to
// the background (or the back key) while a picture runs, in the 0.6 s after
// the last find, during a between panel, during the time-over banner and
// while the missed differences show, left by each way out of the popup. Nothing of the game may move while the popup
// is up, and the order must always say what the screen shows.
#include "engine/render/Label.h"
#include "engine/render/ProgressTimer.h"
#include "game/board/ImgLayer.h"
#include "game/result/ResultLayer.h"
#include "game/scenes/AppDelegate.h"
#include "game/scenes/NoticeLayer.h"
#include "game/scenes/PauseLayer.h"
#include "tests/game/scenes/InGamePopupFixture.h"

#include <cstdint>
#include <sstream>

namespace {

enum class Moment { Play, FindAllDelay, BetweenPanel, TimeOverBanner, MissedReveal };
enum class WayIn { Background, BackKey };
enum class WayOut { Continue, Retry, MainMenu, BackKey };

const char* name(Moment m) {
    switch (m) {
    case Moment::Play:
        return "play";
    case Moment::FindAllDelay:
        return "find-all delay";
    case Moment::BetweenPanel:
        return "between panel";
    case Moment::TimeOverBanner:
        return "time-over banner";
    case Moment::MissedReveal:
        return "missed differences";
    }
    return "?";
}
const char* name(WayOut w) {
    switch (w) {
    case WayOut::Continue:
        return "continue";
    case WayOut::Retry:
        return "retry";
    case WayOut::MainMenu:
        return "main menu";
    case WayOut::BackKey:
        return "back key";
    }
    return "?";
}

// What the player sees of the game under and after the popup.
struct View {
    _gameOrder order;
    bool result;
    int stage;
    int remain;
    float gauge;
    std::string panels; // opacity and position of every panel and banner node
    std::string covers;
    std::string missed; // the count shown and the opacity and scale of each missed ring

    bool operator==(const View& o) const {
        return order == o.order && result == o.result && stage == o.stage && remain == o.remain && gauge == o.gauge &&
               panels == o.panels && covers == o.covers && missed == o.missed;
    }
};

std::ostream& operator<<(std::ostream& out, const View& v) {
    return out << "order " << v.order << " result " << v.result << " stage " << v.stage << " remain " << v.remain
               << " gauge " << v.gauge << " panels [" << v.panels << "] covers [" << v.covers << "] missed ["
               << v.missed << "]";
}

struct Scenario {
    _gameKind kind;
    Moment moment;
    WayIn in;
};

class PauseScenarioTest : public InGamePopupFixture {
protected:
    void pauseAndLeave(const Scenario& s, WayOut out);
    void leaveGame() {
        if (DifferenceGame::existingInstance()) {
            control()->setGameExitInfo();
            runScene(engine::Scene::create());
            frames(2);
        }
        // The background hook may have stopped frames for good if a check failed half way.
        engine::Director::getInstance()->startAnimation();
        game = nullptr;
    }

    View look() {
        View v{control()->m_tGameOrder,
               game->getChildByTag(kGameTag_Result) != nullptr,
               control()->m_nNowStage,
               game->m_nRemainTime,
               game->m_pTimeGauge ? game->m_pTimeGauge->getPercentage() : -1,
               "",
               "",
               ""};
        std::ostringstream panels;
        for (engine::Node* child : game->getChildren()) {
            int tag = child->getTag();
            if (tag == kGameTag_Panel || tag == kGameTag_TimeOver || tag >= kGameTag_BoardBase)
                panels << tag << ":" << int(child->getOpacity()) << "@" << child->getPositionX() << ","
                       << child->getPositionY() << " ";
        }
        v.panels = panels.str();
        std::ostringstream covers;
        covers << game->m_pLeftBlind->getPositionX() << " " << game->m_pRightBlind->getPositionX();
        v.covers = covers.str();
        std::ostringstream missed;
        missed << game->getMissedShown() << ":";
        if (ImgLayer* current = board())
            for (engine::Sprite* copy : {current->m_pLeftImg, current->m_pRightImg})
                for (engine::Node* ring : copy->getChildren())
                    if (ring->getTag() == ImgLayer::kTagMissed)
                        missed << " " << int(ring->getOpacity()) << "x" << ring->getScaleX();
        v.missed = missed.str();
        return v;
    }
    hGameControl* control() { return hGameControl::sharedInstance(); }
    ImgLayer* board() { return game->getNowPlayImg(); }

    void findAll() {
        for (int i = 0; i < ImgLayer::kSlotCount; ++i) {
            std::vector<engine::Rect> rects = board()->getUnfoundWorldRects(eImgPos_Left);
            ASSERT_FALSE(rects.empty());
            tap(rects.front().getMidX(), rects.front().getMidY());
        }
    }
    // A tap on the left copy: a finished board has nothing to find there.
    void tapTheBoard() { tap(centreOf(board()->m_pLeftImg)); }

    // Brings a fresh game of kind to the moment; false when the kind has no such moment.
    bool reach(_gameKind kind, Moment moment) {
        if (moment == Moment::BetweenPanel && kind == eGameKind_Classic)
            return false;
        game = startPlaying(kind);
        EXPECT_NE(game, nullptr);
        switch (moment) {
        case Moment::Play:
            advance(1.5f);
            break;
        case Moment::FindAllDelay:
            findAll();
            triggeredAt = totalTime() - kFrame; // the last find was in the frame before the touch's end
            advance(0.3f);                      // of 0.6 s
            EXPECT_EQ(control()->m_tGameOrder, eGameOrder_Between);
            break;
        case Moment::BetweenPanel:
            findAll();
            advance(0.6f + 0.2f);
            EXPECT_GT(countTag(kGameTag_Panel), 0);
            break;
        case Moment::TimeOverBanner:
            game->m_nRemainTime = 0;
            for (int i = 0; i < 600 && !countTag(kGameTag_TimeOver); ++i)
                frames(1);
            EXPECT_GT(countTag(kGameTag_TimeOver), 0);
            triggeredAt = totalTime();
            advance(0.3f); // of 0.7 s
            break;
        case Moment::MissedReveal:
            game->m_nRemainTime = 0;
            for (int i = 0; i < 600 && game->getMissedShown() == 0; ++i)
                frames(1);
            EXPECT_EQ(game->getMissedShown(), ImgLayer::kSlotCount);
            triggeredAt = totalTime();
            advance(0.5f); // of 1.5 s
            break;
        }
        return true;
    }

    void goAway(WayIn way) {
        if (way == WayIn::BackKey) {
            pressBack();
            return;
        }
        app.applicationDidEnterBackground();
        frames(120); // a phone shows nothing; the desktop keeps empty frames
        app.applicationWillEnterForeground();
    }

    int countTag(int tag) {
        int n = 0;
        for (engine::Node* child : game->getChildren())
            if (child->getTag() == tag)
                ++n;
        return n;
    }

    DifferenceGame* game = nullptr;
    double triggeredAt = 0; // when the moment's delay began
    AppDelegate app;
};

std::vector<Scenario> allScenarios() {
    std::vector<Scenario> out;
    for (_gameKind kind : {eGameKind_Classic, eGameKind_TwoPlay, eGameKind_Time}) {
        for (Moment moment :
             {Moment::Play, Moment::FindAllDelay, Moment::BetweenPanel, Moment::TimeOverBanner, Moment::MissedReveal})
            out.push_back({kind, moment, WayIn::Background});
        // The back key pauses only a picture in play.
        out.push_back({kind, Moment::Play, WayIn::BackKey});
    }
    return out;
}

// One pause of a game brought to its moment, left by one way out.
void PauseScenarioTest::pauseAndLeave(const Scenario& s, WayOut out) {
    int fails = control()->m_aThemeFail[eThemeKind_Animal];
    _gameOrder before = control()->m_tGameOrder;
    int stage = control()->m_nNowStage; // Classic retries its stage; the others picture 1
    double heldAt = totalTime();
    goAway(s.in);
    ASSERT_EQ(control()->m_tGameOrder, eGameOrder_Pause);
    PauseLayer* pause = game->m_pPauseLayer;
    advance(0.3f); // the popup slides in and the covers close
    ASSERT_TRUE(pause->isLayerVisible());
    ASSERT_TRUE(coversClosed(game));
    // Three seconds of frames under the popup: nothing changes.
    View held = look();
    for (int frame = 0; frame < 180; ++frame) {
        frames(1);
        ASSERT_EQ(look(), held) << "frame " << frame;
    }

    switch (out) {
    case WayOut::Continue:
    case WayOut::BackKey: {
        // The back key lets the game go in the frame it is pressed, before that frame's timers.
        double pressedAt = totalTime();
        if (out == WayOut::Continue)
            tapItem(button(pause, ePauseMenu_Continue));
        else
            pressBack();
        // Continue keeps the order Resume while the covers open; the back key goes on at once.
        double releasedAt = game->isGameHeld() ? -1 : pressedAt;
        int opening = 0;
        while (!coversOpen(game) && opening < 30) {
            if (releasedAt < 0 && !game->isGameHeld())
                releasedAt = totalTime();
            ASSERT_EQ(control()->m_tGameOrder, out == WayOut::Continue ? eGameOrder_Resume : before)
                << "frame " << opening;
            ASSERT_EQ(countTag(kGameTag_Result), 0);
            frames(1);
            ++opening;
        }
        ASSERT_TRUE(coversOpen(game));
        if (releasedAt < 0 && !game->isGameHeld())
            releasedAt = totalTime();
        ASSERT_GE(releasedAt, 0) << "the game is still held";
        EXPECT_EQ(control()->m_tGameOrder, before);
        EXPECT_FALSE(pause->isLayerVisible());
        if (before == eGameOrder_Between) {
            // A finished board: a tap is no miss and costs nothing.
            int remain = game->m_nRemainTime;
            if (s.moment == Moment::FindAllDelay)
                tapTheBoard();
            EXPECT_EQ(game->m_nRemainTime, remain);
        }
        switch (s.moment) {
        case Moment::Play: {
            int remain = game->m_nRemainTime;
            advance(2.0f);
            EXPECT_EQ(game->m_nRemainTime, remain - 2);
            break;
        }
        case Moment::FindAllDelay:
        case Moment::TimeOverBanner:
        case Moment::MissedReveal: {
            bool ends = s.kind == eGameKind_Classic || s.moment != Moment::FindAllDelay;
            ASSERT_GE(secondsUntil([&] { return countTag(ends ? kGameTag_Result : kGameTag_Panel) > 0; }, 3.0f), 0);
            // The delay ran for its own length, not counting the time it was held: the banner's
            // 0.7 s is followed by the 1.5 s of the five missed differences.
            double ran = (totalTime() - triggeredAt) - (releasedAt - heldAt);
            double length = s.moment == Moment::FindAllDelay ? 0.6 : s.moment == Moment::MissedReveal ? 1.5 : 2.2;
            EXPECT_NEAR(ran, length, 2.5 * kFrame);
            if (s.moment != Moment::FindAllDelay) {
                EXPECT_EQ(game->getMissedShown(), 0);
                EXPECT_EQ(board()->m_pLeftImg->getChildByTag(ImgLayer::kTagMissed), nullptr);
            }
            if (ends) {
                EXPECT_TRUE(waitForOrder(eGameOrder_Result, 1.0f));
                advance(0.3f);
                EXPECT_TRUE(coversClosed(game));
                advance(1.0f); // the result saves once its panel is in
                break;
            }
            [[fallthrough]];
        }
        case Moment::BetweenPanel:
            EXPECT_TRUE(waitForOrder(eGameOrder_Play, 2.5f));
            EXPECT_EQ(countTag(kGameTag_Panel), 0);
            EXPECT_EQ(board()->getRestImg(), 0) << "the next picture is not in play";
            if (s.kind == eGameKind_TwoPlay) {
                EXPECT_EQ(control()->m_nNowStage, 2);
            }
            break;
        }
        break;
    }
    case WayOut::Retry: {
        tapItem(button(pause, ePauseMenu_Retry));
        EXPECT_EQ(control()->m_tGameOrder, eGameOrder_Retry);
        EXPECT_EQ(countTag(kGameTag_TimeOver), 0);
        EXPECT_EQ(game->getMissedShown(), 0);
        // The new ready panel runs behind shut covers; nothing of the old game comes back.
        int frame = 0;
        for (; frame < 300 && control()->m_tGameOrder != eGameOrder_Play; ++frame) {
            if (countTag(kGameTag_Panel) > 0) {
                ASSERT_TRUE(coversClosed(game)) << "frame " << frame;
            }
            ASSERT_EQ(countTag(kGameTag_Result), 0) << "frame " << frame;
            ASSERT_EQ(control()->m_nNowStage, stage) << "frame " << frame;
            frames(1);
        }
        ASSERT_EQ(control()->m_tGameOrder, eGameOrder_Play);
        EXPECT_EQ(game->m_nRemainTime, game->getMaxGameTime());
        EXPECT_FLOAT_EQ(game->m_pTimeGauge->getPercentage(), 100);
        EXPECT_EQ(board()->getRestImg(), 0);
        if (s.kind == eGameKind_TwoPlay) {
            EXPECT_EQ(game->m_n1pScore, 0);
            EXPECT_EQ(dynamic_cast<engine::Label*>(game->getChildByTag(kGameTag_Score1p))->getString(), "0");
        }
        if (s.kind == eGameKind_Time) {
            EXPECT_EQ(game->m_nTimeModeRightNum, 0);
        }
        advance(0.3f);
        EXPECT_TRUE(coversOpen(game));
        advance(3.0f);
        EXPECT_EQ(control()->m_tGameOrder, eGameOrder_Play);
        EXPECT_EQ(control()->m_nNowStage, stage);
        EXPECT_EQ(countTag(kGameTag_Result), 0);
        EXPECT_EQ(game->m_nRemainTime, game->getMaxGameTime() - 3);
        break;
    }
    case WayOut::MainMenu:
        tapItem(button(pause, ePauseMenu_MainMenu));
        frames(2);
        EXPECT_EQ(sceneName(), "MainMenuScene");
        EXPECT_EQ(DifferenceGame::existingInstance(), nullptr);
        EXPECT_EQ(control()->m_tGameOrder, eGameOrder_None);
        break;
    }
    // No fail is ever saved for a result the player did not see.
    bool sawFail = s.kind == eGameKind_Classic &&
                   (s.moment == Moment::TimeOverBanner || s.moment == Moment::MissedReveal) &&
                   (out == WayOut::Continue || out == WayOut::BackKey);
    EXPECT_EQ(control()->m_aThemeFail[eThemeKind_Animal], fails + (sawFail ? 1 : 0));
}

TEST_F(PauseScenarioTest, NothingMovesUnderThePopupAndEachWayOutGoesOnFromThere) {
    for (const Scenario& s : allScenarios()) {
        for (WayOut out : {WayOut::Continue, WayOut::Retry, WayOut::MainMenu, WayOut::BackKey}) {
            SCOPED_TRACE(std::string("kind ") + std::to_string(s.kind) + ", " + name(s.moment) +
                         (s.in == WayIn::Background ? ", background, " : ", back key, ") + name(out));
            if (!reach(s.kind, s.moment))
                break;
            pauseAndLeave(s, out);
            leaveGame();
        }
    }
}

} // namespace

namespace {

// Between pictures the back key does nothing: the transition ends as it would.
TEST_F(PauseScenarioTest, BackKeyBetweenPicturesChangesNothing) {
    for (_gameKind kind : {eGameKind_Classic, eGameKind_TwoPlay, eGameKind_Time}) {
        for (Moment moment :
             {Moment::FindAllDelay, Moment::BetweenPanel, Moment::TimeOverBanner, Moment::MissedReveal}) {
            SCOPED_TRACE(std::string("kind ") + std::to_string(kind) + ", " + name(moment));
            if (!reach(kind, moment))
                continue;
            pressBack();
            EXPECT_EQ(control()->m_tGameOrder, eGameOrder_Between);
            EXPECT_FALSE(game->m_pPauseLayer->isLayerVisible());
            EXPECT_FALSE(game->isGameHeld());
            bool ends = moment == Moment::TimeOverBanner || moment == Moment::MissedReveal ||
                        (kind == eGameKind_Classic && moment == Moment::FindAllDelay);
            EXPECT_TRUE(waitForOrder(ends ? eGameOrder_Result : eGameOrder_Play, 3.0f));
            leaveGame();
        }
    }
}

// Two presses within the popup's slide: the second is dropped, so the popup
// and the order agree; once the popup is in, the back key resumes.
TEST_F(PauseScenarioTest, BackKeyTwiceWhileThePopupSlidesInKeepsThePause) {
    for (_gameKind kind : {eGameKind_Classic, eGameKind_TwoPlay, eGameKind_Time}) {
        SCOPED_TRACE(kind);
        reach(kind, Moment::Play);
        pressBack();
        pressBack(); // 2 frames later: the panel is still sliding
        for (int frame = 0; frame < 30; ++frame) {
            ASSERT_EQ(control()->m_tGameOrder, eGameOrder_Pause) << "frame " << frame;
            ASSERT_TRUE(game->m_pPauseLayer->isLayerVisible()) << "frame " << frame;
            ASSERT_TRUE(game->isGameHeld()) << "frame " << frame;
            frames(1);
        }
        pressBack();
        EXPECT_EQ(control()->m_tGameOrder, eGameOrder_Play);
        EXPECT_FALSE(game->m_pPauseLayer->isLayerVisible());
        EXPECT_FALSE(game->isGameHeld());
        // And again at once, while the popup slides out: no pause without a popup.
        pressBack();
        EXPECT_EQ(control()->m_tGameOrder, eGameOrder_Play);
        EXPECT_FALSE(game->isGameHeld());
        leaveGame();
    }
}

// The main menu's wait for the advertisement: the back key can no longer resume.
TEST_F(PauseScenarioTest, BackKeyAfterMainMenuWasChosenDoesNothing) {
    reach(eGameKind_Time, Moment::BetweenPanel);
    control()->m_nReviewState = 5;
    goAway(WayIn::Background);
    advance(0.3f);
    tapItem(button(game->m_pPauseLayer, ePauseMenu_MainMenu));
    pressBack();
    EXPECT_EQ(control()->m_tGameOrder, eGameOrder_Pause);
    EXPECT_TRUE(game->m_pPauseLayer->isLayerVisible());
    EXPECT_EQ(countTag(kGameTag_Panel), 0) << "the held panel was not dropped";
    advance(0.5f);
    EXPECT_EQ(sceneName(), "MainMenuScene");
}

// The pause and hint buttons act only on a picture in play.
TEST_F(PauseScenarioTest, PauseAndHintButtonsActOnlyInPlay) {
    struct Case {
        _gameKind kind;
        Moment moment;
        bool ready; // while the ready panel runs
        bool acts;
    };
    const std::vector<Case> cases = {
        {eGameKind_Classic, Moment::Play, true, false},          {eGameKind_Classic, Moment::Play, false, true},
        {eGameKind_Classic, Moment::FindAllDelay, false, false}, {eGameKind_Time, Moment::BetweenPanel, false, false},
        {eGameKind_Time, Moment::TimeOverBanner, false, false},  {eGameKind_Time, Moment::Play, false, true},
        {eGameKind_Classic, Moment::MissedReveal, false, false},
    };
    for (const Case& c : cases) {
        for (int kindOfButton : {kMenuKind_Pause, kMenuKind_Hint}) {
            SCOPED_TRACE(std::string("kind ") + std::to_string(c.kind) + ", " + name(c.moment) +
                         (c.ready ? " (ready)" : "") + ", button " + std::to_string(kindOfButton));
            control()->m_nItemNum = 3;
            if (c.ready) {
                control()->m_tNowPlayGameKind = c.kind;
                control()->m_tThemeKind = eThemeKind_Animal;
                runScene(DifferenceGame::Scene());
                game = DifferenceGame::existingInstance();
                advance(0.5f);
            } else {
                reach(c.kind, c.moment);
            }
            _gameOrder before = control()->m_tGameOrder;
            engine::RefPtr<engine::Node> sender(engine::Node::create());
            sender->setUserData(kindOfButton);
            game->menuCallback(sender.get());
            frames(1);
            bool acted =
                kindOfButton == kMenuKind_Pause ? game->m_pPauseLayer->isLayerVisible() : control()->m_nItemNum == 2;
            EXPECT_EQ(acted, c.acts);
            if (!c.acts) {
                EXPECT_EQ(control()->m_tGameOrder, before);
                EXPECT_FALSE(game->isGameHeld());
            }
            leaveGame();
        }
    }
}

// The invitation holds the game like the pause popup: a between panel and a
// ready panel wait under it and go on when it is closed.
TEST_F(PauseScenarioTest, AnInvitationHoldsPanelsUntilItIsClosed) {
    NoticeLayer::installInviteHook();
    for (Moment moment : {Moment::BetweenPanel, Moment::TimeOverBanner, Moment::MissedReveal, Moment::Play}) {
        SCOPED_TRACE(name(moment));
        bool readyPanel = moment == Moment::Play; // stands for "under the ready panel" here
        if (readyPanel) {
            control()->m_tNowPlayGameKind = eGameKind_TwoPlay;
            control()->m_tThemeKind = eThemeKind_Animal;
            runScene(DifferenceGame::Scene());
            game = DifferenceGame::existingInstance();
            advance(0.5f);
        } else {
            reach(eGameKind_TwoPlay, moment);
        }
        _gameOrder before = control()->m_tGameOrder;
        std::int8_t invitation[2] = {'i', 0};
        hNetworkMessage::SharedInstance()->RiceiveGooglePlayMsg(invitation, 2);
        advance(0.2f);
        auto* invite = dynamic_cast<NoticeLayer*>(game->getChildByTag(kInvitePopupTag));
        ASSERT_NE(invite, nullptr);
        View held = look();
        for (int frame = 0; frame < 120; ++frame) {
            frames(1);
            ASSERT_EQ(look(), held) << "frame " << frame;
        }
        tapItem(button(invite, eNoticeButton_Close));
        EXPECT_FALSE(game->isGameHeld());
        EXPECT_EQ(control()->m_tGameOrder, before);
        bool ends = moment == Moment::TimeOverBanner || moment == Moment::MissedReveal;
        EXPECT_TRUE(waitForOrder(ends ? eGameOrder_Result : eGameOrder_Play, 3.0f));
        leaveGame();
    }
}

} // namespace

namespace {

// Two invitations in a row: closing them lets the game go on, not frozen by a
// pause counted twice.
TEST_F(PauseScenarioTest, TwoInvitationsClosedLeaveTheGameRunning) {
    NoticeLayer::installInviteHook();
    reach(eGameKind_Classic, Moment::Play);
    std::int8_t invitation[2] = {'i', 0};
    for (int i = 0; i < 2; ++i) {
        hNetworkMessage::SharedInstance()->RiceiveGooglePlayMsg(invitation, 2);
        advance(0.2f);
    }
    int closed = 0;
    while (auto* invite = dynamic_cast<NoticeLayer*>(game->getChildByTag(kInvitePopupTag))) {
        ASSERT_LT(closed, 3);
        tapItem(button(invite, eNoticeButton_Close));
        ++closed;
    }
    EXPECT_GE(closed, 1);
    EXPECT_FALSE(game->isGameHeld());
    int remain = game->m_nRemainTime;
    advance(2.0f);
    EXPECT_EQ(game->m_nRemainTime, remain - 2);
}

} // namespace
