/*
 * Checks who receives touches and keys, in what order, and what happens when listeners or nodes
 * change in the middle of a dispatch. The fixture runs a scene, and its listeners append "<name>
 * <phase>" to a shared log that each case compares with the expected sequence. The result of the
 * began callback decides the rest of a touch: a listener that claims it gets the later phases, and
 * one that also swallows it hides it from those behind. Nodes added later at the same z are in
 * front and are asked first.
 */
#include "CoreTestFixture.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

using Names = std::vector<std::string>;

class TouchTest : public engine::testing::CoreTest {
protected:
    void SetUp() override {
        // The base has to record the live object count before the scene is created, or its leak
        // check would start from the wrong number.
        CoreTest::SetUp();
        scene = runScene();
    }

    EventDispatcher* dispatcher() { return director()->getEventDispatcher(); }

    // The parent keeps the node alive, so the returned pointer is only good while the node stays
    // in the tree. Siblings with equal z are drawn in the order they were added.
    Node* addNode(Node* parent, const char* name, int z = 0) {
        Node* node = Node::create();
        node->setName(name);
        parent->addChild(node, z);
        return node;
    }

    // A listener that logs every call as "<name> <phase>".
    EventListenerTouchOneByOne* listen(Node* node, const std::string& name, bool claim, bool swallow) {
        auto* listener = makeListener(name, claim, swallow);
        dispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }

    // Builds the listener without registering it, so a case can replace callbacks or choose a
    // fixed priority first. The name and the claim flag are captured by value, because the
    // parameters are gone when the callbacks run.
    EventListenerTouchOneByOne* makeListener(const std::string& name, bool claim, bool swallow) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallow);
        listener->onTouchBegan = [this, name, claim](Touch*) {
            log.push_back(name + " began");
            return claim;
        };
        listener->onTouchMoved = [this, name](Touch*) { log.push_back(name + " moved"); };
        listener->onTouchEnded = [this, name](Touch*) { log.push_back(name + " ended"); };
        listener->onTouchCancelled = [this, name](Touch*) { log.push_back(name + " cancelled"); };
        return listener;
    }

    // Sends one complete touch, with a move from x 10 to 12 between began and ended.
    void tap(int id = 0) {
        dispatcher()->dispatchTouchBegan(id, {10, 10});
        dispatcher()->dispatchTouchMoved(id, {12, 10});
        dispatcher()->dispatchTouchEnded(id, {12, 10});
    }

    // Not owned here. The running director keeps it alive until the base TearDown destroys the
    // director.
    Scene* scene = nullptr;
    Names log;
};

TEST_F(TouchTest, OffersFrontMostFirstFollowingTheDrawingOrder) {
    Node* a = addNode(scene, "a");
    Node* aChild = addNode(a, "aChild");     // drawn above a
    Node* b = addNode(scene, "b");           // drawn above a's subtree
    Node* bUnder = addNode(b, "bUnder", -1); // drawn before b
    for (Node* node : {a, aChild, b, bUnder})
        listen(node, node->getName(), false, false);

    dispatcher()->dispatchTouchBegan(0, {1, 1});
    // Exactly the reverse of the drawing order a, aChild, bUnder, b.
    EXPECT_EQ(log, (Names{"b began", "bUnder began", "aChild began", "a began"}));

    log.clear();
    a->setLocalZOrder(5); // now drawn after b
    // Drawing now goes bUnder, b, a, aChild, so the child moves along with its parent. A new id is
    // used because touch 0 was never ended.
    dispatcher()->dispatchTouchBegan(1, {1, 1});
    EXPECT_EQ(log, (Names{"aChild began", "a began", "b began", "bUnder began"}));
}

TEST_F(TouchTest, FixedPrioritiesGoAroundTheSceneGraph) {
    Node* node = addNode(scene, "node");
    // Registered in the order 1, scene graph, -2, -1, so a dispatcher that went by registration
    // order would fail. Negative priorities come before the scene graph and positive ones after
    // it.
    dispatcher()->addEventListenerWithFixedPriority(makeListener("after", false, false), 1);
    listen(node, "graph", false, false);
    dispatcher()->addEventListenerWithFixedPriority(makeListener("first", false, false), -2);
    dispatcher()->addEventListenerWithFixedPriority(makeListener("second", false, false), -1);
    dispatcher()->dispatchTouchBegan(0, {1, 1});
    EXPECT_EQ(log, (Names{"first began", "second began", "graph began", "after began"}));
}

TEST_F(TouchTest, SwallowingClaimerKeepsTheTouch) {
    Node* back = addNode(scene, "back");
    Node* front = addNode(scene, "front");
    listen(back, "back", true, false);
    listen(front, "front", true, true);
    tap();
    // The back listener would have claimed the touch too, but it is not even offered the began.
    EXPECT_EQ(log, (Names{"front began", "front moved", "front ended"}));
}

TEST_F(TouchTest, NonSwallowingClaimerLetsOthersClaimToo) {
    Node* back = addNode(scene, "back");
    Node* middle = addNode(scene, "middle");
    Node* front = addNode(scene, "front");
    listen(back, "back", true, true);
    listen(middle, "middle", false, false);
    listen(front, "front", true, false);
    tap();
    // Middle declines and hears nothing more, while front and back both claim and get every later
    // phase in the same front to back order. Back's swallowing changes nothing, since there is no
    // listener behind it.
    EXPECT_EQ(log, (Names{"front began", "middle began", "back began", "front moved", "back moved", "front ended",
                          "back ended"}));
}

TEST_F(TouchTest, UnclaimedTouchGoesNowhereAfterBegan) {
    Node* node = addNode(scene, "node");
    listen(node, "node", false, false);
    tap();
    // Without a claim there is nobody to send the moved and ended phases to.
    EXPECT_EQ(log, (Names{"node began"}));
}

TEST_F(TouchTest, SkipsInvisiblePausedDisabledAndOffSceneNodes) {
    Node* hiddenParent = addNode(scene, "hiddenParent");
    Node* underHidden = addNode(hiddenParent, "underHidden");
    hiddenParent->setVisible(false);
    Node* paused = addNode(scene, "paused");
    paused->pause();
    Node* disabled = addNode(scene, "disabled");
    Node* detached = Node::create();
    Node* live = addNode(scene, "live");

    listen(underHidden, "underHidden", true, true);
    listen(paused, "paused", true, true);
    listen(disabled, "disabled", true, true)->setEnabled(false);
    listen(detached, "detached", true, true);
    // This one declines, so the touch goes on to the nodes behind it. The others would claim and
    // log, so one that was wrongly offered the touch would show up.
    listen(live, "live", false, false);
    dispatcher()->dispatchTouchBegan(0, {1, 1});
    EXPECT_EQ(log, (Names{"live began"}));

    log.clear();
    hiddenParent->setVisible(true);
    paused->resume();
    dispatcher()->dispatchTouchBegan(1, {1, 1});
    // The node under hiddenParent is visible again but still gets nothing, because paused is in
    // front of it and swallows the touch. The disabled listener stays silent.
    EXPECT_EQ(log, (Names{"live began", "paused began"}));
}

TEST_F(TouchTest, ListenerOfANodeThatEntersLaterStartsReceiving) {
    Node* node = Node::create();
    listen(node, "node", false, false);
    dispatcher()->dispatchTouchBegan(0, {1, 1});
    EXPECT_TRUE(log.empty());
    // Entering the scene is enough. The listener was registered while the node was outside and is
    // not registered again.
    scene->addChild(node);
    dispatcher()->dispatchTouchBegan(1, {1, 1});
    EXPECT_EQ(log, (Names{"node began"}));
}

TEST_F(TouchTest, ListenerRemovedDuringDispatchStopsAtOnce) {
    Node* back = addNode(scene, "back");
    Node* front = addNode(scene, "front");
    EventListenerTouchOneByOne* backListener = listen(back, "back", true, false);
    EventListenerTouchOneByOne* frontListener = makeListener("front", false, false);
    frontListener->onTouchBegan = [&](Touch*) {
        log.push_back("front began");
        // The back listener is next in line for this same touch, so the dispatcher has to notice
        // the removal while it is still going through its listeners.
        dispatcher()->removeEventListener(backListener);
        return false;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(frontListener, front);
    tap();
    EXPECT_EQ(log, (Names{"front began"}));
    EXPECT_FALSE(backListener->isRegistered());
}

TEST_F(TouchTest, NodeDestroyedDuringDispatchIsNotOffered) {
    Node* back = addNode(scene, "back");
    Node* front = addNode(scene, "front");
    listen(back, "back", true, false);
    EventListenerTouchOneByOne* frontListener = makeListener("front", false, false);
    frontListener->onTouchBegan = [&](Touch*) {
        log.push_back("front began");
        // This gives up the parent's reference, but the one from create() is still in the pool.
        // Only the drain below really destroys the node, which is the situation the case needs.
        back->removeFromParent();
        AutoreleasePool::current().drain(); // the node and its listener go now
        return false;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(frontListener, front);
    // After the callback the dispatcher must not use the node or its listener through an old
    // pointer.
    dispatcher()->dispatchTouchBegan(0, {1, 1});
    EXPECT_EQ(log, (Names{"front began"}));
}

TEST_F(TouchTest, ClaimerRemovedBeforeTheEndGetsNoEnd) {
    Node* node = addNode(scene, "node");
    EventListenerTouchOneByOne* listener = listen(node, "node", true, true);
    dispatcher()->dispatchTouchBegan(0, {1, 1});
    // The listener has already claimed touch 0, so removing it has to end its share in an open
    // touch, not just keep it from new ones.
    dispatcher()->removeEventListener(listener);
    dispatcher()->dispatchTouchEnded(0, {1, 1});
    EXPECT_EQ(log, (Names{"node began"}));
}

TEST_F(TouchTest, ListenerAddedDuringDispatchWaitsForTheNextTouch) {
    Node* back = addNode(scene, "back");
    Node* front = addNode(scene, "front");
    EventListenerTouchOneByOne* frontListener = makeListener("front", false, false);
    bool added = false;
    frontListener->onTouchBegan = [&](Touch*) {
        log.push_back("front began");
        // Without this flag the second touch would add yet another listener for back.
        if (!added) {
            added = true;
            // Back lies behind front, so its listener would still be reached in this dispatch if
            // new listeners were taken in right away.
            listen(back, "back", false, false);
        }
        return false;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(frontListener, front);
    dispatcher()->dispatchTouchBegan(0, {1, 1});
    EXPECT_EQ(log, (Names{"front began"}));
    dispatcher()->dispatchTouchBegan(1, {1, 1});
    EXPECT_EQ(log, (Names{"front began", "front began", "back began"}));
}

TEST_F(TouchTest, TouchesAreTrackedPerId) {
    Node* left = addNode(scene, "left");
    Node* right = addNode(scene, "right");
    auto* leftListener = listen(left, "left", true, true);
    auto* rightListener = listen(right, "right", true, true);
    // Each claims only touches on its own half.
    leftListener->onTouchBegan = [&](Touch* touch) {
        log.push_back("left began");
        return touch->getLocation().x < 640;
    };
    rightListener->onTouchBegan = [&](Touch* touch) {
        log.push_back("right began");
        return touch->getLocation().x >= 640;
    };
    Vec2 movedTo;
    rightListener->onTouchMoved = [&](Touch* touch) {
        log.push_back("right moved");
        // The start location stays where the touch began: (910, 30) minus (900, 10) gives (10,
        // 20).
        movedTo = touch->getLocation() - touch->getStartLocation();
    };
    dispatcher()->dispatchTouchBegan(1, {100, 10});
    // Right is in front and is asked first each time. It declines x 100, which left then claims,
    // and takes x 900 itself, so each listener now has one open touch.
    dispatcher()->dispatchTouchBegan(2, {900, 10});
    log.clear();
    dispatcher()->dispatchTouchMoved(2, {910, 30});
    dispatcher()->dispatchTouchEnded(1, {100, 10});
    dispatcher()->dispatchTouchEnded(2, {910, 30});
    // Touch 1 ends between the move and the end of touch 2, and each phase reaches only the
    // listener that claimed that id.
    EXPECT_EQ(log, (Names{"right moved", "left ended", "right ended"}));
    EXPECT_EQ(movedTo, Vec2(10, 20));
}

TEST_F(TouchTest, RepeatedBeganCancelsTheOpenTouch) {
    Node* node = addNode(scene, "node");
    listen(node, "node", true, true);
    dispatcher()->dispatchTouchBegan(0, {1, 1});
    dispatcher()->dispatchTouchBegan(0, {2, 2});
    // The claimer is told that the old touch is cancelled before the new one is offered, so it
    // never holds two touches under one id.
    EXPECT_EQ(log, (Names{"node began", "node cancelled", "node began"}));
}

TEST_F(TouchTest, KeyboardReachesEveryEnabledListenerFrontMostFirst) {
    Node* back = addNode(scene, "back");
    Node* front = addNode(scene, "front");
    Node* hidden = addNode(scene, "hidden");
    hidden->setVisible(false);
    Node* paused = addNode(scene, "paused");
    paused->pause();
    std::vector<std::pair<std::string, KeyCode>> keys;
    auto keyListener = [&](Node* node, const std::string& name) {
        auto* listener = EventListenerKeyboard::create();
        // The list is captured by reference and has to outlive the listeners' last call, while the
        // name is copied because the parameter is gone by then.
        listener->onKeyPressed = [&keys, name](KeyCode key) { keys.emplace_back(name + " pressed", key); };
        listener->onKeyReleased = [&keys, name](KeyCode key) { keys.emplace_back(name + " released", key); };
        dispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    };
    keyListener(back, "back");
    keyListener(front, "front");
    keyListener(hidden, "hidden");
    keyListener(paused, "paused");
    // A touch listener does not receive keys, a key listener does not receive touches.
    listen(front, "touch", false, false);

    dispatcher()->dispatchKeyPressed(KeyCode::Back);
    dispatcher()->dispatchKeyReleased(KeyCode::Back);
    using Key = std::pair<std::string, KeyCode>;
    // Keys have no claiming, so back gets each one after front. Hidden and paused lie in front of
    // both and are still skipped.
    EXPECT_EQ(keys, (std::vector<Key>{{"front pressed", KeyCode::Back},
                                      {"back pressed", KeyCode::Back},
                                      {"front released", KeyCode::Back},
                                      {"back released", KeyCode::Back}}));
    EXPECT_TRUE(log.empty());
}

TEST_F(TouchTest, RemovingANodesListenersAndDoubleRegistration) {
    Node* node = addNode(scene, "node");
    EventListenerTouchOneByOne* listener = listen(node, "node", false, false);
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, node); // already registered: ignored
    dispatcher()->dispatchTouchBegan(0, {1, 1});
    // A second registration that took effect would log "node began" twice for this one touch.
    EXPECT_EQ(log, (Names{"node began"}));
    dispatcher()->removeEventListenersForNode(node);
    dispatcher()->dispatchTouchBegan(1, {1, 1});
    // The log was not cleared, so the single entry is the one from the first touch and the second
    // added nothing.
    EXPECT_EQ(log, (Names{"node began"}));
}

} // namespace
} // namespace engine
