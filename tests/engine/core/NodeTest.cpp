/*
 * Builds small node trees under a live director and checks child order, tag lookup, enter and exit
 * delivery, timers, cascading color and opacity, and draw order. Time moves only when a test calls
 * runFrame() or advance() on the director, and results are read from counters or from a string log
 * that several probes share. Created nodes belong to the autorelease pool until a parent or a
 * RefPtr holds them, and a frame drains that pool. So a node that must outlive its removal, or a
 * frame spent outside the tree, is kept in a RefPtr.
 */
#include "CoreTestFixture.h"

#include "engine/core/Layer.h"
#include "engine/core/Node.h"
#include "engine/core/Scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {

// A forward declaration is enough, since probes take the renderer by reference and never look
// inside it.
class Renderer;

namespace {

using engine::testing::CoreTest;

// Records its lifecycle calls and draws into a shared log.
class Probe : public Node {
public:
    // The probe belongs to the autorelease pool until something retains it. The log is borrowed
    // and must outlive the probe, because even cleanup() writes to it; a null log leaves the
    // counters working and turns the text off.
    static Probe* create(std::string name, std::vector<std::string>* log = nullptr) {
        auto* probe = new Probe(std::move(name), log);
        probe->autorelease();
        return probe;
    }
    // Each lifecycle override calls the Node version first, so the counters and log lines record a
    // step that the base class has already carried out.
    void onEnter() override {
        Node::onEnter();
        ++enters;
        record("enter");
    }
    void onEnterTransitionDidFinish() override {
        Node::onEnterTransitionDidFinish();
        ++enterFinished;
    }
    void onExitTransitionDidStart() override {
        Node::onExitTransitionDidStart();
        ++exitStarts;
    }
    void onExit() override {
        Node::onExit();
        ++exits;
        record("exit");
    }
    void cleanup() override {
        Node::cleanup();
        record("cleanup");
    }
    void draw(Renderer&, const AffineTransform& nodeToWorld) override {
        record("draw");
        // Mapping the local origin gives the node's place in the world without needing a real
        // renderer, so a test can check the transform that was handed down.
        lastWorldOrigin = nodeToWorld.apply({0, 0});
    }
    void update(float delta) override { updateTime += delta; }

    int enters = 0, enterFinished = 0, exitStarts = 0, exits = 0;
    float updateTime = 0;
    Vec2 lastWorldOrigin;

private:
    Probe(std::string name, std::vector<std::string>* log) : m_name(std::move(name)), m_log(log) {}
    void record(const char* what) {
        if (m_log)
            m_log->push_back(m_name + " " + what);
    }
    std::string m_name;
    std::vector<std::string>* m_log;
};

// Reads the names in the order getChildren() reports. The tests call it straight after adding or
// reordering, with no frame between, so the list has to be sorted by the time it is read.
std::vector<std::string> childNames(const Node* parent) {
    std::vector<std::string> names;
    for (Node* child : parent->getChildren())
        names.push_back(child->getName());
    return names;
}

// The returned node is held by the pool alone, so it must be given to a parent before the next
// frame.
Node* named(const char* name) {
    Node* node = Node::create();
    node->setName(name);
    return node;
}

using Names = std::vector<std::string>;

TEST_F(CoreTest, ChildrenSortByZOrderThenArrival) {
    Node* parent = Node::create();
    parent->addChild(named("a"), 0);
    parent->addChild(named("b"), -1);
    parent->addChild(named("c"), 0);
    parent->addChild(named("d"), 1);
    parent->addChild(named("e"), -1);
    // Two nodes sit at z -1 (b, then e), two at z 0 (a, then c) and one at z 1 (d). Equal z keeps
    // the order of adding.
    EXPECT_EQ(childNames(parent), (Names{"b", "e", "a", "c", "d"}));

    // A reorder counts as a new arrival: "a" goes behind the other z-0 child.
    parent->reorderChild(parent->getChildren()[2], 0);
    EXPECT_EQ(childNames(parent), (Names{"b", "e", "c", "a", "d"}));
    // Index 4 is "d". Changing z on the child itself must re-sort the parent's list too, with no
    // call to reorderChild.
    parent->getChildren()[4]->setLocalZOrder(-5);
    EXPECT_EQ(childNames(parent), (Names{"d", "b", "e", "c", "a"}));
}

TEST_F(CoreTest, GetChildByTagReturnsTheFirstInZOrder) {
    // The departing board is raised to z 1, the new one added at z 0 with the same tag.
    Node* layer = Node::create();
    Node* oldBoard = named("old");
    layer->addChild(oldBoard, 0, 101);
    layer->reorderChild(oldBoard, 1);
    Node* newBoard = named("new");
    layer->addChild(newBoard, 0, 101);
    // The old board was added first but now stands at z 1, so a lookup by age would return the
    // wrong one.
    EXPECT_EQ(layer->getChildByTag(101), newBoard);
    EXPECT_EQ(layer->getChildByTag(7), nullptr);

    Node* under = named("under");
    layer->addChild(under, -1, 101);
    EXPECT_EQ(layer->getChildByTag(101), under);
    // Three children carry tag 101 here. Only the first in z order, "under", is removed, so the
    // next lookup finds the new board again.
    layer->removeChildByTag(101);
    EXPECT_EQ(layer->getChildByTag(101), newBoard);
}

TEST_F(CoreTest, AddChildRejectsANodeThatHasAParent) {
    Node* first = Node::create();
    Node* second = Node::create();
    Node* child = Node::create();
    first->addChild(child);
    // The second add is refused and does not move the child, so a node has to leave its old parent
    // before it can join another.
    second->addChild(child);
    EXPECT_EQ(child->getParent(), first);
    EXPECT_EQ(second->getChildrenCount(), 0u);
}

TEST_F(CoreTest, RemovalWithCleanupStopsSchedulesOfTheSubtree) {
    Scene* scene = runScene();
    Node* parent = Node::create();
    Node* grandchild = Node::create();
    parent->addChild(grandchild);
    scene->addChild(parent);
    int calls = 0;
    // The timer sits two levels below the scene, so the test can tell a cleanup of the whole
    // subtree from one that touches only the removed node.
    grandchild->schedule([&](float) { ++calls; }, "tick");
    director()->runFrame();
    EXPECT_EQ(calls, 1);

    // Holding the parent also keeps the grandchild alive, so its schedule can still be queried
    // after the removal.
    RefPtr<Node> keep(parent);
    scene->removeChild(parent, true);
    EXPECT_FALSE(grandchild->isScheduled("tick"));
    director()->runFrame();
    EXPECT_EQ(calls, 1);
}

TEST_F(CoreTest, RemovalWithoutCleanupPausesAndReaddingResumes) {
    Scene* scene = runScene();
    Node* child = Node::create();
    scene->addChild(child);
    int calls = 0;
    child->schedule([&](float) { ++calls; }, 0.5f, "tick");
    // Half of the 0.5 s interval passes, so nothing fires yet.
    director()->advance(0.25f);

    RefPtr<Node> keep(child);
    scene->removeChild(child, false);
    EXPECT_TRUE(child->isScheduled("tick"));
    EXPECT_TRUE(director()->getScheduler()->isTargetPaused(child));
    // Two seconds would be four intervals for a running timer. The count stays at 0 because
    // leaving the scene paused the target while keeping its schedule.
    director()->advance(2.0f);
    EXPECT_EQ(calls, 0);

    scene->addChild(child);
    director()->advance(0.25f); // the 0.25 s before removal still count
    EXPECT_EQ(calls, 1);
}

TEST_F(CoreTest, EnterAndExitReachTheWholeSubtreeOnce) {
    Scene* scene = runScene();
    Probe* parent = Probe::create("parent");
    Probe* child = Probe::create("child");
    parent->addChild(child);
    // Joining a parent that is not running sends no enter call; that waits until the whole branch
    // joins a running scene.
    EXPECT_EQ(child->enters, 0);

    scene->addChild(parent);
    EXPECT_TRUE(parent->isRunning());
    EXPECT_TRUE(child->isRunning());
    EXPECT_EQ(parent->enters, 1);
    EXPECT_EQ(child->enters, 1);
    EXPECT_EQ(child->enterFinished, 1);

    Probe* late = Probe::create("late");
    // The child is already running, so the new node enters at once instead of waiting for a later
    // frame.
    child->addChild(late);
    EXPECT_EQ(late->enters, 1);

    RefPtr<Node> keep(parent);
    parent->removeFromParent();
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(parent->exits, 1);
    EXPECT_EQ(child->exits, 1);
    EXPECT_EQ(late->exits, 1);
    EXPECT_EQ(child->exitStarts, 1);
    // Adding "late" must not send a second enter to the node that received it.
    EXPECT_EQ(child->enters, 1);
}

TEST_F(CoreTest, ExitHookMayRemoveSiblings) {
    Scene* scene = runScene();
    struct Remover : Node {
        Node* victim = nullptr;
        // This hook changes the holder's child list while the holder is passing the exit on to its
        // children, so that walk must cope with a child vanishing ahead of it. The parent check
        // skips a victim that has already been detached.
        void onExit() override {
            Node::onExit();
            if (victim && victim->getParent())
                victim->removeFromParent();
        }
    };
    auto* remover = new Remover();
    remover->autorelease();
    Node* holder = Node::create();
    Node* victim = Node::create();
    // The pointer does not own the victim. It stays valid because no frame runs before the last
    // check, so the pool still holds the node.
    remover->victim = victim;
    holder->addChild(remover);
    holder->addChild(victim);
    scene->addChild(holder);
    RefPtr<Node> keep(holder);
    holder->removeFromParent();
    // The remover is the one child left: taking the holder out of the scene does not empty it.
    EXPECT_EQ(holder->getChildrenCount(), 1u);
    EXPECT_EQ(victim->getParent(), nullptr);
}

TEST_F(CoreTest, ScheduleUpdateCallsUpdateEveryFrame) {
    Scene* scene = runScene();
    Probe* probe = Probe::create("p");
    scene->addChild(probe);
    probe->scheduleUpdate();
    // The per-frame update is an ordinary schedule stored under the key "update", so it can be
    // queried like a named timer.
    EXPECT_TRUE(probe->isScheduled("update"));
    director()->advance(0.5f);
    EXPECT_NEAR(probe->updateTime, 0.5f, 1e-4);
    probe->unscheduleUpdate();
    director()->advance(0.5f);
    // The total stays at 0.5 although another 0.5 s passed, which shows that unscheduling took
    // effect.
    EXPECT_NEAR(probe->updateTime, 0.5f, 1e-4);
}

TEST_F(CoreTest, SchedulesOfANodeOutsideTheSceneWaitUntilItEnters) {
    Scene* scene = runScene();
    RefPtr<Node> node(Node::create()); // survives the frame's pool drain
    int calls = 0;
    node->schedule([&](float) { ++calls; }, "tick");
    director()->runFrame();
    EXPECT_EQ(calls, 0);
    // Entering the scene releases the waiting timer, and the earlier frame is not made up for: one
    // more frame gives one call.
    scene->addChild(node);
    director()->runFrame();
    EXPECT_EQ(calls, 1);
}

TEST_F(CoreTest, PauseAndResumeStopTimersOfThatNodeOnly) {
    Scene* scene = runScene();
    Node* paused = Node::create();
    Node* other = Node::create();
    scene->addChild(paused);
    scene->addChild(other);
    int pausedCalls = 0, otherCalls = 0;
    paused->schedule([&](float) { ++pausedCalls; }, "tick");
    other->schedule([&](float) { ++otherCalls; }, "tick");
    paused->pause();
    EXPECT_TRUE(paused->isPaused());
    director()->runFrame();
    // Scheduled after pause(): still paused.
    paused->schedule([&](float) { ++pausedCalls; }, "second");
    director()->runFrame();
    EXPECT_EQ(pausedCalls, 0);
    // The other node ran in both frames, so the pause did not spread to its sibling.
    EXPECT_EQ(otherCalls, 2);
    paused->resume();
    director()->runFrame();
    // "tick" and "second" each fire once in this single frame, so resuming covers timers added
    // during the pause as well.
    EXPECT_EQ(pausedCalls, 2);
}

TEST_F(CoreTest, OpacityCascadesOnlyFromNodesThatEnableIt) {
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);

    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    child->setOpacity(200);
    // Integer arithmetic: 200 * 128 / 255 is 25600 / 255, which truncates to 100.
    EXPECT_EQ(child->getDisplayedOpacity(), 200 * 128 / 255);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255); // child does not cascade

    child->setCascadeOpacityEnabled(true);
    // Turning the flag on updates the subtree at once. The grandchild's own 255 is scaled by the
    // child's displayed 100, giving 100.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 200 * 128 / 255);
    grandchild->setOpacity(100);
    // Each level truncates before the next multiplies: the child shows 100, then 100 * 100 / 255
    // gives 39. Folding the factors in another order could round differently.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 100 * (200 * 128 / 255) / 255);

    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 200);
    // With the parent's factor gone the child shows its own 200, so the grandchild gets 100 * 200
    // / 255 = 78.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 100 * 200 / 255);

    // A node added under a cascading parent picks up its value; removal restores its own.
    Node* late = Node::create();
    child->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 200);
    child->removeChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 255);
}

TEST_F(CoreTest, ColorCascadesPerChannel) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setColor({255, 128, 0});
    // Color does not cascade by default, so the child keeps showing white.
    EXPECT_EQ(child->getDisplayedColor(), Color3B::white());

    parent->setCascadeColorEnabled(true);
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{255, 128, 0}));
    child->setColor({128, 255, 255});
    // Each channel is own * parent / 255: 128 * 255 / 255 = 128, 255 * 128 / 255 = 128 and 255 * 0
    // / 255 = 0.
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{128, 128, 0}));
    // Cascading changes only the displayed color. The child's own value is kept, which is why
    // switching the cascade off can bring it back.
    EXPECT_EQ(child->getColor(), (Color3B{128, 255, 255}));

    parent->setCascadeColorEnabled(false);
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{128, 255, 255}));
}

TEST_F(CoreTest, VisitDrawsNegativeZFirstThenSelfThenTheRestAndSkipsInvisible) {
    std::vector<std::string> log;
    Probe* root = Probe::create("root", &log);
    Probe* front = Probe::create("front", &log);
    Probe* back = Probe::create("back", &log);
    Probe* hidden = Probe::create("hidden", &log);
    Probe* underHidden = Probe::create("underHidden", &log);
    root->addChild(front, 2);
    root->addChild(back, -1);
    root->addChild(hidden, 0);
    hidden->addChild(underHidden);
    // Hiding a node drops its whole branch from the visit, so "underHidden" is not drawn although
    // its own flag is still on.
    hidden->setVisible(false);
    root->setPosition(10, 20);
    front->setPosition(5, 5);

    // Core only passes the renderer through; this one is never touched.
    alignas(std::max_align_t) unsigned char storage[64] = {};
    auto& renderer = *reinterpret_cast<Renderer*>(storage);
    root->visit(renderer, AffineTransform::identity(), false);

    // "back" has z -1 and comes before its parent, while "front" has z 2 and comes after it.
    EXPECT_EQ(log, (Names{"back draw", "root draw", "front draw"}));
    // The offsets add up: (10, 20) for the root plus (5, 5) for the child.
    EXPECT_EQ(front->lastWorldOrigin, Vec2(15, 25));
}

TEST_F(CoreTest, SceneAndLayerCoverTheDesignSizeFromTheOrigin) {
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    EXPECT_EQ(scene->getContentSize(), Size(1280, 720));
    EXPECT_EQ(layer->getContentSize(), Size(1280, 720));
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    layer->setPosition(100, 50);
    scene->addChild(layer);
    // With the anchor ignored, the position places the layer's lower left corner. Otherwise a
    // centred anchor would shift the origin by half the size.
    EXPECT_EQ(layer->convertToWorldSpace({0, 0}), Vec2(100, 50));
    EXPECT_EQ(layer->getBoundingBox(), Rect(100, 50, 1280, 720));
}

TEST_F(CoreTest, DestroyedNodeLeavesNoTimerBehind) {
    runScene();
    int calls = 0;
    // A timer registered directly on the scheduler, unpaused; the callback never touches the node.
    Node* node = Node::create();
    // Interval 0 means every frame, and the node serves as the target key. The node is in no tree,
    // so only the pool keeps it alive.
    director()->getScheduler()->schedule([&](float) { ++calls; }, node, 0, kRepeatForever, 0, false, "raw");
    director()->runFrame(); // runs once, then the pool drain destroys the node
    EXPECT_EQ(calls, 1);
    // The target is gone by now, so a timer left behind would raise the count to 2.
    director()->runFrame();
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace engine
