/*
 * Shares one target and duration between the ease and its inner action, which is driven by update
 * with reshaped progress and never by step.
 */
#include "engine/action/ActionEase.h"

namespace engine {

ActionEase::ActionEase(ActionInterval* inner) : ActionInterval(inner->getDuration()), m_inner(inner) {}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void ActionEase::stop() {
    // An inner action without a target is not running, so it gets no stop.
    if (m_inner->getTarget())
        m_inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float progress) {
    if (m_target)
        m_inner->update(ease(progress));
}

} // namespace engine
