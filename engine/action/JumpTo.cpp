/*
 * Reuses JumpBy's hopping for a fixed destination, working out the offset only when the start
 * position is known.
 */
#include "engine/action/JumpTo.h"

#include "engine/base/Log.h"

namespace engine {

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    auto* action = new JumpTo(duration, position, height, jumps);
    action->autorelease();
    return action;
}

JumpTo* JumpTo::clone() const {
    return create(m_duration, m_position, m_height, m_jumps);
}

JumpTo* JumpTo::reverse() const {
    ENGINE_LOG_ERROR("ACTION: JumpTo has no reverse");
    return nullptr;
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Must follow the base call, which reads m_start and sets m_end from an outdated m_delta.
    m_delta = m_position - m_start;
    m_end = m_position;
}

} // namespace engine
