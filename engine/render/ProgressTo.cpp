// Progress actions: they only touch ProgressTimer targets.
#include "engine/render/ProgressTo.h"

#include "engine/base/Log.h"
#include "engine/render/ProgressTimer.h"

namespace engine {

namespace {
// Returns null both for no target and for a node of another type, but warns only about the second.
ProgressTimer* asTimer(Node* target, const char* action) {
    auto* timer = dynamic_cast<ProgressTimer*>(target);
    if (target && !timer)
        ENGINE_LOG_WARN("ACTION: %s runs on a node that is not a progress timer", action);
    return timer;
}
} // namespace

ProgressTo* ProgressTo::create(float duration, float percentage) {
    auto* action = new ProgressTo(duration, percentage);
    action->autorelease();
    return action;
}

ProgressTo* ProgressTo::clone() const {
    // The start value is not carried over, since startWithTarget reads it afresh on each run.
    return create(m_duration, m_to);
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    ProgressTimer* timer = asTimer(target, "ProgressTo");
    // Read here rather than in create, so a rerun starts from wherever the timer then stands.
    m_from = timer ? timer->getPercentage() : 0;
}

void ProgressTo::update(float progress) {
    // A target of another type is skipped silently on each step, the warning having been given at
    // the start.
    if (ProgressTimer* timer = dynamic_cast<ProgressTimer*>(m_target))
        timer->setPercentage(mix(m_from, m_to, progress));
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    auto* action = new ProgressFromTo(duration, fromPercentage, toPercentage);
    action->autorelease();
    return action;
}

ProgressFromTo* ProgressFromTo::clone() const {
    return create(m_duration, m_from, m_to);
}

ProgressFromTo* ProgressFromTo::reverse() const {
    // Swaps the ends: 20 to 70 becomes 70 to 20. This needs both ends known before the action
    // runs.
    return create(m_duration, m_to, m_from);
}

void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    asTimer(target, "ProgressFromTo");
}

void ProgressFromTo::update(float progress) {
    if (ProgressTimer* timer = dynamic_cast<ProgressTimer*>(m_target))
        timer->setPercentage(mix(m_from, m_to, progress));
}

} // namespace engine
