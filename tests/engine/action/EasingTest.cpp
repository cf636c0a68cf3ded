/*
 * Checks the easing curves as plain functions from progress to reshaped progress, without a node
 * or a scene. A table gives the curves names, and the tests reach them either by walking the table
 * or by looking up a name, which also covers a few variants with other parameters. Exact values
 * are asked for at the two ends and close ones in between. The remaining tests check the shape:
 * symmetry, direction and range.
 */
#include "engine/action/Easing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace engine {
namespace {

struct Curve {
    const char* name;
    std::function<float(float)> function;
};

// Curves with a second parameter are wrapped so that each entry takes progress alone. An entry
// added here is covered by the test of the ends at once; the other tests pick curves by name.
const Curve kCurves[] = {
    {"exponentialIn", easing::exponentialIn},
    {"exponentialOut", easing::exponentialOut},
    {"exponentialInOut", easing::exponentialInOut},
    {"elasticOut", [](float t) { return easing::elasticOut(t, 0.3f); }},
    {"bounceOut", easing::bounceOut},
    {"powerOut2", [](float t) { return easing::powerOut(t, 2); }},
};

// Equality is stricter than the bare formula: 2^(10 (t - 1)) is about 0.001 at t = 0, not 0. An
// action relies on exact ends to start and finish without a jump.
TEST(Easing, EveryCurveStartsAndEndsExactly) {
    for (const Curve& curve : kCurves) {
        SCOPED_TRACE(curve.name);
        EXPECT_EQ(curve.function(0), 0.0f);
        EXPECT_EQ(curve.function(1), 1.0f);
    }
}

struct Sample {
    const char* curve;
    float t;
    float expected;
};

// The table is searched first, then the variants that only the samples use. An unknown name fails
// the test and returns 0, so the caller's loop carries on with its next entry.
float evaluate(const std::string& name, float t) {
    for (const Curve& curve : kCurves) {
        if (name == curve.name)
            return curve.function(t);
    }
    if (name == "powerOut3")
        return easing::powerOut(t, 3);
    if (name == "powerOut1")
        return easing::powerOut(t, 1);
    if (name == "elasticOut0.4")
        return easing::elasticOut(t, 0.4f);
    ADD_FAILURE() << "no curve " << name;
    return 0;
}

TEST(Easing, CurvesMatchTheirFormulas) {
    // In the bounce rows the tops of the arcs miss 1 by 1/4, 1/16 and 1/64. The power rows are
    // roots: 0.25^(1/2) and 0.125^(1/3) are both 0.5, and rate 1 leaves t unchanged.
    const Sample samples[] = {
        {"exponentialIn", 0.5f, 0.03125f},      // 2^(10 (0.5 - 1))
        {"exponentialIn", 0.9f, 0.5f},          // 2^-1
        {"exponentialOut", 0.1f, 0.5f},         // 1 - 2^-1
        {"exponentialOut", 0.5f, 0.96875f},     // 1 - 2^-5
        {"exponentialInOut", 0.25f, 0.015625f}, // half of 2^-5
        {"exponentialInOut", 0.5f, 0.5f},
        {"exponentialInOut", 0.75f, 0.984375f},
        {"elasticOut", 0.075f, 1.0f},       // sine zero a quarter period in
        {"elasticOut", 0.15f, 1.35355339f}, // first crest: 1 + 2^-1.5
        {"elasticOut", 0.3f, 0.875f},       // first trough: 1 - 2^-3
        {"elasticOut0.4", 0.1f, 1.0f},      // the period moves the zero to period / 4
        {"bounceOut", 0.5f / 2.75f, 0.25f},
        {"bounceOut", 1 / 2.75f, 1.0f},     // first landing
        {"bounceOut", 1.5f / 2.75f, 0.75f}, // top of the second arc
        {"bounceOut", 2.25f / 2.75f, 0.9375f},
        {"bounceOut", 2.625f / 2.75f, 0.984375f},
        {"powerOut2", 0.25f, 0.5f},
        {"powerOut3", 0.125f, 0.5f},
        {"powerOut1", 0.3f, 0.3f},
    };
    for (const Sample& sample : samples) {
        SCOPED_TRACE(std::string(sample.curve) + " at " + std::to_string(sample.t));
        EXPECT_NEAR(evaluate(sample.curve, sample.t), sample.expected, 2e-5f);
    }
}

// Out at t equals one minus in at 1 - t, for example 0.5 at t = 0.1 from in(0.9) = 0.5. The in-out
// curve has to be its own mirror.
TEST(Easing, InAndOutMirrorEachOther) {
    for (float t = 0.05f; t < 1; t += 0.05f) {
        EXPECT_NEAR(easing::exponentialOut(t), 1 - easing::exponentialIn(1 - t), 1e-5f) << t;
        EXPECT_NEAR(easing::exponentialInOut(t), 1 - easing::exponentialInOut(1 - t), 1e-5f) << t;
    }
}

// Elastic and bounce are left out because they do turn back: the bounce touches 1 at its first
// landing and then drops to 0.75.
TEST(Easing, MonotonicCurvesNeverGoBack) {
    for (const char* name : {"exponentialIn", "exponentialOut", "exponentialInOut", "powerOut2"}) {
        float previous = 0;
        for (int i = 1; i <= 100; ++i) {
            float value = evaluate(name, static_cast<float>(i) / 100);
            EXPECT_GE(value, previous) << name << " at " << i;
            previous = value;
        }
    }
}

TEST(Easing, BounceStaysWithinRangeAndElasticOvershoots) {
    float highest = 0;
    for (int i = 0; i <= 1000; ++i) {
        float t = static_cast<float>(i) / 1000;
        float bounce = easing::bounceOut(t);
        EXPECT_GE(bounce, 0.0f);
        EXPECT_LE(bounce, 1.0f + 1e-6f);
        highest = std::max(highest, easing::elasticOut(t, 0.3f));
    }
    // The first crest, about 1.354 at t = 0.15, is one of the sampled points.
    EXPECT_GT(highest, 1.3f);
}

} // namespace
} // namespace engine
