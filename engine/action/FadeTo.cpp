/*
 * Blends a node's opacity from the value read in startWithTarget to a fixed end value, doing
 * nothing without a target.
 */
#include "engine/action/FadeTo.h"

#include <algorithm>
#include <cmath>

namespace engine {

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    auto* action = new FadeTo(duration, opacity);
    action->autorelease();
    return action;
}

FadeTo* FadeTo::clone() const {
    return create(m_duration, m_end);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getOpacity();
}

void FadeTo::update(float progress) {
    if (!m_target)
        return;
    float value = std::round(mix(m_start, m_end, progress));
    // The clamp comes before the cast because a float outside 0..255 has no defined uint8_t
    // result.
    m_target->setOpacity(static_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f)));
}

} // namespace engine
