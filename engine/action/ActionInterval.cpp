/*
 * Turns frame times into progress for update, counting from the last startWithTarget.
 */
#include "engine/action/ActionInterval.h"

#include "engine/base/Log.h"

#include <algorithm>

namespace engine {

ActionInterval* ActionInterval::reverse() const {
    ENGINE_LOG_ERROR("ACTION: this action has no reverse");
    return nullptr;
}

bool ActionInterval::isDone() const {
    return m_elapsed >= m_duration - kActionTimeEpsilon;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_elapsed = 0;
}

void ActionInterval::step(float dt) {
    // A negative dt counts as 0, so time never runs backwards.
    m_elapsed += std::max(dt, 0.0f);
    float progress = 1;
    // Once done, progress is exactly 1; a duration of 0 is done at once and never reaches the
    // division.
    if (!isDone()) {
        progress = std::clamp(static_cast<float>(m_elapsed / m_duration), 0.0f, 1.0f);
    }
    update(progress);
}

} // namespace engine
