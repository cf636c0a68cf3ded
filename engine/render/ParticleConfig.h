// The emitter description read from a particle property list.
#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct ParticleConfig {
    enum class Mode { Gravity = 0, Radius = 1 };

    std::string configName;
    int maxParticles = 0;
    float duration = 0; // negative: forever
    float lifespan = 0, lifespanVariance = 0;
    Mode mode = Mode::Gravity;
    float angle = 0, angleVariance = 0;
    Vec2 sourcePosition, sourcePositionVariance;

    // gravity mode
    float speed = 0, speedVariance = 0;
    Vec2 gravity;
    float radialAccel = 0, radialAccelVariance = 0;
    float tangentialAccel = 0, tangentialAccelVariance = 0;
    bool rotationIsDir = false;

    // radius mode
    float maxRadius = 0, maxRadiusVariance = 0;
    float minRadius = 0, minRadiusVariance = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;

    float startSize = 0, startSizeVariance = 0;
    float finishSize = 0, finishSizeVariance = 0; // finish -1: keep the start size
    float rotationStart = 0, rotationStartVariance = 0;
    float rotationEnd = 0, rotationEndVariance = 0;
    Color4F startColor, startColorVariance, finishColor, finishColorVariance;

    int blendSource = 770, blendDestination = 771;
    std::string textureFileName;
    std::string textureImageData; // base-64 text as stored

    // Particles per second: maxParticles / lifespan.
    float emissionRate() const { return static_cast<float>(maxParticles) / lifespan; }
    // Additive when the destination factor is "one".
    bool isAdditive() const { return blendDestination == 1; }

    // Reads a particle dictionary (keys case-insensitive). Nothing, with a "PARTICLE: <name> ..."
    // line, when maxParticles or particleLifespan is missing or not positive, or emitterType is
    // neither 0 nor 1. name is used in log lines only.
    static std::optional<ParticleConfig> fromValueMap(const ValueMap& map, const std::string& name);

    // The image file held in textureImageData: base-64, then gzip or zlib unless it is already a
    // PNG. Empty (logged) when it does not decode.
    static std::vector<std::uint8_t> decodeImageData(const std::string& base64, const std::string& name);
};

} // namespace engine
