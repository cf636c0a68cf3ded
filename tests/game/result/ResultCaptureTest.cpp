// Offscreen frames of every result kind once its buttons are up. The frames
// are written to DIFFARO_CAPTURE_DIR when it is set, for a look by eye.
#include "tests/game/result/ResultFixture.h"

#include <cstdlib>
#include <functional>

namespace {

class ResultCaptureTest : public ResultFixture {};

// make runs inside the loop, after the shared game state has been written, so the popup is created
// from that state. Calling the create functions while the table is built would make them run
// before stored is in place.
struct CaptureCase {
    const char* name;
    _gameKind kind;
    int stored;
    std::function<ResultLayer*()> make;
};

int brightness(engine::Color4B c) {
    return c.r + c.g + c.b;
}

TEST_F(ResultCaptureTest, EveryResultKindDrawsItsPanelsAndButtons) {
    if (!requireAssets())
        return;
    const std::vector<CaptureCase> cases = {
        {"classic_clear", eGameKind_Classic, 12, [] { return ResultLayer::createWithClassicMode(true); }},
        {"classic_fail", eGameKind_Classic, 45, [] { return ResultLayer::createWithClassicMode(false); }},
        {"classic_allclear", eGameKind_Classic, 79, [] { return ResultLayer::createWithClassicMode(true); }},
        {"time_record", eGameKind_Time, 0, [] { return ResultLayer::createWithTimeMode(1234); }},
        {"twoplay_draw", eGameKind_TwoPlay, 0, [] { return ResultLayer::createWith2pMode(7, 7); }},
        {"multi_win", eGameKind_MultiPlay, 0, [] { return ResultLayer::createWithMultiMode(eGameResult_Win, 20); }},
    };
    // A null result, when the variable is unset, only skips the writing; the frames are still
    // rendered and their pixels checked.
    const char* dir = std::getenv("DIFFARO_CAPTURE_DIR");
    // State 4 counts as already asked, so no review popup covers the panels whose pixels are read
    // below.
    control()->etcGameData_Save(eSaveKind_Review, 4);
    for (const CaptureCase& c : cases) {
        SCOPED_TRACE(c.name);
        control()->m_tThemeKind = eThemeKind_Landmark;
        control()->m_aThemeClear[eThemeKind_Landmark] = c.stored;
        control()->m_nMultiWinScore = 980;
        // The time case passes 1234, which beats this 1000, so it takes the new-record path.
        control()->m_nTimeModeRecord = 1000;
        ResultLayer* popup = open(c.make());
        ASSERT_TRUE(waitForButtons(popup));
        // The buttons are nearly transparent when waitForButtons returns, and a frame taken then
        // would fail the button comparison below.
        advance(0.6f); // the buttons' fade-in
        ASSERT_TRUE(render());

        // The opaque blocker hides the game; the panels sit over it.
        const engine::Color4B corner = pixel(2, 2);
        // The three channels are added, so the scale runs from 0 to 765 and 60 means about 20 per
        // channel. The int casts make the message print numbers, not characters.
        EXPECT_LT(brightness(corner), 60) << "corner " << int(corner.r) << "," << int(corner.g) << "," << int(corner.b);
        EXPECT_GT(brightness(pixel(640, 120)), 60) << "the blue panel covers the middle";
        // A button differs from the black panel beside it.
        auto all = buttons(popup);
        // The multiplayer result has its menu button under value 4; the other kinds here use 6.
        ASSERT_TRUE(all.count(6) || all.count(4));
        engine::MenuItemSprite* menu = all.count(6) ? all[6] : all[4];
        const engine::Size size = menu->getContentSize();
        const engine::Vec2 centre = menu->convertToWorldSpace({size.width / 2, size.height / 2});
        const engine::Color4B onButton = pixel(static_cast<int>(centre.x), static_cast<int>(centre.y));
        // Same x as the button's centre but near the screen's edge, so the second sample falls on
        // the panel without the button.
        const engine::Color4B beside = pixel(static_cast<int>(centre.x), 40);
        EXPECT_NE(onButton, beside);
        if (dir) {
            EXPECT_TRUE(capture(std::string(dir) + "/result_" + c.name + ".png"));
        }
    }
}

} // namespace
