/*
 * Turns a node by a signed angle from the rotation read at each start, so repeated runs add up.
 */
#include "engine/action/RotateBy.h"

namespace engine {

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* action = new RotateBy(duration, degrees);
    action->autorelease();
    return action;
}

RotateBy* RotateBy::clone() const {
    return create(m_duration, m_turn);
}

RotateBy* RotateBy::reverse() const {
    return create(m_duration, -m_turn);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
}

void RotateBy::update(float progress) {
    // No wrapping to 360 is done: a turn of 720 from 90 passes through two full circles to 810.
    if (m_target)
        m_target->setRotation(mix(m_start, m_start + m_turn, progress));
}

} // namespace engine
