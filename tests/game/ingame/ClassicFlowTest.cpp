// Classic games on the real controller: stage choice by progress, the ready
// sequence, taps, clear and fail, the back key and the pause and hint buttons.
#include "IngameFixture.h"

#include "engine/render/Label.h"
#include "engine/render/LabelAtlas.h"
#include "engine/render/Sprite.h"
#include "engine/ui/MenuItem.h"
#include "game/scenes/PauseLayer.h"
#include "game/scenes/itemHelpLayer.h"
#include "game/state/ShowMissedOption.h"

using namespace engine;

namespace {

// Plays Classic games on the real scene with simulated taps, back presses and stepped time, and
// checks the order state, the board, the counters and the sounds. Progress and item counts are put
// into control before the start, because the scene is built from them. startGame returns with the
// ready panel still up; startPlaying goes on until the order is Play. From there a finished
// picture or an empty gauge leads through Between to Result. board() and result() look their
// objects up on each call, so they follow the game when it changes pictures.
class ClassicFlowTest : public IngameFixture {};

// Progress counts cleared stages through two rounds of 40: 0 to 39 is Normal, 40 to 79 is Master.
// The stage is progress % 40 + 1, so 39 gives stage 40 and 40 starts again at stage 1. The cases
// sit on both sides of each edge.
TEST_F(ClassicFlowTest, ProgressChoosesStageLevelAndLimit) {
    struct Case {
        int progress;
        int stage; // m_nNowStage
        int index; // position in the theme's picture order
        _gameLv level;
        int limit;
    };
    const Case cases[] = {
        {0, 1, 0, eGameLv_Normal, 120},
        {39, 40, 39, eGameLv_Normal, 120},
        {40, 1, 0, eGameLv_Master, 85},
        {79, 40, 39, eGameLv_Master, 85},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        control->m_aThemeClear[eThemeKind_Food] = c.progress;
        startPlaying(eGameKind_Classic, eThemeKind_Food);
        ASSERT_NE(board(), nullptr);
        EXPECT_EQ(control->m_nNowStage, c.stage);
        EXPECT_EQ(board()->getTag(), 100 + c.stage);
        // The picture order is indexed from 0 while stages count from 1, so stage 40 reads entry
        // 39.
        EXPECT_EQ(board()->m_nImgNum, control->m_aStageInfo[eThemeKind_Food][c.index]);
        EXPECT_EQ(board()->m_tGameLv, c.level);
        EXPECT_EQ(game->getMaxGameTime(), c.limit);
        // startPlaying stops as soon as the order is Play, before a tick has taken a second, so
        // the remaining time still equals the limit.
        EXPECT_EQ(game->m_nRemainTime, c.limit);
        // Each case needs a new scene, since the stage is chosen from the progress at the start.
        leaveGame();
    }
}

TEST_F(ClassicFlowTest, ReadyPanelEndsAfterOnePointSixAndPlayBeginsWhenTheGaugeIsFull) {
    // Three clears and two fails give round 3 + 2 + 1 = 6, the number looked for below.
    control->m_aThemeClear[eThemeKind_Animal] = 3;
    control->m_aThemeFail[eThemeKind_Animal] = 2;
    startGame(eGameKind_Classic);
    EXPECT_EQ(control->m_tGameOrder, eGameOrder_Ready);
    EXPECT_TRUE(requested("81 0 0"));

    // Round number: clears + fails + 1.
    bool roundSix = false;
    // Several children carry the panel tag, so a lookup by tag could return the wrong one; the
    // round number is recognised by its type and text as well.
    for (Node* child : game->getChildren())
        if (auto* digits = dynamic_cast<LabelAtlas*>(child))
            if (child->getTag() == kGameTag_Panel && digits->getString() == "6")
                roundSix = true;
    EXPECT_TRUE(roundSix);

    advance(1.5f);
    EXPECT_GT(countChildren(kGameTag_Panel), 0);
    EXPECT_FALSE(requested("82 0 0"));
    // 1.5 + 0.15 = 1.65 s, just past the panel's end at 1.6 s.
    advance(0.15f);
    EXPECT_EQ(countChildren(kGameTag_Panel), 0);
    EXPECT_TRUE(requested("82 0 0"));
    EXPECT_EQ(control->m_tGameOrder, eGameOrder_Ready);
    // The 0.5 s fill sets play.
    float untilPlay = secondsUntilOrder(eGameOrder_Play, 1.0f);
    // The whole sequence takes 1.6 + 0.5 = 2.1 s and 1.65 s have gone, which leaves 0.45 s; the
    // tolerance allows for a few frames.
    EXPECT_NEAR(untilPlay, 0.45f, 0.06f);
    EXPECT_EQ(effectCount("sound/20.ogg"), 1);
    EXPECT_EQ(effectCount("sound/19.ogg"), 1); // the blind opened
}

// Taps both buttons while the ready panel is up and expects no sound, no spent item and no pause,
// in each of the three kinds that have a pause button here.
TEST_F(ClassicFlowTest, TheReadyPanelsDimmersSwallowTapsOnTheButtons) {
    // The buttons' places as fractions of a 1280 x 720 screen: x is 1216 for pause and 1024 for
    // hint, and y is 655.2 for both.
    const Vec2 pauseButton(0.95f * 1280, 0.91f * 720), hintButton(0.8f * 1280, 0.91f * 720);
    for (_gameKind kind : {eGameKind_Classic, eGameKind_Time, eGameKind_TwoPlay}) {
        SCOPED_TRACE(kind);
        // With items in stock a hint tap that got through would show as a count of 2.
        control->m_nItemNum = 3;
        startGame(kind);
        advance(0.5f);
        ASSERT_GT(countChildren(kGameTag_Panel), 0);
        tap(pauseButton);
        tap(hintButton);
        EXPECT_EQ(effectCount("sound/04.ogg"), 0);
        EXPECT_EQ(control->m_nItemNum, 3);
        EXPECT_FALSE(game->m_pPauseLayer->isLayerVisible());
        EXPECT_EQ(control->m_tGameOrder, eGameOrder_Ready);

        // Once the panel is gone the same tap reaches the pause button.
        ASSERT_TRUE(waitForOrder(eGameOrder_Play, 3.0f));
        // This also proves that the point lies on the button; otherwise the checks above could
        // pass just because the taps missed.
        tap(pauseButton);
        EXPECT_EQ(control->m_tGameOrder, eGameOrder_Pause);
        leaveGame();
        // The pause tap has played the button sound, which would spoil the next round's check for
        // zero.
        audio().clear();
    }
}

TEST_F(ClassicFlowTest, MasterStageShowsTheMasterLookFromTheStart) {
    // 45 is past the first 40 stages, so the game starts in Master (stage 6).
    control->m_aThemeClear[eThemeKind_Water] = 45;
    startGame(eGameKind_Classic, eThemeKind_Water);
    auto* background = dynamic_cast<Sprite*>(game->getChildByTag(kGameTag_Background));
    ASSERT_NE(background, nullptr);
    ASSERT_NE(background->getTexture(), nullptr);
    // Only part of the path is compared, so the folder and the file extension may change.
    EXPECT_NE(background->getTexture()->getPath().find("master_bg_masterbg"), std::string::npos);
    EXPECT_NE(game->m_pLeftBlind->getTexture()->getPath().find("game_img_mastercover"), std::string::npos);
    EXPECT_NE(game->m_pPauseButton->getNormalImageName().find("game_btn_masterpause"), std::string::npos);
}

// The fifth find turns the order to Between within the tap itself; the result layer follows 0.6 s
// later.
TEST_F(ClassicFlowTest, ClearingAllFiveOpensTheClearResultAfterPointSix) {
    startPlaying(eGameKind_Classic);
    for (int i = 1; i <= 5; ++i) {
        findOne();
        // getRestImg counts the differences found so far, so it rises from 1 to 5 here.
        EXPECT_EQ(board()->getRestImg(), i);
        auto* counter = dynamic_cast<LabelAtlas*>(game->getChildByTag(kGameTag_ClassicCounter));
        ASSERT_NE(counter, nullptr);
        EXPECT_EQ(counter->getString(), std::to_string(i));
    }
    EXPECT_EQ(effectCount("sound/05.ogg"), 5);
    EXPECT_EQ(control->m_tGameOrder, eGameOrder_Between);
    advance(0.55f);
    EXPECT_EQ(result(), nullptr);
    // The two steps add up to 0.65 s and so enclose the 0.6 s delay.
    advance(0.1f);
    ASSERT_NE(result(), nullptr);
    EXPECT_TRUE(result()->m_bClassicClear);
    EXPECT_EQ(control->m_tGameOrder, eGameOrder_Result);
    EXPECT_EQ(result()->getLocalZOrder(), 8);
}

// A wrong tap costs 12 seconds in Classic. With 5 left the time stops at 0 instead of going to -7,
// and the game ends by the usual time-over path.
TEST_F(ClassicFlowTest, WrongTapWithFiveSecondsLeftEndsTheGameAsAFail) {
    // The option is on by default and would hold the result back for another 1.5 s while the
    // missed differences are ringed.
    showmissed::setOn(false); // the result follows the banner directly
    startPlaying(eGameKind_Classic);
    game->m_nRemainTime = 5;
    Vec2 wrong = wrongPoint();
    tap(wrong.x, wrong.y);
    EXPECT_EQ(game->m_nRemainTime, 0);
    EXPECT_EQ(effectCount("sound/06.ogg"), 1);
    // The bar empties (from 100 % at 0.05 s a point) and the next tick after that shows the banner.
    advance(6.0f);
    // 100 points at 0.05 s take 5 s, and the next one-second tick comes at most 1 s later, so the
    // banner is up after 6 s.
    EXPECT_GT(countChildren(kGameTag_TimeOver), 0);
    EXPECT_EQ(control->m_tGameOrder, eGameOrder_Between);
    // The result follows about 0.7 s after the banner appears, so 0.8 s is enough for both checks.
    advance(0.8f);
    EXPECT_EQ(countChildren(kGameTag_TimeOver), 0);
    ASSERT_NE(result(), nullptr);
    EXPECT_FALSE(result()->m_bClassicClear);
    // The result layer can be there before the order changes, hence the wait instead of a direct
    // comparison.
    EXPECT_TRUE(waitForOrder(eGameOrder_Result, 0.5f));
}

// Covers three reasons why a tap is not judged: it lies outside the pictures, an error mark is
// still showing, or the time is nearly gone.
TEST_F(ClassicFlowTest, IgnoredTaps) {
    startPlaying(eGameKind_Classic);
    int time = game->m_nRemainTime;

    // Outside both pictures: nothing.
    tap(640, 700);
    EXPECT_EQ(game->m_nRemainTime, time);
    EXPECT_EQ(board()->getChildByTag(ImgLayer::kTagErrorMark), nullptr);

    // During the error mark's 0.6 s: nothing, not even on a difference.
    Vec2 wrong = wrongPoint();
    tap(wrong.x, wrong.y);
    EXPECT_EQ(game->m_nRemainTime, time - 12);
    // This taps a real difference, so the unchanged count shows that the error mark blocks the
    // whole board and not just further penalties.
    findOne();
    EXPECT_EQ(board()->getRestImg(), 0);
    EXPECT_EQ(game->m_nRemainTime, time - 12);
    advance(0.6f);
    findOne();
    EXPECT_EQ(board()->getRestImg(), 1);

    // With exactly one second left a tap on a difference is ignored; with two it is judged.
    game->m_nRemainTime = 1;
    // The time is written directly to reach the edge without waiting: judging needs more than one
    // second left.
    findOne();
    EXPECT_EQ(board()->getRestImg(), 1);
    game->m_nRemainTime = 2;
    findOne();
    EXPECT_EQ(board()->getRestImg(), 2);
}

// Moves from a cleared stage to the next one inside the same scene, across the change from Normal
// to Master.
TEST_F(ClassicFlowTest, NextStageBuildsTheFollowingPictureWithAReadyPanel) {
    startPlaying(eGameKind_Classic);
    findAll();
    ASSERT_TRUE(waitForOrder(eGameOrder_Result, 1.0f));
    // What the result popup's next button does after it raised the progress.
    control->m_aThemeClear[eThemeKind_Animal] = 40;
    // The next stage is worked out from the progress again: 40 gives stage 1 in Master.
    game->nextStage_ClassicMode();
    frames(1);
    ASSERT_NE(board(), nullptr);
    EXPECT_EQ(control->m_nNowStage, 1);
    EXPECT_EQ(board()->m_tGameLv, eGameLv_Master);
    // Board tags are 100 + stage, so stage 1 is 101; a count of one means that no second board
    // with this tag is left on the scene.
    EXPECT_EQ(countChildren(101), 1);
    EXPECT_GT(countChildren(kGameTag_Panel), 0);
    EXPECT_TRUE(waitForOrder(eGameOrder_Play, 3.0f));
    EXPECT_EQ(game->m_nRemainTime, 85);
}

TEST_F(ClassicFlowTest, BackKeyPausesAndResumes) {
    startGame(eGameKind_Classic);
    // During the ready panel the back key does nothing.
    pressBack();
    EXPECT_EQ(control->m_tGameOrder, eGameOrder_Ready);
    ASSERT_TRUE(waitForOrder(eGameOrder_Play, 3.0f));

    pressBack();
    EXPECT_EQ(control->m_tGameOrder, eGameOrder_Pause);
    ASSERT_NE(game->m_pPauseLayer, nullptr);
    EXPECT_TRUE(game->m_pPauseLayer->isLayerVisible());
    int time = game->m_nRemainTime;
    // Three seconds would cost about three ticks if the clock still ran.
    advance(3.0f);
    EXPECT_EQ(game->m_nRemainTime, time); // the tick is paused

    pressBack();
    // Resuming is not immediate, so the order is checked after half a second.
    advance(0.5f);
    EXPECT_EQ(control->m_tGameOrder, eGameOrder_Play);
    EXPECT_FALSE(game->m_pPauseLayer->isLayerVisible());
    advance(2.0f);
    // Where the next tick falls after a pause is not fixed, so the check asks for less time and
    // not for an exact value.
    EXPECT_LT(game->m_nRemainTime, time);
}

// No time is stepped after the last find, so the key arrives inside the 0.6 s before the result
// opens.
TEST_F(ClassicFlowTest, BackKeyBetweenPicturesDoesNothing) {
    startPlaying(eGameKind_Classic);
    findAll();
    ASSERT_EQ(control->m_tGameOrder, eGameOrder_Between);
    pressBack();
    EXPECT_EQ(control->m_tGameOrder, eGameOrder_Between);
    EXPECT_FALSE(game->m_pPauseLayer->isLayerVisible());
}

TEST_F(ClassicFlowTest, PauseButtonPausesTheGauge) {
    startPlaying(eGameKind_Classic);
    auto* item = game->m_pPauseButton;
    ASSERT_NE(item, nullptr);
    // The position is relative to the parent menu, while taps use world coordinates.
    Vec2 at = item->getParent()->convertToWorldSpace(item->getPosition());
    tap(at.x, at.y);
    EXPECT_EQ(control->m_tGameOrder, eGameOrder_Pause);
    EXPECT_TRUE(game->m_pPauseLayer->isLayerVisible());
    EXPECT_GE(effectCount("sound/04.ogg"), 1);
}

// Two items go to 0 with two hints; a press after that opens the help popup. m_bHelpFaceBook
// selects which one: ForgetItem while it is false, ForgetFree once the first popup has set it.
TEST_F(ClassicFlowTest, HintsSpendItemsDownToZeroThenOfferTheItemHelpPopup) {
    control->m_nItemNum = 2;
    startPlaying(eGameKind_Classic);
    Node* hintMenu = game->getChildByTag(kGameTag_HintMenu);
    ASSERT_NE(hintMenu, nullptr);
    Node* hint = hintMenu->getChildByTag(kGameTag_HintItem);
    ASSERT_NE(hint, nullptr);
    Vec2 at = hintMenu->convertToWorldSpace(hint->getPosition());

    tap(at.x, at.y);
    EXPECT_EQ(control->m_nItemNum, 1);
    EXPECT_TRUE(board()->isHintRunning());
    // A second press while the hint runs spends nothing.
    tap(at.x, at.y);
    EXPECT_EQ(control->m_nItemNum, 1);
    // A hint runs for about two seconds, so it is over after 2.1 s and the next press counts
    // again.
    advance(2.1f);
    EXPECT_FALSE(board()->isHintRunning());

    tap(at.x, at.y);
    EXPECT_EQ(control->m_nItemNum, 0);
    EXPECT_EQ(control->m_tGameOrder, eGameOrder_Play); // the last item still shows its hint
    frames(2);
    EXPECT_NE(game->getChildByTag(kGameTag_RefillPanel), nullptr);
    EXPECT_NE(game->getChildByTag(kGameTag_RefillCountdown), nullptr);
    // Three presses but two sounds: the one made during a running hint was ignored.
    EXPECT_EQ(effectCount("sound/08.ogg"), 2);
    // Wait for the last hint to end, since a press during it would be ignored and open no popup.
    advance(2.1f);

    // The first popup's type depends on this flag being unset, so the test stops here if it is
    // not.
    ASSERT_FALSE(control->m_bHelpFaceBook);
    tap(at.x, at.y);
    EXPECT_EQ(control->m_tGameOrder, eGameOrder_Pause);
    auto* help = dynamic_cast<itemHelpLayer*>(game->getChildByTag(kGameTag_ItemHelp));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->m_tItemHelpType, eItemHelpType_ForgetItem);
    EXPECT_TRUE(control->m_bHelpFaceBook);

    // Back closes it and play goes on once the covers are open.
    pressBack();
    EXPECT_EQ(game->getChildByTag(kGameTag_ItemHelp), nullptr);
    EXPECT_TRUE(waitForOrder(eGameOrder_Play, 1.0f));

    tap(at.x, at.y);
    help = dynamic_cast<itemHelpLayer*>(game->getChildByTag(kGameTag_ItemHelp));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->m_tItemHelpType, eItemHelpType_ForgetFree);
}

// The maximum sign and the count are both on the scene all the time and are switched by opacity,
// so the test compares opacities and not whether the nodes exist.
TEST_F(ClassicFlowTest, ItemBarShowsMaxOrCount) {
    startGame(eGameKind_Classic);
    Node* count = game->getChildByTag(kGameTag_ItemCount);
    Node* max = game->getChildByTag(kGameTag_ItemMax);
    ASSERT_NE(count, nullptr);
    ASSERT_NE(max, nullptr);
    EXPECT_EQ(max->getOpacity(), 255);
    EXPECT_EQ(count->getOpacity(), 0);
    control->m_nItemNum = 4;
    // The stored count and the display are set separately; this call redraws the bar.
    game->setItemNum(4);
    EXPECT_EQ(dynamic_cast<Label*>(count)->getString(), "X 4");
    EXPECT_EQ(max->getOpacity(), 0);
    EXPECT_EQ(count->getOpacity(), 255);
}

TEST_F(ClassicFlowTest, RefillCountdownGoesAwayWhenAnItemArrives) {
    control->m_nItemNum = 0;
    startGame(eGameKind_Classic);
    ASSERT_NE(game->getChildByTag(kGameTag_RefillCountdown), nullptr);
    // The refill thread counts real seconds from 300.
    EXPECT_GE(control->m_nItemDelayTime.load(), 298);
    // The countdown belongs to another thread, so it is read atomically, and up to two real
    // seconds may pass before the checks.
    EXPECT_LE(control->m_nItemDelayTime.load(), 300);
    // What the refill thread does when its countdown ends.
    control->m_nItemNum = 1;
    // Nothing tells the scene about the new item; it has to notice the changed count by itself
    // within this time.
    advance(0.6f);
    EXPECT_EQ(game->getChildByTag(kGameTag_RefillCountdown), nullptr);
    EXPECT_EQ(game->getChildByTag(kGameTag_RefillPanel), nullptr);
    auto* count = dynamic_cast<Label*>(game->getChildByTag(kGameTag_ItemCount));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getString(), "X 1");
    EXPECT_TRUE(count->isVisible());
}

// The pulse is seen as one running action on the hint item. Without items the same wait must leave
// it still.
TEST_F(ClassicFlowTest, HintReminderPulsesAfterTwelveIdleSecondsOnlyWithItems) {
    for (int items : {3, 0}) {
        SCOPED_TRACE(items);
        control->m_nItemNum = items;
        startPlaying(eGameKind_Classic);
        Node* hint = game->getChildByTag(kGameTag_HintMenu)->getChildByTag(kGameTag_HintItem);
        // The run started 0.5 s before play (the gauge fill): the 12th tick is 11.5 s into play.
        advance(11.3f);
        EXPECT_EQ(hint->getNumberOfRunningActions(), 0u);
        // 11.3 s is just before the 12th tick at 11.5 s, and 11.7 s just after it.
        advance(0.4f);
        EXPECT_EQ(hint->getNumberOfRunningActions(), items > 0 ? 1u : 0u);
        leaveGame();
    }
}

} // namespace
