/*
 * Switches the target's visibility by progress and puts back the state saved at start, both at the
 * end and on stop.
 */
#include "engine/action/Blink.h"

#include "engine/base/Log.h"

#include <cmath>

namespace engine {

Blink::Blink(float duration, int times) : ActionInterval(duration), m_times(times) {
    if (m_times < 0) {
        ENGINE_LOG_ERROR("ACTION: negative blink count %d, using 0", times);
        m_times = 0;
    }
}

Blink* Blink::create(float duration, int times) {
    auto* action = new Blink(duration, times);
    action->autorelease();
    return action;
}

Blink* Blink::clone() const {
    return create(m_duration, m_times);
}

Blink* Blink::reverse() const {
    return clone();
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_originalVisible = target->isVisible();
}

void Blink::update(float progress) {
    if (!m_target)
        return;
    // The end must be caught here: at progress 1 the phase below would be 0, which hides the node.
    if (progress >= 1 || progress <= 0 || m_times == 0) {
        m_target->setVisible(m_originalVisible);
        return;
    }
    // With 3 blinks, progress 0.4 gives 1.2, phase 0.2, hidden; progress 0.5 gives 1.5, phase 0.5,
    // shown.
    float phase = std::fmod(progress * static_cast<float>(m_times), 1.0f);
    m_target->setVisible(phase >= 0.5f);
}

void Blink::stop() {
    if (m_target)
        m_target->setVisible(m_originalVisible);
    ActionInterval::stop();
}

} // namespace engine
