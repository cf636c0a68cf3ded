// The image-font number labels: grouping with separators, the count-up
// steps and ticks, and the minutes-and-seconds label.
#include "game/result/MyCommaNumberLayer.h"
#include "game/result/MyTimeNumberLayer.h"

#include "engine/core/Scene.h"
#include "engine/render/LabelAtlas.h"
#include "engine/render/Sprite.h"
#include "tests/support/GameTestFixture.h"

#include <string>
#include <vector>

namespace {

constexpr const char* kFont = "global/global_text_num.webp";
constexpr const char* kComma = "global/global_text_comma.webp";
constexpr unsigned kGlyphWidth = 20;
constexpr unsigned kGlyphHeight = 30;
// The glyph width as a float for the position sums. With the unsigned constant, -3 * 20 would wrap
// round to a huge positive number.
constexpr float kGlyphWidthF = kGlyphWidth;

class NumberLayerTest : public GameTestFixture {
protected:
    // Runs a scene holding the label so its actions tick.
    template <typename T> T* show(T* label) {
        // A label's actions advance only while it belongs to the running scene. The label is
        // returned so that creating and showing it fit in one expression.
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(label);
        runScene(scene);
        return label;
    }

    // "123" for a digit group, "," for a separator, in child order.
    static std::vector<std::string> parts(engine::Node* label) {
        // Any child that is not a LabelAtlas is taken for a separator. The tag check catches
        // children that do not belong to the number at all.
        std::vector<std::string> out;
        for (engine::Node* child : label->getChildren()) {
            EXPECT_EQ(child->getTag(), kCommaNumberPartTag);
            if (auto* group = dynamic_cast<engine::LabelAtlas*>(child))
                out.push_back(group->getString());
            else
                out.push_back(",");
        }
        return out;
    }

    // The counter's tick sound, played once per shown value.
    int ticks() { return effectCount("sound/17.wav"); }
};

struct GroupCase {
    unsigned value;
    std::vector<std::string> parts; // right to left, as drawn
};

TEST_F(NumberLayerTest, GroupsDigitsByThreeFromTheRight) {
    // The lowest group comes first and keeps its zeros when a higher group follows: 1000 is "000",
    // "," and "1", not "0". Zero itself still shows one digit.
    const std::vector<GroupCase> cases = {
        {0, {"0"}},
        {999, {"999"}},
        {1000, {"000", ",", "1"}},
        {123456, {"456", ",", "123"}},
        {1234567, {"567", ",", "234", ",", "1"}},
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.value);
        auto* label =
            MyCommaNumberLayer::createWithResultLayer(c.value, kFont, kComma, kGlyphWidth, kGlyphHeight, 0.5f);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(parts(label), c.parts);
        EXPECT_EQ(label->getIntValue(), static_cast<int>(c.value));
        // A value given at creation is shown at once, without counting up.
        EXPECT_FALSE(label->isAnimating());
    }
}

// Traces 1234 at scale 0.5, where a glyph is 20 * 0.5 = 10 wide. The group "234" ends at x = 0,
// the comma ends at -30, and the "1" ends at -30 less the scaled comma width. The assets are
// needed because the comma's width comes from its picture.
TEST_F(NumberLayerTest, NumberGrowsLeftOfTheOriginWithSeparatorsBelowTheBaseline) {
    if (!requireAssets())
        return;
    const float scale = 0.5f;
    auto* label = MyCommaNumberLayer::createWithResultLayer(1234, kFont, kComma, kGlyphWidth, kGlyphHeight, scale);
    ASSERT_NE(label, nullptr);
    const auto& children = label->getChildren();
    ASSERT_EQ(children.size(), 3u);
    engine::Node* low = children.at(0);
    engine::Node* comma = children.at(1);
    engine::Node* high = children.at(2);
    const float commaWidth = comma->getContentSize().width;
    ASSERT_GT(commaWidth, 0);

    EXPECT_FLOAT_EQ(low->getPositionX(), 0);
    EXPECT_FLOAT_EQ(low->getPositionY(), 0);
    // An anchor of (1, 0) puts the right edge at the position, which is why the number grows to
    // the left.
    EXPECT_EQ(low->getAnchorPoint(), engine::Vec2(1, 0));
    EXPECT_FLOAT_EQ(low->getScale(), scale);
    EXPECT_FLOAT_EQ(comma->getPositionX(), -3 * kGlyphWidthF * scale);
    EXPECT_FLOAT_EQ(comma->getPositionY(), -0.25f * comma->getContentSize().height * scale);
    EXPECT_FLOAT_EQ(high->getPositionX(), -3 * kGlyphWidthF * scale - commaWidth * scale);

    // Four digits and one separator make 40 plus the scaled comma width.
    const float width = 4 * kGlyphWidthF * scale + commaWidth * scale;
    EXPECT_FLOAT_EQ(label->getSizeWidth(), width);
    EXPECT_FLOAT_EQ(label->getContentSize().width, width);
    EXPECT_FLOAT_EQ(label->getContentSize().height, kGlyphHeight * scale);
}

struct CountCase {
    unsigned target;
    std::vector<int> shown; // the value after each step
};

// The lowest digits are settled first: 25 counts its ones up to 5 and then goes to 15 and 25. A
// digit the shown number does not have yet counts as differing even where the target has a 0. So
// on the way to 1203 the 3 climbs through 13 and 93 to 103, and only then follow 203 and 1203.
TEST_F(NumberLayerTest, CountUpRaisesTheLowestDifferingDigitOneStepPerFrame) {
    std::vector<int> tens;
    for (int v = 0; v <= 100; v += 10)
        tens.push_back(v);
    const std::vector<CountCase> cases = {
        {0, {0}},
        {1, {0, 1}},
        {31, {0, 1, 11, 21, 31}},
        {25, {0, 1, 2, 3, 4, 5, 15, 25}},
        {100, tens},
        {1203, {0, 1, 2, 3, 13, 23, 33, 43, 53, 63, 73, 83, 93, 103, 203, 1203}},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.target);
        audio().clear();
        // The label starts at 7, so a leading 0 among the shown values can only come from
        // setAniScore() restarting the count.
        auto* label = show(MyCommaNumberLayer::createWithResultLayer(7, kFont, kComma, kGlyphWidth, kGlyphHeight, 1));
        label->setAniScore(c.target);
        std::vector<int> shown{label->getIntValue()};
        // The cap of 200 frames only stops a count that never ends. The longest case shows 16
        // values.
        for (int frame = 0; frame < 200 && label->isAnimating(); ++frame) {
            frames(1);
            // Only changes are noted, so the last frame, which ends the animation without a new
            // value, adds nothing.
            if (label->getIntValue() != shown.back())
                shown.push_back(label->getIntValue());
        }
        EXPECT_FALSE(label->isAnimating());
        EXPECT_EQ(shown, c.shown);
        // The starting 0 ticks as well, so even a target of 0 is heard once.
        EXPECT_EQ(ticks(), static_cast<int>(c.shown.size()));
        // The first part is the lowest group, for example "203" for 1203. The comparison text has
        // no leading zeros, so a new target such as 1005 would need padding here.
        EXPECT_EQ(parts(label).front(), std::to_string(c.target % 1000));
    }
}

TEST_F(NumberLayerTest, CountUpStaysAnimatingUntilTheTargetAndTicksEachStep) {
    auto* label = show(MyCommaNumberLayer::createWithResultLayer(0, kFont, kComma, kGlyphWidth, kGlyphHeight, 1));
    label->setAniScore(25);
    EXPECT_TRUE(label->isAnimating());
    EXPECT_EQ(label->getIntValue(), 0);
    // The first tick sounds in setAniScore() itself, before any frame has run.
    EXPECT_EQ(ticks(), 1);
    // One step per frame: seven more steps reach 25, the frame after sees it done.
    frames(7);
    EXPECT_EQ(label->getIntValue(), 25);
    EXPECT_TRUE(label->isAnimating());
    frames(1);
    EXPECT_FALSE(label->isAnimating());
    // Eight ticks for the eight values 0, 1, 2, 3, 4, 5, 15 and 25. The frame that ends the
    // animation is silent.
    EXPECT_EQ(ticks(), 8);
    frames(10);
    EXPECT_EQ(ticks(), 8);
}

TEST_F(NumberLayerTest, RemovedLabelStopsCounting) {
    auto* label = show(MyCommaNumberLayer::createWithResultLayer(0, kFont, kComma, kGlyphWidth, kGlyphHeight, 1));
    // Keeps the label alive after removeFromParent(), which drops the parent's reference. The
    // release at the end balances it.
    label->retain();
    label->setAniScore(90);
    // Two frames leave the count well short of 90, so the label is removed in the middle of
    // counting.
    frames(2);
    label->removeFromParent();
    const int reached = label->getIntValue();
    const int heard = ticks();
    frames(20);
    EXPECT_EQ(label->getIntValue(), reached);
    EXPECT_EQ(ticks(), heard);
    label->release();
}

// One call has no glyph width and the other no glyph height, so a zero in either dimension has to
// make creation return null.
TEST_F(NumberLayerTest, EmptyGlyphSizeFailsCreation) {
    EXPECT_EQ(MyCommaNumberLayer::createWithResultLayer(5, kFont, kComma, 0, kGlyphHeight, 1), nullptr);
    EXPECT_EQ(MyTimeNumberLayer::createWithResultLayer(5, kFont, "global/global_text_colon.webp", kGlyphWidth, 0),
              nullptr);
    EXPECT_TRUE(logged("glyph size"));
}

struct TimeCase {
    int seconds;
    std::string minutes;
    std::string rest;
};

// 75 seconds are 1 * 60 + 15, shown as "01" and "15". The largest time that fits is 99 * 60 + 59 =
// 5999, and everything above it is shown as that.
TEST_F(NumberLayerTest, TimeLabelShowsMinutesAndSecondsCappedAt9959) {
    auto* label =
        MyTimeNumberLayer::createWithResultLayer(0, kFont, "global/global_text_colon.webp", kGlyphWidth, kGlyphHeight);
    ASSERT_NE(label, nullptr);
    const std::vector<TimeCase> cases = {
        {0, "00", "00"},    {75, "01", "15"},   {300, "05", "00"},
        {5999, "99", "59"}, {6000, "99", "59"}, {100000, "99", "59"},
    };
    for (const TimeCase& c : cases) {
        SCOPED_TRACE(c.seconds);
        label->setScore(c.seconds);
        // The same label goes through all the cases, so a count that stays at three shows that
        // setScore() leaves no old digits behind.
        EXPECT_EQ(label->getChildrenCount(), 3u);
        auto* colon = label->getChildByTag(kTimeNumberColonTag);
        auto* minutes = dynamic_cast<engine::LabelAtlas*>(label->getChildByTag(kTimeNumberMinuteTag));
        auto* rest = dynamic_cast<engine::LabelAtlas*>(label->getChildByTag(kTimeNumberSecondTag));
        ASSERT_TRUE(colon && minutes && rest);
        EXPECT_EQ(minutes->getString(), c.minutes);
        EXPECT_EQ(rest->getString(), c.rest);
        EXPECT_LE(label->m_nTime, kTimeNumberMaxSeconds);
        // Each pair is two glyphs wide, 40 in all, and its centre lies three quarters of that, 30,
        // from the colon's centre.
        const float offset = 0.75f * 2 * kGlyphWidth;
        EXPECT_FLOAT_EQ(minutes->getPositionX(), colon->getPositionX() - offset);
        EXPECT_FLOAT_EQ(rest->getPositionX(), colon->getPositionX() + offset);
        EXPECT_FLOAT_EQ(minutes->getPositionY(), colon->getPositionY());
        EXPECT_EQ(minutes->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    }
    // The cap must hold for a time given at creation too, not only for setScore().
    auto* big = MyTimeNumberLayer::createWithResultLayer(7000, kFont, "global/global_text_colon.webp", kGlyphWidth,
                                                         kGlyphHeight);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->m_nTime, 5999);
}

} // namespace
