// Moves the target along a cardinal spline through points (tension 0 is
// the rounded Catmull-Rom path, 1 stops at each point with zero speed).
#pragma once

#include "engine/action/ActionInterval.h"

#include <vector>

namespace engine {

class CardinalSplineTo : public ActionInterval {
public:
    // Each segment between two points takes an equal share of the time.
    // Null (logged) for an empty point list.
    static CardinalSplineTo* create(float duration, const std::vector<Vec2>& points, float tension);

    CardinalSplineTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float progress) override;

    const std::vector<Vec2>& getPoints() const { return m_points; }
    float getTension() const { return m_tension; }
    // The path's point at progress (0..1).
    static Vec2 pointAt(const std::vector<Vec2>& points, float tension, float progress);

protected:
    CardinalSplineTo(float duration, const std::vector<Vec2>& points, float tension)
        : ActionInterval(duration), m_points(points), m_tension(tension) {}
    // Added to every point: (0, 0) here, the start position for CardinalSplineBy.
    Vec2 m_origin;
    std::vector<Vec2> m_points;
    float m_tension;
};

} // namespace engine
