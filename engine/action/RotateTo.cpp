/*
 * Turns a node to a fixed angle, choosing the direction in startWithTarget from its current
 * rotation.
 */
#include "engine/action/RotateTo.h"

#include <cmath>

namespace engine {

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* action = new RotateTo(duration, degrees);
    action->autorelease();
    return action;
}

RotateTo* RotateTo::clone() const {
    return create(m_duration, m_end);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
    // The turn is brought into [-180, 180) so the node never spins the long way.
    float turn = std::fmod(m_end - m_start, 360.0f);
    // From 10 to 350 the difference is 340, which becomes -20; exactly 180 becomes -180.
    if (turn >= 180)
        turn -= 360;
    if (turn < -180)
        turn += 360;
    m_turn = turn;
}

void RotateTo::update(float progress) {
    if (!m_target)
        return;
    // In that example start plus turn is -10, so the end uses 350 itself.
    m_target->setRotation(progress == 1.0f ? m_end : m_start + m_turn * progress);
}

} // namespace engine
