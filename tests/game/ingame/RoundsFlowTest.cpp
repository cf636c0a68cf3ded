// Two-player and Time attack games: picture choice, between panels, the
// slide-out to the next picture, scores, tiers and the end of the game.
#include "IngameFixture.h"

#include "engine/render/Label.h"

#include <set>

using namespace engine;

namespace {

class RoundsFlowTest : public IngameFixture {};

TEST_F(RoundsFlowTest, DrawingWithoutRepetitionCoversEveryStage) {
    std::vector<int> all = DifferenceGame::drawStageNumbers(320);
    ASSERT_EQ(all.size(), 320u);
    std::set<int> distinct(all.begin(), all.end());
    EXPECT_EQ(distinct.size(), 320u);
    EXPECT_EQ(*distinct.begin(), 0);
    EXPECT_EQ(*distinct.rbegin(), 319);
    // A permutation, not the identity.
    EXPECT_FALSE(std::is_sorted(all.begin(), all.end()));
    std::vector<int> five = DifferenceGame::drawStageNumbers(5);
    EXPECT_EQ(std::set<int>(five.begin(), five.end()).size(), 5u);
}

TEST_F(RoundsFlowTest, TwoPlayerReadyTakesTwoPointSix) {
    startGame(eGameKind_TwoPlay);
    advance(2.55f);
    EXPECT_GT(countChildren(kGameTag_Panel), 0);
    advance(0.1f);
    EXPECT_EQ(countChildren(kGameTag_Panel), 0);
    EXPECT_EQ(game->getChildByTag(kGameTag_HintMenu), nullptr);
    EXPECT_EQ(game->getChildByTag(kGameTag_ItemCount), nullptr);
    // The covers carry the players' cursors.
    EXPECT_EQ(game->m_pLeftBlind->getChildrenCount(), 1u);
    EXPECT_EQ(game->m_pRightBlind->getChildrenCount(), 1u);
    EXPECT_TRUE(requested("76 9 0")); // the Two-player achievement
}

TEST_F(RoundsFlowTest, TwoPlayerGameOfFivePictures) {
    startPlaying(eGameKind_TwoPlay);
    std::set<int> stages;
    int expected1p = 0, expected2p = 0;
    for (int picture = 1; picture <= 5; ++picture) {
        SCOPED_TRACE(picture);
        ASSERT_NE(board(), nullptr);
        EXPECT_EQ(control->m_nNowStage, picture);
        EXPECT_EQ(board()->m_tGameLv, picture == 5 ? eGameLv_Master : eGameLv_Normal);
        stages.insert(game->m_aTwoPlayStageNum[picture - 1]);
        EXPECT_EQ(board()->m_nImgNum, game->m_aTwoPlayStageNum[picture - 1] % 40 + 1);
        // Player 1 takes three on the left copy, player 2 two on the right.
        for (int i = 0; i < 5; ++i) {
            bool left = i < 3;
            findOne(left ? eImgPos_Left : eImgPos_Right);
            (left ? expected1p : expected2p) += 1;
        }
        EXPECT_EQ(game->m_n1pScore, expected1p);
        EXPECT_EQ(game->m_n2pScore, expected2p);
        EXPECT_EQ(dynamic_cast<Label*>(game->getChildByTag(kGameTag_Score1p))->getString(), std::to_string(expected1p));
        EXPECT_EQ(control->m_tGameOrder, eGameOrder_Between);
        if (picture == 5)
            break;

        // 0.6 s after the last find the between panel starts; 1.6 s later the next picture.
        EXPECT_NEAR(secondsUntil([&] { return countChildren(kGameTag_Panel) > 0; }, 2), 0.6f - kFrame, 0.02f);
        EXPECT_NEAR(secondsUntil([&] { return control->m_nNowStage == picture + 1; }, 3), 1.6f, 0.02f);
        EXPECT_EQ(control->m_tGameOrder, eGameOrder_Play);
        EXPECT_EQ(countChildren(kGameTag_Panel), 0);
        // The old board slides out above the new one and is gone after 1 s.
        EXPECT_EQ(countChildren(100 + picture), 1);
        EXPECT_EQ(game->getChildByTag(100 + picture)->getLocalZOrder(), 1);
        int sounds = effectCount("sound/19.ogg");
        advance(0.25f);
        EXPECT_EQ(effectCount("sound/19.ogg"), sounds + 1);
        advance(0.9f);
        EXPECT_EQ(countChildren(100 + picture), 0);
    }
    EXPECT_EQ(stages.size(), 5u);
    // The fifth picture ends the game without a between panel.
    advance(0.65f);
    EXPECT_EQ(countChildren(kGameTag_Panel), 0);
    ASSERT_NE(result(), nullptr);
    EXPECT_EQ(result()->m_n1pScore, 15);
    EXPECT_EQ(result()->m_n2pScore, 10);
}

TEST_F(RoundsFlowTest, TwoPlayerTimeOverEndsTheGameWithBothScores) {
    startPlaying(eGameKind_TwoPlay);
    findOne(eImgPos_Right);
    game->m_nRemainTime = 0;
    advance(7.0f + 1.5f); // the bar empties, the banner, the missed differences
    ASSERT_NE(result(), nullptr);
    EXPECT_EQ(result()->m_n1pScore, 0);
    EXPECT_EQ(result()->m_n2pScore, 1);
    EXPECT_EQ(countChildren(kGameTag_TimeOver), 0);
}

TEST_F(RoundsFlowTest, TimeAttackAcrossTheSeventyFindTier) {
    startGame(eGameKind_Time);
    advance(1.55f);
    EXPECT_GT(countChildren(kGameTag_Panel), 0);
    advance(0.1f);
    EXPECT_EQ(countChildren(kGameTag_Panel), 0);
    ASSERT_TRUE(waitForOrder(eGameOrder_Play, 1.0f));
    EXPECT_EQ(game->m_nRemainTime, 130);
    EXPECT_EQ(control->m_nNowStage, 1);
    EXPECT_EQ(game->m_aTimeStageList.size(), 319u);

    // 65 found: this picture brings the count to 70; the bonus is still the first tier.
    game->m_nTimeModeRightNum = 65;
    game->m_nRemainTime = 47;
    findAll();
    EXPECT_EQ(game->m_nTimeModeRightNum, 70);
    EXPECT_EQ(game->m_nRemainTime, 79); // 47 + 32.5, truncated
    EXPECT_EQ(effectCount("sound/18.ogg"), 1);
    // Time between panel: 0.5 s from the banner to the next picture.
    EXPECT_NEAR(secondsUntil([&] { return countChildren(kGameTag_Panel) > 0; }, 2), 0.6f - kFrame, 0.02f);
    EXPECT_NEAR(secondsUntil([&] { return control->m_tGameOrder == eGameOrder_Play; }, 2), 0.5f, 0.02f);
    ASSERT_NE(board(), nullptr);
    EXPECT_EQ(board()->getTag(), 101);
    EXPECT_EQ(board()->m_tGameLv, eGameLv_Master);
    EXPECT_EQ(board()->getLocalZOrder(), 0);

    // 70 found: a wrong tap still costs 13 s; at 71 it costs 19.5 s.
    int before = game->m_nRemainTime;
    Vec2 wrong = wrongPoint();
    tap(wrong.x, wrong.y);
    EXPECT_EQ(game->m_nRemainTime, before - 13);
    advance(0.7f);
    findOne();
    EXPECT_EQ(game->m_nTimeModeRightNum, 71);
    game->m_nRemainTime = 47;
    wrong = wrongPoint();
    tap(wrong.x, wrong.y);
    EXPECT_EQ(game->m_nRemainTime, 27); // 47 - 19.5, truncated
}

TEST_F(RoundsFlowTest, TimeBonusIsCappedAtTheLimit) {
    startPlaying(eGameKind_Time);
    game->m_nRemainTime = 120;
    findAll();
    EXPECT_EQ(game->m_nRemainTime, 130);
    // The bar then follows the capped count down: full, then a second less per tick.
    advance(3.0f);
    int remain = game->m_nRemainTime;
    EXPECT_LT(remain, 130);
    EXPECT_NEAR(game->m_pTimeGauge->getPercentage(), 100.0f * static_cast<float>(remain) / 130, 0.8f);
}

TEST_F(RoundsFlowTest, TimeListIsRefilledAfterEveryPictureWasPlayed) {
    startPlaying(eGameKind_Time);
    game->m_aTimeStageList.clear();
    findAll();
    advance(1.2f);
    ASSERT_EQ(control->m_tGameOrder, eGameOrder_Play);
    EXPECT_EQ(game->m_aTimeStageList.size(), 319u);
    EXPECT_TRUE(logged("setTimeModeInfo"));
}

TEST_F(RoundsFlowTest, TimeFoundCountReportsTheAchievementAtFiftyAndHundredOnly) {
    startPlaying(eGameKind_Time);
    host().clear();
    for (int n : {49, 50, 51, 99, 100, 101})
        game->setTimeModeRightNum(n);
    EXPECT_EQ(host().requests(), (std::vector<std::string>{"76 10 0", "76 11 0"}));
    EXPECT_EQ(dynamic_cast<Label*>(game->getChildByTag(kGameTag_TimeFound))->getString(), "101");
}

TEST_F(RoundsFlowTest, TimeOverEndsTheTimeGameWithTheCount) {
    startPlaying(eGameKind_Time);
    findOne();
    findOne();
    game->m_nRemainTime = 0;
    advance(7.0f + 1.5f); // the bar empties, the banner, the missed differences
    ASSERT_NE(result(), nullptr);
    EXPECT_EQ(result()->m_nFindNum, 2);
}

TEST_F(RoundsFlowTest, RetryStartsAFreshGameInTheSameScene) {
    startPlaying(eGameKind_Time);
    findOne();
    game->m_nRemainTime = 0;
    advance(7.0f + 1.5f); // the bar empties, the banner, the missed differences
    ASSERT_NE(result(), nullptr);
    result()->removeFromParent();
    game->retry_TimeMode();
    frames(1);
    EXPECT_EQ(game->m_nTimeModeRightNum, 0);
    EXPECT_EQ(countChildren(101), 1);
    ASSERT_TRUE(waitForOrder(eGameOrder_Play, 3.0f));
    EXPECT_EQ(game->m_nRemainTime, 130);
    advance(2.0f);
    EXPECT_EQ(game->m_nRemainTime, 128); // the tick runs again
}

} // namespace
