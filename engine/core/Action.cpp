/*
 * Supplies the defaults that actions inherit: starting records the target, stopping lets go of it,
 * and update() does nothing.
 */
#include "engine/core/Action.h"

#include "engine/base/Log.h"

namespace engine {

Action* Action::reverse() const {
    ENGINE_LOG_ERROR("ACTION: this action has no reverse");
    return nullptr;
}

void Action::startWithTarget(Node* target) {
    m_target = target;
    m_originalTarget = target;
    // A restart changes the count, so isStillRunning() turns false for the earlier run.
    ++m_startCount;
}

void Action::stop() {
    m_target = nullptr;
}

void Action::update(float) {}

} // namespace engine
