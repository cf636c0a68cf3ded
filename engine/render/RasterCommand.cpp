// Comparing recorded draws: field by field, floats by their bits (a draw that moved by any
// amount counts as changed).
#include "engine/render/RasterCommand.h"

#include "engine/base/BitCast.h"

namespace engine {

namespace {

// Unlike ==, this tells 0.0 from -0.0 and lets a NaN match itself, in step with Hasher, which also
// takes the bits.
bool sameBits(float a, float b) {
    return bitCast<std::uint32_t>(a) == bitCast<std::uint32_t>(b);
}

bool sameColor(Color4B a, Color4B b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool sameRect(const RasterRect& a, const RasterRect& b) {
    return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.w, b.w) && sameBits(a.h, b.h);
}

// Compares the address of the pixels, not their contents; a picture rewritten in place is caught
// by the stale flag instead.
bool sameImage(const RasterImage& a, const RasterImage& b) {
    return a.pixels == b.pixels && a.width == b.width && a.height == b.height && a.pitch == b.pitch &&
           a.smooth == b.smooth && a.opaque == b.opaque;
}

bool sameCorner(const RasterVertex& a, const RasterVertex& b) {
    return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.u, b.u) && sameBits(a.v, b.v) &&
           sameColor(a.color, b.color);
}

// FNV-1a over 32-bit words.
struct Hasher {
    std::uint64_t value = 1469598103934665603ull;
    void add(std::uint32_t word) { value = (value ^ word) * 1099511628211ull; }
    void add(float number) { add(bitCast<std::uint32_t>(number)); }
    void add(Color4B c) {
        add((std::uint32_t{c.r} << 24) | (std::uint32_t{c.g} << 16) | (std::uint32_t{c.b} << 8) | c.a);
    }
};

} // namespace

// bounds, width and opaqueInside take no part in the comparison. A stale command does not even
// match itself.
bool RasterCommand::drawsLike(const RasterCommand& other) const {
    if (stale || other.stale || op != other.op || blend != other.blend || hasImage != other.hasImage ||
        flipX != other.flipX || flipY != other.flipY || cornerCount != other.cornerCount ||
        !sameColor(color, other.color))
        return false;
    if (op == Op::Clear)
        return true; // ignores the clip
    if (clipLeft != other.clipLeft || clipTop != other.clipTop || clipRight != other.clipRight ||
        clipBottom != other.clipBottom)
        return false;
    // Both sides have the same hasImage by now, so testing one is enough; the same goes for
    // cornerCount below.
    if (hasImage && !sameImage(image, other.image))
        return false;
    if (op == Op::Convex) {
        for (int k = 0; k < cornerCount; ++k)
            if (!sameCorner(corners[k], other.corners[k]))
                return false;
        return true;
    }
    return sameRect(destination, other.destination) && (op != Op::Copy || sameRect(source, other.source));
}

// Takes in only fields that drawsLike compares, so commands that draw alike get equal hashes. The
// reverse does not hold: the clip, the picture's size and the source's size are left out, so a
// match still needs drawsLike.
std::uint64_t RasterCommand::hash() const {
    Hasher h;
    // Each part has its own bits: a Convex (3) with 4 corners, a picture and no flips gives
    // 0x03000404, plus the blend in bits 16 to 23.
    h.add((static_cast<std::uint32_t>(op) << 24) | (static_cast<std::uint32_t>(blend) << 16) |
          (static_cast<std::uint32_t>(cornerCount) << 8) | (hasImage ? 4u : 0u) | (flipX ? 2u : 0u) |
          (flipY ? 1u : 0u));
    h.add(color);
    // Stops where drawsLike stops for a clear; hashing more would separate clears that count as
    // alike.
    if (op == Op::Clear)
        return h.value;
    if (hasImage) {
        auto address = reinterpret_cast<std::uintptr_t>(image.pixels);
        h.add(static_cast<std::uint32_t>(address));
        // Widened to 64 bits first, since shifting a 32-bit address by 32 would be undefined.
        h.add(static_cast<std::uint32_t>(static_cast<std::uint64_t>(address) >> 32));
    }
    if (op == Op::Convex) {
        for (int k = 0; k < cornerCount; ++k) {
            h.add(corners[k].x);
            h.add(corners[k].y);
            h.add(corners[k].u);
            h.add(corners[k].v);
            h.add(corners[k].color);
        }
        return h.value;
    }
    h.add(destination.x);
    h.add(destination.y);
    h.add(destination.w);
    h.add(destination.h);
    // Only copies compare source, so hashing it for a fill could split fills that draw alike.
    if (op == Op::Copy) {
        h.add(source.x);
        h.add(source.y);
    }
    return h.value;
}

} // namespace engine
