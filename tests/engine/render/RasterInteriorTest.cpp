// A copy with an opaque middle over a deferred backdrop leaves the backdrop unpainted beneath that
// middle: the pixels must be those of painting the backdrop first and blending the copy over it.
#include "engine/render/RasterInterior.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace engine {
namespace {

enum class Shape {
    SoftDisc,  // opaque middle, soft round edge
    HoledDisc, // the same with one barely clear texel beside the middle
    Ring,      // clear middle: nothing to skip
    Frame,     // opaque rectangle, one partial column through it, clear border
    Band,      // a soft slanted band between clear sides, as a shine over a title
};

// width x height RGBA32 texels of shape.
std::vector<std::uint8_t> picture(int width, int height, Shape shape) {
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(width * height * 4));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double dx = (x + 0.5) / width * 2 - 1, dy = (y + 0.5) / height * 2 - 1;
            double radius = std::sqrt(dx * dx + dy * dy);
            double alpha = std::clamp((1 - radius) * 4, 0.0, 1.0);
            if (shape == Shape::HoledDisc && x == width / 2 + 2 && y == height / 2 - 1)
                alpha = 254.0 / 255;
            if (shape == Shape::Ring)
                alpha = radius < 0.4 ? 0 : alpha;
            if (shape == Shape::Band) {
                double across = std::fabs(x - width * 0.4 + (y - height / 2.0) * 0.3);
                alpha = across < 9 ? 0.5 - across / 18 : 0;
            }
            if (shape == Shape::Frame) {
                bool inside = x >= 3 && x < width - 4 && y >= 2 && y < height - 3;
                alpha = !inside ? 0 : x == width / 2 + 5 ? 0.5 : 1;
            }
            std::uint8_t* p = &texels[static_cast<std::size_t>(y * width + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 7), p[1] = static_cast<std::uint8_t>(y * 5), p[2] = 140;
            p[3] = static_cast<std::uint8_t>(std::lround(alpha * 255));
        }
    return texels;
}

// 16 x 16 opaque texels of many colours, stretched over the target as its backdrop.
std::vector<std::uint8_t> backdropPicture() {
    std::vector<std::uint8_t> texels(16 * 16 * 4);
    for (std::size_t i = 0; i < texels.size(); ++i)
        texels[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(i * 29);
    return texels;
}

struct Case {
    const char* name;
    int width, height;
    Shape shape;
    bool smooth;
    RasterRect source, destination;
    Color4B tint;
};

constexpr Color4B kWhite{255, 255, 255, 255};

const Case kCases[] = {
    {"one to one", 81, 77, Shape::SoftDisc, false, {0, 0, 81, 77}, {30, 20, 81, 77}, kWhite},
    {"fractional place", 81, 77, Shape::SoftDisc, true, {0, 0, 81, 77}, {30.4f, 20.7f, 81, 77}, kWhite},
    {"scaled up smoothly", 67, 65, Shape::SoftDisc, true, {0, 0, 67, 65}, {5.5f, 3.25f, 131, 97}, kWhite},
    {"scaled down hard", 121, 119, Shape::SoftDisc, false, {0, 0, 121, 119}, {12, 6, 73, 67}, kWhite},
    {"part of the picture", 101, 99, Shape::SoftDisc, true, {13.5f, 9, 70, 71}, {20, 10, 96, 90}, kWhite},
    {"off the target's edges", 81, 77, Shape::SoftDisc, true, {0, 0, 81, 77}, {-30.5f, 60, 120, 111}, kWhite},
    {"coloured opaque tint",
     81,
     77,
     Shape::SoftDisc,
     false,
     {0, 0, 81, 77},
     {30, 20, 81, 77},
     Color4B{200, 120, 40, 255}},
    {"faded tint", 81, 77, Shape::SoftDisc, false, {0, 0, 81, 77}, {30, 20, 81, 77}, Color4B{255, 255, 255, 200}},
    {"hole beside the middle", 81, 77, Shape::HoledDisc, true, {0, 0, 81, 77}, {30, 20, 90, 80}, kWhite},
    {"clear middle", 81, 77, Shape::Ring, false, {0, 0, 81, 77}, {30, 20, 81, 77}, kWhite},
    {"partial column", 71, 69, Shape::Frame, true, {0, 0, 71, 69}, {40.5f, 15, 100, 88}, kWhite},
};

// The target's bytes after a backdrop and the case's copy; the backdrop painted on its own
// first when painted is set, deferred otherwise.
std::vector<std::uint8_t> paint(const Case& c, bool backdropFirst) {
    constexpr int kWidth = 151;
    constexpr int kHeight = SoftwareRasterizer::kBandRows * 2 + 5;
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_NE(target, nullptr);
    if (!target)
        return {};
    std::vector<std::uint8_t> backdropTexels = backdropPicture();
    RasterImage backdrop{backdropTexels.data(), 16, 16, 16 * 4, false, true};
    std::vector<std::uint8_t> texels = picture(c.width, c.height, c.shape);
    RasterImage image{texels.data(), c.width, c.height, c.width * 4, c.smooth, false};

    SoftwareRasterizer raster;
    raster.setThreadCount(1);
    raster.setTarget(target);
    raster.copyRect(backdrop, RasterRect{0, 0, 16, 16}, RasterRect{0, 0, kWidth, kHeight}, false, false, kWhite,
                    RasterBlend::Normal);
    if (backdropFirst)
        raster.flush();
    raster.copyRect(image, c.source, c.destination, false, false, c.tint, RasterBlend::Normal);
    raster.flush();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(target->pitch * kHeight));
    std::memcpy(bytes.data(), target->pixels, bytes.size());
    SDL_FreeSurface(target);
    return bytes;
}

TEST(RasterInteriorTest, BackdropSkippedUnderAnOpaqueMiddleLeavesTheSamePixels) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> skipped = paint(c, false);
        ASSERT_FALSE(skipped.empty());
        EXPECT_EQ(skipped, paint(c, true));
    }
}

// Frames of damage tracking: the copy moves (or changes picture) between two frames and the
// second frame's pixels must be those of painting it whole, whatever its clear margins left out.
TEST(RasterInteriorTest, ClearMarginsOfAMovingCopyNeverHideItsChange) {
    constexpr int kWidth = 151;
    constexpr int kHeight = SoftwareRasterizer::kBandRows * 2 + 5;
    struct Move {
        const char* name;
        Shape shape;
        bool smooth;
        RasterRect from, to;
    };
    const Move kMoves[] = {
        {"band sliding right", Shape::Band, false, {10, 10, 90, 80}, {23, 10, 90, 80}},
        {"band scaled smoothly", Shape::Band, true, {10.5f, 10, 120, 100}, {12, 14.25f, 70, 66}},
        {"disc off the bottom edge", Shape::SoftDisc, true, {40, 30, 81, 77}, {40.5f, 60, 81, 77}},
        {"frame leaving the target", Shape::Frame, false, {-20, 5, 71, 69}, {-50, 5, 71, 69}},
        {"band to a disc in place", Shape::Band, false, {30, 20, 81, 77}, {30, 20, 81, 77}},
        // The frame's visible texels are [3, 77) x [2, 74); damage goes by tiles of 32 x 16, so these
        // put a visible edge on a tile's first or last pixel, where any pixel too few would show.
        {"visible right edge first in its tile", Shape::Frame, false, {-12, 5, 81, 77}, {-12, 9, 81, 77}},
        {"visible left edge last in its tile", Shape::Frame, false, {92, 5, 81, 77}, {92, 9, 81, 77}},
        {"visible top edge last in its tile", Shape::Frame, false, {20, 13, 81, 77}, {24, 13, 81, 77}},
    };
    std::vector<std::uint8_t> backdropTexels = backdropPicture();
    RasterImage backdrop{backdropTexels.data(), 16, 16, 16 * 4, false, true};
    for (const Move& move : kMoves) {
        SCOPED_TRACE(move.name);
        std::vector<std::uint8_t> first = picture(81, 77, move.shape);
        std::vector<std::uint8_t> second =
            picture(81, 77, move.from.x == move.to.x && move.from.y == move.to.y ? Shape::SoftDisc : move.shape);
        RasterImage firstImage{first.data(), 81, 77, 81 * 4, move.smooth, false};
        RasterImage secondImage{second.data(), 81, 77, 81 * 4, move.smooth, false};
        auto frame = [&](SoftwareRasterizer& raster, const RasterImage& image, const RasterRect& at) {
            raster.beginFrame();
            raster.copyRect(backdrop, RasterRect{0, 0, 16, 16}, RasterRect{0, 0, kWidth, kHeight}, false, false, kWhite,
                            RasterBlend::Normal);
            raster.copyRect(image, RasterRect{0, 0, 81, 77}, at, false, false, Color4B{255, 230, 200, 210},
                            RasterBlend::Additive);
            raster.copyRect(image, RasterRect{0, 0, 81, 77}, at, false, false, kWhite, RasterBlend::Normal);
            raster.flush();
        };
        auto bytesOf = [](SDL_Surface* surface) {
            const auto* pixels = static_cast<const std::uint8_t*>(surface->pixels);
            return std::vector<std::uint8_t>(pixels, pixels + surface->pitch * surface->h);
        };
        SDL_Surface* tracked = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_TRUE(tracked && whole);
        SoftwareRasterizer trackedRaster, wholeRaster;
        trackedRaster.setThreadCount(1);
        trackedRaster.setDamageTracking(true);
        trackedRaster.setTarget(tracked);
        wholeRaster.setThreadCount(1);
        wholeRaster.setTarget(whole);
        frame(trackedRaster, firstImage, move.from);
        frame(trackedRaster, secondImage, move.to);
        EXPECT_GT(trackedRaster.getFrameDamageArea(), 0);
        EXPECT_LT(trackedRaster.getFrameDamageArea(), static_cast<long long>(kWidth) * kHeight);
        frame(wholeRaster, secondImage, move.to);
        EXPECT_EQ(bytesOf(tracked), bytesOf(whole));
        SDL_FreeSurface(tracked);
        SDL_FreeSurface(whole);
    }
}

TEST(RasterInteriorTest, OpaqueMiddleIsTheLargestOpaqueRectangleThroughTheCentre) {
    struct Expected {
        Shape shape;
        RasterBox texels; // searched
        RasterBox interior;
    };
    // Frame 31 x 29: opaque over [3, 27) x [2, 26) but for the half-clear column 20.
    const Expected kExpected[] = {
        {Shape::Frame, {0, 0, 31, 29}, {3, 2, 20, 26}},
        {Shape::Frame, {5, 4, 18, 20}, {5, 4, 18, 20}}, // all opaque: the whole search box
        {Shape::Ring, {0, 0, 31, 29}, {0, 0, 0, 0}},
    };
    for (const Expected& expected : kExpected) {
        std::vector<std::uint8_t> texels = picture(31, 29, expected.shape);
        RasterImage image{texels.data(), 31, 29, 31 * 4, false, false};
        RasterBox got = raster::opaqueInterior(image, expected.texels);
        EXPECT_EQ(got.left, expected.interior.left);
        EXPECT_EQ(got.top, expected.interior.top);
        EXPECT_EQ(got.right, expected.interior.right);
        EXPECT_EQ(got.bottom, expected.interior.bottom);
    }
}

} // namespace
} // namespace engine
