// Each timed action at its start, half way and at its end, run through the director.
#include "ActionTestFixture.h"

#include "engine/action/Blink.h"
#include "engine/action/CardinalSplineBy.h"
#include "engine/action/CardinalSplineTo.h"
#include "engine/action/DelayTime.h"
#include "engine/action/FadeIn.h"
#include "engine/action/FadeOut.h"
#include "engine/action/FadeTo.h"
#include "engine/action/JumpBy.h"
#include "engine/action/JumpTo.h"
#include "engine/action/MoveBy.h"
#include "engine/action/MoveTo.h"
#include "engine/action/RotateBy.h"
#include "engine/action/RotateTo.h"
#include "engine/action/ScaleBy.h"
#include "engine/action/ScaleTo.h"
#include "engine/action/TintTo.h"
#include "engine/base/Log.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

using testing::ActionTest;
using Values = std::vector<float>;

// The probes return plain lists of floats, so one comparison serves properties with one, two or
// three components.
Values position(Node* n) {
    return {n->getPositionX(), n->getPositionY()};
}
Values scale(Node* n) {
    return {n->getScaleX(), n->getScaleY()};
}
Values rotation(Node* n) {
    return {n->getRotation()};
}
Values opacity(Node* n) {
    return {static_cast<float>(n->getOpacity())};
}
Values color(Node* n) {
    return {static_cast<float>(n->getColor().r), static_cast<float>(n->getColor().g),
            static_cast<float>(n->getColor().b)};
}

// One row of the table. The number of values in start, half and end has to match what the probe
// returns.
struct Case {
    const char* name;
    std::function<ActionInterval*()> make; // 1 s long
    std::function<void(Node*)> prepare;    // state after creation, before the run
    std::function<Values(Node*)> probe;
    Values start, half, end;
};

// Fills the prepare slot for rows that use the node as addNode() leaves it, since calling an empty
// std::function would throw.
void noPreparation(Node*) {}

// The table is built once, on the first call. Rows without preparation start at (100, 50). The
// half values follow from the ends, as in the fade from 255 to 55, which is at 155. The short turn
// from 10 to 350 goes back by 20 degrees through 0 and still ends written as 350, whereas RotateBy
// does not wrap and ends at 370.
const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        {"MoveTo",
         [] {
             return MoveTo::create(1, {200, 150});
         },
         noPreparation,
         position,
         {100, 50},
         {150, 100},
         {200, 150}},
        {"MoveBy from where the node is at the start",
         [] {
             return MoveBy::create(1, {40, -20});
         },
         [](Node* n) { n->setPosition(10, 10); },
         position,
         {10, 10},
         {30, 0},
         {50, -10}},
        {"JumpTo: top of the single hop half way",
         [] {
             return JumpTo::create(1, {200, 50}, 30, 1);
         },
         noPreparation,
         position,
         {100, 50},
         {150, 80},
         {200, 50}},
        {"JumpBy: two hops land half way",
         [] {
             return JumpBy::create(1, {60, 10}, 20, 2);
         },
         noPreparation,
         position,
         {100, 50},
         {130, 55},
         {160, 60}},
        {"ScaleTo uniform", [] { return ScaleTo::create(1, 2); }, noPreparation, scale, {1, 1}, {1.5f, 1.5f}, {2, 2}},
        {"ScaleTo x and y",
         [] { return ScaleTo::create(1, 0.6f, 0.7f); },
         noPreparation,
         scale,
         {1, 1},
         {0.8f, 0.85f},
         {0.6f, 0.7f}},
        {"ScaleBy multiplies the start scale",
         [] { return ScaleBy::create(1, 3, 0.5f); },
         [](Node* n) { n->setScale(2); },
         scale,
         {2, 2},
         {4, 1.5f},
         {6, 1}},
        {"RotateTo",
         [] { return RotateTo::create(1, 90); },
         [](Node* n) { n->setRotation(10); },
         rotation,
         {10},
         {50},
         {90}},
        {"RotateTo turns the short way",
         [] { return RotateTo::create(1, 350); },
         [](Node* n) { n->setRotation(10); },
         rotation,
         {10},
         {0},
         {350}},
        {"RotateBy",
         [] { return RotateBy::create(1, 360); },
         [](Node* n) { n->setRotation(10); },
         rotation,
         {10},
         {190},
         {370}},
        {"FadeTo", [] { return FadeTo::create(1, 55); }, noPreparation, opacity, {255}, {155}, {55}},
        {"FadeIn", [] { return FadeIn::create(1); }, [](Node* n) { n->setOpacity(55); }, opacity, {55}, {155}, {255}},
        {"FadeOut from a partial opacity",
         [] { return FadeOut::create(1); },
         [](Node* n) { n->setOpacity(100); },
         opacity,
         {100},
         {50},
         {0}},
        {"TintTo",
         [] { return TintTo::create(1, 55, 105, 205); },
         noPreparation,
         color,
         {255, 255, 255},
         {155, 180, 230},
         {55, 105, 205}},
        {"CardinalSplineTo passes its middle point half way",
         [] {
             return CardinalSplineTo::create(1, {{100, 50}, {200, 50}, {200, 150}}, 0);
         },
         noPreparation,
         position,
         {100, 50},
         {200, 50},
         {200, 150}},
        {"CardinalSplineBy offsets from the start",
         [] {
             return CardinalSplineBy::create(1, {{0, 0}, {100, 0}, {100, 100}}, 0.5f);
         },
         [](Node* n) { n->setPosition(-20, 0); },
         position,
         {-20, 0},
         {80, 0},
         {80, 100}},
        {"DelayTime changes nothing",
         [] { return DelayTime::create(1); },
         noPreparation,
         position,
         {100, 50},
         {100, 50},
         {100, 50}},
    };
    return table;
}

void expectValues(const Values& actual, const Values& expected, const char* when) {
    // Stops this helper on a length mismatch, so that the loop does not index past the shorter
    // list.
    ASSERT_EQ(actual.size(), expected.size()) << when;
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-3f) << when << " [" << i << "]";
}

// Runs each row through 60 frames of its one second and looks at the start, at frame 30, at frame
// 59 and at the end.
TEST_F(ActionTest, EachActionAtStartHalfWayAndEnd) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        Node* node = addNode();
        // The action is made before the node is prepared, so an action that read its start values
        // at creation, or assumed defaults, would fail the rows that change the node.
        ActionInterval* action = c.make();
        c.prepare(node);
        node->runAction(action);
        // No frame has passed yet: starting an action must not move the node by itself.
        expectValues(c.probe(node), c.start, "start");
        frames(30);
        expectValues(c.probe(node), c.half, "half way");
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
        // Frame 59 in all. Together with the single frame below, this pins the end to frame 60
        // exactly.
        frames(29);
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << "ended a frame early";
        frames(1);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << "still running after its duration";
        // The end value is exact, not merely close.
        EXPECT_EQ(c.probe(node), c.end);
        node->removeFromParent();
    }
}

// Summing many steps of 1/60 s gathers rounding errors, and the 120-frame case gathers the most.
// The action has to end on the expected frame all the same, neither one early nor one late.
TEST_F(ActionTest, ActionsWhoseDurationIsNotAWholeNumberOfFramesEndOnTheFrameThatReachesIt) {
    // 0.3 s is 18 frames of 1/60 s, 0.25 s is 15.
    for (auto [duration, framesNeeded] : {std::pair{0.3f, 18}, std::pair{0.25f, 15}, std::pair{2.0f, 120}}) {
        SCOPED_TRACE(duration);
        Node* node = addNode();
        node->runAction(MoveTo::create(duration, {0, 0}));
        // One frame short of the end, for example 17 of 18: the node must not be at its target
        // yet.
        frames(framesNeeded - 1);
        EXPECT_NE(node->getPosition(), Vec2(0, 0));
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
        frames(1);
        EXPECT_EQ(node->getPosition(), Vec2(0, 0));
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        node->removeFromParent();
    }
}

// With no length there is no elapsed share to compute, so the first step has to go straight to the
// full end value and finish.
TEST_F(ActionTest, ZeroDurationReachesTheEndOnTheFirstStep) {
    Node* node = addNode();
    node->runAction(MoveTo::create(0, {7, 8}));
    frames(1);
    EXPECT_EQ(node->getPosition(), Vec2(7, 8));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// The log line comes from making and starting the action, before a frame has run. The action then
// behaves like one of zero length: one frame applies the whole offset, 100 + 5.
TEST_F(ActionTest, NegativeDurationIsLoggedAndRunsAtOnce) {
    std::vector<std::string> lines;
    setLogSink([&](LogLevel, const std::string& line) { lines.push_back(line); });
    Node* node = addNode();
    node->runAction(MoveBy::create(-1, {5, 0}));
    setLogSink({});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("ACTION"), std::string::npos);
    frames(1);
    EXPECT_EQ(node->getPosition(), Vec2(105, 50));
}

// Each check falls inside a phase, away from its borders: hidden until 0.25 s, shown until 0.5 s,
// hidden until 0.75 s, then shown to the end.
TEST_F(ActionTest, BlinkHidesThenShowsEachTimeAndRestoresVisibility) {
    Node* node = addNode();
    node->runAction(Blink::create(1, 2)); // two blinks of 0.5 s: hidden 0.25 s, shown 0.25 s
    frames(6);                            // 0.1 s
    EXPECT_FALSE(node->isVisible());
    frames(12); // 0.3 s
    EXPECT_TRUE(node->isVisible());
    frames(18); // 0.6 s
    EXPECT_FALSE(node->isVisible());
    frames(24); // 1.0 s
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// The two nodes begin with opposite visibility but blink in the same phases, so the state after a
// stop must come from what each node had before its blink.
TEST_F(ActionTest, BlinkStoppedWhileHiddenLeavesTheNodeAsItWas) {
    Node* visible = addNode();
    Node* hidden = addNode();
    hidden->setVisible(false);
    visible->runAction(Blink::create(1, 2));
    hidden->runAction(Blink::create(1, 2));
    frames(20); // 1/3 s: shown phase for the second
    EXPECT_TRUE(hidden->isVisible());
    frames(13); // 0.55 s: hidden phase
    EXPECT_FALSE(visible->isVisible());
    // The stop comes in a hidden phase. The first node has to be made visible again, while the
    // second must stay hidden, so a stop that always showed the node would fail.
    visible->stopAllActions();
    hidden->stopAllActions();
    EXPECT_TRUE(visible->isVisible());
    EXPECT_FALSE(hidden->isVisible());
}

TEST_F(ActionTest, FadeAndTintStayInRangeUnderOvershoot) {
    Node* node = addNode();
    node->setOpacity(200);
    // These actions are driven by hand and not given to the manager, so the RefPtr holds them.
    // Calling update() directly allows progress outside 0 to 1, as an elastic ease produces.
    RefPtr<FadeTo> fade = FadeTo::create(1, 250);
    fade->startWithTarget(node);
    fade->update(3); // 200 + 150 would be 350
    EXPECT_EQ(node->getOpacity(), 255);
    // 200 - 5 x 50 = -50, held at 0.
    fade->update(-5);
    EXPECT_EQ(node->getOpacity(), 0);
    RefPtr<TintTo> tint = TintTo::create(1, 0, 0, 0);
    tint->startWithTarget(node);
    // From white to black at 1.5 each channel would be 255 - 382.5 and is held at 0.
    tint->update(1.5f);
    EXPECT_EQ(node->getColor(), Color3B::black());
}

// Evaluates the curve without a node. The smoothstep value is 3 x 0.25^2 - 2 x 0.25^3 = 0.15625 of
// the 100 units.
TEST_F(ActionTest, CardinalSplineTensionShapesThePath) {
    const std::vector<Vec2> line = {{0, 0}, {100, 0}};
    // Tension 1: zero speed at each point, the smoothstep between them.
    EXPECT_NEAR(CardinalSplineTo::pointAt(line, 1, 0.25f).x, 15.625f, 1e-3f);
    // Tension 0 on a straight line of two points: still on the line.
    EXPECT_NEAR(CardinalSplineTo::pointAt(line, 0, 0.25f).y, 0, 1e-4f);
    // Catmull-Rom through a square lap bulges outside the diamond's edge.
    const std::vector<Vec2> lap = {{0, 10}, {-10, 0}, {0, -10}, {10, 0}, {0, 10}};
    // Five points make four segments, so 0.125 is the middle of the first and 0.25 is exactly the
    // second point. The middle of the straight edge, (-5, 5), is sqrt(50) from the centre, and the
    // curve has to lie farther out.
    Vec2 between = CardinalSplineTo::pointAt(lap, 0, 0.125f);
    EXPECT_GT(between.length(), std::sqrt(50.0f));
    EXPECT_EQ(CardinalSplineTo::pointAt(lap, 0, 0.25f), Vec2(-10, 0));
    // A single point has no segment to interpolate, so the point itself is the answer.
    EXPECT_EQ(CardinalSplineTo::pointAt({{3, 4}}, 0, 0.5f), Vec2(3, 4));
}

// Without points there is no path to evaluate, so both kinds give null instead of an action. The
// sink keeps the expected messages out of the test output.
TEST_F(ActionTest, SplineWithoutPointsIsRefused) {
    setLogSink([](LogLevel, const std::string&) {});
    EXPECT_EQ(CardinalSplineTo::create(1, {}, 0), nullptr);
    EXPECT_EQ(CardinalSplineBy::create(1, {}, 0), nullptr);
    setLogSink({});
}

} // namespace
} // namespace engine
