// The time gauge: limits, bonus and penalty tiers, truncation, the warning,
// the catch-up durations, pausing, and time over.
#include "IngameFixture.h"

#include "engine/action/ActionInterval.h"
#include "engine/render/Sprite.h"
#include "game/state/ShowMissedOption.h"

using namespace engine;

namespace {

// Checks the tiers on both sides of each border: 70 and 71, 100 and 101, 500 and 501. The amounts
// are whole or half numbers, which a double holds exactly, so plain equality is enough.
TEST(TimeGaugeTiers, BonusAndPenaltyByFoundCount) {
    struct Case {
        int found;
        double bonus, penalty;
    };
    const Case cases[] = {{0, 32.5, 13.0},   {70, 32.5, 13.0},  {71, 26.0, 19.5}, {100, 26.0, 19.5},
                          {101, 13.0, 39.0}, {500, 13.0, 39.0}, {501, 6.5, 58.5}};
    for (const Case& c : cases) {
        EXPECT_EQ(GameUI::timeModeBonus(c.found), c.bonus) << c.found;
        EXPECT_EQ(GameUI::timeModePenalty(c.found), c.penalty) << c.found;
    }
}

class TimeGaugeTest : public IngameFixture {
protected:
    // Reads the duration of the running bar action, found by its tag. With no such action the
    // result is -1, which matches no expected duration, so a bar that was never sent moving fails
    // the test.
    float catchUpDuration() {
        auto* action = dynamic_cast<ActionInterval*>(game->m_pTimeGauge->getActionByTag(kTimeGaugeActionTag));
        return action ? action->getDuration() : -1;
    }
    // Gives an empty text when the gauge has no sprite or texture. A search for an image name in
    // it then finds nothing and the check fails without a null being followed.
    std::string gaugeImage() {
        Sprite* sprite = game->m_pTimeGauge->getSprite();
        return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : std::string();
    }
};

TEST_F(TimeGaugeTest, LimitsByKind) {
    const std::pair<_gameKind, int> cases[] = {
        {eGameKind_Classic, 120}, {eGameKind_TwoPlay, 160}, {eGameKind_Time, 130}, {eGameKind_MultiPlay, 120}};
    for (auto [kind, limit] : cases) {
        SCOPED_TRACE(static_cast<int>(kind));
        // Each kind gets its own game, closed by leaveGame before the next starts. The values are
        // read before a tick can pass, so count and bar are still full.
        startPlaying(kind);
        EXPECT_EQ(game->getMaxGameTime(), limit);
        EXPECT_EQ(game->m_nRemainTime, limit);
        EXPECT_FLOAT_EQ(game->m_pTimeGauge->getPercentage(), 100.0f);
        leaveGame();
    }
}

TEST_F(TimeGaugeTest, PenaltiesByKindAndLevel) {
    struct Case {
        _gameKind kind;
        int progress;
        int cost;
    };
    const Case cases[] = {{eGameKind_Classic, 0, 12},
                          {eGameKind_Classic, 40, 17},
                          {eGameKind_TwoPlay, 0, 13},
                          {eGameKind_Time, 0, 13},
                          {eGameKind_MultiPlay, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind) * 100 + c.progress);
        // The progress has to be in place before startPlaying, since the Classic cost depends on
        // it: 0 costs 12 s, 40 costs 17 s.
        control->m_aThemeClear[eThemeKind_Animal] = c.progress;
        startPlaying(c.kind);
        // Sixty seconds is more than the largest cost here, so the floor at 0 cannot hide a wrong
        // amount: 60 - 17 leaves 43.
        game->m_nRemainTime = 60;
        game->errorTimeGauge();
        EXPECT_EQ(game->m_nRemainTime, 60 - c.cost);
        // The red flash shows in every kind.
        bool flash = false;
        for (Node* child : game->getChildren())
            if (auto* sprite = dynamic_cast<Sprite*>(child))
                if (sprite->getTexture() &&
                    sprite->getTexture()->getPath().find("game_effect_waring") != std::string::npos)
                    flash = true;
        EXPECT_TRUE(flash);
        leaveGame();
    }
}

TEST_F(TimeGaugeTest, OneSecondPerTickOnlyWhilePlaying) {
    startPlaying(eGameKind_Classic);
    advance(3.0f);
    EXPECT_EQ(game->m_nRemainTime, 117);
    // The count stands still for either of two reasons, and each is tried alone: first the order
    // is not Play, then the order is Play again but the gauge is paused.
    control->m_tGameOrder = eGameOrder_Between;
    advance(3.0f);
    EXPECT_EQ(game->m_nRemainTime, 117);
    control->m_tGameOrder = eGameOrder_Play;
    game->pauseTimeGauge();
    advance(3.0f);
    EXPECT_EQ(game->m_nRemainTime, 117);
    game->resumeTimeGauge();
    advance(2.0f);
    EXPECT_EQ(game->m_nRemainTime, 115);
}

TEST_F(TimeGaugeTest, CatchUpDurations) {
    // Classic normal: 120 s is 100 %; a drop of d points from 100 %.
    struct Case {
        int remain;
        float duration;
    };
    const Case cases[] = {
        {96, 1.0f},  // 20 points -> 20 * 0.05
        {72, 2.0f},  // 40 points
        {108, 1.0f}, // exactly 10 points -> 1 s
        {114, 1.0f}, // 5 points
        {0, 5.0f},   // empty: the whole percentage * 0.05
    };
    startPlaying(eGameKind_Classic);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remain);
        // Clears the action of the previous case and refills the bar, so that each drop is
        // measured from 100 %. The schedule is called directly and no frame runs before the
        // duration is read.
        game->m_pTimeGauge->stopAllActions();
        game->m_pTimeGauge->setPercentage(100);
        game->m_nRemainTime = c.remain;
        game->timeGaugeSchedule(0);
        EXPECT_NEAR(catchUpDuration(), c.duration, 1e-3);
    }
    // 11 points takes 0.55 s.
    game->m_pTimeGauge->stopAllActions();
    game->m_pTimeGauge->setPercentage(100);
    game->m_nRemainTime = 0;
    // A drop to empty from 11 %: 11 * 0.05 = 0.55 s, less than the 1 s which the drops of 5 and 10
    // points take above.
    game->m_pTimeGauge->setPercentage(11);
    game->timeGaugeSchedule(0);
    EXPECT_NEAR(catchUpDuration(), 0.55f, 1e-3);
}

TEST_F(TimeGaugeTest, WarningAtNineteenOncePerRunAndAgainAfterABonusLift) {
    startPlaying(eGameKind_Time);
    game->m_nRemainTime = 21;
    advance(1.0f); // 20
    EXPECT_FALSE(game->m_bTimeWarning);
    EXPECT_EQ(effectCount("sound/07.ogg"), 0);
    advance(1.0f); // 19
    EXPECT_TRUE(game->m_bTimeWarning);
    EXPECT_EQ(effectCount("sound/07.ogg"), 1);
    EXPECT_NE(gaugeImage().find("game_img_gauge1"), std::string::npos);
    // Three more ticks, down to 16, stay below the limit without a second sound, because
    // m_bTimeWarning is already set.
    advance(3.0f);
    EXPECT_EQ(effectCount("sound/07.ogg"), 1);

    // 15 + 32.5 = 47: the warning is cleared and fires again at 19.
    game->m_nRemainTime = 15;
    game->rightTimeGauge();
    EXPECT_EQ(game->m_nRemainTime, 47);
    EXPECT_FALSE(game->m_bTimeWarning);
    EXPECT_NE(gaugeImage().find("game_img_gauge0"), std::string::npos);
    // 47 - 28 = 19, so the advance ends on the very tick that warns again.
    advance(28.0f);
    EXPECT_EQ(game->m_nRemainTime, 19);
    EXPECT_EQ(effectCount("sound/07.ogg"), 2);
}

TEST_F(TimeGaugeTest, TimeOverNeedsAnEmptyBarAndShowsTheBannerForPointSeven) {
    showmissed::setOn(false); // the result follows the banner directly
    startPlaying(eGameKind_Classic);
    game->m_nRemainTime = 1;
    // Stops on the frame where the count reaches 0, while the bar's action is still there to be
    // read below.
    ASSERT_GE(secondsUntil([&] { return game->m_nRemainTime == 0; }, 1.1f), 0);
    // The bar is sent from 100 % to 0 % over 100 * 0.05 s; the first tick that finds it empty
    // shows the banner: 5 or 6 s later, as the last step of the bar meets the tick.
    EXPECT_NEAR(catchUpDuration(), 5.0f, 1e-3);
    float waited = secondsUntil([&] { return countChildren(kGameTag_TimeOver) > 0; }, 8);
    EXPECT_GE(waited, 5.0f - kFrame);
    EXPECT_LE(waited, 6.0f + kFrame);
    EXPECT_EQ(countChildren(kGameTag_TimeOver), 2);
    EXPECT_EQ(control->m_tGameOrder, eGameOrder_Between);
    EXPECT_NE(gaugeImage().find("game_img_gauge1"), std::string::npos);
    // The two advances enclose the 0.7 s of the banner: no result at 0.65 s, a result at 0.75 s.
    advance(0.65f);
    EXPECT_EQ(result(), nullptr);
    advance(0.1f);
    EXPECT_NE(result(), nullptr);
    EXPECT_EQ(countChildren(kGameTag_TimeOver), 0);
}

TEST_F(TimeGaugeTest, TruncationOfBonusesAndPenalties) {
    startPlaying(eGameKind_Time);
    struct Case {
        int found, remain;
        bool bonus;
        int after;
    };
    const Case cases[] = {{70, 47, true, 79},  {71, 47, false, 27}, {71, 47, true, 73},
                          {501, 10, true, 16}, {501, 60, false, 1}, {101, 30, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.found * 1000 + c.remain);
        // Setting the found count directly picks the tier without playing up to it. The fraction
        // is dropped after the sum: 60 - 58.5 = 1.5 gives 1, and 10 + 6.5 = 16.5 gives 16. A
        // negative sum stops at 0: 30 - 39 gives 0, not -9.
        game->m_nTimeModeRightNum = c.found;
        game->m_nRemainTime = c.remain;
        if (c.bonus)
            game->rightTimeGauge();
        else
            game->errorTimeGauge();
        EXPECT_EQ(game->m_nRemainTime, c.after);
    }
}

} // namespace
