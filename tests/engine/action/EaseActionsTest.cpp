// Eases drive their inner action with the reshaped progress.
#include "ActionTestFixture.h"

#include "engine/action/CallFunc.h"
#include "engine/action/EaseBounceOut.h"
#include "engine/action/EaseElasticOut.h"
#include "engine/action/EaseExponentialIn.h"
#include "engine/action/EaseExponentialInOut.h"
#include "engine/action/EaseExponentialOut.h"
#include "engine/action/EaseOut.h"
#include "engine/action/Easing.h"
#include "engine/action/MoveBy.h"
#include "engine/action/MoveTo.h"
#include "engine/action/Sequence.h"
#include "engine/base/Log.h"

#include <functional>
#include <string>

namespace engine {
namespace {

using testing::ActionTest;

// Pairs an ease with the function it should follow. Both sides have to use the same rate or
// period, as a mismatch looks like a wrong ease.
struct EaseCase {
    const char* name;
    std::function<ActionInterval*(ActionInterval*)> wrap;
    std::function<float(float)> curve;
};

// The move is 1000 units long, so the tolerance of 0.05 allows an error of only 0.00005 in
// progress. The elastic case also shows that progress above 1 is passed on: at frame 9, t = 0.15,
// its x is about 1353.6, well past the target.
TEST_F(ActionTest, EachEaseMovesItsTargetAlongItsCurve) {
    const EaseCase cases[] = {
        {"exponential in", [](ActionInterval* a) { return EaseExponentialIn::create(a); }, easing::exponentialIn},
        {"exponential out", [](ActionInterval* a) { return EaseExponentialOut::create(a); }, easing::exponentialOut},
        {"exponential in-out", [](ActionInterval* a) { return EaseExponentialInOut::create(a); },
         easing::exponentialInOut},
        {"elastic out, default period", [](ActionInterval* a) { return EaseElasticOut::create(a); },
         [](float t) { return easing::elasticOut(t, 0.3f); }},
        {"elastic out, period 0.45", [](ActionInterval* a) { return EaseElasticOut::create(a, 0.45f); },
         [](float t) { return easing::elasticOut(t, 0.45f); }},
        {"bounce out", [](ActionInterval* a) { return EaseBounceOut::create(a); }, easing::bounceOut},
        {"power out rate 2", [](ActionInterval* a) { return EaseOut::create(a, 2); },
         [](float t) { return easing::powerOut(t, 2); }},
    };
    for (const EaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = addNode();
        node->setPosition(0, 0);
        ActionInterval* eased = c.wrap(MoveTo::create(1, {1000, 0}));
        EXPECT_FLOAT_EQ(eased->getDuration(), 1);
        node->runAction(eased);
        for (int frame = 1; frame <= 60; ++frame) {
            frames(1);
            // Samples frames 9, 18 and so on up to 54. Frame 60 is not among them; the end is
            // compared exactly after the loop.
            if (frame % 9 == 0) {
                EXPECT_NEAR(node->getPositionX(), 1000 * c.curve(static_cast<float>(frame) / 60), 0.05f) << frame;
            }
        }
        EXPECT_EQ(node->getPosition(), Vec2(1000, 0));
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        node->removeFromParent();
    }
}

TEST_F(ActionTest, ExponentialEasesReverseIntoTheirMirror) {
    RefPtr<ActionInterval> in = EaseExponentialIn::create(MoveBy::create(1, {100, 0}));
    RefPtr<ActionInterval> back = in->reverse();
    ASSERT_NE(back, nullptr);
    EXPECT_NE(dynamic_cast<EaseExponentialOut*>(back.get()), nullptr);
    Node* node = addNode();
    node->runAction(Sequence::create({in, back}));
    frames(90);
    // The first half ends at x = 200. The way back is then half over and has covered 0.96875 of
    // its 100 units, which leaves x = 103.125. Reusing the ease-in for the return would leave the
    // node close to 200.
    EXPECT_NEAR(node->getPositionX(), 100 + 100 * (1 - easing::exponentialOut(0.5f)), 1e-2f);
    frames(30);
    EXPECT_EQ(node->getPosition(), Vec2(100, 50));
}

// The elastic curve crosses 1 several times before it settles, so the inner sequence is driven
// past its end, back before it and past it again. The call-back sits exactly at that end and must
// not fire at each crossing.
TEST_F(ActionTest, EaseOverASequenceStillDeliversItsCallbackOnce) {
    Node* node = addNode();
    int calls = 0;
    node->runAction(
        EaseElasticOut::create(Sequence::create({MoveBy::create(1, {10, 0}), CallFunc::create([&] { ++calls; })})));
    frames(60);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getPosition(), Vec2(110, 50));
}

// An ease has no motion of its own, so a null inner action gives null and one log line for each of
// the three attempts.
TEST_F(ActionTest, EaseWithoutInnerActionIsRefused) {
    int lines = 0;
    setLogSink([&](LogLevel, const std::string&) { ++lines; });
    EXPECT_EQ(EaseExponentialOut::create(nullptr), nullptr);
    EXPECT_EQ(EaseElasticOut::create(nullptr), nullptr);
    EXPECT_EQ(EaseOut::create(nullptr, 2), nullptr);
    setLogSink({});
    EXPECT_EQ(lines, 3);
}

} // namespace
} // namespace engine
