// Colours: 8-bit RGB(A) for nodes, float RGBA for drawing.
#pragma once

#include <cstdint>

namespace engine {

struct Color3B {
    // A default colour is white, so a partly filled one keeps 255 in the channels left out.
    std::uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B&) const = default;

    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
    static constexpr Color3B gray() { return {166, 166, 166}; }
};

struct Color4B {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color4B&) const = default;
    constexpr Color3B rgb() const { return {r, g, b}; }
};

struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color4F&) const = default;
    // Maps 0 to 255 onto 0 to 1, both ends exact; gray's 166 becomes about 0.65.
    static constexpr Color4F from(Color4B c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }
    // A Color3B has no alpha, so it is opaque unless one is passed; 128 gives about 0.5.
    static constexpr Color4F from(Color3B c, std::uint8_t alpha = 255) {
        return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, alpha / 255.0f};
    }
};

} // namespace engine
