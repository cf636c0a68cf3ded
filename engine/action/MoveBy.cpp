/*
 * Slides a node in a straight line by an offset, with both ends of the line settled in
 * startWithTarget.
 */
#include "engine/action/MoveBy.h"

namespace engine {

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* action = new MoveBy(duration, delta);
    action->autorelease();
    return action;
}

MoveBy* MoveBy::clone() const {
    return create(m_duration, m_delta);
}

MoveBy* MoveBy::reverse() const {
    return create(m_duration, -m_delta);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
    // Recomputed at each start, so a repeated offset of 10 from 0 ends at 10, then 20.
    m_end = m_start + m_delta;
}

void MoveBy::update(float progress) {
    if (m_target)
        m_target->setPosition(mix(m_start, m_end, progress));
}

} // namespace engine
