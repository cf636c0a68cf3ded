// The Time, Two-player and Multi results: count-ups, records, texts, points,
// the bonus and the hint item.
#include "tests/game/result/ResultFixture.h"

#include "engine/render/Label.h"
#include "engine/render/LabelAtlas.h"
#include "game/result/MyCommaNumberLayer.h"

namespace {

// Opens the result popup through its mode factories and checks what the panel shows, what is saved
// and what the host is asked to do. State that a popup depends on is written before open(), and
// most tests clear the host and sound logs right after it, so their counts cover only the later
// frames. The tests then step frames until a known child appears in the blue panel, and bracket
// the time at which the buttons show. The loops reuse one game control, so each Time and Multi row
// saves its own starting values. Every test ends early when requireAssets() is false.
class ResultModesTest : public ResultFixture {
protected:
    void SetUp() override {
        ResultFixture::SetUp();
        // Tests start from review state 4, the value a shown review popup leaves behind; a test
        // that needs another state saves it before it opens a popup.
        control()->etcGameData_Save(eSaveKind_Review, 4);
    }
    // Gives null both when no child has the tag and when the child is of another type, so the
    // tests can poll with it until the panel is filled.
    static MyCommaNumberLayer* label(ResultLayer* popup, int tag) {
        return dynamic_cast<MyCommaNumberLayer*>(popup->getBluePanel()->getChildByTag(tag));
    }
    static std::vector<engine::Sprite*> texts(ResultLayer* popup, const char* file) {
        return spritesOf(popup->getBluePanel(), file);
    }
};

struct TimeCase {
    int found;
    int record;
    int reviewBefore;
    bool newRecord;
    int recordAfter;
    int reviewAfter; // after the buttons (a shown review popup makes it 4)
    // Host requests in the order they are sent, compared as a whole list: an extra request fails
    // the row just as a missing one does.
    std::vector<std::string> requests;
};

TEST_F(ResultModesTest, TimeResultCountsUpAndKeepsTheRecord) {
    if (!requireAssets())
        return;
    // The rows sit on the edges. 12 against a record of 12 is a tie and no new record, 13 is one.
    // With review state 0, 31 found pictures bring the review popup and 30 do not.
    const std::vector<TimeCase> cases = {
        {12, 12, 4, false, 12, 4, {}},
        {13, 12, 4, true, 13, 4, {"int 73 13 0"}},
        {31, 20, 0, true, 31, 4, {"int 73 31 0", "80 0 0"}},
        {30, 40, 0, false, 40, 0, {}},
    };
    for (const TimeCase& c : cases) {
        SCOPED_TRACE(c.found);
        // The row before leaves its own values behind: the second row ends with a record of 13, so
        // record and review state are written again for each row.
        control()->savedGameData_Save(eSaveKind_Time_RightNum, c.record);
        control()->etcGameData_Save(eSaveKind_Review, c.reviewBefore);
        ResultLayer* popup = open(ResultLayer::createWithTimeMode(c.found));
        GameTestFixture::host().clear();
        audio().clear();
        EXPECT_EQ(control()->m_tNowPlayGameKind, eGameKind_Time);
        // The wait ends once the label exists, so the checks below see the score while it is still
        // counting.
        ASSERT_TRUE(runUntil([popup] { return label(popup, kResultScoreTag) != nullptr; }, 1.1f));
        MyCommaNumberLayer* score = label(popup, kResultScoreTag);
        MyCommaNumberLayer* record = label(popup, kResultRecordTag);
        ASSERT_TRUE(score && record);
        EXPECT_TRUE(score->isAnimating());
        // The record label is not compared with a moving value: when 13 beats 12 it reads 13
        // already while the score still counts up from 0.
        EXPECT_EQ(record->getIntValue(), c.recordAfter);
        EXPECT_EQ(texts(popup, "result/result_text_new.webp").size(), c.newRecord ? 1u : 0u);
        EXPECT_EQ(control()->m_nTimeModeRecord, c.recordAfter);
        EXPECT_EQ(saved("SavedGameData.txt", eSaveKind_Time_RightNum), std::to_string(c.recordAfter));
        EXPECT_EQ(effectCount("sound/11.ogg"), 1);

        // While counting, the score's left end stays at 0.44 of the panel.
        std::vector<int> values{score->getIntValue()};
        const float panelWidth = popup->getBluePanel()->getContentSize().width;
        // Collects each change of the shown number. The cap of 200 frames ends the loop if the
        // count never stops, and the assertion after it then fails the row.
        for (int frame = 1; frame < 200 && score->isAnimating(); ++frame) {
            frames(1);
            if (score->getIntValue() != values.back())
                values.push_back(score->getIntValue());
        }
        ASSERT_FALSE(score->isAnimating());
        EXPECT_EQ(values.front(), 0);
        EXPECT_EQ(values.back(), c.found);
        // The left end is x minus the width, so x is the right end of the number. A number that
        // grows wider needs a larger x to keep its left end in place.
        EXPECT_NEAR(score->getPositionX() - score->getSizeWidth(), 0.44f * panelWidth, 1.0f);
        // The buttons follow 0.5 s after the count-up.
        advance(0.45f);
        EXPECT_FALSE(buttonsUp(popup));
        // No buttons at 0.45 s and buttons at 0.55 s put the delay of 0.5 s between the two
        // checks.
        advance(0.1f);
        EXPECT_TRUE(buttonsUp(popup));
        EXPECT_EQ(buttonValues(popup), (std::vector<int>{2, 5, 6}));
        EXPECT_EQ(control()->m_nReviewState, c.reviewAfter);
        EXPECT_EQ(popup->getChildByTag(kResultReviewTag) != nullptr, c.reviewBefore == 0 && c.found > 30);
        EXPECT_EQ(hostRequests(), c.requests);
    }
}

TEST_F(ResultModesTest, NewRecordMarkerBlinks) {
    if (!requireAssets())
        return;
    // 31 beats this record of 20, which is what makes the marker appear.
    control()->savedGameData_Save(eSaveKind_Time_RightNum, 20);
    ResultLayer* popup = open(ResultLayer::createWithTimeMode(31));
    advance(1.05f);
    auto marks = texts(popup, "result/result_text_new.webp");
    ASSERT_EQ(marks.size(), 1u);
    int changes = 0;
    bool visible = marks[0]->isVisible();
    // 300 frames are 5 s at 60 frames per second. Ten blinks make 20 changes, and the lower bound
    // of 19 leaves room for one that falls outside the sampled frames.
    for (int frame = 0; frame < 300; ++frame) {
        frames(1);
        if (marks[0]->isVisible() != visible) {
            ++changes;
            visible = !visible;
        }
    }
    // Ten blinks over 5 s: each one hides and shows the marker.
    EXPECT_GE(changes, 19);
    EXPECT_TRUE(marks[0]->isVisible());
}

// The texts are listed per player, not per winner: 3 against 5 expects the lose text in the first
// player's row and the win text in the second's.
struct TwoPlayCase {
    int first;
    int second;
    const char* firstText;
    const char* secondText;
};

TEST_F(ResultModesTest, TwoPlayerResultShowsWinLoseOrDraw) {
    if (!requireAssets())
        return;
    for (const TwoPlayCase& c : {TwoPlayCase{7, 6, "result/result_text_win.webp", "result/result_text_lose.webp"},
                                 TwoPlayCase{3, 5, "result/result_text_lose.webp", "result/result_text_win.webp"},
                                 TwoPlayCase{7, 7, "result/result_text_draw.webp", "result/result_text_draw.webp"}}) {
        SCOPED_TRACE(std::to_string(c.first) + ":" + std::to_string(c.second));
        ResultLayer* popup = open(ResultLayer::createWith2pMode(c.first, c.second));
        audio().clear();
        EXPECT_EQ(control()->m_tNowPlayGameKind, eGameKind_TwoPlay);
        engine::Node* blue = popup->getBluePanel();
        ASSERT_TRUE(runUntil([blue] { return !spritesOf(blue, "result/result_img_1p.webp").empty(); }, 1.1f));
        auto one = spritesOf(blue, "result/result_img_1p.webp");
        auto two = spritesOf(blue, "result/result_img_2p.webp");
        ASSERT_EQ(one.size(), 1u);
        ASSERT_EQ(two.size(), 1u);
        const float oneY = one[0]->getPositionY();
        const float twoY = two[0]->getPositionY();
        // Finds a text by its height as well as its file. In a draw both players have the same
        // image, so the file alone could not tell the two rows apart. Gives null when no text lies
        // within half a unit of the row.
        auto textAt = [&](const char* file, float y) -> engine::Sprite* {
            for (engine::Sprite* s : spritesOf(blue, file))
                if (std::abs(s->getPositionY() - y) < 0.5f)
                    return s;
            return nullptr;
        };
        engine::Sprite* top = textAt(c.firstText, oneY);
        engine::Sprite* bottom = textAt(c.secondText, twoY);
        ASSERT_TRUE(top && bottom);
        const bool draw = c.first == c.second;
        for (engine::Sprite* s : {top, bottom}) {
            EXPECT_FLOAT_EQ(s->getScale(), draw ? 0.5f : 1.0f);
            const engine::Color3B tint = draw ? engine::Color3B{121, 208, 231} : engine::Color3B::white();
            EXPECT_EQ(s->getColor(), tint);
        }
        std::vector<std::string> scores;
        // Scores are gathered in child order, so the first player's number has to be added to the
        // panel first: 7 against 6 must give "7", then "6".
        for (engine::Node* child : blue->getChildren())
            if (auto* atlas = dynamic_cast<engine::LabelAtlas*>(child))
                scores.push_back(atlas->getString());
        EXPECT_EQ(scores, (std::vector<std::string>{std::to_string(c.first), std::to_string(c.second)}));
        EXPECT_EQ(effectCount("sound/11.ogg"), 1);
        advance(0.75f);
        EXPECT_FALSE(buttonsUp(popup));
        // The checks fall at 0.75 s and 0.85 s after the images appear, on both sides of a delay
        // of 0.8 s.
        advance(0.1f);
        EXPECT_TRUE(buttonsUp(popup));
        EXPECT_EQ(buttonValues(popup), (std::vector<int>{1, 5, 6}));
    }
}

struct MultiCase {
    const char* name;
    _gameResult result;
    int found;
    int points; // after the bonus rule
    const char* text;
    const char* sound;
    bool bonusImage;
    bool plusOne;
    float buttonsAfter; // seconds after the result is built (plus one frame)
    std::vector<int> buttons;
};

TEST_F(ResultModesTest, MultiResultAddsPointsBonusAndItem) {
    if (!requireAssets())
        return;
    // 20 found pictures become 40 points with the bonus image, while 15 stay 15 without it; the
    // rows do not fix where between the two the bonus begins. A match the enemy left counts as a
    // win but offers one button fewer.
    const std::vector<MultiCase> cases = {
        {"win20", eGameResult_Win, 20, 40, "result/result_text_win.webp", "sound/13.ogg", true, true, 2, {3, 4}},
        {"win15", eGameResult_Win, 15, 15, "result/result_text_win.webp", "sound/13.ogg", false, true, 2, {3, 4}},
        {"left", eGameResult_EnemyLeft, 9, 9, "result/result_text_win.webp", "sound/13.ogg", false, true, 2, {4}},
        {"lose", eGameResult_Lose, 0, 0, "result/result_text_lose.webp", "sound/14.ogg", false, false, 0.8f, {3, 4}},
        {"draw", eGameResult_Draw, 0, 0, "result/result_text_draw.webp", "sound/14.ogg", false, false, 0.8f, {3, 4}},
    };
    for (const MultiCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts again from 1234 points and 2 items. Without this the first row would
        // hand 1274 points and 3 items to the next.
        control()->m_nMultiWinScore = 0;
        control()->savedGameData_Save(eSaveKind_MultiPoint, 1234);
        control()->etcGameData_Save(eSaveKind_ItemNum, 2);
        control()->etcGameData_Save(eSaveKind_Review, 0);
        ResultLayer* popup = open(ResultLayer::createWithMultiMode(c.result, c.found));
        GameTestFixture::host().clear();
        audio().clear();
        EXPECT_EQ(control()->m_tNowPlayGameKind, eGameKind_MultiPlay);
        runUntil([popup] { return label(popup, kResultPointTag) != nullptr; }, 1.1f);
        MyCommaNumberLayer* points = label(popup, kResultPointTag);
        ASSERT_NE(points, nullptr);
        EXPECT_EQ(popup->m_nGetPoint, c.points);
        EXPECT_EQ(points->getIntValue(), 1234) << "the label starts at the total before the match";
        // The total is final in memory and on disk before the label moves. For 40 points the label
        // still reads 1234 while 1274 is already saved, so the count-up is display only.
        EXPECT_EQ(control()->m_nMultiWinScore, 1234 + c.points);
        EXPECT_EQ(saved("SavedGameData.txt", eSaveKind_MultiPoint), std::to_string(1234 + c.points));
        EXPECT_EQ(texts(popup, c.text).size(), 1u);
        EXPECT_FLOAT_EQ(texts(popup, c.text)[0]->getScale(), 1.5f);
        EXPECT_EQ(effectCount(c.sound), 1);
        const bool win = c.result == eGameResult_Win || c.result == eGameResult_EnemyLeft;
        // A win moves the review state from 0 to 3 without showing the review popup; a loss or a
        // draw leaves it at 0.
        EXPECT_EQ(control()->m_nReviewState, win ? 3 : 0);

        frames(1); // the check runs on the next frame
        EXPECT_EQ(points->isAnimating(), c.points > 0);
        EXPECT_EQ(texts(popup, "result/result_img_bounspoint.webp").size(), c.bonusImage ? 1u : 0u);
        EXPECT_EQ(texts(popup, "result/result_img_plusone.webp").size(), c.plusOne ? 1u : 0u);
        // The item depends on there being points, not on how many: 9 points add one item just as
        // 40 do, and 0 points add none.
        EXPECT_EQ(control()->m_nItemNum, c.points > 0 ? 3 : 2);
        EXPECT_EQ(saved("etcGameData.txt", eSaveKind_ItemNum), c.points > 0 ? "3" : "2");
        // Takes every plain label that is a direct child of the panel, so another such label would
        // fail the comparison too.
        std::vector<std::string> plusTexts;
        for (engine::Node* child : popup->getBluePanel()->getChildren())
            if (auto* text = dynamic_cast<engine::Label*>(child))
                plusTexts.push_back(text->getString());
        const std::vector<std::string> expectedPlus =
            c.points > 0 ? std::vector<std::string>{"+ " + std::to_string(c.points)} : std::vector<std::string>{};
        EXPECT_EQ(plusTexts, expectedPlus);

        // For a win the buttons are still absent after 1.9 s and present after 2.05 s; for a loss
        // or a draw the two checks fall at 0.7 s and 0.85 s.
        advance(c.buttonsAfter - 0.1f);
        EXPECT_FALSE(buttonsUp(popup));
        advance(0.15f);
        EXPECT_TRUE(buttonsUp(popup));
        EXPECT_EQ(buttonValues(popup), c.buttons);
        EXPECT_EQ(popup->getChildByTag(kResultReviewTag), nullptr) << "no review popup on a Multi result";
        // The points may still be counting when the buttons are up, so the final value is read
        // only after the animation ends.
        ASSERT_TRUE(runUntil([points] { return !points->isAnimating(); }, 5));
        EXPECT_EQ(points->getIntValue(), 1234 + c.points);

        const int total = 1234 + c.points;
        // The last two requests carry the points gained and the new total, for example 40 and
        // 1274. They are expected even when nothing was won, then with 0 and 1234.
        const std::vector<std::string> expected = {"76 12 0", "76 13 0", "76 14 0",
                                                   "int 76 15 " + std::to_string(c.points),
                                                   "int 74 " + std::to_string(total) + " 0"};
        EXPECT_EQ(hostRequests(), expected);
    }
}

TEST_F(ResultModesTest, ClosedPopupLeavesNoObjectsBehind) {
    if (!requireAssets())
        return;
    auto round = [this] {
        control()->m_tThemeKind = eThemeKind_Water;
        control()->m_aThemeClear[eThemeKind_Water] = 39;
        const std::vector<std::function<ResultLayer*()>> makers = {
            [] { return ResultLayer::createWithClassicMode(true); }, [] { return ResultLayer::createWithTimeMode(12); },
            [] { return ResultLayer::createWith2pMode(2, 3); },
            [] { return ResultLayer::createWithMultiMode(eGameResult_Win, 20); }};
        for (const auto& make : makers) {
            ResultLayer* popup = open(make());
            // A failed ASSERT inside the lambda leaves only the lambda, not the test around it.
            ASSERT_TRUE(waitForButtons(popup));
            advance(2.0f);
        }
        // The last popup belongs to the running scene, so an empty scene takes its place before
        // the objects are counted.
        runScene(engine::Scene::create());
        frames(2);
    };
    round(); // fills the texture and particle caches
    const std::int64_t before = engine::Ref::liveObjectCount();
    round();
    EXPECT_EQ(engine::Ref::liveObjectCount(), before);
}

} // namespace
