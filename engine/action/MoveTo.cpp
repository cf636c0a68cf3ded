/*
 * Slides a node in a straight line to a fixed position; the starting point is read at each start,
 * so clone copies only the duration and end.
 */
#include "engine/action/MoveTo.h"

namespace engine {

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* action = new MoveTo(duration, position);
    action->autorelease();
    return action;
}

MoveTo* MoveTo::clone() const {
    return create(m_duration, m_end);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

void MoveTo::update(float progress) {
    if (m_target)
        m_target->setPosition(mix(m_start, m_end, progress));
}

} // namespace engine
