/*
 * Runs the inner action on a curve that covers most of the way early: progress 0.5 gives about
 * 0.97.
 */
#include "engine/action/EaseExponentialOut.h"

#include "engine/action/EaseExponentialIn.h"
#include "engine/action/Easing.h"
#include "engine/base/Log.h"

namespace engine {

EaseExponentialOut* EaseExponentialOut::create(ActionInterval* inner) {
    if (!inner) {
        ENGINE_LOG_ERROR("ACTION: EaseExponentialOut needs an inner action");
        return nullptr;
    }
    auto* action = new EaseExponentialOut(inner);
    action->autorelease();
    return action;
}

EaseExponentialOut* EaseExponentialOut::clone() const {
    return create(m_inner->clone());
}

ActionInterval* EaseExponentialOut::reverse() const {
    // Played backwards, a fast start is a fast end, so the reversed inner action gets
    // EaseExponentialIn. Null if the inner action has no reverse.
    ActionInterval* inner = m_inner->reverse();
    return inner ? EaseExponentialIn::create(inner) : nullptr;
}

float EaseExponentialOut::ease(float progress) const {
    return easing::exponentialOut(progress);
}

} // namespace engine
