/*
 * Runs the inner action on a wobbling curve whose value may pass 1, so the inner update must
 * accept progress outside 0..1.
 */
#include "engine/action/EaseElasticOut.h"

#include "engine/action/Easing.h"
#include "engine/base/Log.h"

namespace engine {

EaseElasticOut* EaseElasticOut::create(ActionInterval* inner, float period) {
    if (!inner) {
        ENGINE_LOG_ERROR("ACTION: EaseElasticOut needs an inner action");
        return nullptr;
    }
    // Written as a negation so that NaN is replaced too.
    if (!(period > 0)) {
        ENGINE_LOG_ERROR("ACTION: EaseElasticOut period %g is not positive, using 0.3", static_cast<double>(period));
        period = 0.3f;
    }
    auto* action = new EaseElasticOut(inner, period);
    action->autorelease();
    return action;
}

EaseElasticOut* EaseElasticOut::clone() const {
    return create(m_inner->clone(), m_period);
}

float EaseElasticOut::ease(float progress) const {
    // With period 0.3, progress 0.15 gives about 1.35.
    return easing::elasticOut(progress, m_period);
}

} // namespace engine
