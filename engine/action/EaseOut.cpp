/*
 * Runs the inner action on a power curve; reverse is not overridden, so it logs and returns null.
 */
#include "engine/action/EaseOut.h"

#include "engine/action/Easing.h"
#include "engine/base/Log.h"

namespace engine {

EaseOut* EaseOut::create(ActionInterval* inner, float rate) {
    if (!inner) {
        ENGINE_LOG_ERROR("ACTION: EaseOut needs an inner action");
        return nullptr;
    }
    // The negated test catches NaN as well; rate 1 leaves progress unchanged.
    if (!(rate > 0)) {
        ENGINE_LOG_ERROR("ACTION: EaseOut rate %g is not positive, using 1", static_cast<double>(rate));
        rate = 1;
    }
    auto* action = new EaseOut(inner, rate);
    action->autorelease();
    return action;
}

EaseOut* EaseOut::clone() const {
    return create(m_inner->clone(), m_rate);
}

float EaseOut::ease(float progress) const {
    // With rate 2, progress 0.25 gives 0.5.
    return easing::powerOut(progress, m_rate);
}

} // namespace engine
