// The software rasteriser on its own: blend arithmetic, the pixel-centre rule, shared edges,
// clipping, texture mapping, the deferred backdrop and painting in bands on several threads.
#include "engine/render/SoftwareRasterizer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace engine {
namespace {

std::string describe(Color4B c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

// Compares channel by channel. The default tolerance of one step allows for different rounding
// when an 8-bit product is divided by 255.
bool near(Color4B a, Color4B b, int tolerance = 1) {
    auto close = [tolerance](int x, int y) { return std::abs(x - y) <= tolerance; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b) && close(a.a, b.a);
}

// An ARGB8888 target plus a picture helper.
class SoftwareRasterizerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(m_surface, nullptr);
        m_raster.setTarget(m_surface);
    }
    // GoogleTest runs this even when the assertion in SetUp has failed; SDL_FreeSurface accepts
    // the null pointer left in that case.
    void TearDown() override { SDL_FreeSurface(m_surface); }

    // Draws may still be queued, so the flush has to come before the read. Calling this between
    // two draws therefore also splits them into separate flushes.
    Color4B pixel(int x, int y) {
        m_raster.flush();
        // The pitch counts bytes, so the row offset is added to a byte pointer before the cast to
        // 32-bit pixels.
        auto* row =
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(m_surface->pixels) + y * m_surface->pitch);
        std::uint32_t p = row[x];
        return Color4B{static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                       static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 24)};
    }

    // A picture of width x height whose pixels come from colorAt, ARGB8888 as the rasteriser reads them.
    RasterImage makeImage(int width, int height, Color4B (*colorAt)(int, int), bool smooth = false) {
        // The returned image points into m_pixels and owns nothing. A second call overwrites the
        // pixels of the earlier image, so a test can use only one image at a time, and draws that
        // read the old one must be flushed first.
        m_pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
        bool opaque = true;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                Color4B c = colorAt(x, y);
                // The channels are widened to 32 bits before shifting, because an alpha of 255
                // shifted by 24 does not fit a signed int. On a little-endian machine the bytes
                // then lie in memory as B, G, R, A.
                std::uint32_t argb =
                    (std::uint32_t{c.a} << 24) | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
                // The buffer is made of bytes, so memcpy stores the word without treating the
                // storage as an array of 32-bit integers.
                std::memcpy(&m_pixels[static_cast<std::size_t>(y * width + x) * 4], &argb, 4);
                // A single pixel with alpha below 255 clears the flag for the whole picture. The
                // flag has to match the pixels, since an opaque picture may be copied without
                // blending.
                opaque = opaque && c.a == 255;
            }
        RasterImage image;
        image.pixels = m_pixels.data();
        image.width = width;
        image.height = height;
        // In bytes, not pixels: a 4-pixel row has a pitch of 16.
        image.pitch = width * 4;
        image.smooth = smooth;
        image.opaque = opaque;
        return image;
    }

    static constexpr int kSize = 32;
    SDL_Surface* m_surface = nullptr;
    SoftwareRasterizer m_raster;
    // Backing store of the image made last by makeImage; it has to stay unchanged while queued
    // draws still refer to it.
    std::vector<std::uint8_t> m_pixels;
};

constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kWhite{255, 255, 255, 255};

// The four colours differ, so a flip or a quarter turn moves a different colour to each corner and
// cannot be mistaken for the upright picture.
Color4B quadrants(int x, int y) {
    // 4 x 4: red top-left, green top-right, blue bottom-left, white bottom-right.
    if (y < 2)
        return x < 2 ? kRed : kGreen;
    return x < 2 ? kBlue : kWhite;
}

TEST_F(SoftwareRasterizerTest, BlendModesFollowStraightAlphaArithmetic) {
    struct Case {
        const char* name;
        Color4B destination;
        Color4B source;
        RasterBlend blend;
        Color4B expected;
    };
    // The numbers follow from alpha 128 / 255, about 0.502. Half-transparent red over blue gives
    // 255 * 128 / 255 = 128 red and 255 * 127 / 255 = 127 blue. The additive case gives 100 + 100
    // * 0.502 = 150 red and 200 * 0.502 = 100 green.
    const Case cases[] = {
        {"normal, opaque source replaces", kBlue, kRed, RasterBlend::Normal, kRed},
        {"normal, half alpha mixes", kBlue, Color4B{255, 0, 0, 128}, RasterBlend::Normal, Color4B{128, 0, 127, 255}},
        {"normal over transparent: alpha a + dstA (1 - a)", Color4B{0, 0, 0, 0}, Color4B{255, 255, 255, 128},
         RasterBlend::Normal, Color4B{128, 128, 128, 128}},
        {"normal, alpha 0 leaves the target", kBlue, Color4B{255, 0, 0, 0}, RasterBlend::Normal, kBlue},
        {"additive adds colour times alpha", Color4B{100, 0, 0, 255}, Color4B{100, 200, 0, 128}, RasterBlend::Additive,
         Color4B{150, 100, 0, 255}},
        {"additive saturates and keeps alpha", Color4B{200, 200, 200, 77}, kWhite, RasterBlend::Additive,
         Color4B{255, 255, 255, 77}},
        {"replace copies alpha too", kBlue, Color4B{10, 20, 30, 40}, RasterBlend::Replace, Color4B{10, 20, 30, 40}},
    };
    for (const Case& c : cases) {
        // The rectangle and the triangle do not overlap, so after this clear each blends exactly
        // once over the case's destination colour.
        m_raster.clear(c.destination);
        m_raster.fillRect(RasterRect{4, 4, 8, 8}, c.source, c.blend);
        // A triangle takes the other path through the span code: same arithmetic expected.
        RasterVertex corners[3] = {{16, 16, 0, 0, c.source}, {30, 16, 0, 0, c.source}, {16, 30, 0, 0, c.source}};
        m_raster.drawTriangle(nullptr, corners, c.blend);
        EXPECT_TRUE(near(pixel(6, 6), c.expected)) << c.name << ": rect got " << describe(pixel(6, 6));
        // The slanted side runs along x + y = 46. The centre of pixel (18, 18) sums to 37, well
        // inside, so edge rules play no part here.
        EXPECT_TRUE(near(pixel(18, 18), c.expected)) << c.name << ": triangle got " << describe(pixel(18, 18));
        EXPECT_TRUE(near(pixel(2, 2), c.destination)) << c.name << ": outside got " << describe(pixel(2, 2));
    }
}

TEST_F(SoftwareRasterizerTest, PixelsAreDrawnWhenTheirCentreIsInside) {
    m_raster.clear(kBlack);
    // Centres 0.5 and 1.5 lie in [0.4, 2.4); 2.5 does not.
    m_raster.fillRect(RasterRect{0.4f, 0.4f, 2.0f, 2.0f}, kRed, RasterBlend::Normal);
    EXPECT_EQ(pixel(0, 0), kRed);
    EXPECT_EQ(pixel(1, 1), kRed);
    // The rectangle ends at 2.4 and the centre of pixel 2 is at 2.5. Rounding the edges outwards
    // would paint this pixel.
    EXPECT_EQ(pixel(2, 1), kBlack);
    EXPECT_EQ(pixel(1, 2), kBlack);
}

TEST_F(SoftwareRasterizerTest, SpansOfEveryLengthTouchExactlyTheirPixels) {
    // The inner loops work four pixels at a time; the rest must neither be skipped nor overrun.
    for (int length = 1; length <= 11; ++length) {
        m_raster.clear(kBlack);
        m_raster.fillRect(RasterRect{3, 5, static_cast<float>(length), 1}, Color4B{255, 0, 0, 128},
                          RasterBlend::Normal);
        RasterImage image = makeImage(4, 4, quadrants);
        // The source is the single red texel at (0, 0), stretched to the span's length. Added to
        // black at alpha 128 it gives 255 * 128 / 255 = 128, the same red value as the blended
        // fill two rows above.
        m_raster.copyRect(image, RasterRect{0, 0, 1, 1}, RasterRect{3, 7, static_cast<float>(length), 1}, false, false,
                          Color4B{255, 255, 255, 128}, RasterBlend::Additive);
        // The whole row is checked, so a write before x = 3 or past the span's end is noticed as
        // well as a missing pixel.
        for (int x = 0; x < kSize; ++x) {
            bool inside = x >= 3 && x < 3 + length;
            EXPECT_EQ(pixel(x, 5).r, inside ? 128 : 0) << "fill of " << length << " at x " << x;
            EXPECT_EQ(pixel(x, 7).r, inside ? 128 : 0) << "copy of " << length << " at x " << x;
        }
    }
}

TEST_F(SoftwareRasterizerTest, TrianglesSharingAnEdgeDrawItsPixelsOnce) {
    // A rotated square as two triangles, added onto black: a doubled diagonal would show 2 x 40.
    m_raster.clear(kBlack);
    // With additive blending the value counts the draws: 0 means untouched, 40 drawn once, 80
    // drawn twice.
    Color4B step{40, 40, 40, 255};
    // The fractional corners make slanted edges that cross pixels at many different offsets. The
    // shared edge runs from a to c, and the two triangles walk it in opposite directions.
    RasterVertex a{16, 2.3f, 0, 0, step}, b{29.7f, 15.1f, 0, 0, step}, c{16.4f, 29.9f, 0, 0, step},
        d{2.7f, 17.1f, 0, 0, step};
    RasterVertex first[3] = {a, b, c};
    RasterVertex second[3] = {a, c, d};
    m_raster.drawTriangle(nullptr, first, RasterBlend::Additive);
    m_raster.drawTriangle(nullptr, second, RasterBlend::Additive);
    // Counting is needed because a target left black would pass the check in the loop.
    int covered = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            std::uint8_t value = pixel(x, y).r;
            ASSERT_TRUE(value == 0 || value == 40) << "pixel " << x << "," << y << " got " << int{value};
            covered += value == 40;
        }
    EXPECT_GT(covered, 150); // about 13.7 x 14.4 pixels in all
    // The centre of the square is inside: no gap along the diagonal.
    EXPECT_EQ(pixel(16, 16).r, 40);
}

TEST_F(SoftwareRasterizerTest, ParallelogramCoversTheSamePixelsAsItsTwoTriangles) {
    Color4B step{40, 40, 40, 255};
    RasterVertex corners[4] = {{16, 2.3f, 0, 0, step}, {29.7f, 15.1f, 0, 0, step}, {16.4f, 29.9f, 0, 0, step}, {}};
    // The fourth corner of a parallelogram is first + third - second: x = 16 + 16.4 - 29.7 = 2.7
    // and y = 2.3 + 29.9 - 15.1 = 17.1. Computing it keeps the opposite sides parallel.
    corners[3] = RasterVertex{corners[0].x + corners[2].x - corners[1].x, corners[0].y + corners[2].y - corners[1].y, 0,
                              0, step};
    m_raster.clear(kBlack);
    // Both triangles use the diagonal from corner 0 to corner 2. Drawn additively, a pixel on it
    // that was painted twice would be stored as 80 and fail the comparison.
    RasterVertex first[3] = {corners[0], corners[1], corners[2]};
    RasterVertex second[3] = {corners[0], corners[2], corners[3]};
    m_raster.drawTriangle(nullptr, first, RasterBlend::Additive);
    m_raster.drawTriangle(nullptr, second, RasterBlend::Additive);
    // The picture is saved row by row before the next clear wipes it, so pixel (x, y) is found at
    // y * kSize + x.
    std::vector<std::uint8_t> triangles;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            triangles.push_back(pixel(x, y).r);
    m_raster.clear(kBlack);
    m_raster.drawParallelogram(nullptr, corners, RasterBlend::Additive);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            EXPECT_EQ(pixel(x, y).r, triangles[static_cast<std::size_t>(y * kSize + x)]) << "at " << x << "," << y;
}

TEST_F(SoftwareRasterizerTest, ClipKeepsEveryShapeInside) {
    RasterImage image = makeImage(4, 4, quadrants);
    m_raster.clear(kBlack);
    // The arguments are left, top, right and bottom, with right and bottom excluded: the open area
    // is x 8..15 and y 8..15. The clear comes first so that the whole target starts out black.
    m_raster.setClip(8, 8, 16, 16);
    m_raster.fillRect(RasterRect{0, 0, 32, 32}, Color4B{255, 0, 0, 128}, RasterBlend::Normal);
    m_raster.copyRect(image, RasterRect{0, 0, 4, 4}, RasterRect{0, 0, 32, 32}, false, false, kWhite,
                      RasterBlend::Additive);
    // This triangle reaches x = 64 and y = 64, twice the target's size, and covers the whole
    // target. It tests the limits of both the clip and the surface.
    RasterVertex corners[3] = {{0, 0, 0, 0, kGreen}, {64, 0, 1, 0, kGreen}, {0, 64, 0, 1, kGreen}};
    m_raster.drawTriangle(nullptr, corners, RasterBlend::Additive);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            bool inside = x >= 8 && x < 16 && y >= 8 && y < 16;
            if (!inside) {
                ASSERT_EQ(pixel(x, y), kBlack) << "outside the clip at " << x << "," << y;
            }
        }
    // Without this check a rasteriser that drew nothing would pass the loop above.
    EXPECT_NE(pixel(12, 12), kBlack);
    // An empty clip draws nothing at all.
    m_raster.setClip(5, 5, 5, 20);
    m_raster.fillRect(RasterRect{0, 0, 32, 32}, kWhite, RasterBlend::Replace);
    EXPECT_EQ(pixel(5, 10), kBlack);
}

TEST_F(SoftwareRasterizerTest, TextureCoordinatesPlaceTheQuadrants) {
    // Three corners are enough to tell the cases apart. The table leaves the bottom-right one out.
    struct Case {
        const char* name;
        bool flipX;
        bool flipY;
        Color4B topLeft, topRight, bottomLeft;
    };
    const Case cases[] = {
        {"upright", false, false, kRed, kGreen, kBlue},
        {"mirrored across", true, false, kGreen, kRed, kWhite},
        {"mirrored up and down", false, true, kBlue, kWhite, kRed},
    };
    RasterImage image = makeImage(4, 4, quadrants);
    for (const Case& c : cases) {
        m_raster.clear(kBlack);
        // Eight times larger, nearest sampling: each quadrant a 16 x 16 block.
        m_raster.copyRect(image, RasterRect{0, 0, 4, 4}, RasterRect{0, 0, 32, 32}, c.flipX, c.flipY, kWhite,
                          RasterBlend::Normal);
        EXPECT_EQ(pixel(4, 4), c.topLeft) << c.name;
        EXPECT_EQ(pixel(27, 4), c.topRight) << c.name;
        EXPECT_EQ(pixel(4, 27), c.bottomLeft) << c.name;
    }
    // Turned a quarter clockwise on screen: the picture's top-left corner goes to the top right.
    m_raster.clear(kBlack);
    // The corners are listed in the picture's order, top-left, top-right, bottom-right,
    // bottom-left, each with its place on screen. Texture coordinates run from 0 to 1 across the
    // picture, unlike the source rectangle of copyRect, which is in pixels.
    RasterVertex corners[4] = {
        {32, 0, 0, 0, kWhite}, {32, 32, 1, 0, kWhite}, {0, 32, 1, 1, kWhite}, {0, 0, 0, 1, kWhite}};
    m_raster.drawParallelogram(&image, corners, RasterBlend::Normal);
    EXPECT_EQ(pixel(27, 4), kRed);
    EXPECT_EQ(pixel(27, 27), kGreen);
    EXPECT_EQ(pixel(4, 4), kBlue);
    EXPECT_EQ(pixel(4, 27), kWhite);
}

TEST_F(SoftwareRasterizerTest, TintMultipliesEveryChannel) {
    RasterImage image = makeImage(4, 4, [](int, int) { return kWhite; });
    m_raster.clear(kBlack);
    // The three colour values differ, so swapped channels would show. White times the tint is the
    // tint itself: 255 * 200 / 255 = 200.
    Color4B tint{200, 100, 50, 255};
    m_raster.copyRect(image, RasterRect{0, 0, 4, 4}, RasterRect{0, 0, 4, 4}, false, false, tint, RasterBlend::Normal);
    EXPECT_TRUE(near(pixel(1, 1), tint)) << describe(pixel(1, 1));
    RasterVertex corners[3] = {{8, 8, 0, 0, tint}, {30, 8, 1, 0, tint}, {8, 30, 0, 1, tint}};
    m_raster.drawTriangle(&image, corners, RasterBlend::Normal);
    EXPECT_TRUE(near(pixel(10, 10), tint)) << describe(pixel(10, 10));
}

TEST_F(SoftwareRasterizerTest, SmoothScalingStaysInsideTheSourceRectangle) {
    // Left half red, right half green; the left half scaled up must not pick up green.
    RasterImage image = makeImage(
        4, 4, [](int x, int) { return x < 2 ? kRed : kGreen; }, true);
    m_raster.clear(kBlack);
    // Each source pixel becomes 16 wide. At x = 31 the sample lies at 31.5 / 16 - 0.5 = 1.47, so
    // plain interpolation would mix in 47% of the green column 2. The sample must be held at
    // column 1, the last one in the source rectangle.
    m_raster.copyRect(image, RasterRect{0, 0, 2, 4}, RasterRect{0, 0, 32, 32}, false, false, kWhite,
                      RasterBlend::Normal);
    for (int x = 0; x < kSize; ++x)
        ASSERT_EQ(pixel(x, 16), kRed) << "at x " << x;
    // Across the boundary of the whole picture it blends.
    m_raster.copyRect(image, RasterRect{0, 0, 4, 4}, RasterRect{0, 0, 32, 32}, false, false, kWhite,
                      RasterBlend::Normal);
    // Now a source pixel is 8 wide, and x = 16 samples at 16.5 / 8 - 0.5 = 1.56, roughly 44% red
    // and 56% green. The limit of 60 leaves room for coarser interpolation weights.
    Color4B middle = pixel(16, 16);
    EXPECT_GT(middle.r, 60);
    EXPECT_GT(middle.g, 60);
}

TEST_F(SoftwareRasterizerTest, DeferredBackdropIsPaintedWhereverItShows) {
    RasterImage backdrop = makeImage(4, 4, quadrants);
    // Cleared, then a full-target opaque copy: the copy wins everywhere.
    m_raster.clear(kBlack);
    m_raster.copyRect(backdrop, RasterRect{0, 0, 4, 4}, RasterRect{0, 0, 32, 32}, false, false, kWhite,
                      RasterBlend::Normal);
    // An opaque rectangle hides part of it; a half-transparent one must blend over it.
    m_raster.fillRect(RasterRect{0, 0, 8, 8}, kBlack, RasterBlend::Normal);
    // This square lies in the white quadrant: 255 * 127 / 255 = 127 remains. Blending it over the
    // cleared black instead of the backdrop would give 0.
    m_raster.fillRect(RasterRect{20, 20, 8, 8}, Color4B{0, 0, 0, 128}, RasterBlend::Normal);
    RasterVertex corners[3] = {{18, 2, 0, 0, Color4B{0, 0, 255, 255}},
                               {30, 2, 0, 0, Color4B{0, 0, 255, 255}},
                               {18, 14, 0, 0, Color4B{0, 0, 255, 255}}};
    m_raster.drawTriangle(nullptr, corners, RasterBlend::Additive);
    EXPECT_EQ(pixel(4, 4), kBlack);
    EXPECT_EQ(pixel(12, 4), kRed);
    EXPECT_EQ(pixel(4, 20), kBlue);
    EXPECT_TRUE(near(pixel(24, 24), Color4B{127, 127, 127, 255})) << describe(pixel(24, 24));
    EXPECT_EQ(pixel(20, 4), (Color4B{0, 255, 255, 255})); // green plus added blue
    // The triangle's slanted side is x + y = 32, and this pixel's centre sums to 41, so only the
    // backdrop shows here.
    EXPECT_EQ(pixel(28, 12), kGreen);

    // The next frame's clear replaces the backdrop entirely.
    m_raster.clear(kBlue);
    EXPECT_EQ(pixel(12, 4), kBlue);
}

// A busy frame on a target of many bands: backdrop, clipped and soft pictures, rotated shapes
// straddling band edges, all three blends. Returns the target's bytes after one flush.
std::vector<std::uint8_t> paintBusyFrame(int threads) {
    constexpr int kWidth = 150;
    // Five full bands and seven more rows, so the work does not divide evenly among the threads.
    constexpr int kHeight = SoftwareRasterizer::kBandRows * 5 + 7; // a short last band
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    // An ASSERT macro returns without a value and cannot be used in a function that returns a
    // vector. The empty result stops the caller instead.
    EXPECT_NE(target, nullptr);
    if (!target)
        return {};
    std::vector<std::uint8_t> picture(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            std::uint8_t* p = &picture[static_cast<std::size_t>(y * 64 + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 4), p[1] = static_cast<std::uint8_t>(y * 4), p[2] = 90;
            // Alpha rises from 0 to (63 + 63) * 2 = 252, so no pixel is fully opaque and the soft
            // picture has to be blended everywhere.
            p[3] = static_cast<std::uint8_t>((x + y) * 2);
        }
    RasterImage soft{picture.data(), 64, 64, 64 * 4, true, false};
    RasterImage hard{picture.data(), 64, 64, 64 * 4, false, true}; // read as opaque: a plain copy

    SoftwareRasterizer raster;
    raster.setThreadCount(threads);
    raster.setTarget(target);
    raster.clear(Color4B{10, 20, 30, 255});
    raster.copyRect(hard, RasterRect{0, 0, 64, 64}, RasterRect{0, 0, kWidth, kHeight}, false, true, kWhite,
                    RasterBlend::Normal);
    // The source rectangle lies inside the picture, and the fractional destination puts its
    // borders between pixels. Interpolation and edge rules must therefore give the same result in
    // whichever band a row falls.
    raster.copyRect(soft, RasterRect{3, 5, 40, 50}, RasterRect{10.3f, 30.6f, 97, 171}, true, false,
                    Color4B{255, 200, 100, 220}, RasterBlend::Normal);
    raster.setClip(20, 40, 130, 200);
    raster.fillRect(RasterRect{0, 45, 150, 30}, Color4B{0, 0, 0, 255}, RasterBlend::Normal);
    raster.fillRect(RasterRect{5, 90, 140, 33}, Color4B{200, 0, 90, 100}, RasterBlend::Normal);
    raster.resetClip();
    // Position, angle and colour depend on i alone, so each call paints the same frame and only
    // the thread count differs.
    for (int i = 0; i < 60; ++i) {
        float angle = static_cast<float>(i) * 0.7f;
        // The centres lie at x 20..129, and a corner is at most 14 * 1.414 = 19.8 away, so the
        // shapes fit the width. They may cross the top: for i = 0 the centre is at y = 10 and the
        // upper corners at -4.
        float cx = 20 + static_cast<float>((i * 37) % 110), cy = 10 + static_cast<float>((i * 53) % (kHeight - 20));
        float c = std::cos(angle) * 14, s = std::sin(angle) * 14;
        Color4B tint{255, static_cast<std::uint8_t>(i * 4), 60, static_cast<std::uint8_t>(120 + i)};
        RasterVertex corners[4] = {{cx - c + s, cy - s - c, 0, 0, tint},
                                   {cx + c + s, cy + s - c, 1, 0, tint},
                                   {cx + c - s, cy + s + c, 1, 1, tint},
                                   {cx - c - s, cy - s + c, 0, 1, tint}};
        RasterBlend blend = i % 3 == 0 ? RasterBlend::Additive : RasterBlend::Normal;
        // Every fifth shape is a triangle made of the first three corners, textured when i is odd
        // and plain when it is even.
        if (i % 5 == 0)
            raster.drawTriangle(i % 2 ? &soft : nullptr, corners, blend);
        else
            raster.drawParallelogram(&soft, corners, blend);
    }
    // The copy below reads the surface directly, so the queued frame has to be painted first.
    raster.flush();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(target->pitch * kHeight));
    std::memcpy(bytes.data(), target->pixels, bytes.size());
    SDL_FreeSurface(target);
    return bytes;
}

TEST(SoftwareRasterizerBandsTest, ThreadCountNeverChangesAPixel) {
    // One thread gives the reference. The other counts include 8, more than the six bands, so some
    // threads can be left without a band.
    std::vector<std::uint8_t> alone = paintBusyFrame(1);
    ASSERT_FALSE(alone.empty());
    for (int threads : {2, 3, 4, 8}) {
        std::vector<std::uint8_t> shared = paintBusyFrame(threads);
        ASSERT_EQ(shared.size(), alone.size());
        // Stops at the first difference and reports one position instead of a failure per byte.
        // Reaching the end means the frames are identical; the size check above keeps the index
        // valid in both.
        std::size_t firstDifference = 0;
        while (firstDifference < alone.size() && alone[firstDifference] == shared[firstDifference])
            ++firstDifference;
        EXPECT_EQ(firstDifference, alone.size()) << threads << " threads differ at byte " << firstDifference;
    }
}

TEST_F(SoftwareRasterizerTest, PendingDrawsLandBeforeTheirPictureChanges) {
    RasterImage image = makeImage(4, 4, quadrants);
    m_raster.clear(kBlack);
    m_raster.copyRect(image, RasterRect{0, 0, 4, 4}, RasterRect{0, 0, 16, 16}, false, false, kWhite,
                      RasterBlend::Normal);
    // What a texture does before replacing its pixels: the draw above must see the old ones.
    SoftwareRasterizer::flushAllReading(image.pixels);
    std::fill(m_pixels.begin(), m_pixels.end(), std::uint8_t{0});
    // pixel() flushes too, but only after the buffer has been zeroed. Without the earlier flush
    // the copy would read zeros here.
    EXPECT_EQ(pixel(2, 2), kRed);
    EXPECT_EQ(pixel(14, 14), kWhite);
    EXPECT_EQ(pixel(20, 20), kBlack);
}

// Damage tracking on the rasteriser alone: frames of the same draws paint nothing, a picture
// changed in place (its owner says so first) is painted again, and draws after a frame's first
// paint land over its finished pixels.
TEST_F(SoftwareRasterizerTest, DamageTrackingRepaintsWhatChangedAndNothingElse) {
    m_raster.setDamageTracking(true);
    RasterImage image = makeImage(4, 4, [](int, int) { return kRed; });
    // One frame is beginFrame, clear, draws and flush. The flush in the middle makes the second
    // square land on pixels already painted in the same frame.
    auto frame = [&](RasterRect second) {
        m_raster.beginFrame();
        m_raster.clear(kBlack);
        m_raster.copyRect(image, RasterRect{0, 0, 4, 4}, RasterRect{2, 2, 4, 4}, false, false, kWhite,
                          RasterBlend::Normal);
        m_raster.flush(); // as a picture about to change would have it
        m_raster.fillRect(second, kGreen, RasterBlend::Normal);
        m_raster.flush();
    };
    frame(RasterRect{20, 20, 4, 4});
    // There is no earlier frame to compare with, so the whole target counts as damaged: 32 * 32 =
    // 1024 pixels.
    EXPECT_EQ(m_raster.getFrameDamageArea(), kSize * kSize);
    EXPECT_EQ(pixel(3, 3), kRed);
    EXPECT_EQ(pixel(21, 21), kGreen);

    // The same draws as before, but with a single flush at the end. Where a frame is flushed must
    // not count as a change; only its draws do.
    m_raster.beginFrame();
    m_raster.clear(kBlack);
    m_raster.copyRect(image, RasterRect{0, 0, 4, 4}, RasterRect{2, 2, 4, 4}, false, false, kWhite, RasterBlend::Normal);
    m_raster.fillRect(RasterRect{20, 20, 4, 4}, kGreen, RasterBlend::Normal);
    m_raster.flush();
    EXPECT_TRUE(m_raster.getFrameDamage().empty()) << "the same draws in the same order changed nothing";

    // New pixels at the same address: red turns blue (ARGB8888 words, so bytes B, G, R, A).
    SoftwareRasterizer::flushAllReading(image.pixels);
    for (std::size_t i = 0; i < m_pixels.size(); i += 4)
        m_pixels[i] = 255, m_pixels[i + 2] = 0;
    frame(RasterRect{10, 20, 4, 4});
    EXPECT_EQ(pixel(3, 3), kBlue) << "the changed picture was not painted again";
    // Nothing is drawn here in the new frame, so the area a vanished draw used to cover has to be
    // damaged too, not only the place of the new one.
    EXPECT_EQ(pixel(21, 21), kBlack) << "the green square left its old place";
    EXPECT_EQ(pixel(11, 21), kGreen);
}

// A draw that moved by less than a pixel is damage, yet paints what was there: nothing of it needs
// presenting. A move the pixels show, and a frame after the target lost its pixels, do.
TEST_F(SoftwareRasterizerTest, ChangedDamageLeavesOutBoxesPaintedAsTheyWere) {
    m_raster.setDamageTracking(true);
    auto frame = [&](float x) {
        m_raster.beginFrame();
        m_raster.clear(kBlack);
        m_raster.fillRect(RasterRect{x, 8, 6, 6}, kGreen, RasterBlend::Normal);
        m_raster.flush();
    };
    frame(10.0f);
    EXPECT_EQ(m_raster.getChangedDamage().size(), m_raster.getFrameDamage().size()) << "the first frame is new";
    EXPECT_FALSE(m_raster.getChangedDamage().empty());

    frame(10.3f); // pixel centres 10.5 .. 15.5 lie inside either way
    EXPECT_FALSE(m_raster.getFrameDamage().empty());
    EXPECT_TRUE(m_raster.getChangedDamage().empty());
    EXPECT_EQ(pixel(10, 10), kGreen);

    frame(11.0f);
    ASSERT_FALSE(m_raster.getChangedDamage().empty());
    EXPECT_EQ(pixel(10, 10), kBlack);
    EXPECT_EQ(pixel(16, 10), kGreen);

    m_raster.invalidate();
    frame(11.0f);
    EXPECT_FALSE(m_raster.getChangedDamage().empty()) << "a target that lost its pixels is presented whole";
}

} // namespace
} // namespace engine
