// The vector span loops against the plain per-pixel loop: a picture tinted by one colour is the
// shaded span with every corner of that colour, so the shaded (scalar) loop is the reference for
// every faster loop, bit for bit, whichever of their shortcuts a row takes.
#include "engine/render/RasterSpans.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace engine::raster {
namespace {

constexpr int kPictureWidth = 7; // odd, so rows never line up with blocks of four
constexpr int kPictureHeight = 5;
constexpr int kGuard = 4; // untouched pixels either side of a span

// ARGB8888 texels mixing clear, opaque and partial alphas, in runs and alone.
std::vector<std::uint32_t> picture() {
    std::vector<std::uint32_t> texels(kPictureWidth * kPictureHeight);
    const std::uint8_t alphas[] = {0, 255, 255, 0, 128, 1, 254, 0, 0, 0, 255, 77, 255, 255, 3};
    for (int i = 0; i < kPictureWidth * kPictureHeight; ++i) {
        std::uint32_t r = static_cast<std::uint32_t>(i * 37 % 256), g = static_cast<std::uint32_t>(i * 91 % 256);
        std::uint32_t b = static_cast<std::uint32_t>(255 - i * 13 % 256);
        std::uint32_t a = alphas[i % (sizeof alphas)];
        texels[static_cast<std::size_t>(i)] = (a << 24) | (r << 16) | (g << 8) | b;
    }
    return texels;
}

// An ARGB8888 row with varied colours and alphas (a window's, an offscreen target's).
std::vector<std::uint32_t> destination(int length) {
    std::vector<std::uint32_t> row(static_cast<std::size_t>(length + 2 * kGuard));
    for (std::size_t i = 0; i < row.size(); ++i)
        row[i] = static_cast<std::uint32_t>(0x80f06020u + i * 0x3b1d2917u);
    return row;
}

struct Walk {
    const char* name;
    double u, v, du, dv; // texels
};

// Rows through the picture: 1:1 inside it and running off it, scaled, mirrored, rotated inside
// and crossing its edges, and starting outside it.
const Walk kWalks[] = {
    {"one to one inside", 0.0, 2.0, 1.0, 0.0},
    {"one to one off the right edge", 3.0, 1.0, 1.0, 0.0},
    {"one to one from left of the picture", -2.0, 4.0, 1.0, 0.0},
    {"scaled down", 0.25, 0.5, 1.75, 0.0},
    {"scaled up", 1.1, 3.3, 0.31, 0.0},
    {"mirrored", 6.9, 1.0, -0.6, 0.0},
    {"rotated inside", 0.6, 0.2, 0.4, 0.3},
    {"rotated across the bottom edge", 0.5, 4.8, 0.45, 0.2},
    {"rotated across the top edge", 6.5, 0.4, -0.5, -0.33},
    {"outside above", 2.0, -3.0, 0.9, 0.1},
};

struct Tint {
    const char* name;
    std::uint32_t argb;
};

const Tint kTints[] = {
    {"white", 0xffffffffu},          {"coloured", 0xff80c040u}, {"half clear", 0x80ffffffu},
    {"faint coloured", 0x11ff2080u}, {"clear", 0x00ffffffu},
};

const RasterBlend kBlends[] = {RasterBlend::Replace, RasterBlend::Normal, RasterBlend::Additive};
const int kLengths[] = {1, 2, 3, 4, 5, 7, 8, 9, 13, 16};

std::string describe(RasterBlend blend) {
    switch (blend) {
    case RasterBlend::Replace:
        return "replace";
    case RasterBlend::Normal:
        return "normal";
    case RasterBlend::Additive:
        break;
    }
    return "additive";
}

std::int32_t fixed(double value) {
    return static_cast<std::int32_t>(value * 65536.0);
}

// The shaded loop's state for one constant colour: the reference for the tinted and plain loops.
SpanState constantShade(SpanState state, std::uint32_t argb) {
    const std::uint32_t channels[4] = {argb >> 24, (argb >> 16) & 255u, (argb >> 8) & 255u, argb & 255u};
    for (int k = 0; k < 4; ++k) {
        state.c[k] = static_cast<std::int32_t>(channels[k] << 16);
        state.dc[k] = 0;
    }
    return state;
}

std::vector<std::uint32_t> paint(SpanFunction span, int length, const Sampler& sampler, const SpanState& state) {
    std::vector<std::uint32_t> row = destination(length);
    span(row.data() + kGuard, length, sampler, state);
    return row;
}

// Every picture loop, the eight-pixel ones (where the processor has them) and the four-pixel
// ones, against the per-pixel loop.
TEST(RasterSpansTest, PictureLoopsMatchThePerPixelLoopBitForBit) {
    std::vector<std::uint32_t> texels = picture();
    Sampler sampler{reinterpret_cast<const std::uint8_t*>(texels.data()),
                    kPictureWidth * 4,
                    0,
                    0,
                    kPictureWidth - 1,
                    kPictureHeight - 1};
    // The same rows with the sampler held to an inner part of the picture (a frame in an atlas).
    Sampler framed = sampler;
    framed.minX = 1;
    framed.minY = 1;
    framed.maxX = 5;
    framed.maxY = 3;
    // The same picture in rows too long for the four-at-once index arithmetic of rotated rows.
    constexpr int kLongRow = 33000;
    std::vector<std::uint32_t> longRows(static_cast<std::size_t>(kLongRow) * kPictureHeight);
    for (int y = 0; y < kPictureHeight; ++y)
        std::memcpy(&longRows[static_cast<std::size_t>(y) * kLongRow],
                    &texels[static_cast<std::size_t>(y) * kPictureWidth], kPictureWidth * 4);
    Sampler longRowed = sampler;
    longRowed.pixels = reinterpret_cast<const std::uint8_t*>(longRows.data());
    longRowed.pitch = kLongRow * 4;
    // The picture three times side by side: 1:1 rows of eight pixels and more stay inside it.
    constexpr int kWideWidth = 3 * kPictureWidth;
    std::vector<std::uint32_t> wideTexels(static_cast<std::size_t>(kWideWidth) * kPictureHeight);
    for (std::size_t i = 0; i < wideTexels.size(); ++i)
        wideTexels[i] = texels[i / kWideWidth * kPictureWidth + i % kWideWidth % kPictureWidth];
    Sampler widePicture{reinterpret_cast<const std::uint8_t*>(wideTexels.data()),
                        kWideWidth * 4,
                        0,
                        0,
                        kWideWidth - 1,
                        kPictureHeight - 1};
    const bool wideAtStart = wideSpans();
    for (bool wide : {true, false})
        for (const Sampler* bounds : {&sampler, &framed, &longRowed, &widePicture})
            for (const Walk& walk : kWalks)
                for (const Tint& tint : kTints)
                    for (RasterBlend blend : kBlends)
                        for (int length : kLengths) {
                            SpanState state;
                            state.u = fixed(walk.u);
                            state.v = fixed(walk.v);
                            state.du = fixed(walk.du);
                            state.dv = fixed(walk.dv);
                            state.color = tint.argb;
                            Kind fast = tint.argb == 0xffffffffu ? Kind::Texture : Kind::TextureTinted;
                            bool wideInUse = setWideSpans(wide);
                            const char* where = bounds == &framed        ? ", framed"
                                                : bounds == &longRowed   ? ", long rows"
                                                : bounds == &widePicture ? ", wide picture"
                                                                         : "";
                            SCOPED_TRACE(std::string(walk.name) + ", " + tint.name + " tint, " + describe(blend) +
                                         ", " + std::to_string(length) + " pixels" + where +
                                         (wideInUse ? ", eight-pixel loops" : ""));
                            EXPECT_EQ(paint(spanFor(fast, blend), length, *bounds, state),
                                      paint(spanFor(Kind::TextureShaded, blend), length, *bounds,
                                            constantShade(state, tint.argb)));
                        }
    setWideSpans(wideAtStart);
}

// A shape's batch of rows, one walk and length each, drawn at once and span by span: the batch
// loops set up once what spans set up per row, and must paint the very same pixels.
TEST(RasterSpansTest, RowLoopsPaintEachRowAsItsSpanDoes) {
    std::vector<std::uint32_t> texels = picture();
    Sampler sampler{reinterpret_cast<const std::uint8_t*>(texels.data()),
                    kPictureWidth * 4,
                    0,
                    0,
                    kPictureWidth - 1,
                    kPictureHeight - 1};
    const Kind kKinds[] = {Kind::Solid, Kind::SolidShaded, Kind::Texture, Kind::TextureTinted, Kind::TextureShaded};
    const bool wideAtStart = wideSpans();
    constexpr int kStride = 16 + 2 * kGuard;
    for (bool wide : {true, false})
        for (Kind kind : kKinds)
            for (RasterBlend blend : kBlends) {
                bool wideInUse = setWideSpans(wide);
                SCOPED_TRACE("kind " + std::to_string(static_cast<int>(kind)) + ", " + describe(blend) +
                             (wideInUse ? ", eight-pixel loops" : ""));
                // The walks share their steps, as the rows of one shape do; each starts elsewhere.
                SpanState state;
                state.du = fixed(0.45);
                state.dv = fixed(0.2);
                state.color = 0xc080c040u;
                for (int k = 0; k < 4; ++k)
                    state.dc[k] = fixed(3.5 - k * 2.25);
                std::vector<std::uint32_t> batch, bySpan;
                std::vector<SpanRow> rows;
                for (std::size_t i = 0; i < std::size(kWalks); ++i) {
                    std::vector<std::uint32_t> row = destination(16);
                    batch.insert(batch.end(), row.begin(), row.end());
                }
                bySpan = batch;
                for (std::size_t i = 0; i < std::size(kWalks); ++i) {
                    SpanRow row;
                    row.pixels = batch.data() + i * kStride + kGuard;
                    row.count = kLengths[i % std::size(kLengths)];
                    row.u = fixed(kWalks[i].u);
                    row.v = fixed(kWalks[i].v);
                    for (int k = 0; k < 4; ++k)
                        row.c[k] = fixed(40.0 + 50.0 * k + static_cast<double>(i));
                    rows.push_back(row);
                    SpanState alone = state;
                    alone.u = row.u;
                    alone.v = row.v;
                    std::copy(row.c, row.c + 4, alone.c);
                    spanFor(kind, blend)(bySpan.data() + i * kStride + kGuard, row.count, sampler, alone);
                }
                rowsFor(kind, blend)(rows.data(), static_cast<int>(rows.size()), sampler, state);
                EXPECT_EQ(batch, bySpan);
            }
    setWideSpans(wideAtStart);
}

// Bilinear rows of scaled rectangles: the eight-pixel loop against the four-pixel one, for rows
// inside the picture (where the eight-pixel loop runs) and rows that clamp at its edges.
TEST(RasterSpansTest, BilinearEightPixelLoopsMatchTheFourPixelLoops) {
    // The picture three times side by side, so that long scaled rows stay inside it.
    std::vector<std::uint32_t> texels = picture();
    constexpr int kWide = 3 * kPictureWidth;
    std::vector<std::uint32_t> wide(static_cast<std::size_t>(kWide) * kPictureHeight);
    for (std::size_t i = 0; i < wide.size(); ++i)
        wide[i] = texels[i / kWide * kPictureWidth + i % kWide % kPictureWidth];
    Sampler sampler{reinterpret_cast<const std::uint8_t*>(wide.data()), kWide * 4, 0, 0, kWide - 1, kPictureHeight - 1};
    struct Row {
        const char* name;
        double u, v, du;
    };
    const Row kRows[] = {
        {"scaled up inside", 0.4, 1.3, 0.31},         {"scaled down inside", 0.2, 2.55, 0.9},
        {"mirrored inside", 19.5, 0.75, -0.45},       {"off the right edge", 12.0, 3.2, 0.8},
        {"from left of the picture", -1.5, 0.1, 0.6},
    };
    const int kRowLengths[] = {1, 7, 8, 9, 15, 16, 17, 23};
    const bool wideAtStart = wideSpans();
    if (!setWideSpans(true))
        GTEST_SKIP() << "no eight-pixel loops on this processor";
    for (const Row& row : kRows)
        for (const Tint& tint : kTints)
            for (RasterBlend blend : kBlends)
                for (int length : kRowLengths) {
                    SCOPED_TRACE(std::string(row.name) + ", " + tint.name + " tint, " + describe(blend) + ", " +
                                 std::to_string(length) + " pixels");
                    SpanState state;
                    state.u = fixed(row.u);
                    state.v = fixed(row.v);
                    state.du = fixed(row.du);
                    state.color = tint.argb;
                    bool tinted = tint.argb != 0xffffffffu;
                    setWideSpans(true);
                    std::vector<std::uint32_t> eight = paint(bilinearSpanFor(tinted, blend), length, sampler, state);
                    setWideSpans(false);
                    EXPECT_EQ(eight, paint(bilinearSpanFor(tinted, blend), length, sampler, state));
                }
    setWideSpans(wideAtStart);
}

TEST(RasterSpansTest, SolidColourLoopMatchesThePerPixelLoopBitForBit) {
    const bool wideAtStart = wideSpans();
    for (bool wide : {true, false})
        for (const Tint& colour : kTints)
            for (RasterBlend blend : kBlends)
                for (int length : kLengths) {
                    SpanState state;
                    state.color = colour.argb;
                    bool wideInUse = setWideSpans(wide);
                    SCOPED_TRACE(std::string(colour.name) + ", " + describe(blend) + ", " + std::to_string(length) +
                                 " pixels" + (wideInUse ? ", eight-pixel loops" : ""));
                    EXPECT_EQ(
                        paint(spanFor(Kind::Solid, blend), length, Sampler{}, state),
                        paint(spanFor(Kind::SolidShaded, blend), length, Sampler{}, constantShade(state, colour.argb)));
                }
    setWideSpans(wideAtStart);
}

} // namespace
} // namespace engine::raster
