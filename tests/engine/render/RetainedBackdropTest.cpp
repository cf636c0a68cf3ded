// The retained backdrop against a full paint, pixel for pixel: scripted frames whose leading
// draws stay, break for a frame, read a picture that changed, change their clip or never cover
// the target, painted with damage tracking on and off on 1, 2 and 4 threads; every frame is
// compared with a fresh rasteriser painting it whole over the same pixels.
#include "engine/render/SoftwareRasterizer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

// Four bands, the last one short; no side a power of two.
constexpr int kWidth = 203;
constexpr int kHeight = 170;
constexpr int kBands = (kHeight + SoftwareRasterizer::kBandRows - 1) / SoftwareRasterizer::kBandRows;
constexpr int kFrames = 8;
constexpr Color4B kWhite{255, 255, 255, 255};

struct Picture {
    std::vector<std::uint32_t> pixels;
    RasterImage image;

    // Stripes that change with seed; soft pictures fade to clear towards a diamond's edge.
    void fill(int width, int height, bool soft, int seed) {
        if (!pixels.empty())
            SoftwareRasterizer::flushAllReading(pixels.data()); // as a texture does before it changes
        pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                float across = std::fabs(2.0f * static_cast<float>(x) / static_cast<float>(width) - 1) +
                               std::fabs(2.0f * static_cast<float>(y) / static_cast<float>(height) - 1);
                auto alpha = soft ? static_cast<std::uint32_t>(std::clamp(1.3f - across, 0.0f, 1.0f) * 255) : 255u;
                auto r = static_cast<std::uint32_t>((x * 7 + y * 3 + seed * 40) & 255);
                auto g = static_cast<std::uint32_t>((x * 3 ^ y * 5) & 255);
                pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                    (alpha << 24) | (r << 16) | (g << 8) | 160u;
            }
        image =
            RasterImage{reinterpret_cast<const std::uint8_t*>(pixels.data()), width, height, width * 4, true, !soft};
    }
};

struct Pictures {
    Picture backdrop, sprite, spark;
    Pictures() {
        backdrop.fill(61, 43, false, 0);
        sprite.fill(50, 50, true, 0);
        spark.fill(8, 8, true, 0);
    }
};

void backdrop(SoftwareRasterizer& r, const Pictures& p, Color4B clear = Color4B{20, 30, 40, 255}) {
    r.clear(clear);
    r.copyRect(p.backdrop.image, RasterRect{0, 0, 61, 43}, RasterRect{0, 0, kWidth, kHeight}, false, false, kWhite,
               RasterBlend::Normal);
}

// Still layers: a scaled soft sprite, a turned one, a see-through panel.
void layers(SoftwareRasterizer& r, const Pictures& p, float shift = 0) {
    r.copyRect(p.sprite.image, RasterRect{0, 0, 50, 50}, RasterRect{15 + shift, 20, 90, 90}, false, false, kWhite,
               RasterBlend::Normal);
    RasterVertex turned[4] = {
        {120, 40, 0, 0, kWhite}, {180, 70, 1, 0, kWhite}, {150, 130, 1, 1, kWhite}, {90, 100, 0, 1, kWhite}};
    r.drawParallelogram(&p.sprite.image, turned, RasterBlend::Normal);
    r.fillRect(RasterRect{10, 120, 150, 30}, Color4B{200, 40, 90, 128}, RasterBlend::Normal);
}

// Tinted additive sparks that move with frame.
void sparks(SoftwareRasterizer& r, const Pictures& p, int frame) {
    for (int i = 0; i < 14; ++i) {
        float x = static_cast<float>((i * 37 + frame * 11) % (kWidth - 10));
        float y = static_cast<float>((i * 53 + frame * 7) % (kHeight - 10));
        Color4B tint{255, static_cast<std::uint8_t>(100 + i * 10), 60, 200};
        RasterVertex corners[3] = {{x, y, 0, 0, tint}, {x + 12, y + 3, 1, 0, tint}, {x + 4, y + 13, 0, 1, tint}};
        r.drawTriangle(&p.spark.image, corners, RasterBlend::Additive);
    }
}

// The busy frame: still backdrop and layers, moving sparks.
void stillUnderSparks(SoftwareRasterizer& r, Pictures& p, int frame) {
    backdrop(r, p);
    layers(r, p);
    sparks(r, p, frame);
}

struct Scenario {
    const char* name;
    // Before frame is drawn (once for both paints): changes to the pictures.
    std::function<void(Pictures&, int frame)> change;
    std::function<void(SoftwareRasterizer&, Pictures&, int frame)> draw;
    // How many times at most every band makes its copy in the frames; 0: bands never start from
    // a copy either.
    int mostCopies;
};

const std::vector<Scenario>& scenarios() {
    static const std::vector<Scenario> all = {
        {"still layers under moving sparks", nullptr, stillUnderSparks, 1},
        {"a leading draw moves for one frame", nullptr,
         [](SoftwareRasterizer& r, Pictures& p, int frame) {
             backdrop(r, p);
             layers(r, p, frame == 4 ? 3.0f : 0.0f);
             sparks(r, p, frame);
         },
         3},
        {"a picture changes under the same draws",
         [](Pictures& p, int frame) {
             if (frame == 4)
                 p.sprite.fill(50, 50, true, 4);
         },
         stillUnderSparks, 2},
        {"a picture changes in the middle of a frame", nullptr,
         [](SoftwareRasterizer& r, Pictures& p, int frame) {
             backdrop(r, p);
             layers(r, p);
             if (frame >= 3)
                 p.spark.fill(8, 8, true, frame); // paints what is pending: the frame's first paint ends here
             sparks(r, p, frame);
         },
         1},
        {"a leading draw's clip changes", nullptr,
         [](SoftwareRasterizer& r, Pictures& p, int frame) {
             backdrop(r, p);
             r.setClip(0, 0, frame == 4 ? 100 : kWidth, kHeight);
             layers(r, p);
             r.resetClip();
             sparks(r, p, frame);
         },
         3},
        {"everything stands still after a while", nullptr,
         [](SoftwareRasterizer& r, Pictures& p, int frame) {
             backdrop(r, p);
             layers(r, p);
             sparks(r, p, std::min(frame, 3));
         },
         2},
        {"a leading draw changes every other frame", nullptr,
         [](SoftwareRasterizer& r, Pictures& p, int frame) {
             backdrop(r, p);
             layers(r, p, static_cast<float>(frame % 2));
             sparks(r, p, frame);
         },
         1},
        {"the first draw changes every frame", nullptr,
         [](SoftwareRasterizer& r, Pictures& p, int frame) {
             backdrop(r, p, Color4B{static_cast<std::uint8_t>(frame * 20), 30, 40, 255});
             layers(r, p);
             sparks(r, p, frame);
         },
         0},
        {"only the clear stays", nullptr,
         [](SoftwareRasterizer& r, Pictures& p, int frame) {
             r.clear(Color4B{20, 30, 40, 255});
             layers(r, p, static_cast<float>(frame));
             sparks(r, p, frame);
         },
         0},
        {"no draw covers the target", nullptr,
         [](SoftwareRasterizer& r, Pictures& p, int frame) {
             r.fillRect(RasterRect{0, 0, kWidth, kHeight - 1.0f}, Color4B{10, 10, 10, 255}, RasterBlend::Replace);
             layers(r, p);
             sparks(r, p, frame);
         },
         0},
    };
    return all;
}

SDL_Surface* makeTarget(int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface)
        std::memset(surface->pixels, 0x5a, static_cast<std::size_t>(surface->pitch) * static_cast<std::size_t>(height));
    return surface;
}

// Empty when the two targets hold the same pixels, else where they first differ.
std::string firstDifference(const SDL_Surface* a, const SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h)
        return "sizes differ";
    for (int y = 0; y < a->h; ++y) {
        const auto* rowA =
            reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(a->pixels) + y * a->pitch);
        const auto* rowB =
            reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(b->pixels) + y * b->pitch);
        for (int x = 0; x < a->w; ++x)
            if (rowA[x] != rowB[x])
                return "first differing pixel at (" + std::to_string(x) + "," + std::to_string(y) + ")";
    }
    return "";
}

// Paints draw whole with a fresh rasteriser over a copy of target's pixels.
SDL_Surface* fullPaint(const SDL_Surface* target, const std::function<void(SoftwareRasterizer&)>& draw) {
    SDL_Surface* copy = makeTarget(target->w, target->h);
    for (int y = 0; y < target->h; ++y)
        std::memcpy(static_cast<std::uint8_t*>(copy->pixels) + y * copy->pitch,
                    static_cast<const std::uint8_t*>(target->pixels) + y * target->pitch,
                    static_cast<std::size_t>(target->w) * 4);
    SoftwareRasterizer reference;
    reference.setRetaining(false);
    reference.setThreadCount(1);
    reference.setTarget(copy);
    draw(reference);
    reference.flush();
    return copy;
}

// One retained frame checked against a full paint; returns what the retained backdrop did.
SoftwareRasterizer::RetainStats paintAndCompare(SoftwareRasterizer& retained, SDL_Surface* target,
                                                const std::function<void(SoftwareRasterizer&)>& draw,
                                                const std::string& where) {
    SDL_Surface* expected = fullPaint(target, draw);
    retained.beginFrame();
    draw(retained);
    retained.flush();
    std::string difference = firstDifference(expected, target);
    EXPECT_EQ(difference, "") << where;
    SDL_FreeSurface(expected);
    return retained.getRetainStats();
}

struct Setting {
    int threads;
    bool damageTracking;
};

constexpr Setting kSettings[] = {{1, false}, {2, false}, {4, false}, {1, true}, {2, true}, {4, true}};

TEST(RetainedBackdropTest, EveryScriptedFrameMatchesAFullPaint) {
    for (const Scenario& scenario : scenarios()) {
        for (Setting setting : kSettings) {
            std::string where = std::string(scenario.name) + ", " + std::to_string(setting.threads) + " threads" +
                                (setting.damageTracking ? ", damage tracking" : "");
            Pictures pictures;
            SDL_Surface* target = makeTarget(kWidth, kHeight);
            ASSERT_NE(target, nullptr);
            SoftwareRasterizer retained;
            retained.setRetaining(true);
            retained.setThreadCount(setting.threads);
            retained.setDamageTracking(setting.damageTracking);
            retained.setTarget(target);
            int restored = 0, saved = 0, lastRestored = 0;
            for (int frame = 0; frame < kFrames; ++frame) {
                if (scenario.change)
                    scenario.change(pictures, frame);
                auto draw = [&](SoftwareRasterizer& r) { scenario.draw(r, pictures, frame); };
                SoftwareRasterizer::RetainStats stats =
                    paintAndCompare(retained, target, draw, where + ", frame " + std::to_string(frame));
                restored += stats.restoredBands;
                saved += stats.savedBands;
                lastRestored = stats.restoredBands;
            }
            EXPECT_LE(saved, scenario.mostCopies * kBands) << where;
            if (scenario.mostCopies == 0) {
                EXPECT_EQ(restored, 0) << where;
            } else if (setting.damageTracking) {
                EXPECT_GT(restored, 0) << where; // unchanged bands are not painted at all
            } else {
                EXPECT_EQ(lastRestored, kBands) << where; // back to copies after any break
            }
            SDL_FreeSurface(target);
        }
    }
}

// Copies are made once, of a run two frames share that is as long as the last frame's, and need
// nothing of the target's pixels.
TEST(RetainedBackdropTest, CopiesAreMadeOnceAndDroppedWithTheirTarget) {
    Pictures pictures;
    SDL_Surface* target = makeTarget(kWidth, kHeight);
    ASSERT_NE(target, nullptr);
    SoftwareRasterizer retained;
    retained.setRetaining(true);
    retained.setThreadCount(2);
    retained.setTarget(target);
    SDL_Surface* current = target;
    int frame = 0;
    auto next = [&](SoftwareRasterizer& r) { stillUnderSparks(r, pictures, frame); };
    auto step = [&](const std::string& what) {
        SoftwareRasterizer::RetainStats stats =
            paintAndCompare(retained, current, next, what + ", frame " + std::to_string(frame));
        ++frame;
        return stats;
    };
    EXPECT_EQ(step("first").savedBands, 0);
    SoftwareRasterizer::RetainStats second = step("second");
    EXPECT_EQ(second.savedBands, 0);
    EXPECT_EQ(second.prefix, 5u); // the clear, the backdrop and the three layers
    SoftwareRasterizer::RetainStats third = step("third");
    EXPECT_EQ(third.savedBands, kBands);
    EXPECT_EQ(third.restoredBands, 0);
    SoftwareRasterizer::RetainStats fourth = step("fourth");
    EXPECT_EQ(fourth.savedBands, 0);
    EXPECT_EQ(fourth.restoredBands, kBands);

    // Someone else wrote over the target: the frame still comes out whole.
    retained.invalidate();
    std::memset(target->pixels, 0xc3, static_cast<std::size_t>(target->pitch) * kHeight);
    EXPECT_EQ(step("after invalidate").restoredBands, kBands);

    // Damage tracking turned on and off again between frames.
    retained.setDamageTracking(true);
    step("damage tracking on");
    step("damage tracking on, next");
    retained.setDamageTracking(false);
    EXPECT_EQ(step("damage tracking off").restoredBands, kBands);

    // A new target of another size starts without copies.
    SDL_Surface* larger = makeTarget(kWidth + 40, kHeight + 60);
    ASSERT_NE(larger, nullptr);
    retained.setTarget(larger);
    current = larger;
    EXPECT_EQ(step("new target").restoredBands, 0);
    step("new target, second");
    EXPECT_GT(step("new target, third").savedBands, 0);
    EXPECT_GT(step("new target, fourth").restoredBands, 0);

    retained.setRetaining(false);
    EXPECT_EQ(step("retaining off").restoredBands, 0);
    SDL_FreeSurface(larger);
    SDL_FreeSurface(target);
}

} // namespace
} // namespace engine
