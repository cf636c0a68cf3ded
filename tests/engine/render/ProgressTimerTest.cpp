// Progress timers: radial sweeps from 12 o'clock in both directions, bars from their midpoint, progress actions.
#include "RenderTestFixture.h"

#include "engine/render/ProgressTimer.h"
#include "engine/render/ProgressTo.h"
#include "engine/render/Sprite.h"

namespace engine::testing {
namespace {

// Draws a white square through a progress timer and samples pixels to prove which part of it is
// visible at a given percentage. The drawing tests share one path: addTimer puts the timer in the
// scene, the test sets its percentage and shape, render paints a frame, and expectPixels looks for
// white where the timer must show and for the background colour elsewhere. Coordinates have y
// growing upwards, so a positive dy is the top half. The action tests paint nothing and read the
// percentage back after stepping an action by hand.
class ProgressTimerTest : public RenderTest {
protected:
    // A 200 x 200 white timer centred at (640, 360): its box spans (540..740, 260..460).
    ProgressTimer* addTimer() {
        // The image has to exist before Sprite::create is asked for it by name.
        writeSolidImage("ring.png", 200, 200, kWhite);
        ProgressTimer* timer = ProgressTimer::create(Sprite::create("ring.png"));
        EXPECT_NE(timer, nullptr);
        timer->setPosition(640, 360);
        m_scene->addChild(timer);
        return timer;
    }
    // Inner points of each quadrant of the timer's box, away from the edges between them.
    static std::vector<Vec2> quadrant(int dx, int dy) {
        std::vector<Vec2> points;
        // The box reaches 100 from its centre, so offsets of 15 to 85 stay 15 clear of both the
        // axes and the outer edge, where rounding could decide a pixel.
        for (float a : {15.0f, 50.0f, 85.0f})
            for (float b : {15.0f, 50.0f, 85.0f})
                points.push_back(Vec2(640 + dx * a, 360 + dy * b));
        return points;
    }
};

TEST_F(ProgressTimerTest, RadialQuarterCoversTheQuadrantNextToTwelveOClock) {
    struct Case {
        bool reverse;
        int litDx; // +1: the right half, -1: the left half (both in the top half)
    };
    for (Case c : {Case{false, +1}, Case{true, -1}}) {
        SCOPED_TRACE(c.reverse ? "counter-clockwise" : "clockwise");
        // Removes the previous case's timer; otherwise its lit quadrant would still be drawn and
        // the checks for black would fail.
        m_scene->removeAllChildren();
        ProgressTimer* timer = addTimer();
        timer->setType(ProgressTimer::Type::Radial);
        timer->setReverseDirection(c.reverse);
        // 25 % is a 90 degree sweep, exactly one quadrant, so the direction alone decides whether
        // the right or the left one lights up.
        timer->setPercentage(25);
        render();
        expectPixels(quadrant(c.litDx, +1), kWhite, "the swept quadrant");
        expectPixels(quadrant(-c.litDx, +1), kBlack, "the other top quadrant");
        expectPixels(quadrant(+1, -1), kBlack, "bottom-right");
        expectPixels(quadrant(-1, -1), kBlack, "bottom-left");
    }
}

TEST_F(ProgressTimerTest, RadialSweepGrowsWithThePercentage) {
    // No type or direction is set here, so the cases also pin the defaults: radial and clockwise.
    ProgressTimer* timer = addTimer();
    struct Case {
        float percentage;
        bool topRight, bottomRight, bottomLeft, topLeft;
    };
    const Case cases[] = {
        {0, false, false, false, false}, {50, true, true, false, false}, {75, true, true, true, false},
        {100, true, true, true, true},   {150, true, true, true, true}, // clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("percentage " + std::to_string(c.percentage));
        timer->setPercentage(c.percentage);
        render();
        expectPixels(quadrant(+1, +1), c.topRight ? kWhite : kBlack, "top-right");
        expectPixels(quadrant(+1, -1), c.bottomRight ? kWhite : kBlack, "bottom-right");
        expectPixels(quadrant(-1, -1), c.bottomLeft ? kWhite : kBlack, "bottom-left");
        expectPixels(quadrant(-1, +1), c.topLeft ? kWhite : kBlack, "top-left");
    }
    // Relies on the 150 case being last: the stored value itself must be clamped, not just the
    // drawing.
    EXPECT_EQ(timer->getPercentage(), 100);
}

TEST_F(ProgressTimerTest, RadialEdgeFollowsTheAngle) {
    // At 12.5 % the edge runs from the centre to the top-right corner: above it is lit, below dark.
    ProgressTimer* timer = addTimer();
    // 12.5 % of 360 is 45 degrees. The point (660, 440) lies 20 right and 80 up, about 14 degrees
    // from 12 o'clock, so it is lit; (710, 410) lies 70 right and 50 up, about 54 degrees, so it
    // is dark.
    timer->setPercentage(12.5f);
    render();
    expectPixels({{660, 440}, {700, 455}}, kWhite, "above the diagonal");
    expectPixels({{710, 410}, {735, 400}}, kBlack, "below the diagonal");
}

TEST_F(ProgressTimerTest, BarGrowsFromItsMidpoint) {
    ProgressTimer* timer = addTimer();
    timer->setType(ProgressTimer::Type::Bar);
    struct Case {
        const char* what;
        Vec2 midpoint;
        Vec2 rate;
        std::vector<Vec2> lit;
        std::vector<Vec2> dark;
    };
    // 50 % of the 200 x 200 box spanning (540..740, 260..460).
    const Case cases[] = {
        {"from the left", {0, 0.5f}, {1, 0}, {{545, 300}, {635, 450}}, {{645, 300}, {735, 450}}},
        {"upwards", {0, 0}, {0, 1}, {{545, 265}, {735, 355}}, {{545, 365}, {735, 455}}},
        {"from the centre", {0.5f, 0.5f}, {1, 0}, {{595, 360}, {685, 270}}, {{585, 360}, {695, 450}}},
        {"from the right", {1, 0.5f}, {1, 0}, {{645, 300}, {735, 450}}, {{545, 300}, {635, 450}}},
        {"both axes from the centre", {0.5f, 0.5f}, {1, 1}, {{600, 320}, {680, 400}}, {{560, 360}, {640, 440}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The midpoint is the fixed point of the bar as a fraction of the box, and a rate of 0
        // leaves that axis at full length. From the centre at rate (1, 0), 50 % spans x 590..690,
        // so 595 is lit and 585 dark.
        timer->setMidpoint(c.midpoint);
        timer->setBarChangeRate(c.rate);
        timer->setPercentage(50);
        render();
        expectPixels(c.lit, kWhite, "inside the bar");
        expectPixels(c.dark, kBlack, "beyond the bar");
    }
}

TEST_F(ProgressTimerTest, TimerTintsItsSprite) {
    ProgressTimer* timer = addTimer();
    timer->getSprite()->setColor(Color3B{255, 0, 0});
    // The colour goes on the sprite and the opacity on the timer; both must reach the pixel: red
    // 255 * 128 / 255 = 128, and blue keeps 255 * 127 / 255 = 127.
    timer->setOpacity(128);
    timer->setPercentage(100);
    render(kBlue);
    expectPixels({{640, 360}}, Color4B{128, 0, 127, 255}, "red at half opacity over blue");
}

TEST_F(ProgressTimerTest, ProgressActionsMoveThePercentage) {
    ProgressTimer* timer = addTimer();
    timer->setPercentage(20);
    ProgressTo* to = ProgressTo::create(1.0f, 80);
    // The starting value is taken from the timer here: half of the way from 20 to 80 is 50.
    to->startWithTarget(timer);
    to->step(0.5f);
    EXPECT_NEAR(timer->getPercentage(), 50, 1e-3);
    to->step(0.5f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 80);
    EXPECT_TRUE(to->isDone());

    ProgressFromTo* fromTo = ProgressFromTo::create(2.0f, 45, 90);
    fromTo->startWithTarget(timer);
    fromTo->step(0.5f);
    // A quarter of the two seconds has passed: 45 + 45 * 0.25 = 56.25, whatever the timer showed
    // before.
    EXPECT_NEAR(timer->getPercentage(), 56.25f, 1e-3);
    ProgressFromTo* back = fromTo->reverse();
    back->startWithTarget(timer);
    back->step(2.0f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 45);

    // Cloned after the original has finished, the copy must still run its full second, now from
    // 45.
    ProgressTo* copy = to->clone();
    copy->startWithTarget(timer);
    copy->step(1.0f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 80);
}

TEST_F(ProgressTimerTest, ProgressActionOnAnotherNodeDoesNothing) {
    Node* node = Node::create();
    ProgressTo* to = ProgressTo::create(1.0f, 80);
    to->startWithTarget(node);
    to->step(1.0f);
    EXPECT_TRUE(logged("not a progress timer"));
}

TEST_F(ProgressTimerTest, NeedsASprite) {
    EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
}

} // namespace
} // namespace engine::testing
