/*
 * Places the target on a curve through the points: update asks pointAt for the position at the
 * current progress and adds m_origin. The position is computed afresh from progress each time, so
 * frame length does not change the path.
 */
#include "engine/action/CardinalSplineTo.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

CardinalSplineTo* CardinalSplineTo::create(float duration, const std::vector<Vec2>& points, float tension) {
    if (points.empty()) {
        ENGINE_LOG_ERROR("ACTION: CardinalSplineTo needs at least one point");
        return nullptr;
    }
    auto* action = new CardinalSplineTo(duration, points, tension);
    action->autorelease();
    return action;
}

CardinalSplineTo* CardinalSplineTo::clone() const {
    return create(m_duration, m_points, m_tension);
}

void CardinalSplineTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_origin = {};
}

Vec2 CardinalSplineTo::pointAt(const std::vector<Vec2>& points, float tension, float progress) {
    const auto count = static_cast<int>(points.size());
    // A single point has no segment to travel, so the target is put on it at the first update.
    if (count == 1 || progress <= 0)
        return points.front();
    if (progress >= 1)
        return points.back();
    const int segments = count - 1;
    const float position = progress * static_cast<float>(segments);
    // With 5 points, progress 0.625 gives position 2.5: segment 2, t 0.5. The min keeps a position
    // rounded up to the segment count in the last segment, with t 1.
    const int segment = std::min(static_cast<int>(position), segments - 1);
    const float t = position - static_cast<float>(segment);
    auto at = [&](int i) { return points[static_cast<std::size_t>(std::clamp(i, 0, count - 1))]; };
    const Vec2 p0 = at(segment - 1), p1 = at(segment), p2 = at(segment + 1), p3 = at(segment + 2);

    // Hermite curve from p1 to p2 whose tangents are (1 - tension) / 2 times
    // the chord of the neighbours; the ends repeat their end point.
    const float s = (1 - tension) / 2;
    const float t2 = t * t, t3 = t2 * t;
    // The four weights add up to 1. At t 0 only b1 is left and at t 1 only b2, so the path meets
    // each point.
    const float b0 = s * (-t3 + 2 * t2 - t);
    const float b1 = s * (-t3 + t2) + (2 * t3 - 3 * t2 + 1);
    const float b2 = s * (t3 - 2 * t2 + t) + (-2 * t3 + 3 * t2);
    const float b3 = s * (t3 - t2);
    return p0 * b0 + p1 * b1 + p2 * b2 + p3 * b3;
}

void CardinalSplineTo::update(float progress) {
    if (m_target)
        m_target->setPosition(m_origin + pointAt(m_points, m_tension, progress));
}

} // namespace engine
