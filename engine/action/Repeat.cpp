/*
 * Maps its own progress onto consecutive runs of one inner action. Starting begins the first run,
 * and update finishes each run that is due, starts the next and passes on the remaining fraction.
 * A flag tracks whether the inner action is started, so that stop ends it only then.
 */
#include "engine/action/Repeat.h"

#include "engine/base/Log.h"

#include <algorithm>

namespace engine {

Repeat::Repeat(FiniteTimeAction* action, unsigned times)
    : ActionInterval(static_cast<float>(static_cast<double>(action->getDuration()) * times)), m_inner(action),
      m_times(times) {}

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        ENGINE_LOG_ERROR("ACTION: Repeat needs an action");
        return nullptr;
    }
    auto* repeat = new Repeat(action, times);
    repeat->autorelease();
    return repeat;
}

Repeat* Repeat::clone() const {
    return create(m_inner->clone(), m_times);
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* back = m_inner->reverse();
    // A null is passed on here, as create would log it as a missing action.
    return back ? create(back, m_times) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_completed = 0;
    m_innerRunning = false;
    if (m_times > 0) {
        m_inner->startWithTarget(target);
        m_innerRunning = true;
    }
}

void Repeat::stop() {
    if (m_innerRunning) {
        m_innerRunning = false;
        m_inner->stop();
    }
    ActionInterval::stop();
}

void Repeat::update(float progress) {
    if (!m_target || m_completed >= m_times)
        return;
    const std::uint32_t run = startCount();
    const bool finishing = progress >= 1;
    // Progress in runs: 2.5 is half way through the third run.
    const double runs = std::clamp(static_cast<double>(progress), 0.0, 1.0) * m_times;
    // With 4 times, progress 0.625 gives 2.5 runs: if one is complete, the second is finished and
    // the third gets 0.5.
    while (m_completed < m_times && (finishing || runs >= m_completed + 1 - kActionTimeEpsilon)) {
        m_inner->update(1);
        // The inner update may have stopped or restarted this action, and the counters then no
        // longer belong to this run.
        if (!isStillRunning(run))
            return;
        m_innerRunning = false;
        m_inner->stop();
        ++m_completed;
        if (m_completed < m_times) {
            m_inner->startWithTarget(m_target);
            m_innerRunning = true;
        }
    }
    if (m_completed < m_times) {
        // The epsilon can finish a run slightly early, leaving runs just below m_completed; the
        // clamp turns that into 0.
        m_inner->update(static_cast<float>(std::clamp(runs - m_completed, 0.0, 1.0)));
    }
}

} // namespace engine
