// The manager: lists per node, tags, counts, pausing, ownership, and changes
// made from inside a running action.
#include "ActionTestFixture.h"

#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/MoveBy.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/Sequence.h"
#include "engine/base/Log.h"

#include <string>
#include <vector>

namespace engine {
namespace {

using testing::ActionTest;
using testing::DeathProbe;

// Actions are run and stopped on nodes while the tests step the scene frame by frame and read
// positions, counts and call records. The numbers rest on 60 frames to a second and on addNode
// placing its node at x = 100, so half of a 60 unit move gives 130. Several tests change the
// action lists from inside a callback, while the manager is walking them, and check what still
// runs in that frame. Others count destroyed nodes with DeathProbe to see who holds a reference.
// tagged sets a tag and returns the action, so it can be used inside a runAction call.
Action* tagged(Action* action, int tag) {
    action->setTag(tag);
    return action;
}

TEST_F(ActionTest, TagsFindAndStopActions) {
    Node* node = addNode();
    // Tags need not be unique. The lookup returns the one added first, so "second" is found only
    // after "first" has been stopped.
    Action* first = node->runAction(tagged(DelayTime::create(1), 1));
    Action* second = node->runAction(tagged(DelayTime::create(1), 1));
    node->runAction(tagged(DelayTime::create(1), 2));
    node->runAction(tagged(DelayTime::create(1), 3));
    node->runAction(tagged(DelayTime::create(1), 3));
    EXPECT_EQ(node->getNumberOfRunningActions(), 5u);
    EXPECT_EQ(node->getActionByTag(1), first);
    EXPECT_EQ(node->getActionByTag(9), nullptr);

    node->stopActionByTag(1); // the first with the tag only
    EXPECT_EQ(node->getNumberOfRunningActions(), 4u);
    EXPECT_EQ(node->getActionByTag(1), second);
    // Both actions with tag 3 go, from 4 down to 2; "second" and the one with tag 2 stay.
    node->stopAllActionsByTag(3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    EXPECT_EQ(node->getActionByTag(3), nullptr);
    node->stopAction(second);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopActionByTag(7); // nothing with that tag: no change
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, StoppedActionsNoLongerChangeTheirNode) {
    Node* node = addNode();
    // The RefPtr keeps the action alive after the manager lets go of it, so its targets can still
    // be read.
    RefPtr<Action> move = node->runAction(MoveBy::create(1, {60, 0}));
    frames(30);
    node->stopAction(move);
    EXPECT_EQ(move->getTarget(), nullptr);
    EXPECT_EQ(move->getOriginalTarget(), node);
    // Were it still running, these frames would take the node on to 160.
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 130, 1e-3f);
}

TEST_F(ActionTest, ManagerRetainsNodeAndActionOnlyWhileRunning) {
    int deaths = 0;
    Node* node = DeathProbe::create(&deaths);
    scene()->addChild(node);
    RefPtr<Action> move = MoveBy::create(0.5f, {1, 0});
    const int actionRefs = move->getReferenceCount();
    node->runAction(move);
    // Draining also drops the pool's hold on the node, so once it leaves the scene only the
    // running action keeps it alive.
    AutoreleasePool::current().drain();
    EXPECT_EQ(move->getReferenceCount(), actionRefs); // the pool's reference went, the manager's came
    node->removeFromParentAndCleanup(false);          // no cleanup: the action keeps running
    EXPECT_EQ(deaths, 0);
    node->resume(); // detached nodes are paused by their exit
    // The move lasts 0.5 s, or 30 frames: the node must live through frame 29 and die when frame
    // 30 ends the action.
    frames(29);
    EXPECT_EQ(deaths, 0);
    frames(1);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(move->getReferenceCount(), actionRefs - 1);
    EXPECT_EQ(move->getTarget(), nullptr);
}

TEST_F(ActionTest, PausedNodesKeepTheirActionsWhereTheyWere) {
    Node* node = addNode();
    node->runAction(MoveBy::create(1, {60, 0}));
    frames(30);
    node->pause();
    EXPECT_TRUE(manager()->isTargetPaused(node));
    // Twice the length of the move. Paused time must not count, or the action would be finished on
    // resuming.
    frames(120);
    EXPECT_NEAR(node->getPositionX(), 130, 1e-3f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->resume();
    frames(30);
    // The end is compared exactly, while the halfway point has a tolerance: a finished move must
    // land on its target.
    EXPECT_EQ(node->getPositionX(), 160);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ActionsOfANodeOutsideTheSceneWaitUntilItEnters) {
    Node* node = Node::create();
    node->runAction(MoveBy::create(0.5f, {10, 0}));
    EXPECT_TRUE(manager()->isTargetPaused(node));
    // Twice the length of the move, yet nothing happens; after the node enters, the full 30 frames
    // are still needed.
    frames(60);
    EXPECT_EQ(node->getPositionX(), 0);
    scene()->addChild(node);
    frames(30);
    EXPECT_EQ(node->getPositionX(), 10);
}

TEST_F(ActionTest, ActionsOfOneNodeRunInTheOrderTheyWereAdded) {
    Node* node = addNode();
    std::vector<int> order;
    for (int i = 0; i < 4; ++i)
        node->runAction(CallFunc::create([&order, i] { order.push_back(i); }));
    Node* other = addNode();
    other->runAction(CallFunc::create([&order] { order.push_back(9); }));
    // Added after the other node's action but run before it: the manager finishes one node's list
    // before the next, hence 4 ahead of 9.
    node->runAction(CallFunc::create([&order] { order.push_back(4); }));
    frames(1);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 9}));
}

TEST_F(ActionTest, ActionAddedDuringTheUpdateFirstRunsNextFrame) {
    Node* node = addNode();
    std::vector<std::string> log;
    node->runAction(CallFunc::create([&] {
        log.push_back("first");
        node->runAction(CallFunc::create([&] { log.push_back("second"); }));
    }));
    frames(1);
    EXPECT_EQ(log, std::vector<std::string>{"first"});
    // The one left is the new action; the finished one has already been removed.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
}

TEST_F(ActionTest, CallbackRemovingLaterActionsOfItsOwnAndOtherNodesSkipsThem) {
    Node* node = addNode();
    Node* other = addNode();
    int calls = 0;
    // Runs first in the frame and removes an action behind it in its own list and the whole list
    // of a node still to come.
    node->runAction(CallFunc::create([&] {
        node->stopActionByTag(5);
        other->stopAllActions();
    }));
    node->runAction(tagged(CallFunc::create([&] { ++calls; }), 5));
    // This one stands right behind the removed action and must not be skipped when the list
    // shrinks. The steps of 1, 10 and 100 show which callbacks ran.
    node->runAction(CallFunc::create([&] { calls += 10; }));
    other->runAction(CallFunc::create([&] { calls += 100; }));
    frames(2);
    EXPECT_EQ(calls, 10);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ActionStoppedAndRunAgainDuringTheUpdateWaitsForTheNextFrame) {
    Node* node = addNode();
    Node* other = addNode();
    int calls = 0;
    // The RefPtr carries the action over the gap between stopAction and runAction, when the
    // manager no longer holds it.
    RefPtr<Action> later = CallFunc::create([&] { ++calls; });
    // The other node comes later in the same update, so its action could still run in this frame;
    // having been added anew, it has to wait.
    node->runAction(CallFunc::create([&] {
        other->stopAction(later);
        other->runAction(later);
    }));
    other->runAction(later);
    frames(1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(other->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionTest, CallbackRemovingAnotherNodeThatRunsActionsIsSafe) {
    int deaths = 0;
    Node* victim = DeathProbe::create(&deaths);
    scene()->addChild(victim);
    Node* killer = addNode();
    int victimCalls = 0;
    // The killer's action was added first, so it runs before the victim's turn and the victim's
    // callback is never reached.
    killer->runAction(CallFunc::create([&] { victim->removeFromParent(); }));
    victim->runAction(RepeatForever::create(Sequence::create({CallFunc::create([&] { ++victimCalls; })})));
    // After this only the scene and the manager hold the victim, so its removal can really destroy
    // it during the update.
    AutoreleasePool::current().drain();
    frames(3);
    EXPECT_EQ(victimCalls, 0);
    EXPECT_EQ(deaths, 1);
}

TEST_F(ActionTest, RunningTheSameActionTwiceIsRefused) {
    Node* node = addNode();
    Node* other = addNode();
    int lines = 0;
    setLogSink([&](LogLevel, const std::string&) { ++lines; });
    Action* move = node->runAction(MoveBy::create(1, {10, 0}));
    other->runAction(move);
    // The second refusal: a null action is logged and dropped. Each refusal writes one line, which
    // makes 2.
    manager()->addAction(nullptr, node, false);
    // The sink refers to a local variable, so it has to be removed before the test returns.
    setLogSink({});
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(move->getTarget(), node);
}

TEST_F(ActionTest, NestedUpdateFromACallbackIsIgnored) {
    Node* node = addNode();
    int lines = 0;
    int calls = 0;
    setLogSink([&](LogLevel, const std::string&) { ++lines; });
    node->runAction(RepeatForever::create(Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] {
                                                                ++calls;
                                                                manager()->update(10);
                                                            })})));
    // The callback is due after 0.1 s, or 6 frames. If the nested update had taken effect, its 10
    // s would have repeated the sequence many times over.
    frames(6);
    setLogSink({});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(lines, 1);
}

TEST_F(ActionTest, RemoveAllActionsReleasesEveryNode) {
    int deaths = 0;
    for (int i = 0; i < 3; ++i) {
        Node* node = DeathProbe::create(&deaths);
        // The nodes are outside the scene and the action has no end, so after the drain only the
        // manager keeps them alive.
        node->runAction(RepeatForever::create(MoveBy::create(1, {1, 0})));
    }
    AutoreleasePool::current().drain();
    EXPECT_EQ(deaths, 0);
    manager()->removeAllActions();
    EXPECT_EQ(deaths, 3);
}

} // namespace
} // namespace engine
