/*
 * Runs update(1) on the first step after each start and ignores further steps.
 */
#include "engine/action/ActionInstant.h"

#include "engine/base/Log.h"

namespace engine {

ActionInstant* ActionInstant::reverse() const {
    ENGINE_LOG_ERROR("ACTION: this action has no reverse");
    return nullptr;
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_done = false;
}

void ActionInstant::step(float) {
    if (m_done)
        return;
    // Set before update, so a step made from inside the effect cannot apply it twice.
    m_done = true;
    update(1);
}

} // namespace engine
