// An action spread over its duration: progress = elapsed / duration.
#pragma once

#include "engine/action/FiniteTimeAction.h"

namespace engine {

// Time differences below this count as equal, so that a run of frame steps
// adding up to the duration (with float rounding) ends the action.
constexpr double kActionTimeEpsilon = 1e-5;

// Subclasses override startWithTarget (take start values, call the base),
// update(progress) and clone(); reverse() where it makes sense.
class ActionInterval : public FiniteTimeAction {
public:
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override;

    bool isDone() const override;
    void startWithTarget(Node* target) override;
    // The first step counts its whole dt (no frame is lost at the start);
    // a zero duration reaches progress 1 on the first step.
    void step(float dt) override;

    // Seconds since start; may pass the duration by the last step's excess.
    double getElapsed() const { return m_elapsed; }

protected:
    explicit ActionInterval(float duration) : FiniteTimeAction(duration) {}

    // Interpolation that lands exactly on the end value at progress 1.
    static float mix(float from, float to, float progress) {
        return progress == 1.0f ? to : from + (to - from) * progress;
    }
    static Vec2 mix(const Vec2& from, const Vec2& to, float progress) {
        return {mix(from.x, to.x, progress), mix(from.y, to.y, progress)};
    }

private:
    double m_elapsed = 0;
};

} // namespace engine
