// Base of every action: a change applied to a target node over time.
#pragma once

#include "engine/base/Ref.h"
#include "engine/core/Node.h"

#include <cstdint>

namespace engine {

class ActionManager;

class Action : public Ref {
public:
    // A fresh, not started copy with the same parameters (autoreleased).
    virtual Action* clone() const = 0;
    // The opposite action (autoreleased), or null (logged) when there is none.
    virtual Action* reverse() const;

    virtual bool isDone() const { return true; }
    // Takes start values from target; a restart begins from scratch.
    virtual void startWithTarget(Node* target);
    // Ends the run: the action lets go of its target.
    virtual void stop();
    // Advances the action by dt seconds of time.
    virtual void step(float dt) = 0;
    // Applies the state at progress (0 start, 1 end; eases may pass values outside).
    virtual void update(float progress);

    // The node being changed; null before start and after stop.
    Node* getTarget() const { return m_target; }
    // The node the action was last started on; kept after stop.
    Node* getOriginalTarget() const { return m_originalTarget; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    Action() = default;
    // Number of starts so far: composites compare it after calling into a
    // child, because a child's call-back may stop or restart this action.
    std::uint32_t startCount() const { return m_startCount; }
    // True while the run that had startCount() == run is still going.
    bool isStillRunning(std::uint32_t run) const { return m_target != nullptr && m_startCount == run; }

    Node* m_target = nullptr;         // non-owning: the ActionManager retains it while we run
    Node* m_originalTarget = nullptr; // non-owning
    int m_tag = kInvalidTag;

private:
    friend class ActionManager;
    std::uint32_t m_startCount = 0;
    // Book-keeping of the manager that runs this action.
    ActionManager* m_manager = nullptr;
    Node* m_managedTarget = nullptr;
    std::uint64_t m_runId = 0;
};

} // namespace engine
