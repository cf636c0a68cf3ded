// Time over with the "Show missed" option: the differences not found are
// ringed on both copies for 1.5 s (a tap ends it sooner), then the result of
// time over follows as without the option; Multi and the option off go
// straight on.
#include "IngameFixture.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "game/state/ShowMissedOption.h"

#include <algorithm>
#include <utility>

using namespace engine;

namespace {

using Point = std::pair<float, float>;

class MissedRevealTest : public IngameFixture {
protected:
    // Empties the gauge and runs frames until the banner has gone (the rings
    // show from then on, if they show at all).
    void runOutOfTime() {
        game->m_nRemainTime = 0;
        ASSERT_GE(secondsUntil([&] { return countChildren(kGameTag_TimeOver) > 0; }, 8), 0);
        ASSERT_GE(secondsUntil([&] { return countChildren(kGameTag_TimeOver) == 0; }, 1), 0);
    }

    // The positions of the missed-difference rings on a copy, sorted.
    std::vector<Point> ringsOn(Sprite* copy) {
        std::vector<Point> out;
        for (Node* child : copy->getChildren())
            if (child->getTag() == ImgLayer::kTagMissed)
                out.emplace_back(child->getPositionX(), child->getPositionY());
        std::sort(out.begin(), out.end());
        return out;
    }

    // The centres of the board's differences found (or not), sorted.
    std::vector<Point> centres(bool found) {
        std::vector<Point> out;
        for (int slot = 0; slot < ImgLayer::kSlotCount; ++slot) {
            if (board()->m_aDiffImg[slot]->m_bFind != found)
                continue;
            Vec2 centre = board()->convertToNodePos(slot);
            out.emplace_back(centre.x, centre.y);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(MissedRevealTest, TimeOverRingsExactlyTheUnfoundDifferencesThenShowsTheResult) {
    struct Case {
        _gameKind kind;
        int found;
        _imgPos copy; // the copy tapped to find (in Two-player, the player)
    };
    const Case cases[] = {
        {eGameKind_Classic, 0, eImgPos_Left},  {eGameKind_Classic, 3, eImgPos_Right},
        {eGameKind_TwoPlay, 2, eImgPos_Right}, {eGameKind_TwoPlay, 4, eImgPos_Left},
        {eGameKind_Time, 1, eImgPos_Left},     {eGameKind_Time, 4, eImgPos_Right},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " with " + std::to_string(c.found) + " found");
        startPlaying(c.kind);
        for (int i = 0; i < c.found; ++i)
            findOne(c.copy);
        runOutOfTime();

        int missed = ImgLayer::kSlotCount - c.found;
        EXPECT_EQ(game->getMissedShown(), missed);
        std::vector<Point> unfound = centres(false);
        EXPECT_EQ(ringsOn(board()->m_pLeftImg), unfound);
        EXPECT_EQ(ringsOn(board()->m_pRightImg), unfound);
        for (const Point& found : centres(true))
            EXPECT_EQ(std::count(unfound.begin(), unfound.end(), found), 0) << "a ring on a found difference";
        EXPECT_EQ(control->m_tGameOrder, eGameOrder_Between);
        EXPECT_EQ(result(), nullptr);
        EXPECT_EQ(game->m_pLeftBlind->getNumberOfRunningActions(), 0u) << "the covers wait for the rings";

        float shown = secondsUntil([&] { return result() != nullptr; }, 3);
        EXPECT_NEAR(shown, 1.5f, 1.5f * kFrame);
        EXPECT_EQ(game->getMissedShown(), 0);
        EXPECT_TRUE(ringsOn(board()->m_pLeftImg).empty());
        EXPECT_TRUE(ringsOn(board()->m_pRightImg).empty());
        EXPECT_EQ(control->m_tGameOrder, eGameOrder_Result);
        ASSERT_NE(result(), nullptr);
        switch (c.kind) {
        case eGameKind_Classic:
            EXPECT_FALSE(result()->m_bClassicClear);
            break;
        case eGameKind_TwoPlay:
            EXPECT_EQ(result()->m_n1pScore + result()->m_n2pScore, c.found);
            EXPECT_EQ(c.copy == eImgPos_Left ? result()->m_n1pScore : result()->m_n2pScore, c.found);
            break;
        default:
            EXPECT_EQ(result()->m_nFindNum, c.found);
            break;
        }
        leaveGame();
    }
}

// A tap anywhere ends the rings at once; it finds nothing and costs nothing.
TEST_F(MissedRevealTest, ATapEndsTheRingsAndIsNotJudged) {
    for (_gameKind kind : {eGameKind_Classic, eGameKind_TwoPlay, eGameKind_Time}) {
        SCOPED_TRACE(kind);
        startPlaying(kind);
        findOne();
        runOutOfTime();
        ASSERT_EQ(game->getMissedShown(), 4);
        advance(0.3f);
        std::vector<Rect> unfound = board()->getUnfoundWorldRects(eImgPos_Left);
        ASSERT_FALSE(unfound.empty());
        touchDown(unfound.front().getMidX(), unfound.front().getMidY());
        EXPECT_EQ(game->getMissedShown(), 0);
        EXPECT_NE(result(), nullptr);
        EXPECT_EQ(control->m_tGameOrder, eGameOrder_Result);
        EXPECT_EQ(board()->getRestImg(), 1);
        EXPECT_EQ(effectCount("sound/05.ogg"), 1);
        EXPECT_EQ(effectCount("sound/06.ogg"), 0);
        EXPECT_EQ(board()->m_pLeftImg->getChildByTag(ImgLayer::kTagMissed), nullptr);
        touchUp(unfound.front().getMidX(), unfound.front().getMidY());
        // The result is the only one: the timer that would have ended the rings is gone.
        advance(2.0f);
        EXPECT_EQ(countChildren(kGameTag_Result), 1);
        leaveGame();
        audio().clear();
    }
}

// With the option off, and in Multi whatever the option, the result follows the banner.
TEST_F(MissedRevealTest, NoRingsWithTheOptionOffOrInMulti) {
    struct Case {
        _gameKind kind;
        bool option;
    };
    const Case cases[] = {
        {eGameKind_Classic, false}, {eGameKind_TwoPlay, false}, {eGameKind_Time, false}, {eGameKind_MultiPlay, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        showmissed::setOn(c.option);
        startPlaying(c.kind);
        findOne();
        game->m_nRemainTime = 0;
        ASSERT_GE(secondsUntil([&] { return countChildren(kGameTag_TimeOver) > 0; }, 8), 0);
        float shown = secondsUntil([&] { return result() != nullptr; }, 3);
        EXPECT_NEAR(shown, 0.7f, 1.5f * kFrame);
        EXPECT_EQ(game->getMissedShown(), 0);
        EXPECT_EQ(board()->m_pLeftImg->getChildByTag(ImgLayer::kTagMissed), nullptr);
        EXPECT_EQ(board()->m_pRightImg->getChildByTag(ImgLayer::kTagMissed), nullptr);
        leaveGame();
    }
}

// The option lives in the settings store: on by default, on disk as soon as
// it is chosen (a crash keeps it), and read back by a new start.
TEST_F(MissedRevealTest, TheOptionIsOnByDefaultAndWrittenToTheSettingsStoreAtOnce) {
    EXPECT_TRUE(showmissed::isOn());
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        showmissed::setOn(on);
        ValueMap stored = FileUtils::getInstance()->getValueMapFromFile(UserDefault::getFilePath());
        ASSERT_EQ(stored.count(showmissed::kKey), 1u);
        EXPECT_EQ(stored[showmissed::kKey].asBool(), on);
        UserDefault::destroyInstance();
        EXPECT_EQ(showmissed::isOn(), on);
    }
}

} // namespace
