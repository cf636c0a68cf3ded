// A running scene on a fresh director; checks that every engine object made
// by a case is gone after teardown.
#pragma once

#include "engine/base/AutoreleasePool.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "tests/support/EngineSceneTest.h"

namespace engine::testing {

// Counts its destruction, so tests can tell when the last owner let go.
class DeathProbe : public Node {
public:
    static DeathProbe* create(int* deaths) {
        auto* node = new DeathProbe(deaths);
        node->autorelease();
        return node;
    }
    ~DeathProbe() override { ++*m_deaths; }

private:
    explicit DeathProbe(int* deaths) : m_deaths(deaths) {}
    int* m_deaths;
};

class ActionTest : public EngineSceneTest {
protected:
    ActionManager* manager() const { return Director::getInstance()->getActionManager(); }
    // A node in the running scene at a known state.
    Node* addNode() {
        Node* node = Node::create();
        node->setPosition(100, 50);
        scene()->addChild(node);
        return node;
    }
    // Whole frames of 1/60 s through the director.
    void frames(int count) {
        for (int i = 0; i < count; ++i)
            Director::getInstance()->runFrame();
    }
    // One step of dt straight through the action manager (a long frame).
    void bigStep(float dt) {
        manager()->update(dt);
        AutoreleasePool::current().drain();
    }
};

} // namespace engine::testing
