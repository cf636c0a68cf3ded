// The Classic result: progress bar, clear and fail saves, the fail
// reordering, the master level, the level-end celebration and its buttons.
#include "tests/game/result/ResultFixture.h"

#include "engine/core/Director.h"
#include "engine/render/ProgressTimer.h"

#include <numeric>

namespace {

// Serves both as an offset from the Animal save kinds and as the index into the per-theme arrays,
// so the saves and the arrays below refer to the same theme.
constexpr int kTheme = eThemeKind_Food;

class ResultClassicTest : public ResultFixture {
protected:
    // A stored count for the theme and a shuffled order, so reorders and resets show.
    void prepare(int stored) {
        control()->m_tThemeKind = static_cast<_themeKind>(kTheme);
        // The count must be in place before the popup is created, since the result is worked out
        // from it.
        control()->savedGameData_Save(static_cast<_saveGameDataKind>(eSaveKind_Classic_AnimalClear + kTheme), stored);
        // A non-zero start shows whether a result adds one (4) or leaves the fail count alone (3).
        control()->etcGameData_Save(static_cast<_saveGameDataKind>(eSaveKind_Classic_AnimalFail + kTheme), 3);
        std::vector<int>& order = control()->m_aStageInfo[kTheme];
        order.clear();
        // Steps of 7 through 40 pictures visit each number once, as 7 and 40 share no factor: 1,
        // 8, 15, 22, 29, 36, 3 and so on. No picture is missing or doubled, and the order differs
        // from the reset order 1..40.
        for (int i = 0; i < kPicturesPerTheme; ++i)
            order.push_back((i * 7) % kPicturesPerTheme + 1);
        control()->saveStageInfo(static_cast<_themeKind>(kTheme));
        // Kept as the reference, because the result changes the control's own vector.
        m_order = order;
        // Past the review request unless a test asks for it.
        control()->etcGameData_Save(eSaveKind_Review, 4);
        // Requests and sounds of the previous case would otherwise add to the counts of the next
        // one.
        GameTestFixture::host().clear();
        audio().clear();
    }

    // Null until the result is built, because the lookup by tag then finds nothing and the cast of
    // null stays null. Tests use this to see whether the frame is still sliding.
    static engine::ProgressTimer* bar(ResultLayer* popup) {
        return dynamic_cast<engine::ProgressTimer*>(popup->getBluePanel()->getChildByTag(kResultBarTag));
    }
    // Runs the frame in (1 s) so the result is built.
    void frameIn() { advance(1.05f); }

    // The shuffled order as prepare stored it, from which the expected order is derived.
    std::vector<int> m_order;
};

// The bar shows the position within a level of 40 stages, so its percentages follow from stored
// modulo 40. For 45 that is 5 of 40, or 12.5; a clear adds one stage, 2.5 percent, and ends at 15.
// A fail leaves start and end equal.
struct ClassicCase {
    const char* name;
    int stored;
    bool clear;
    bool master;     // master marker and panels
    float barStart;  // percent when the result is built
    float barEnd;    // percent once the bar has run
    int savedClear;  // the count in SavedGameData.txt afterwards
    int savedFail;   // the fail count in etcGameData.txt afterwards (3 before)
    // This is the position within the level, not the stored count: 45 gives index 5.
    int movedIndex;  // the index moved to the back of the order, -1 none
    bool orderReset; // the order is 1..40 afterwards
    bool levelEnd;   // crown, all-clear text, fireworks
    std::vector<int> buttons;
    const char* menuImage;
    std::vector<std::string> requests; // requests sent up to the buttons
};

// The edge rows matter most. A clear at 39 completes the first level: the order is reset and
// button 9 replaces 8. A clear at 79 completes the second: the celebration plays, but the order
// stays and neither 8 nor 9 is offered. A fail at 39 moves nothing, since index 39 is already the
// last place, and does not raise the fail count. Button values are listed in ascending order
// because buttonValues reads them from a sorted map.
const std::vector<ClassicCase> kClassicCases = {
    {"clear0", 0, true, false, 0, 2.5f, 1, 3, -1, false, false, {5, 6, 8}, "result/result_btn_menu.webp", {}},
    {"clear12", 12, true, false, 30, 32.5f, 13, 3, -1, false, false, {5, 6, 8}, "result/result_btn_menu.webp", {}},
    {"clear39",
     39,
     true,
     false,
     97.5f,
     100,
     40,
     3,
     -1,
     true,
     true,
     {5, 6, 9},
     "result/result_btn_menu.webp",
     {"76 1 0"}},
    {"clear45",
     45,
     true,
     true,
     12.5f,
     15,
     46,
     3,
     -1,
     false,
     false,
     {5, 6, 8},
     "result/result_btn_mastermenu.webp",
     {"76 1 0"}},
    {"clear79",
     79,
     true,
     true,
     97.5f,
     100,
     80,
     3,
     -1,
     false,
     true,
     {5, 6},
     "result/result_btn_mastermenu.webp",
     {"76 1 0"}},
    {"fail0", 0, false, false, 0, 0, 0, 4, 0, false, false, {0, 6}, "result/result_btn_menu.webp", {}},
    {"fail12", 12, false, false, 30, 30, 12, 4, 12, false, false, {0, 6}, "result/result_btn_menu.webp", {}},
    {"fail39", 39, false, false, 97.5f, 97.5f, 39, 3, -1, false, false, {0, 6}, "result/result_btn_menu.webp", {}},
    {"fail45", 45, false, true, 12.5f, 12.5f, 45, 4, 5, false, false, {0, 6}, "result/result_btn_mastermenu.webp", {}},
};

TEST_F(ResultClassicTest, ResultAtEachStoredCount) {
    if (!requireAssets())
        return;
    for (const ClassicCase& c : kClassicCases) {
        SCOPED_TRACE(c.name);
        prepare(c.stored);
        ResultLayer* popup = open(ResultLayer::createWithClassicMode(c.clear));
        EXPECT_EQ(control()->m_tNowPlayGameKind, eGameKind_Classic);
        // Must be checked before frameIn, while the panels are still moving.
        EXPECT_EQ(bar(popup), nullptr) << "the result waits for the frame";
        frameIn();
        ASSERT_NE(bar(popup), nullptr);
        EXPECT_NEAR(bar(popup)->getPercentage(), c.barStart, 0.01);
        engine::Node* blue = popup->getBluePanel();
        // The level is judged by the count before this result: clear39 saves 40 but still shows
        // the ordinary panels, without the master marker.
        EXPECT_EQ(blue->getChildByTag(kResultMasterTextTag) != nullptr, c.master);
        EXPECT_TRUE(endsWith(popup->getBluePanel()->getTexture()->getPath(),
                             c.master ? "result/result_img_masterbg1.webp" : "result/result_img_bluebg.webp"));
        EXPECT_TRUE(endsWith(popup->getBlackPanel()->getTexture()->getPath(),
                             c.master ? "result/result_img_masterbg0.webp" : "result/result_img_blackbg.webp"));
        auto* text = dynamic_cast<engine::Sprite*>(blue->getChildByTag(kResultClearTextTag));
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(endsWith(text->getTexture()->getPath(),
                             c.clear ? "result/result_text_clear.webp" : "result/result_text_fail.webp"));
        EXPECT_EQ(effectCount(c.clear ? "sound/09.ogg" : "sound/10.ogg"), 1);
        // Only a clear moves the bar, so only a clear has the effect that travels with it.
        EXPECT_EQ(blue->getChildByTag(kResultBarEffectTag) != nullptr, c.clear);

        // Saved as soon as the result is built.
        EXPECT_EQ(saved("SavedGameData.txt", eSaveKind_Classic_AnimalClear + kTheme), std::to_string(c.savedClear));
        // The file and the control's copy are both checked, as a result that updated just one
        // would pass until the next load.
        EXPECT_EQ(control()->m_aThemeClear[kTheme], c.savedClear);
        EXPECT_EQ(saved("etcGameData.txt", eSaveKind_Classic_AnimalFail + kTheme), std::to_string(c.savedFail));
        std::vector<int> expectedOrder = m_order;
        if (c.movedIndex >= 0) {
            // The copy goes to the back before the original is erased, so movedIndex still points
            // at the right element. For index 12 the picture is 84 % 40 + 1 = 5; it ends up last
            // and the later entries each slide down one place.
            expectedOrder.push_back(expectedOrder[c.movedIndex]);
            expectedOrder.erase(expectedOrder.begin() + c.movedIndex);
        }
        if (c.orderReset)
            std::iota(expectedOrder.begin(), expectedOrder.end(), 1);
        // First the order read back from disk, then the one in memory; both must have followed the
        // same change.
        EXPECT_EQ(storedOrder(kTheme), expectedOrder);
        EXPECT_EQ(control()->m_aStageInfo[kTheme], expectedOrder);

        ASSERT_TRUE(waitForButtons(popup));
        EXPECT_NEAR(bar(popup)->getPercentage(), c.barEnd, 0.01);
        // The effect goes away once the bar has run; after a fail it was never there.
        EXPECT_EQ(blue->getChildByTag(kResultBarEffectTag), nullptr);
        EXPECT_EQ(!spritesOf(blue, "result/result_img_crown.webp").empty(), c.levelEnd);
        EXPECT_EQ(!spritesOf(blue, "result/result_text_allclear.webp").empty(), c.levelEnd);
        EXPECT_EQ(popup->getChildByTag(kResultFireworkTag) != nullptr, c.levelEnd);
        if (c.levelEnd) {
            // The all-clear text takes the place of the clear text, so both must not be present
            // together.
            EXPECT_EQ(blue->getChildByTag(kResultClearTextTag), nullptr);
        }
        EXPECT_EQ(buttonValues(popup), c.buttons);
        EXPECT_EQ(imageOf(buttons(popup)[6]), c.menuImage);
        // prepare emptied the list, so these are the requests of this one result, in the order
        // sent.
        EXPECT_EQ(hostRequests(), c.requests);
    }
}

TEST_F(ResultClassicTest, ButtonsComeAfterTheBarOrTheCelebration) {
    if (!requireAssets())
        return;
    // Each window brackets the sum of the steps: a fail is due at 1 + 0.8 = 1.8 s, a clear at 1 +
    // 0.8 + 0.5 = 2.3 s, and the level end at 2.3 + 0.8 + 0.4 = 3.5 s.
    struct Timing {
        int stored;
        bool clear;
        float notBefore; // seconds after creation
        float by;
    };
    // Frame 1 s; fail + 0.8 s; clear + 0.8 s wait + 0.5 s fill; level end + 0.8 s fade + 0.4 s pulse.
    for (const Timing& t :
         {Timing{12, false, 1.7f, 1.9f}, Timing{12, true, 2.2f, 2.45f}, Timing{39, true, 3.4f, 3.7f}}) {
        SCOPED_TRACE(t.stored);
        prepare(t.stored);
        ResultLayer* popup = open(ResultLayer::createWithClassicMode(t.clear));
        advance(t.notBefore);
        EXPECT_FALSE(buttonsUp(popup));
        // The clock has already run to notBefore, so only the difference is added to reach by.
        advance(t.by - t.notBefore);
        EXPECT_TRUE(buttonsUp(popup));
    }
}

TEST_F(ResultClassicTest, FireworksKeepBurstingWhileThePopupStays) {
    if (!requireAssets())
        return;
    // A clear at 39 reaches the level end, which is what starts the fireworks.
    prepare(39);
    ResultLayer* popup = open(ResultLayer::createWithClassicMode(true));
    ASSERT_TRUE(waitForButtons(popup));
    auto countFireworks = [popup] {
        int count = 0;
        // The comparison gives 0 or 1, so the sum is the number of firework children on the popup.
        for (engine::Node* child : popup->getChildren())
            count += child->getTag() == kResultFireworkTag;
        return count;
    };
    // Bursts every 0.5..1.4 s, two effects each; finished effects go away.
    advance(1.5f);
    // 1.5 s is longer than the longest gap of 1.4 s, so another burst must have started by now.
    EXPECT_GT(countFireworks(), 0);
    advance(10);
    EXPECT_GT(countFireworks(), 0);
    // Even at the longest gap, 10 s bring 7 bursts, or 14 effects. Staying below 12 therefore
    // proves that finished effects are removed and do not pile up.
    EXPECT_LT(countFireworks(), 12);
    // Bursts land inside the middle 80 % of the screen.
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    for (engine::Node* child : popup->getChildren())
        if (child->getTag() == kResultFireworkTag) {
            EXPECT_EQ(child->getLocalZOrder(), 110);
            // The half point of slack absorbs rounding at the borders.
            EXPECT_GE(child->getPositionX(), 0.1f * win.width - 0.5f);
            EXPECT_LE(child->getPositionX(), 0.9f * win.width + 0.5f);
            EXPECT_GE(child->getPositionY(), 0.1f * win.height - 0.5f);
            EXPECT_LE(child->getPositionY(), 0.9f * win.height + 0.5f);
        }
}

// Both the stored count and the earlier state decide. Six stages are too few; at seven, state 0
// turns to 4 and the popup appears. State 3 also leads to the popup, while state 5 stays as it is
// even at 20 stages.
struct ReviewCase {
    int stored;
    int stateBefore;
    int stateAfterResult;
    bool popupShown;
};

TEST_F(ResultClassicTest, ReviewRequestAfterTheSeventhStage) {
    if (!requireAssets())
        return;
    for (const ReviewCase& c : {ReviewCase{6, 0, 0, false}, ReviewCase{7, 0, 4, true}, ReviewCase{20, 5, 5, false},
                                ReviewCase{20, 3, 4, true}}) {
        SCOPED_TRACE(c.stored);
        prepare(c.stored);
        // Has to come after prepare, which itself writes state 4 and would suppress the request.
        control()->etcGameData_Save(eSaveKind_Review, c.stateBefore);
        // A fail leaves the stored count unchanged, so the threshold is tested against exactly the
        // number in the row.
        ResultLayer* popup = open(ResultLayer::createWithClassicMode(false));
        ASSERT_TRUE(waitForButtons(popup));
        EXPECT_EQ(control()->m_nReviewState, c.stateAfterResult);
        EXPECT_EQ(saved("etcGameData.txt", eSaveKind_Review), std::to_string(c.stateAfterResult));
        EXPECT_EQ(popup->getChildByTag(kResultReviewTag) != nullptr, c.popupShown);
        if (c.popupShown) {
            // The request lies far above the result's own children, such as the fireworks at 110.
            EXPECT_EQ(popup->getChildByTag(kResultReviewTag)->getLocalZOrder(), 1001);
            // Exactly one request, counted from the clearing in prepare, shows that the popup was
            // not asked for twice.
            EXPECT_EQ(requestCount("80 0 0"), 1);
        }
    }
}

} // namespace
