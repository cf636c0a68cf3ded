// Reading back what was drawn: whole captures in design pixels and single pixels.
#include "engine/render/Renderer.h"

#include "engine/base/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>

namespace engine {

// Reads drawn pixels back, either as an RGBA32 surface of the design size or as one colour.
// Software targets are read from m_canvas after a rasteriser flush, the others through
// SDL_RenderReadPixels. Positions go through m_viewport, so results follow the layout of the last
// beginFrame. captureToPng builds on captureSurface, whose result the caller owns; its failure
// paths free whatever was allocated before them.
SDL_Surface* Renderer::captureSurface() {
    SDL_Surface* raw = nullptr;
    if (m_software && m_canvas) {
        m_rasterizer.flush();
        // Makes a new surface, so raw is never the canvas itself and can be freed or handed out in
        // both branches.
        raw = SDL_ConvertSurfaceFormat(m_canvas, SDL_PIXELFORMAT_RGBA32, 0);
        if (!raw) {
            ENGINE_LOG_ERROR("RENDER: cannot convert the canvas: %s", SDL_GetError());
            return nullptr;
        }
    } else {
        Size output = getOutputSize();
        raw = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(output.width), static_cast<int>(output.height), 32,
                                             SDL_PIXELFORMAT_RGBA32);
        if (!raw) {
            ENGINE_LOG_ERROR("RENDER: cannot allocate capture surface: %s", SDL_GetError());
            return nullptr;
        }
        // Reads the back buffer, whose contents SDL leaves undefined after SDL_RenderPresent, so
        // on a window a capture belongs before endFrame.
        int result = SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, raw->pixels, raw->pitch);
        if (result != 0) {
            ENGINE_LOG_ERROR("RENDER: cannot read pixels: %s", SDL_GetError());
            SDL_FreeSurface(raw);
            return nullptr;
        }
    }
    int designWidth = static_cast<int>(m_designSize.width);
    int designHeight = static_cast<int>(m_designSize.height);
    if (raw->w == designWidth && raw->h == designHeight)
        return raw;

    // A scaled window: the design space alone (not its border), back in design pixels, so
    // captures are the same everywhere.
    SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, designWidth, designHeight, 32, SDL_PIXELFORMAT_RGBA32);
    if (!scaled) {
        SDL_FreeSurface(raw);
        return nullptr;
    }
    // Copies colour and alpha unchanged; blending would mix translucent pixels with the empty
    // destination.
    SDL_SetSurfaceBlendMode(raw, SDL_BLENDMODE_NONE);
    // With a viewport at left 0, top 40 and 1280 by 720 in a 1280 by 800 output, this skips the 40
    // border rows above and below.
    SDL_Rect area{static_cast<int>(m_viewport.left), static_cast<int>(m_viewport.top),
                  static_cast<int>(std::lround(m_viewport.width)), static_cast<int>(std::lround(m_viewport.height))};
    if (SDL_BlitScaled(raw, &area, scaled, nullptr) != 0) {
        ENGINE_LOG_ERROR("RENDER: cannot scale capture: %s", SDL_GetError());
        SDL_FreeSurface(scaled);
        scaled = nullptr;
    }
    SDL_FreeSurface(raw);
    return scaled;
}

bool Renderer::captureToPng(const std::string& path) {
    SDL_Surface* surface = captureSurface();
    if (!surface)
        return false;
    int result = IMG_SavePNG(surface, path.c_str());
    // Freed before the result is checked, so success and failure both release it.
    SDL_FreeSurface(surface);
    if (result != 0) {
        ENGINE_LOG_ERROR("RENDER: cannot write %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    return true;
}

Color4B Renderer::readPixel(int x, int y) {
    if (x < 0 || y < 0 || x >= static_cast<int>(m_designSize.width) || y >= static_cast<int>(m_designSize.height))
        return Color4B{0, 0, 0, 0};
    // The centre of the design pixel, in output pixels.
    Vec2 centre = m_viewport.toOutput(Vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
    // The half pixel matters because y is flipped: at scale 1 and height 720, y = 0 gives 719.5
    // and so row 719, the last one. Without it the result would be 720, one row too far.
    SDL_Rect spot{static_cast<int>(centre.x), static_cast<int>(centre.y), 1, 1};
    if (m_software) {
        if (!m_canvas || spot.x < 0 || spot.y < 0 || spot.x >= m_canvas->w || spot.y >= m_canvas->h)
            return Color4B{0, 0, 0, 0};
        m_rasterizer.flush();
        // pitch counts bytes, so the row offset is added to a byte pointer before the cast to
        // 32-bit pixels.
        std::uint32_t argb = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(m_canvas->pixels) +
                                                                    spot.y * m_canvas->pitch)[spot.x];
        // Alpha sits in the top byte: 0xFF204060 gives r 0x20, g 0x40, b 0x60 and a 0xFF.
        return Color4B{static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
                       static_cast<std::uint8_t>(argb), static_cast<std::uint8_t>(argb >> 24)};
    }
    std::uint8_t rgba[4] = {0, 0, 0, 0};
    int result = SDL_RenderReadPixels(m_renderer, &spot, SDL_PIXELFORMAT_RGBA32, rgba, 4);
    if (result != 0)
        return Color4B{0, 0, 0, 0};
    return Color4B{rgba[0], rgba[1], rgba[2], rgba[3]};
}

} // namespace engine
