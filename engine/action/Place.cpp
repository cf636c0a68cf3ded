/*
 * Sets the target's position in one update, ignoring progress; without a target the update does
 * nothing.
 */
#include "engine/action/Place.h"

namespace engine {

Place* Place::create(const Vec2& position) {
    auto* action = new Place(position);
    action->autorelease();
    return action;
}

Place* Place::clone() const {
    return create(m_position);
}

void Place::update(float) {
    if (m_target)
        m_target->setPosition(m_position);
}

} // namespace engine
