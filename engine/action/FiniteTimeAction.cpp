#include "engine/action/FiniteTimeAction.h"

#include "engine/base/Log.h"

#include <cmath>

namespace engine {

FiniteTimeAction::FiniteTimeAction(float duration) {
    // A bad duration is a caller's slip; run the action at once rather than never.
    if (!(duration >= 0) || !std::isfinite(duration)) {
        ENGINE_LOG_ERROR("ACTION: invalid duration %g, using 0", static_cast<double>(duration));
        duration = 0;
    }
    m_duration = duration;
}

FiniteTimeAction* FiniteTimeAction::reverse() const {
    ENGINE_LOG_ERROR("ACTION: this action has no reverse");
    return nullptr;
}

} // namespace engine
