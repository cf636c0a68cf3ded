/*
 * Runs the inner action on a bounce curve; reverse is not overridden, so it logs and returns null.
 */
#include "engine/action/EaseBounceOut.h"

#include "engine/action/Easing.h"
#include "engine/base/Log.h"

namespace engine {

EaseBounceOut* EaseBounceOut::create(ActionInterval* inner) {
    if (!inner) {
        ENGINE_LOG_ERROR("ACTION: EaseBounceOut needs an inner action");
        return nullptr;
    }
    auto* action = new EaseBounceOut(inner);
    action->autorelease();
    return action;
}

EaseBounceOut* EaseBounceOut::clone() const {
    // The inner action is cloned too, so both eases keep their own target and progress.
    return create(m_inner->clone());
}

float EaseBounceOut::ease(float progress) const {
    return easing::bounceOut(progress);
}

} // namespace engine
