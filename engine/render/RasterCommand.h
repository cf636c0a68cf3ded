// Internal to the software rasteriser: one recorded draw, as painted at flush and as compared
// between frames by the damage tracking.
#pragma once

#include "engine/render/SoftwareRasterizer.h"

#include <cstddef>
#include <cstdint>

namespace engine {

struct RasterCommand {
    enum class Op : std::uint8_t { Clear, Fill, Copy, Convex };
    Op op = Op::Clear;
    RasterBlend blend = RasterBlend::Replace;
    bool hasImage = false;
    bool flipX = false, flipY = false;
    // The picture's pixels were changed or freed after this draw: it matches no later draw,
    // even one that reads new pixels at the same address.
    bool stale = false;
    std::uint8_t cornerCount = 0;
    int clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
    // No pixel outside these is touched (clip applied, a pixel of margin).
    RasterBox bounds;
    float width = 0; // pixels across, roughly: what a row of it costs
    Color4B color{255, 255, 255, 255};
    RasterImage image;
    RasterRect source, destination;
    // Copies: target pixels it paints opaquely though its picture is not opaque everywhere
    // (what lies beneath need not be painted there); empty for none.
    RasterBox opaqueInside;
    RasterVertex corners[4];

    // Paints the same pixels as other would over the same pixels beneath.
    bool drawsLike(const RasterCommand& other) const;
    // Agrees for commands that draw alike.
    std::uint64_t hash() const;
};

} // namespace engine
