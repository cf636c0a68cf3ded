/*
 * Runs the inner action on a curve that stays near 0 for long: progress 0.5 gives about 0.03.
 */
#include "engine/action/EaseExponentialIn.h"

#include "engine/action/EaseExponentialOut.h"
#include "engine/action/Easing.h"
#include "engine/base/Log.h"

namespace engine {

EaseExponentialIn* EaseExponentialIn::create(ActionInterval* inner) {
    if (!inner) {
        ENGINE_LOG_ERROR("ACTION: EaseExponentialIn needs an inner action");
        return nullptr;
    }
    auto* action = new EaseExponentialIn(inner);
    action->autorelease();
    return action;
}

EaseExponentialIn* EaseExponentialIn::clone() const {
    return create(m_inner->clone());
}

ActionInterval* EaseExponentialIn::reverse() const {
    // Played backwards, a slow start is a slow end, so the reversed inner action gets the opposite
    // curve. Null if the inner action has no reverse.
    ActionInterval* inner = m_inner->reverse();
    return inner ? EaseExponentialOut::create(inner) : nullptr;
}

float EaseExponentialIn::ease(float progress) const {
    return easing::exponentialIn(progress);
}

} // namespace engine
