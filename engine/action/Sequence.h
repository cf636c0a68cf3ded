// Runs actions one after another.
#pragma once

#include "engine/action/ActionInterval.h"
#include "engine/base/RefPtr.h"

#include <initializer_list>
#include <vector>

namespace engine {

class Sequence : public ActionInterval {
public:
    // Null entries are skipped (logged); an empty sequence ends at its first step.
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);

    Sequence* clone() const override;
    // The reversed actions in reverse order; null if one of them has no reverse.
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    // Every child whose end lies at or before progress is finished, in order,
    // before the next one starts: one large step delivers every call-back
    // exactly once. Children already finished are not run again when an
    // ease takes progress back.
    void update(float progress) override;

    std::size_t getActionCount() const { return m_actions.size(); }

private:
    explicit Sequence(const std::vector<FiniteTimeAction*>& actions);
    std::vector<RefPtr<FiniteTimeAction>> m_actions;
    std::vector<double> m_startTimes; // offset of each child from the start
    std::size_t m_current = 0;        // first child not finished
    bool m_currentStarted = false;
};

} // namespace engine
