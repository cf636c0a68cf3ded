/*
 * Turns factors into absolute end scales at each start and leaves the interpolation to ScaleTo.
 */
#include "engine/action/ScaleBy.h"

#include "engine/base/Log.h"

namespace engine {

ScaleBy* ScaleBy::create(float duration, float factor) {
    return create(duration, factor, factor);
}

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    auto* action = new ScaleBy(duration, factorX, factorY);
    action->autorelease();
    return action;
}

ScaleBy* ScaleBy::clone() const {
    return create(m_duration, m_factorX, m_factorY);
}

ScaleBy* ScaleBy::reverse() const {
    if (m_factorX == 0 || m_factorY == 0) {
        ENGINE_LOG_ERROR("ACTION: ScaleBy with a zero factor has no reverse");
        return nullptr;
    }
    // Factors 2 and 4 reverse to 0.5 and 0.25.
    return create(m_duration, 1 / m_factorX, 1 / m_factorY);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Needs the start scales read by the base call; it replaces the placeholder end of 1, so start
    // 0.5 with factor 3 ends at 1.5.
    m_endX = m_startX * m_factorX;
    m_endY = m_startY * m_factorY;
}

} // namespace engine
