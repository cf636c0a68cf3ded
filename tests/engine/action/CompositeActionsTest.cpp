// Sequences, spawns and repeats: timing across large steps, call-backs that
// stop or remove their node, nesting, reverse and clone.
#include "ActionTestFixture.h"

#include "engine/action/CallFunc.h"
#include "engine/action/CallFuncN.h"
#include "engine/action/CallFuncValue.h"
#include "engine/action/DelayTime.h"
#include "engine/action/Hide.h"
#include "engine/action/MoveBy.h"
#include "engine/action/MoveTo.h"
#include "engine/action/Place.h"
#include "engine/action/RemoveSelf.h"
#include "engine/action/Repeat.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/RotateBy.h"
#include "engine/action/ScaleBy.h"
#include "engine/action/Sequence.h"
#include "engine/action/Show.h"
#include "engine/action/Spawn.h"
#include "engine/base/Log.h"

#include <string>
#include <vector>

namespace engine {
namespace {

using testing::ActionTest;
using testing::DeathProbe;

// Call-backs built by note() hold a pointer to the fixture and write into its one log, so a test
// reads order and count from the same vector. A name that is missing, doubled or out of place
// fails the comparison.
class CompositeTest : public ActionTest {
protected:
    // A call-back that appends its name to the log.
    CallFunc* note(std::string name) {
        return CallFunc::create([this, name] { log.push_back(name); });
    }
    std::vector<std::string> log;
    using Log = std::vector<std::string>;
};

// The parts last 0.3 s together, yet one 5 s step has to run them in turn, giving each instant
// call-back its place between the timed parts.
TEST_F(CompositeTest, OneLargeStepDeliversEveryCallbackOnceInOrder) {
    Node* node = addNode();
    node->runAction(Sequence::create({
        note("a"),
        MoveBy::create(0.1f, {10, 0}),
        note("b"),
        DelayTime::create(0.2f),
        note("c"),
        CallFuncValue::create([this](Node*, int value) { log.push_back("d" + std::to_string(value)); }, 7),
        CallFuncN::create([this, node](Node* target) { log.push_back(target == node ? "e" : "wrong target"); }),
    }));
    bigStep(5);
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas; a
    // list of one name does without them.
    EXPECT_EQ(log, (Log{"a", "b", "c", "d7", "e"}));
    EXPECT_EQ(node->getPosition(), Vec2(110, 50));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // A second step after the end shows that a finished sequence is no longer driven: the log
    // stays at five entries.
    bigStep(5);
    EXPECT_EQ(log.size(), 5u);
}

// The delays add up, so the marks lie at 0.1 s and 0.1 + 0.15 = 0.25 s from the start. Checking
// one frame before each mark and again on it catches a call-back that is early as well as one that
// is late.
TEST_F(CompositeTest, CallbacksFireOnTheFrameTheirTimeIsReached) {
    Node* node = addNode();
    node->runAction(Sequence::create(
        {note("start"), DelayTime::create(0.1f), note("0.1"), DelayTime::create(0.15f), note("0.25")}));
    frames(1);
    EXPECT_EQ(log, Log{"start"});
    frames(4); // 5/60 s
    EXPECT_EQ(log, Log{"start"});
    frames(1); // 6/60 = 0.1 s
    EXPECT_EQ(log, (Log{"start", "0.1"}));
    frames(8); // 14/60 s
    EXPECT_EQ(log.size(), 2u);
    frames(1); // 15/60 = 0.25 s
    EXPECT_EQ(log, (Log{"start", "0.1", "0.25"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(CompositeTest, StepSpanningAPartOfAMoveFinishesEarlierPartsAndMovesTheLaterOne) {
    Node* node = addNode();
    node->runAction(Sequence::create({MoveBy::create(0.5f, {100, 0}), note("moved"), MoveBy::create(1, {0, 100})}));
    // The first move takes 0.5 s of the step and the remaining 0.5 s is half of the second move: x
    // = 100 + 100, y = 50 + 50.
    bigStep(1); // first move done, the second half way
    EXPECT_EQ(log, Log{"moved"});
    EXPECT_NEAR(node->getPositionX(), 200, 1e-4f);
    EXPECT_NEAR(node->getPositionY(), 100, 1e-4f);
    bigStep(0.5f);
    EXPECT_EQ(node->getPosition(), Vec2(200, 150));
}

// The stop arrives while the sequence is in the middle of its own step, with time left for the
// remaining parts. The sequence has to notice it after the call-back returns, or "b", the move and
// "c" would still run in the same step.
TEST_F(CompositeTest, CallbackThatStopsItsSequenceEndsItThere) {
    Node* node = addNode();
    node->runAction(Sequence::create({
        note("a"),
        CallFunc::create([node, this] {
            log.push_back("stop");
            node->stopAllActions();
        }),
        note("b"),
        MoveBy::create(0.1f, {10, 0}),
        note("c"),
    }));
    bigStep(1);
    EXPECT_EQ(log, (Log{"a", "stop"}));
    EXPECT_EQ(node->getPosition(), Vec2(100, 50));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    bigStep(1);
    EXPECT_EQ(log.size(), 2u);
}

// Stopping the node's actions has to reach through both levels: the inner sequence must not go on
// to "b", nor the outer one to "c", although both are still due in this step.
TEST_F(CompositeTest, CallbackThatStopsAnInnerSequenceOfANestedOneEndsBoth) {
    Node* node = addNode();
    node->runAction(Sequence::create({
        Sequence::create({note("a"), CallFunc::create([node] { node->stopAllActions(); }), note("b")}),
        note("c"),
    }));
    bigStep(1);
    EXPECT_EQ(log, Log{"a"});
}

// The probe adds to deaths from its destructor, so the counter has to outlive the node. After the
// step the node pointer is dangling and only the counter and the scene are looked at.
TEST_F(CompositeTest, CallbackThatRemovesTheNodeStopsTheRestAndFreesTheNodeAfterTheFrame) {
    int deaths = 0;
    Node* node = DeathProbe::create(&deaths);
    scene()->addChild(node);
    node->runAction(Sequence::create({
        MoveBy::create(0.1f, {10, 0}),
        CallFuncN::create([this](Node* target) {
            log.push_back("remove");
            target->removeFromParent();
            // The manager still holds the node: it is usable until the frame ends.
            target->setPosition(1, 1);
        }),
        note("after"),
    }));
    // Drops the reference that create() left in the pool. Without this the pool would be one more
    // owner, and the count below would not show that the scene and the manager had let go.
    AutoreleasePool::current().drain();
    bigStep(1);
    EXPECT_EQ(log, Log{"remove"});
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
}

// The delay of 0.2 s is 12 frames: the node lives through frame 11 and is destroyed within frame
// 12. The empty log shows that the part behind the removal did not run.
TEST_F(CompositeTest, RemoveSelfEndsTheSequenceWithCleanup) {
    int deaths = 0;
    Node* node = DeathProbe::create(&deaths);
    scene()->addChild(node);
    node->runAction(Sequence::create({DelayTime::create(0.2f), RemoveSelf::create(), note("after")}));
    AutoreleasePool::current().drain();
    frames(11);
    EXPECT_EQ(deaths, 0);
    frames(1);
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(log.empty());
}

// Covers a sequence within a sequence, one holding a single instant and one with no parts. The
// empty one must neither end the outer sequence nor hold it up, so "e" still follows.
TEST_F(CompositeTest, NestedSequencesKeepOrderInOneStep) {
    Node* node = addNode();
    node->runAction(Sequence::create({
        note("a"),
        Sequence::create({note("b"), DelayTime::create(0.1f), note("c")}),
        Sequence::create({Sequence::create({note("d")}), DelayTime::create(0.05f)}),
        Sequence::create({}),
        note("e"),
    }));
    bigStep(10);
    EXPECT_EQ(log, (Log{"a", "b", "c", "d", "e"}));
}

TEST_F(CompositeTest, RepeatOfASequenceCountsEveryRunInOneLargeStep) {
    Node* node = addNode();
    node->runAction(Repeat::create(Sequence::create({MoveBy::create(0.1f, {1, 0}), note("x")}), 5));
    // 0.25 s is two full runs of 0.1 s and half of the third: x = 100 + 1 + 1 + 0.5, with two
    // call-backs logged.
    bigStep(0.25f);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_NEAR(node->getPositionX(), 102.5f, 1e-3f);
    // Far more time than the three runs left can use; the count caps it at five and the surplus is
    // dropped.
    bigStep(100);
    EXPECT_EQ(log.size(), 5u);
    EXPECT_EQ(node->getPositionX(), 105);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Three runs of six frames fill the 18 frames exactly. If going from one run to the next cost a
// frame, the third "end" would still be missing here.
TEST_F(CompositeTest, RepeatFrameByFrameRunsExactlyItsCount) {
    Node* node = addNode();
    node->runAction(Repeat::create(Sequence::create({note("start"), DelayTime::create(0.1f), note("end")}), 3));
    frames(18); // 0.3 s
    EXPECT_EQ(log, (Log{"start", "end", "start", "end", "start", "end"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// The edge cases are a count of zero, which must finish without running the inner action, and an
// inner action of no length, whose runs must be counted although no time passes between them.
TEST_F(CompositeTest, RepeatTableOfCounts) {
    struct Case {
        unsigned times;
        float innerDuration;
    };
    for (Case c : {Case{0, 0.1f}, Case{1, 0.1f}, Case{4, 0.1f}, Case{3, 0}, Case{10, 0.05f}}) {
        SCOPED_TRACE(c.times);
        log.clear();
        Node* node = addNode();
        // Sequence and CallFunc are unrelated pointer types to the conditional operator, so one
        // branch is cast to the common base and the other converts to it.
        FiniteTimeAction* inner =
            c.innerDuration > 0
                ? static_cast<FiniteTimeAction*>(Sequence::create({DelayTime::create(c.innerDuration), note("run")}))
                : note("run");
        Repeat* repeat = Repeat::create(inner, c.times);
        // The length is the inner length times the count, for example 0.1 s x 4 = 0.4 s, and 0
        // when either factor is 0.
        EXPECT_FLOAT_EQ(repeat->getDuration(), c.innerDuration * static_cast<float>(c.times));
        node->runAction(repeat);
        // The longest case lasts 0.5 s, so the first step finishes it and the second proves that
        // nothing runs again.
        bigStep(2);
        bigStep(2);
        EXPECT_EQ(log.size(), c.times);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        node->removeFromParent();
    }
}

// The stop comes at 0.2 s of a 5 s step that has time for all ten runs, so a repeat that did not
// check after each run would count to 10.
TEST_F(CompositeTest, CallbackStoppingARepeatEndsIt) {
    Node* node = addNode();
    int runs = 0;
    node->runAction(Repeat::create(Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] {
                                                         if (++runs == 2)
                                                             node->stopAllActions();
                                                     })}),
                                   10));
    bigStep(5);
    EXPECT_EQ(runs, 2);
}

// The step lengths do not line up with the 0.25 s period, so a tick is missed if the rest of a
// step is thrown away at a restart.
TEST_F(CompositeTest, RepeatForeverCarriesTimeIntoTheNextRuns) {
    Node* node = addNode();
    node->runAction(RepeatForever::create(Sequence::create({DelayTime::create(0.25f), note("tick")})));
    bigStep(1);
    EXPECT_EQ(log.size(), 4u);
    // 1.3 s in all: the fifth tick falls at 1.25 s and 0.05 s is left over. The next step of 0.2 s
    // is too short for a tick by itself and reaches the sixth only with that rest.
    bigStep(0.3f);
    EXPECT_EQ(log.size(), 5u);
    bigStep(0.2f); // 1.5 s in all
    EXPECT_EQ(log.size(), 6u);
    frames(15); // 0.25 s more
    EXPECT_EQ(log.size(), 7u);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(CompositeTest, RepeatForeverRestartsRelativeActionsFromWhereTheyEnded) {
    Node* node = addNode();
    node->runAction(RepeatForever::create(RotateBy::create(0.5f, 90)));
    // One second is two runs of 90 degrees. The second has to take 90 as its new start; reusing
    // the first start would end at 90 again instead of 180.
    frames(60);
    EXPECT_NEAR(node->getRotation(), 180, 1e-3f);
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// An action of no length uses up no time, so filling a step with repeats would never finish. It
// runs once per step whatever the step's size: three frames and one 10 s step make four.
TEST_F(CompositeTest, RepeatForeverOfAnInstantRunsOncePerStep) {
    Node* node = addNode();
    node->runAction(RepeatForever::create(Sequence::create({note("n")})));
    frames(3);
    bigStep(10);
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(CompositeTest, SpawnRunsItsActionsTogetherAndLastsAsTheLongest) {
    Node* node = addNode();
    Spawn* spawn =
        Spawn::create({MoveTo::create(1, {200, 50}), Sequence::create({DelayTime::create(0.5f), note("half")}),
                       ScaleBy::create(0.25f, 2)});
    // The length is that of the longest child: 1 s out of 1, 0.5 and 0.25.
    EXPECT_FLOAT_EQ(spawn->getDuration(), 1);
    node->runAction(spawn);
    // At 0.25 s the scale is done while the other two go on; the later checks for 2 show that the
    // finished child keeps its end value.
    frames(15);
    EXPECT_EQ(node->getScale(), 2);
    EXPECT_TRUE(log.empty());
    frames(15);
    EXPECT_EQ(log, Log{"half"});
    EXPECT_NEAR(node->getPositionX(), 150, 1e-3f);
    frames(30);
    EXPECT_EQ(node->getPosition(), Vec2(200, 50));
    EXPECT_EQ(node->getScale(), 2);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(CompositeTest, SpawnInALargeStepFinishesEveryChildOnce) {
    Node* node = addNode();
    // Children finish in list order; the second stops the spawn before the third ends.
    node->runAction(Spawn::create({note("now"), CallFunc::create([node] { node->stopAllActions(); }),
                                   Sequence::create({DelayTime::create(0.3f), note("later")})}));
    // The third child would be over after 0.3 s of this 1 s step, so it is the stop alone that
    // keeps "later" out of the log.
    bigStep(1);
    EXPECT_EQ(log, Log{"now"});
}

TEST_F(CompositeTest, InstantActionsApplyOnTheirStep) {
    Node* node = addNode();
    // Neither part takes time, so one frame is enough for both to apply.
    node->runAction(Sequence::create({Hide::create(), Place::create({3, 4})}));
    frames(1);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getPosition(), Vec2(3, 4));
    node->runAction(Show::create());
    frames(1);
    EXPECT_TRUE(node->isVisible());
}

// The way back runs the reversed parts in reverse order: rotate by -30, show, scale down, call
// back, move by (-10, -20).
TEST_F(CompositeTest, ReverseRunsTheWayBack) {
    Node* node = addNode();
    Sequence* forward = Sequence::create({MoveBy::create(0.5f, {10, 20}), note("x"), ScaleBy::create(0.5f, 2),
                                          Hide::create(), RotateBy::create(0.5f, 30)});
    Sequence* back = forward->reverse();
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->getDuration(), forward->getDuration());
    node->runAction(Sequence::create({forward, back}));
    // The forward half lasts 1.5 s, or 90 frames. The node is still hidden then, because the way
    // back begins with its half-second rotation and comes to the show only after it.
    frames(90);
    EXPECT_FALSE(node->isVisible());
    EXPECT_NEAR(node->getScale(), 2, 1e-4f);
    frames(90);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-4f);
    EXPECT_NEAR(node->getPositionY(), 50, 1e-4f);
    EXPECT_NEAR(node->getScale(), 1, 1e-4f);
    EXPECT_NEAR(node->getRotation(), 0, 1e-4f);
    EXPECT_TRUE(node->isVisible()); // Hide reversed is Show
    // The call-back runs once in each direction.
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(CompositeTest, SequenceWithAnIrreversiblePartHasNoReverse) {
    // The sink swallows what this expected failure logs. A MoveTo knows its destination but not a
    // way back, so the whole sequence yields null rather than a partial reverse.
    setLogSink([](LogLevel, const std::string&) {});
    EXPECT_EQ(Sequence::create({MoveBy::create(1, {1, 1}), MoveTo::create(1, {0, 0})})->reverse(), nullptr);
    setLogSink({});
}

TEST_F(CompositeTest, ClonesRunIndependentlyOnTheirOwnNodes) {
    Node* first = addNode();
    Node* second = addNode();
    second->setPosition(0, 0);
    Sequence* original = Sequence::create({MoveBy::create(0.5f, {10, 0}), note("done")});
    first->runAction(original);
    frames(15);
    // The clone is taken while the original is half way, yet it starts from its own beginning and
    // from the second node's position: after 15 more frames the original is done and the clone has
    // moved 5 of its 10.
    second->runAction(original->clone());
    frames(15);
    EXPECT_EQ(first->getPosition(), Vec2(110, 50));
    EXPECT_NEAR(second->getPositionX(), 5, 1e-3f);
    frames(15);
    EXPECT_EQ(second->getPosition(), Vec2(10, 0));
    EXPECT_EQ(log.size(), 2u);
}

// Each of the three nulls logs one line, but with different results: a sequence drops the null and
// keeps its other parts, while a repeat has nothing left to run and is not created.
TEST_F(CompositeTest, NullPartsAreSkippedWithALogLine) {
    std::vector<std::string> lines;
    setLogSink([&](LogLevel, const std::string& line) { lines.push_back(line); });
    Node* node = addNode();
    Sequence* sequence = Sequence::create({note("a"), nullptr, note("b")});
    EXPECT_EQ(sequence->getActionCount(), 2u);
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    // The sink writes into a local vector, so it has to be replaced before the test returns.
    setLogSink({});
    EXPECT_EQ(lines.size(), 3u);
    node->runAction(sequence);
    frames(1);
    EXPECT_EQ(log, (Log{"a", "b"}));
}

} // namespace
} // namespace engine
