// Runs an action over and over until stopped.
#pragma once

#include "engine/action/ActionInterval.h"
#include "engine/base/RefPtr.h"

namespace engine {

class RepeatForever : public Action {
public:
    // Null (logged) without an action.
    static RepeatForever* create(ActionInterval* action);

    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    // Time past the end of a run carries into the next run, so a large step
    // runs the action as many times as fit in it.
    void step(float dt) override;

    ActionInterval* getInnerAction() const { return m_inner.get(); }

private:
    explicit RepeatForever(ActionInterval* action) : m_inner(action) {}
    RefPtr<ActionInterval> m_inner;
};

} // namespace engine
