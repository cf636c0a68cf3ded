/*
 * Interpolates the x and y scales separately between the values read at start and fixed ends.
 */
#include "engine/action/ScaleTo.h"

namespace engine {

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleTo(duration, scaleX, scaleY);
    action->autorelease();
    return action;
}

ScaleTo* ScaleTo::clone() const {
    // Copies the ends but not the start scales, which a clone reads from its own target when
    // started.
    return create(m_duration, m_endX, m_endY);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}

void ScaleTo::update(float progress) {
    if (m_target)
        m_target->setScale(mix(m_startX, m_endX, progress), mix(m_startY, m_endY, progress));
}

} // namespace engine
