// Where the popup puts things: the sliding frame, the children of every
// result on the blue panel, and the button menus on the black panel.
#include "tests/game/result/ResultFixture.h"

#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/render/Label.h"
#include "engine/render/LayerColor.h"
#include "engine/render/ProgressTimer.h"
#include "game/result/MyCommaNumberLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The button's value in the map that buttons() returns. The menu test looks it up there to see
// whether a result offers the share button.
constexpr int kButton_ShareValue = 5;

// Each test puts progress into control(), builds a popup through one of the create functions, lets
// a set time pass and then reads node positions. Progress has to be written before the create
// call, because the stored stage count decides which texts and buttons the result shows.
class ResultLayoutTest : public ResultFixture {
protected:
    void SetUp() override {
        // The base runs first, so the values written below it are the ones each test starts from.
        ResultFixture::SetUp();
        // Past the review request, so no popup covers the result.
        control()->etcGameData_Save(eSaveKind_Review, 4);
        // The tests store their progress in m_aThemeClear[eThemeKind_Object] and expect that
        // theme's icon, so the current theme has to be the same one.
        control()->m_tThemeKind = eThemeKind_Object;
        control()->m_nMultiWinScore = 0;
    }
    static engine::Size winSize() { return engine::Director::getInstance()->getWinSize(); }
    // Compares a node's position in its parent's space, with half a point allowed for rounding.
    // The assertion on null leaves only this helper, not the calling test, so a missing node is
    // recorded as a failure and the test goes on.
    static void expectAt(const engine::Node* node, float x, float y) {
        ASSERT_NE(node, nullptr);
        EXPECT_NEAR(node->getPositionX(), x, 0.5f);
        EXPECT_NEAR(node->getPositionY(), y, 0.5f);
    }
};

// The popup is created but not opened at first, so the start positions can be read before any
// slide has run. After that the steps follow the clock: black panel home, blue panel home, then
// both back out.
TEST_F(ResultLayoutTest, FrameSlidesInFromBothSidesAndOutAgain) {
    if (!requireAssets())
        return;
    const engine::Size win = winSize();
    control()->m_aThemeClear[eThemeKind_Object] = 3;
    ResultLayer* popup = ResultLayer::createWithClassicMode(false);
    ASSERT_NE(popup, nullptr);
    engine::Sprite* black = popup->getBlackPanel();
    engine::Sprite* blue = popup->getBluePanel();
    // With a centred anchor, a black panel 400 wide starts at x -200, its right edge on the left
    // border of the screen. The blue panel starts one window width to the right of its final
    // place.
    expectAt(black, -black->getContentSize().width / 2, win.height / 2);
    expectAt(blue, 1.5f * win.width, win.height / 2);
    auto title = spritesOf(black, "result/result_text_result.webp");
    ASSERT_EQ(title.size(), 1u);
    // The title is a child of the black panel, yet its height is a fraction of the window's
    // height, unlike the panel fractions used in the other tests.
    expectAt(title[0], 0.53f * title[0]->getContentSize().width, 0.46f * win.height);

    // Two full-screen blockers, opaque and then dim, each an item at the centre.
    std::vector<int> alphas;
    for (engine::Node* child : popup->getChildren()) {
        if (child->getTag() != kResultBlockerTag)
            continue;
        EXPECT_EQ(child->getLocalZOrder(), 0);
        ASSERT_EQ(child->getChildrenCount(), 1u);
        auto* item = dynamic_cast<engine::MenuItemSprite*>(child->getChildren().at(0));
        ASSERT_NE(item, nullptr);
        expectAt(item, win.width / 2, win.height / 2);
        auto* shade = dynamic_cast<engine::LayerColor*>(item->getNormalImage());
        ASSERT_NE(shade, nullptr);
        EXPECT_EQ(shade->getContentSize(), win);
        EXPECT_EQ(shade->getColor(), engine::Color3B::black());
        alphas.push_back(shade->getOpacity());
    }
    // Comparing the whole list checks number and order together: a missing blocker, a third one,
    // or the dim one listed before the opaque one fails here.
    EXPECT_EQ(alphas, (std::vector<int>{255, 120}));

    open(popup);
    // Slightly more than half a second, so the black panel's slide has ended while the blue one is
    // still moving. The next 0.5 brings the total to 1.02 s, just past the blue panel's full
    // second.
    advance(0.52f);
    expectAt(black, win.width / 2, win.height / 2);
    EXPECT_GT(std::abs(blue->getPositionX() - win.width / 2), 0.5f) << "the blue panel takes a full second";
    advance(0.5f);
    expectAt(blue, win.width / 2, win.height / 2);

    ASSERT_TRUE(waitForButtons(popup));
    // Frame out detaches the popup from its parent. This extra reference keeps the popup and its
    // panels alive for the position and parent checks that follow, so it must be taken before
    // disableResultBg().
    engine::RefPtr<ResultLayer> keep(popup);
    popup->disableResultBg();
    // Checked before any time passes, so the blockers must go at once and not at the end of the
    // slide. Both carry this tag, so a null result means neither is left.
    EXPECT_EQ(popup->getChildByTag(kResultBlockerTag), nullptr);
    advance(0.32f);
    expectAt(black, -black->getContentSize().width / 2, win.height / 2);
    expectAt(blue, 1.5f * win.width, win.height / 2);
    EXPECT_EQ(popup->getParent(), nullptr) << "frame out removes the popup";
}

// A child of a panel made from an image, at a fraction of the panel's size.
struct Placed {
    // Matched against the panel's sprites by spritesOf(). Only the pointer is kept, so the text
    // must outlive the case table.
    const char* file;
    float fx;
    float fy;
    float scale;
    int z;
    // A negative value means that the tag is not checked.
    int tag;
};

// One result to build and the images it must show. The popup is made by a function and not stored
// ready-made, so that it is created only after the loop has written the progress it depends on.
struct LayoutCase {
    const char* name;
    // Stages already cleared in the theme before the popup is made.
    int stored;
    std::function<ResultLayer*()> make;
    std::vector<Placed> blue;
};

TEST_F(ResultLayoutTest, ResultChildrenSitAtTheirPlacesOnTheBluePanel) {
    if (!requireAssets())
        return;
    // Declared outside the table because the first case keeps a pointer to it. The name needs 27
    // characters plus the digits of the theme number, which fits in 48.
    char icon[48];
    std::snprintf(icon, sizeof icon, "result/result_img_icon%d.webp", static_cast<int>(eThemeKind_Object));
    // A level has forty stages, and the stored counts pick the variant: 12 is in the middle of the
    // first level, 45 is past forty and so shows the master text, and 39 plus this clear makes 40,
    // which ends the level and brings the crown.
    const std::vector<LayoutCase> cases = {
        {"classic clear",
         12,
         [] { return ResultLayer::createWithClassicMode(true); },
         {{"result/result_img_gauge0.webp", 0.5f, 0.3f, 1, 0, -1},
          {icon, 0.17f, 0.3f, 1, 2, -1},
          {"result/result_text_clear.webp", 0.5f, 0.65f, 1, 0, kResultClearTextTag}}},
        {"classic master fail",
         45,
         [] { return ResultLayer::createWithClassicMode(false); },
         {{"selecttheme/selecttheme_text_master.webp", 0.5f, 0.4f, 1, 0, kResultMasterTextTag},
          {"result/result_text_fail.webp", 0.5f, 0.65f, 1, 0, kResultClearTextTag}}},
        {"classic level end",
         39,
         [] { return ResultLayer::createWithClassicMode(true); },
         {{"result/result_img_crown.webp", 0.5f, 0.85f, 1, 0, -1},
          {"result/result_text_allclear.webp", 0.5f, 0.62f, 1, 0, -1}}},
        {"time record",
         0,
         [] { return ResultLayer::createWithTimeMode(9); },
         {{"result/result_text_new.webp", 0.345f, 0.655f, 1, 0, -1},
          {"result/result_text_top.webp", 0.41f, 0.26f, 1, 0, -1}}},
        {"two-player",
         0,
         [] { return ResultLayer::createWith2pMode(5, 2); },
         {{"result/result_img_1p.webp", 0.28f, 0.68f, 1, 0, -1},
          {"result/result_img_2p.webp", 0.28f, 0.32f, 1, 0, -1},
          {"result/result_text_win.webp", 0.73f, 0.68f, 1, 0, -1},
          {"result/result_text_lose.webp", 0.73f, 0.32f, 1, 0, -1}}},
        {"multi",
         0,
         [] { return ResultLayer::createWithMultiMode(eGameResult_Win, 7); },
         {{"result/result_text_win.webp", 0.5f, 0.75f, 1.5f, 0, -1},
          {"result/result_img_leader.webp", 0.25f, 0.45f, 1, 0, -1}}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        control()->m_aThemeClear[eThemeKind_Object] = c.stored;
        // Reset for each case, so that the score of 9 beats a record of 0 and the "new" image
        // appears.
        control()->m_nTimeModeRecord = 0;
        ResultLayer* popup = open(c.make());
        ASSERT_TRUE(waitForButtons(popup));
        engine::Sprite* blue = popup->getBluePanel();
        const engine::Size panel = blue->getContentSize();
        for (const Placed& p : c.blue) {
            SCOPED_TRACE(p.file);
            auto found = spritesOf(blue, p.file);
            // Exactly one match is required, so an image added twice fails as well as a missing
            // one. On a panel of 600 by 400, the crown at 0.5 and 0.85 is then expected at 300,
            // 340.
            ASSERT_EQ(found.size(), 1u);
            expectAt(found[0], p.fx * panel.width, p.fy * panel.height);
            EXPECT_FLOAT_EQ(found[0]->getScale(), p.scale);
            EXPECT_EQ(found[0]->getLocalZOrder(), p.z);
            if (p.tag >= 0) {
                EXPECT_EQ(found[0]->getTag(), p.tag);
            }
        }
    }
}

TEST_F(ResultLayoutTest, ClassicBarFillsFromTheLeftOverItsBackground) {
    if (!requireAssets())
        return;
    control()->m_aThemeClear[eThemeKind_Object] = 12;
    ResultLayer* popup = open(ResultLayer::createWithClassicMode(true));
    // Just past the second the blue panel needs to slide in.
    advance(1.05f);
    engine::Sprite* blue = popup->getBluePanel();
    auto* bar = dynamic_cast<engine::ProgressTimer*>(blue->getChildByTag(kResultBarTag));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getType(), engine::ProgressTimer::Type::Bar);
    // A midpoint at the left edge with a change rate of 1 across and 0 up makes the fill grow
    // rightwards at full height. A midpoint of 0.5 would make it grow from the centre to both
    // sides.
    EXPECT_EQ(bar->getMidpoint(), engine::Vec2(0, 0.5f));
    EXPECT_EQ(bar->getBarChangeRate(), engine::Vec2(1, 0));
    EXPECT_EQ(bar->getLocalZOrder(), 1);
    ASSERT_NE(bar->getSprite(), nullptr);
    EXPECT_TRUE(endsWith(bar->getSprite()->getTexture()->getPath(), "result/result_img_gauge1.webp"));
    auto background = spritesOf(blue, "result/result_img_gauge0.webp");
    ASSERT_EQ(background.size(), 1u);
    expectAt(bar, background[0]->getPositionX(), background[0]->getPositionY());
    // The sparkle sits near the filled end (12 of 40), not at the bar's start.
    engine::Node* effect = blue->getChildByTag(kResultBarEffectTag);
    ASSERT_NE(effect, nullptr);
    const float width = background[0]->getContentSize().width;
    const float start = background[0]->getPositionX() - width / 2;
    // On a bar 400 wide one stage is 10, so stage 12 lies 120 from the left end and the effect may
    // be between 80 and 160. Stage 13, reached by this clear, lies at 130 and is inside the window
    // too.
    EXPECT_GT(effect->getPositionX(), start + width / 40 * 12 - width / 10);
    EXPECT_LT(effect->getPositionX(), start + width / 40 * 12 + width / 10);
    EXPECT_NEAR(effect->getPositionY(), background[0]->getPositionY(), 0.5f);
}

// One stage of forty is the whole change a first clear shows: that sliver of fill must lie
// beside the theme icon, not under it.
TEST_F(ResultLayoutTest, FirstClearsFillShowsBesideTheThemeIcon) {
    if (!requireAssets())
        return;
    control()->m_aThemeClear[eThemeKind_Object] = 0;
    ResultLayer* popup = open(ResultLayer::createWithClassicMode(true));
    advance(3.0f); // the panels slide in, the bar waits 0.8 s and fills in 0.5 s
    engine::Sprite* blue = popup->getBluePanel();
    auto* bar = dynamic_cast<engine::ProgressTimer*>(blue->getChildByTag(kResultBarTag));
    ASSERT_NE(bar, nullptr);
    // One stage of forty is 1 / 40, or 2.5 percent.
    EXPECT_NEAR(bar->getPercentage(), 2.5f, 0.01f);
    auto icon = spritesOf(blue, "result/result_img_icon" + std::to_string(eThemeKind_Object) + ".webp");
    ASSERT_EQ(icon.size(), 1u);
    const float width = bar->getSprite()->getContentSize().width;
    // Left edge of the bar plus the filled part of its width. A bar 400 wide centred at x 300
    // starts at 100, and 2.5 percent of it ends the fill at 110.
    const float fillEnd = bar->getPositionX() - width / 2 + width * bar->getPercentage() / 100;
    const float iconRight = icon[0]->getPositionX() + icon[0]->getContentSize().width / 2;
    EXPECT_GT(fillEnd, iconRight + 4) << "the fill ends at " << fillEnd << ", under the icon (to " << iconRight << ")";
}

TEST_F(ResultLayoutTest, MultiPointsLabelGainAndRewardImages) {
    if (!requireAssets())
        return;
    // A win with 20 found earns the bonus image beside the plus-one image, and 15 earns the
    // plus-one image alone. The win score and saved points are rewritten on each pass, so the
    // second does not build on the first win.
    for (int found : {20, 15}) {
        SCOPED_TRACE(found);
        control()->m_nMultiWinScore = 0;
        control()->savedGameData_Save(eSaveKind_MultiPoint, 250);
        ResultLayer* popup = open(ResultLayer::createWithMultiMode(eGameResult_Win, found));
        // Polls for the label instead of waiting a fixed time, so the checks begin while the
        // number is still counting up.
        ASSERT_TRUE(
            runUntil([popup] { return popup->getBluePanel()->getChildByTag(kResultPointTag) != nullptr; }, 1.1f));
        engine::Sprite* blue = popup->getBluePanel();
        const engine::Size panel = blue->getContentSize();
        auto* points = dynamic_cast<MyCommaNumberLayer*>(blue->getChildByTag(kResultPointTag));
        ASSERT_NE(points, nullptr);
        expectAt(points, 0.55f * panel.width, 0.39f * panel.height);
        EXPECT_EQ(points->getLocalZOrder(), 0);
        // Every digit group drawn at the label's scale.
        for (engine::Node* part : points->getChildren())
            EXPECT_FLOAT_EQ(part->getScale(), 0.6f);
        frames(1);
        EXPECT_TRUE(points->isAnimating());
        // The gain is placed once the count-up has begun, beside its first step: a single 0.
        const engine::Size font = engine::Sprite::create("global/global_text_num.webp")->getContentSize();
        // The image holds ten digits side by side, so a tenth of it is one digit. The casts drop
        // the fraction before scaling: an image 304 wide gives 30, then 18 at scale 0.6.
        const float width = static_cast<float>(static_cast<unsigned>(font.width / 10)) * 0.6f;
        const float height = static_cast<float>(static_cast<unsigned>(font.height)) * 0.6f;

        // The gain label is found by its type among the panel's direct children. The loop keeps
        // the last match, so another Label added directly to the panel could be picked instead.
        engine::Label* gain = nullptr;
        for (engine::Node* child : blue->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child))
                gain = label;
        ASSERT_NE(gain, nullptr);
        EXPECT_EQ(gain->getSystemFontName(), "Helvetica");
        EXPECT_FLOAT_EQ(gain->getSystemFontSize(), 36);
        EXPECT_EQ(gain->getColor(), (engine::Color3B{248, 94, 109}));
        // One digit to the right of the number's position and half a digit's height above it.
        const engine::Vec2 spot(points->getPositionX() + width, points->getPositionY() + height / 2);
        // Over one cycle (0.5 s jump, 1 s rest) it rises 30 points and lands where it started.
        float lowest = gain->getPositionY();
        float highest = lowest;
        // At 60 frames a second, 90 frames are the 1.5 s of one whole cycle. The lowest and
        // highest points are therefore caught wherever in the cycle the sampling begins.
        for (int frame = 0; frame < 90; ++frame) {
            frames(1);
            EXPECT_NEAR(gain->getPositionX(), spot.x, 0.5f);
            lowest = std::min(lowest, gain->getPositionY());
            highest = std::max(highest, gain->getPositionY());
        }
        EXPECT_NEAR(lowest, spot.y, 0.5f);
        // The tolerance is wider here because the top of the jump can fall between two frames.
        EXPECT_NEAR(highest - spot.y, 30, 2);

        auto plusOne = spritesOf(blue, "result/result_img_plusone.webp");
        auto bonus = spritesOf(blue, "result/result_img_bounspoint.webp");
        ASSERT_EQ(plusOne.size(), 1u);
        if (found == 20) {
            ASSERT_EQ(bonus.size(), 1u);
            const engine::Size size = bonus[0]->getContentSize();
            // Both images are moved by 0.7 of the bonus image's width, in opposite directions: for
            // a width of 100 their centres are 140 apart. Without a bonus the plus-one image is
            // centred and lowered by its own height.
            expectAt(bonus[0], 0.5f * panel.width + 0.7f * size.width, points->getPositionY() - size.height);
            expectAt(plusOne[0], 0.5f * panel.width - 0.7f * size.width, points->getPositionY() - size.height);
        } else {
            EXPECT_TRUE(bonus.empty());
            expectAt(plusOne[0], 0.5f * panel.width, points->getPositionY() - plusOne[0]->getContentSize().height);
        }
    }
}

struct MenuCase {
    const char* name;
    std::function<ResultLayer*()> make;
    std::vector<int> column; // top to bottom; one entry is a single button
    // Whether a share button is expected, in a menu separate from the column.
    bool share;
};

TEST_F(ResultLayoutTest, ButtonMenusStandOnTheRightOfTheBlackPanel) {
    if (!requireAssets())
        return;
    // Set once for the whole loop, as only the last case is a classic result. There 79 plus this
    // clear makes 80, the end of the theme, and a single button remains.
    control()->m_aThemeClear[eThemeKind_Object] = 79;
    const std::vector<MenuCase> cases = {
        {"two-player", [] { return ResultLayer::createWith2pMode(1, 2); }, {6, 1}, true},
        {"time", [] { return ResultLayer::createWithTimeMode(0); }, {6, 2}, true},
        {"multi", [] { return ResultLayer::createWithMultiMode(eGameResult_Lose, 0); }, {4, 3}, false},
        {"opponent left", [] { return ResultLayer::createWithMultiMode(eGameResult_EnemyLeft, 0); }, {4}, false},
        {"theme all clear", [] { return ResultLayer::createWithClassicMode(true); }, {6}, true},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResultLayer* popup = open(c.make());
        ASSERT_TRUE(waitForButtons(popup));
        engine::Sprite* black = popup->getBlackPanel();
        const engine::Size panel = black->getContentSize();
        auto all = buttons(popup);
        // The menu is reached through its first button because the share menu has the same tag, so
        // a search by tag could return either.
        engine::Node* menu = all.at(c.column.front())->getParent();
        EXPECT_EQ(menu->getTag(), kResultMenuTag);
        EXPECT_EQ(menu->getLocalZOrder(), 10);
        // The exact count also catches a button that the column does not list.
        ASSERT_EQ(menu->getChildrenCount(), c.column.size());
        if (c.column.size() == 1) {
            expectAt(menu, 0.9f * panel.width, 0.8f * panel.height);
        } else {
            // A pair is centred on the middle of the panel, while a single button has its menu at
            // 0.8 of the height. On a panel 400 high the two buttons of a pair must be 160 apart.
            expectAt(menu, 0.9f * panel.width, 0.5f * panel.height);
            const engine::Vec2 top = all.at(c.column[0])->convertToWorldSpace({});
            const engine::Vec2 bottom = all.at(c.column[1])->convertToWorldSpace({});
            EXPECT_NEAR(top.y - bottom.y, 0.4f * panel.height, 0.5f) << "first on top, 0.4 of the panel apart";
            EXPECT_NEAR(top.x, bottom.x, 0.5f);
        }
        EXPECT_EQ(all.count(kButton_ShareValue), c.share ? 1u : 0u);
        if (c.share) {
            engine::Node* shareMenu = all.at(kButton_ShareValue)->getParent();
            EXPECT_NE(shareMenu, menu);
            EXPECT_EQ(shareMenu->getTag(), kResultMenuTag);
            EXPECT_EQ(shareMenu->getLocalZOrder(), 10);
            expectAt(shareMenu, 0.08f * panel.width, 0.17f * panel.height);
        }
    }
}

TEST_F(ResultLayoutTest, ButtonsFadeInAndOnlyRetryAndNextPulse) {
    if (!requireAssets())
        return;
    // The time result supplies the retry button and the failed classic result the next button, so
    // the two passes together cover both values that pulse.
    for (bool clear : {true, false}) {
        SCOPED_TRACE(clear);
        control()->m_aThemeClear[eThemeKind_Object] = 5;
        ResultLayer* popup =
            open(clear ? ResultLayer::createWithTimeMode(0) : ResultLayer::createWithClassicMode(false));
        ASSERT_TRUE(waitForButtons(popup));
        for (const auto& [value, item] : buttons(popup)) {
            SCOPED_TRACE(value);
            // Read as soon as the buttons exist. Any time let pass before this line would let the
            // fade begin and raise the opacity.
            EXPECT_LT(item->getOpacity(), 40) << "transparent at first";
            auto* selected = dynamic_cast<engine::Sprite*>(item->getSelectedImage());
            ASSERT_NE(selected, nullptr);
            EXPECT_EQ(selected->getColor(), engine::Color3B::gray());
            // The pressed look is the normal image's own texture tinted gray, not a second
            // picture.
            EXPECT_EQ(selected->getTexture(), dynamic_cast<engine::Sprite*>(item->getNormalImage())->getTexture());
        }
        // Gives the fade time to finish, so the opacity check further down expects the full 255.
        advance(0.52f);
        std::map<int, float> low;
        std::map<int, float> high;
        for (int frame = 0; frame < 30; ++frame) {
            frames(1);
            for (const auto& [value, item] : buttons(popup)) {
                const float scale = item->getNormalImage()->getScale();
                // The first sample is stored as it is. Reading a missing map entry would give 0,
                // and that would remain the minimum for good.
                low[value] = low.count(value) ? std::min(low[value], scale) : scale;
                high[value] = high.count(value) ? std::max(high[value], scale) : scale;
            }
        }
        for (const auto& [value, item] : buttons(popup)) {
            SCOPED_TRACE(value);
            EXPECT_EQ(item->getOpacity(), 255);
            // Retry (2) and the next button after a fail (0) pulse; menu and share stay still.
            const bool pulses = value == 2 || value == 0;
            if (pulses) {
                // The half second of samples has to include both ends of the pulse, 3 percent
                // above and 3 percent below normal size.
                EXPECT_NEAR(high[value], 1.03f, 0.01f);
                EXPECT_NEAR(low[value], 0.97f, 0.01f);
            } else {
                EXPECT_FLOAT_EQ(high[value], 1.0f);
                EXPECT_FLOAT_EQ(low[value], 1.0f);
            }
        }
    }
}

} // namespace

namespace {

// Taps the same spot three times: while the panels slide in, when the result is complete, and
// after frame out. Only the last may reach the button underneath.
TEST_F(ResultLayoutTest, NothingBelowThePopupCanBeTouched) {
    if (!requireAssets())
        return;
    const engine::Size win = winSize();
    ResultLayer* popup = open(ResultLayer::createWithTimeMode(0));
    // A button of the game under the popup, away from the panels' buttons.
    int pressed = 0;
    auto* under = engine::MenuItemSprite::create(engine::Sprite::create("result/result_btn_menu.webp"), nullptr,
                                                 [&pressed](engine::MenuItem*) { ++pressed; });
    auto* menu = engine::Menu::createWithItem(under);
    // With the menu at the origin, the item's position is also its position on the host layer, so
    // later taps can use the same window fractions.
    menu->setPosition(0, 0);
    under->setPosition(0.5f * win.width, 0.1f * win.height);
    // One step below the popup's order, so that the popup's blockers are above this menu.
    hostLayer()->addChild(menu, kResultLayerZOrder - 1);
    frames(1);
    tap(under->convertToWorldSpace({under->getContentSize().width / 2, under->getContentSize().height / 2}));
    ASSERT_TRUE(waitForButtons(popup));
    tap(0.5f * win.width, 0.1f * win.height);
    EXPECT_EQ(pressed, 0);
    // Once frame out has taken the blockers away, the game below answers again.
    popup->disableResultBg();
    // Long enough for frame out to finish and remove the popup, which is not used after this
    // point.
    advance(0.35f);
    tap(0.5f * win.width, 0.1f * win.height);
    // Also gives meaning to the zero above: the same tap position does hit the button once nothing
    // covers it.
    EXPECT_EQ(pressed, 1);
}

} // namespace
