/*
 * Runs the inner action on a curve slow at both ends: progress 0.25 gives about 0.016 and 0.75
 * about 0.984.
 */
#include "engine/action/EaseExponentialInOut.h"

#include "engine/action/Easing.h"
#include "engine/base/Log.h"

namespace engine {

EaseExponentialInOut* EaseExponentialInOut::create(ActionInterval* inner) {
    if (!inner) {
        ENGINE_LOG_ERROR("ACTION: EaseExponentialInOut needs an inner action");
        return nullptr;
    }
    auto* action = new EaseExponentialInOut(inner);
    action->autorelease();
    return action;
}

EaseExponentialInOut* EaseExponentialInOut::clone() const {
    return create(m_inner->clone());
}

EaseExponentialInOut* EaseExponentialInOut::reverse() const {
    // The curve is symmetric about its middle, so the reversed inner action keeps the same ease.
    // Null if it has no reverse.
    ActionInterval* inner = m_inner->reverse();
    return inner ? EaseExponentialInOut::create(inner) : nullptr;
}

float EaseExponentialInOut::ease(float progress) const {
    return easing::exponentialInOut(progress);
}

} // namespace engine
