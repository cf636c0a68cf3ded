/*
 * Moves a node along a straight line from its starting position to start plus offset, adding a
 * vertical parabola for each hop; the line is fixed in startWithTarget and sampled in update.
 */
#include "engine/action/JumpBy.h"

#include "engine/base/Log.h"

#include <cmath>

namespace engine {

JumpBy::JumpBy(float duration, const Vec2& delta, float height, int jumps)
    : ActionInterval(duration), m_delta(delta), m_height(height), m_jumps(jumps) {
    if (m_jumps < 0) {
        ENGINE_LOG_ERROR("ACTION: negative jump count %d, using 0", jumps);
        m_jumps = 0;
    }
}

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    auto* action = new JumpBy(duration, delta, height, jumps);
    action->autorelease();
    return action;
}

JumpBy* JumpBy::clone() const {
    return create(m_duration, m_delta, m_height, m_jumps);
}

JumpBy* JumpBy::reverse() const {
    return create(m_duration, -m_delta, m_height, m_jumps);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
    m_end = m_start + m_delta;
}

void JumpBy::update(float progress) {
    if (!m_target)
        return;
    // Each hop is the parabola 4 h f (1 - f) over its own fraction f of the time.
    float hopFraction = std::fmod(progress * static_cast<float>(m_jumps), 1.0f);
    // fmod keeps the sign of its first argument, so an ease dipping below 0 gives a negative
    // fraction; -0.25 becomes 0.75.
    if (hopFraction < 0)
        hopFraction += 1;
    // With two jumps, height 40 and progress 0.25, the fraction is 0.5 and the hop 40.
    float hop = m_jumps > 0 ? 4 * m_height * hopFraction * (1 - hopFraction) : 0;
    Vec2 base = mix(m_start, m_end, progress);
    m_target->setPosition(base.x, base.y + hop);
}

} // namespace engine
