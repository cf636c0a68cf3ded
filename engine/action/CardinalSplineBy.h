// A cardinal spline through points given as offsets from the target's start position.
#pragma once

#include "engine/action/CardinalSplineTo.h"

namespace engine {

class CardinalSplineBy : public CardinalSplineTo {
public:
    // Null (logged) for an empty point list.
    static CardinalSplineBy* create(float duration, const std::vector<Vec2>& offsets, float tension);

    CardinalSplineBy* clone() const override;
    // The same path travelled backwards from its end.
    CardinalSplineBy* reverse() const override;
    void startWithTarget(Node* target) override;

private:
    CardinalSplineBy(float duration, const std::vector<Vec2>& offsets, float tension)
        : CardinalSplineTo(duration, offsets, tension) {}
};

} // namespace engine
