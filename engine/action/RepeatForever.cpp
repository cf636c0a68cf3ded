/*
 * Drives an inner interval action directly through step, restarting it on the same target whenever
 * it is done. It reports no end of its own, so it runs until stop, which also stops the inner
 * action if that still has a target.
 */
#include "engine/action/RepeatForever.h"

#include "engine/base/Log.h"

namespace engine {

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        ENGINE_LOG_ERROR("ACTION: RepeatForever needs an action");
        return nullptr;
    }
    auto* repeat = new RepeatForever(action);
    repeat->autorelease();
    return repeat;
}

RepeatForever* RepeatForever::clone() const {
    return create(m_inner->clone());
}

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* back = m_inner->reverse();
    return back ? create(back) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void RepeatForever::stop() {
    if (m_inner->getTarget())
        m_inner->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!m_target)
        return;
    const std::uint32_t run = startCount();
    m_inner->step(dt);
    // A run without duration ends at every step; it is repeated once per step
    // rather than endlessly within one.
    while (isStillRunning(run) && m_inner->isDone()) {
        // Taken before the restart, while the inner action still describes the finished run:
        // elapsed 2.5 with duration 1 leaves 1.5 to carry over.
        const double excess = m_inner->getElapsed() - m_inner->getDuration();
        m_inner->stop();
        m_inner->startWithTarget(m_target);
        // The inner action is already restarted here, so the next step continues it.
        if (m_inner->getDuration() <= kActionTimeEpsilon || excess <= kActionTimeEpsilon)
            return;
        m_inner->step(static_cast<float>(excess));
    }
}

} // namespace engine
