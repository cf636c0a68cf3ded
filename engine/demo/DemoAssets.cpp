/*
 * Computes small pictures from per-pixel formulas and saves them as PNG files in a temporary
 * folder that lives as long as the DemoAssets object. The constructor hands each painter function
 * to one shared writer and records whether all of them were saved. The destructor deletes the
 * folder, so the object must outlive whatever still loads pictures from it.
 */
#include "engine/demo/DemoAssets.h"

#include "engine/base/Color.h"
#include "engine/base/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <unistd.h>

namespace engine::demo {

namespace {

using Painter = std::function<Color4B(float u, float v)>; // u, v in 0..1, v down

bool writePng(const std::string& path, int width, int height, const Painter& paint) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return false;
    for (int y = 0; y < height; ++y) {
        // Rows are stepped by pitch, since SDL may pad a row beyond its width * 4 bytes of pixels.
        auto* row = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < width; ++x) {
            // Samples at pixel centres, so u and v stay inside 0..1: at width 96 the first column
            // gets u = 0.5 / 96, about 0.005, and the last about 0.995.
            Color4B c = paint((static_cast<float>(x) + 0.5f) / static_cast<float>(width),
                              (static_cast<float>(y) + 0.5f) / static_cast<float>(height));
            row[x * 4 + 0] = c.r;
            row[x * 4 + 1] = c.g;
            row[x * 4 + 2] = c.b;
            row[x * 4 + 3] = c.a;
        }
    }
    bool written = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!written)
        ENGINE_LOG_ERROR("DEMO: cannot write %s: %s", path.c_str(), IMG_GetError());
    return written;
}

std::uint8_t channel(float value) {
    // Clamping first makes a too bright shade saturate instead of wrapping; adding 0.5 rounds to
    // nearest, so 0.5 becomes 128 and 1.2 becomes 255.
    return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// A shaded sphere with a soft edge.
Color4B ball(float u, float v) {
    float dx = u - 0.5f, dy = v - 0.5f;
    // Doubled so that r is 1 where the circle touches the picture's sides; the corners reach about
    // 1.41 and stay transparent.
    float r = std::sqrt(dx * dx + dy * dy) * 2;
    if (r > 1)
        return Color4B{0, 0, 0, 0};
    float light = 1.0f - std::sqrt((u - 0.35f) * (u - 0.35f) + (v - 0.3f) * (v - 0.3f)) * 1.3f;
    // Alpha falls from 1 to 0 over the outer 1/24 of the radius, which is 2 pixels in a 96-pixel
    // picture.
    float edge = std::clamp((1 - r) * 24, 0.0f, 1.0f);
    return Color4B{channel(0.95f * light + 0.2f), channel(0.55f * light + 0.1f), channel(0.2f * light + 0.05f),
                   channel(edge)};
}

// A rounded bar with a light border; the label is drawn over it.
Color4B button(float u, float v) {
    const float w = 240, h = 72, radius = 22;
    float x = u * w, y = v * h;
    // The nearest point of an inner rectangle (x 22..218, y 22..50) turns the rounded outline into
    // one distance test. At (0.5, 36) d is 21.5, inside; at the corner (0.5, 0.5) it is about
    // 30.4, outside.
    float cx = std::clamp(x, radius, w - radius), cy = std::clamp(y, radius, h - radius);
    float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
    if (d > radius)
        return Color4B{0, 0, 0, 0};
    float alpha = std::clamp((radius - d) * 1.5f, 0.0f, 1.0f);
    bool border = d > radius - 4;
    float shade = 0.75f - 0.35f * v;
    if (border)
        return Color4B{230, 235, 255, channel(alpha)};
    return Color4B{channel(0.2f * shade), channel(0.45f * shade + 0.1f), channel(0.95f * shade + 0.05f),
                   channel(alpha)};
}

// A round glow, brightest in the middle (particles are drawn additively).
Color4B spark(float u, float v) {
    float dx = u - 0.5f, dy = v - 0.5f;
    float r = std::sqrt(dx * dx + dy * dy) * 2;
    float a = std::clamp(1 - r, 0.0f, 1.0f);
    return Color4B{255, 255, 255, channel(a * a)};
}

// Two-tone checks with a frame.
Color4B tile(float u, float v) {
    if (u < 0.04f || u > 0.96f || v < 0.04f || v > 0.96f)
        return Color4B{250, 250, 250, 255};
    // Cells of a 4 by 4 grid alternate by the parity of column plus row: u 0.3, v 0.1 gives 1 + 0,
    // odd, so light.
    bool dark = (static_cast<int>(u * 4) + static_cast<int>(v * 4)) % 2 == 0;
    return dark ? Color4B{60, 160, 90, 255} : Color4B{190, 230, 120, 255};
}

} // namespace

DemoAssets::DemoAssets() {
    std::error_code error;
    std::filesystem::path dir =
        std::filesystem::temp_directory_path(error) / ("diffaro-demo-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "demo", error);
    if (error) {
        ENGINE_LOG_ERROR("DEMO: cannot make %s: %s", dir.c_str(), error.message().c_str());
        return;
    }
    // Set only once the folders exist; while it is empty the destructor removes nothing.
    m_folder = dir.string() + "/";
    // The chain stops at the first picture that fails, leaving m_ready false.
    m_ready = writePng(m_folder + kBall, 96, 96, ball) && writePng(m_folder + kButton, 240, 72, button) &&
              writePng(m_folder + kSpark, 32, 32, spark) && writePng(m_folder + kTile, 128, 128, tile);
}

DemoAssets::~DemoAssets() {
    if (m_folder.empty())
        return;
    // With an error code, file system errors are not thrown out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

} // namespace engine::demo
