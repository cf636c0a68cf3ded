/*
 * Blends each colour channel in a straight line from the colour the target has when the action
 * starts to the end colour, writing the result to the target on every update.
 */
#include "engine/action/TintTo.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
std::uint8_t channel(std::uint8_t from, std::uint8_t to, float progress) {
    // From 200 to 100 at progress 0.25 gives 175. Full progress returns the end value itself, and
    // the clamp keeps the cast defined when progress leaves 0 to 1.
    float value = progress == 1.0f ? to : std::round(from + (to - from) * progress);
    return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f));
}
} // namespace

TintTo* TintTo::create(float duration, const Color3B& color) {
    auto* action = new TintTo(duration, color);
    action->autorelease();
    return action;
}

TintTo* TintTo::create(float duration, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return create(duration, Color3B{red, green, blue});
}

TintTo* TintTo::clone() const {
    return create(m_duration, m_end);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getColor();
}

void TintTo::update(float progress) {
    if (!m_target)
        return;
    m_target->setColor({channel(m_start.r, m_end.r, progress), channel(m_start.g, m_end.g, progress),
                        channel(m_start.b, m_end.b, progress)});
}

} // namespace engine
