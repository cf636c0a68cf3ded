// Triangles and parallelograms painted by the rasteriser against the plain routine they were
// first painted with, kept here as the reference: one pass per row, every edge tested at every
// row. Covered pixels, texels and colours must agree bit for bit on random shapes (pixel-centre
// corners and slivers included), clipped, across bands, on one thread and on several.
#include "engine/render/RasterSpans.h"
#include "engine/render/SoftwareRasterizer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
namespace {

using namespace raster;

// Checks the rasteriser's triangles and parallelograms against a slow reference that writes
// straight into a second surface. The test draws each random shape twice, through
// SoftwareRasterizer and through referenceShape, then flushes the rasteriser and compares the
// surfaces pixel by pixel. The small helpers at the top fix the rounding that decides which pixels
// a shape covers and which fixed-point values its spans start from, so changing one moves the
// expected picture. Both surfaces carry over from batch to batch, which is why they must agree
// after every flush.
std::int64_t floorToInt(double value) {
    auto truncated = static_cast<std::int64_t>(value);
    return truncated - (value < static_cast<double>(truncated) ? 1 : 0);
}

// Fixed point with 16 fraction bits, rounded down rather than towards zero so that values on
// either side of 0 round the same way: -0.00001 gives -1, not 0.
int32_t toFixed(double value) {
    return static_cast<int32_t>(floorToInt(value * 65536.0));
}

// Advances by steps increments in unsigned arithmetic, because the sum may wrap past 32 bits and
// signed overflow would be undefined.
int32_t stepped(int32_t value, int32_t step, int steps) {
    return static_cast<int32_t>(static_cast<uint32_t>(value) +
                                static_cast<uint32_t>(step) * static_cast<uint32_t>(steps));
}

// The first pixel whose centre is at or beyond edge, that is edge - 0.5 rounded up: 2.5 gives 2,
// 2.6 gives 3. Used as an inclusive start and an exclusive end, it hands a centre lying exactly on
// a shared edge to one neighbour only. The clamp keeps the result within int.
int firstPixel(double edge) {
    double clamped = std::clamp(edge - 0.5, -1e9, 1e9);
    std::int64_t floored = floorToInt(clamped);
    return static_cast<int>(floored + (static_cast<double>(floored) < clamped ? 1 : 0));
}

bool sameColor(Color4B a, Color4B b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool isWhite(Color4B c) {
    return c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
}

// A side of the shape, stored from its upper end downwards; slope is the change of x per row.
struct Edge {
    double topX = 0, topY = 0, bottomY = 0, slope = 0;
};

bool makeEdge(const RasterVertex& p, const RasterVertex& q, Edge& edge) {
    // The ends are ordered by position, not by the order of the corners, so two shapes sharing a
    // side compute identical crossings from it whichever way round they list it.
    bool pFirst = p.y < q.y || (p.y == q.y && p.x < q.x);
    const RasterVertex& top = pFirst ? p : q;
    const RasterVertex& bottom = pFirst ? q : p;
    // A horizontal side crosses no row and would divide by zero below, so it is dropped and edge
    // stays untouched.
    if (top.y == bottom.y)
        return false;
    edge =
        Edge{top.x, top.y, bottom.y, (static_cast<double>(bottom.x) - top.x) / (static_cast<double>(bottom.y) - top.y)};
    return true;
}

// Right and bottom are exclusive.
struct Clip {
    int left, top, right, bottom;
};

// The reference: the shape cut row by row inside clip, every edge tested at each row.
void referenceShape(SDL_Surface* target, Clip clip, const RasterImage* image, const RasterVertex* corners, int count,
                    RasterBlend blend) {
    // The first three corners define how texture and colour vary over the shape; a fourth one adds
    // only its edges.
    const RasterVertex& a = corners[0];
    const RasterVertex& b = corners[1];
    const RasterVertex& c = corners[2];
    double abx = static_cast<double>(b.x) - a.x, aby = static_cast<double>(b.y) - a.y;
    double acx = static_cast<double>(c.x) - a.x, acy = static_cast<double>(c.y) - a.y;
    // Twice the signed area of the triangle. Near zero the gradients below would divide by almost
    // nothing, so such a shape paints nothing.
    double det = abx * acy - acx * aby;
    if (std::fabs(det) < 1e-9)
        return;
    Edge edges[4];
    int edgeCount = 0;
    float minY = a.y, maxY = a.y;
    for (int k = 0; k < count; ++k) {
        minY = std::min(minY, corners[k].y);
        maxY = std::max(maxY, corners[k].y);
        // The count moves on only for a usable edge, so the slot of a rejected horizontal side is
        // taken by the next one.
        if (makeEdge(corners[k], corners[(k + 1) % count], edges[edgeCount]))
            ++edgeCount;
    }
    // Rows follow the same centre rule as columns: minY 2.5 starts at row 2, and maxY 4.5 ends
    // before row 4.
    int top = std::max(clip.top, firstPixel(minY));
    int bottom = std::min(clip.bottom, firstPixel(maxY));
    // Solves for the plane through the values at the three corners. With a (0, 0), b (10, 0), c
    // (0, 10) and values 0, 20, 0, perX is 20 * 10 / 100 = 2 and perY is 0.
    auto gradient = [&](double qa, double qb, double qc, double& perX, double& perY) {
        perX = ((qb - qa) * acy - (qc - qa) * aby) / det;
        perY = ((qc - qa) * abx - (qb - qa) * acx) / det;
    };
    bool shaded = !sameColor(a.color, b.color) || !sameColor(a.color, c.color);
    Kind kind = image ? (shaded             ? Kind::TextureShaded
                         : isWhite(a.color) ? Kind::Texture
                                            : Kind::TextureTinted)
                      : (shaded ? Kind::SolidShaded : Kind::Solid);
    // An opaque plain colour hides what is beneath it, so Normal comes down to overwriting.
    if (!image && !shaded && a.color.a == 255 && blend == RasterBlend::Normal)
        blend = RasterBlend::Replace;
    // A fully clear uniform colour changes nothing when blended, but Replace still has to write
    // it. Shaded shapes go on, since their alpha varies.
    if (!shaded && blend != RasterBlend::Replace && a.color.a == 0)
        return;
    // The span routine comes from the engine, so blending is not reimplemented here; what the
    // reference works out for itself is coverage, start values and steps.
    SpanFunction span = spanFor(kind, blend);
    Sampler sampler =
        image ? Sampler{image->pixels, image->pitch, 0, 0, image->width - 1, image->height - 1} : Sampler{};
    double uPerX = 0, uPerY = 0, vPerX = 0, vPerY = 0;
    if (image) {
        // Corner coordinates are fractions of the picture; scaling by its size makes the gradients
        // texels per pixel.
        double w = image->width, h = image->height;
        gradient(a.u * w, b.u * w, c.u * w, uPerX, uPerY);
        gradient(a.v * h, b.v * h, c.v * h, vPerX, vPerY);
    }
    // Alpha, red, green, blue: the same order as in the packed colour below and in the ARGB8888
    // surfaces.
    auto channels = [](const Color4B& color) {
        return std::array<double, 4>{static_cast<double>(color.a), static_cast<double>(color.r),
                                     static_cast<double>(color.g), static_cast<double>(color.b)};
    };
    std::array<double, 4> ca = channels(a.color), cb = channels(b.color), cc = channels(c.color);
    double cPerX[4] = {0, 0, 0, 0}, cPerY[4] = {0, 0, 0, 0};
    if (shaded)
        for (int k = 0; k < 4; ++k)
            gradient(ca[k], cb[k], cc[k], cPerX[k], cPerY[k]);
    SpanState state;
    state.color =
        (uint32_t{a.color.a} << 24) | (uint32_t{a.color.r} << 16) | (uint32_t{a.color.g} << 8) | uint32_t{a.color.b};
    // The per-pixel steps are rounded once and then added repeatedly, so their rounding builds up
    // along a row and is part of the expected result.
    state.du = toFixed(uPerX);
    state.dv = toFixed(vPerX);
    for (int k = 0; k < 4; ++k)
        state.dc[k] = toFixed(cPerX[k]);
    double uAtA = image ? a.u * image->width : 0, vAtA = image ? a.v * image->height : 0;
    for (int y = top; y < bottom; ++y) {
        double centreY = y + 0.5;
        double leftX = 0, rightX = 0;
        bool any = false;
        for (int k = 0; k < edgeCount; ++k) {
            // The top is inclusive and the bottom exclusive, so a corner exactly on a row's centre
            // counts for the edge below it and not for the one above.
            if (!(edges[k].topY <= centreY && centreY < edges[k].bottomY))
                continue;
            double x = edges[k].topX + (centreY - edges[k].topY) * edges[k].slope;
            // Keeps the outermost crossings, so a row is filled in one run even where a skewed
            // quad crosses it more than twice.
            leftX = any ? std::min(leftX, x) : x;
            rightX = any ? std::max(rightX, x) : x;
            any = true;
        }
        int unclippedLeft = firstPixel(leftX);
        int left = std::max(clip.left, unclippedLeft);
        int right = std::min(clip.right, firstPixel(rightX));
        if (!any || left >= right)
            continue;
        // Start values are computed at the shape's own first pixel and then stepped to the clip,
        // for example 7 steps from -7 to 0. Computing them directly at the clipped pixel would
        // round differently, and clipping would change the texels that remain visible.
        int steps = left - unclippedLeft;
        double dx = unclippedLeft + 0.5 - a.x;
        double dy = centreY - a.y;
        if (image) {
            state.u = stepped(toFixed(uAtA + uPerX * dx + uPerY * dy), state.du, steps);
            state.v = stepped(toFixed(vAtA + vPerX * dx + vPerY * dy), state.dv, steps);
        }
        if (shaded)
            for (int k = 0; k < 4; ++k)
                state.c[k] = stepped(toFixed(ca[k] + cPerX[k] * dx + cPerY[k] * dy), state.dc[k], steps);
        auto* pixels = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target->pixels) +
                                                        static_cast<std::ptrdiff_t>(y) * target->pitch);
        span(pixels + left, right - left, sampler, state);
    }
}

// Deterministic, so a failure repeats.
class Random {
public:
    std::uint32_t next() {
        // The multiplication wraps modulo 2^64 by design. The low bits of such a generator repeat
        // quickly, so the result is taken from the top 31.
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(m_state >> 33);
    }
    float uniform(float low, float high) {
        return low + (high - low) * static_cast<float>(next() % 1000001) / 1000000.0f;
    }
    // From 0 to n - 1; n must be positive.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }

private:
    std::uint64_t m_state = 17;
};

constexpr int kWidth = 190;
constexpr int kHeight = SoftwareRasterizer::kBandRows * 3 + 29; // a short last band

// A corner coordinate: mostly anywhere, sometimes on a pixel centre or a pixel edge, where
// rounding decides which shape a pixel goes to.
float coordinate(Random& random, float low, float high) {
    float value = random.uniform(low, high);
    // A quarter of the values land on a pixel centre, a quarter on a pixel edge, and half stay as
    // drawn.
    switch (random.below(4)) {
    case 0:
        return std::floor(value) + 0.5f;
    case 1:
        return std::floor(value);
    default:
        return value;
    }
}

Color4B randomColor(Random& random) {
    // Braces evaluate their members from left to right, which keeps the sequence of draws, and so
    // every later shape, the same on all compilers.
    return Color4B{static_cast<std::uint8_t>(random.below(256)), static_cast<std::uint8_t>(random.below(256)),
                   static_cast<std::uint8_t>(random.below(256)), static_cast<std::uint8_t>(random.below(256))};
}

// count corners: a rotated rectangle as particles are drawn, a sliver, a skewed quad or any
// triangle; colours shared by every corner or not.
void randomShape(Random& random, RasterVertex* corners, int& count) {
    // Centres may lie up to 20 outside the target, so shapes also hang over its borders or miss it
    // altogether.
    float cx = coordinate(random, -20, kWidth + 20), cy = coordinate(random, -20, kHeight + 20);
    int form = random.below(4);
    count = form == 3 ? 3 : 4;
    if (form == 0 || form == 1) {
        float angle = random.uniform(0, 6.3f);
        // Form 0 is a square. Form 1 is 0.1 to 2 pixels thick, thin enough to pass between pixel
        // centres and leave rows empty.
        float halfWidth = random.uniform(0.3f, 30), halfHeight = form == 1 ? random.uniform(0.05f, 1) : halfWidth;
        float c = std::cos(angle), s = std::sin(angle);
        const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int k = 0; k < 4; ++k) {
            float x = signs[k][0] * halfWidth, y = signs[k][1] * halfHeight;
            corners[k].x = cx + x * c - y * s;
            corners[k].y = cy + x * s + y * c;
        }
    } else {
        for (int k = 0; k < count; ++k) {
            corners[k].x = coordinate(random, cx - 40, cx + 40);
            corners[k].y = coordinate(random, cy - 40, cy + 40);
        }
    }
    const float texture[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Drawn even when the corners get colours of their own, which happens for one shape in three.
    Color4B shared = randomColor(random);
    bool shaded = random.below(3) == 0;
    for (int k = 0; k < count; ++k) {
        corners[k].u = texture[k][0];
        corners[k].v = texture[k][1];
        corners[k].color = shaded ? randomColor(random) : shared;
    }
}

// The first pixel where the two surfaces differ, as "x,y", or "" when none does.
std::string firstDifference(const SDL_Surface* painted, const SDL_Surface* expected) {
    for (int y = 0; y < painted->h; ++y) {
        // Rows are found through each surface's own pitch, and bytes past the width are not
        // compared.
        const auto* p = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(painted->pixels) +
                                                               static_cast<std::ptrdiff_t>(y) * painted->pitch);
        const auto* e = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(expected->pixels) +
                                                               static_cast<std::ptrdiff_t>(y) * expected->pitch);
        for (int x = 0; x < painted->w; ++x)
            if (p[x] != e[x])
                return std::to_string(x) + "," + std::to_string(y);
    }
    return "";
}

TEST(RasterShapeTest, ShapesPaintWhatTheRowByRowReferencePaints) {
    std::vector<std::uint8_t> picture(13 * 9 * 4);
    // Alpha bytes follow the pattern too, so the texels range over many opacities and exercise the
    // blending.
    for (std::size_t i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<std::uint8_t>(i * 53 + 7);
    RasterImage image{picture.data(), 13, 9, 13 * 4, false, false};
    const RasterBlend blends[] = {RasterBlend::Replace, RasterBlend::Normal, RasterBlend::Additive};
    constexpr Color4B kBackdrop{30, 60, 90, 255};

    for (int threads : {1, 2}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        SDL_Surface* painted = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* expected = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_TRUE(painted && expected);
        // Filled by SDL directly, so the reference surface owes nothing to the rasteriser under
        // test.
        SDL_FillRect(expected, nullptr, SDL_MapRGBA(expected->format, kBackdrop.r, kBackdrop.g, kBackdrop.b, 255));
        SoftwareRasterizer raster;
        raster.setThreadCount(threads);
        raster.setTarget(painted);
        raster.clear(kBackdrop);
        // Restarts from the same seed, so one and two threads paint the same shapes.
        Random random;
        // Batches of draws, each under its own clip, compared after every flush so one wrong
        // shape is not hidden under later ones.
        for (int batch = 0; batch < 60; ++batch) {
            Clip clip{0, 0, kWidth, kHeight};
            // Odd batches get a random clip, never empty and never past the target: with left at
            // most 94, right is at most 94 + 1 + 95 = 190.
            if (batch % 2 == 1) {
                clip.left = random.below(kWidth / 2);
                clip.top = random.below(kHeight / 2);
                clip.right = clip.left + 1 + random.below(kWidth - clip.left);
                clip.bottom = clip.top + 1 + random.below(kHeight - clip.top);
            }
            raster.setClip(clip.left, clip.top, clip.right, clip.bottom);
            for (int i = 0; i < 12; ++i) {
                RasterVertex corners[4];
                int count = 0;
                randomShape(random, corners, count);
                const RasterImage* source = random.below(4) == 0 ? nullptr : &image;
                RasterBlend blend = blends[random.below(3)];
                if (count == 3)
                    raster.drawTriangle(source, corners, blend);
                else
                    raster.drawParallelogram(source, corners, blend);
                referenceShape(expected, clip, source, corners, count, blend);
            }
            // The reference paints at once while the rasteriser may hold its draws back, so the
            // surfaces are comparable only after this.
            raster.flush();
            // Stops at the first mismatch, because later batches blend over the same pixels and
            // would go on differing.
            ASSERT_EQ(firstDifference(painted, expected), "") << "batch " << batch;
        }
        SDL_FreeSurface(painted);
        SDL_FreeSurface(expected);
    }
}

} // namespace
} // namespace engine
