#include "engine/action/Easing.h"

#include <cmath>
#include <numbers>

namespace engine::easing {

// The exponential curves are 2^(10 (t - 1)) and its mirror; they miss the
// ends by about 0.001, so the ends are pinned: an eased move must start and
// stop on its exact values.
float exponentialIn(float t) {
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    return std::exp2(10 * (t - 1));
}

float exponentialOut(float t) {
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    return 1 - std::exp2(-10 * t);
}

float exponentialInOut(float t) {
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    float u = 2 * t;
    if (u < 1)
        return 0.5f * std::exp2(10 * (u - 1));
    return 0.5f * (2 - std::exp2(-10 * (u - 1)));
}

float elasticOut(float t, float period) {
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    if (period <= 0)
        period = 0.3f;
    float shift = period / 4;
    return std::exp2(-10 * t) * std::sin((t - shift) * 2 * std::numbers::pi_v<float> / period) + 1;
}

float bounceOut(float t) {
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    // Four parabolic arcs of falling height, each touching 1 at its ends.
    constexpr float k = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d)
        return k * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return k * t * t + 0.984375f;
}

float powerOut(float t, float rate) {
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    if (rate <= 0)
        return t;
    return std::pow(t, 1 / rate);
}

} // namespace engine::easing
