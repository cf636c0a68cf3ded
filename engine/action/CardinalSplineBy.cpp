/*
 * Reuses the spline of CardinalSplineTo, with the target's position at start as the origin added
 * to each point.
 */
#include "engine/action/CardinalSplineBy.h"

#include "engine/base/Log.h"

namespace engine {

CardinalSplineBy* CardinalSplineBy::create(float duration, const std::vector<Vec2>& offsets, float tension) {
    if (offsets.empty()) {
        ENGINE_LOG_ERROR("ACTION: CardinalSplineBy needs at least one point");
        return nullptr;
    }
    auto* action = new CardinalSplineBy(duration, offsets, tension);
    action->autorelease();
    return action;
}

CardinalSplineBy* CardinalSplineBy::clone() const {
    return create(m_duration, m_points, m_tension);
}

CardinalSplineBy* CardinalSplineBy::reverse() const {
    // Offsets from the end point, so the reverse starts where this one ends.
    const Vec2 last = m_points.back();
    // Offsets (0,0), (10,0), (10,5) become (0,0), (0,-5), (-10,-5). The list is never empty, as
    // create refuses that.
    std::vector<Vec2> reversed(m_points.rbegin(), m_points.rend());
    for (Vec2& point : reversed)
        point -= last;
    return create(m_duration, reversed, m_tension);
}

void CardinalSplineBy::startWithTarget(Node* target) {
    CardinalSplineTo::startWithTarget(target);
    // Must follow the base call, which sets m_origin to zero; in the other order the path would
    // start from (0,0).
    m_origin = target->getPosition();
}

} // namespace engine
