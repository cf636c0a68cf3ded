// The accelerated window's path: SDL_RenderGeometry, with upright quads as rectangle copies or fills.
#include "engine/render/Renderer.h"

#include "engine/base/Log.h"
#include "engine/render/RendererShapes.h"
#include "engine/render/Texture.h"

#include <SDL.h>

#include <cmath>

namespace engine {

namespace {

// Sends the triangles in m_triangles to SDL's accelerated renderer. The shape walk turns upright
// quads into rectangle fills or copies and gathers the remaining triangles in m_pending, which
// goes out as one geometry call when a rectangle has to be drawn or the walk ends. Draw order is
// thus kept while neighbouring triangles share a call. Blend mode and colour modulation stay on an
// SDL texture between calls, so the code resets them around each kind of drawing.
SDL_BlendMode sdlBlend(BlendMode blend) {
    return blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

} // namespace

void Renderer::drawWithSdl(Texture* texture, SDL_Texture* sdlTexture, BlendMode blend) {
    // Upright quads go out as rectangle copies: far cheaper in software, identical on a GPU.
    m_pending.clear();
    if (sdlTexture) {
        SDL_SetTextureBlendMode(sdlTexture, sdlBlend(blend));
        SDL_SetTextureColorMod(sdlTexture, 255, 255, 255);
        SDL_SetTextureAlphaMod(sdlTexture, 255);
    }
    // With parallelograms off, the middle callback is never reached: a rotated quad arrives as two
    // separate triangles.
    forEachShape(
        texture, m_triangles, false,
        [&](const UprightRect& rect) { drawRectWithSdl(texture, sdlTexture, rect, blend); }, [](const SDL_Vertex*) {},
        [&](const SDL_Vertex* three) { m_pending.insert(m_pending.end(), three, three + 3); });
    flushTriangles(sdlTexture);
    if (!sdlTexture)
        SDL_SetRenderDrawBlendMode(m_renderer, sdlBlend(blend));
}

void Renderer::flushTriangles(SDL_Texture* sdlTexture) {
    if (m_pending.empty())
        return;
    // A rectangle copy leaves its own colour and alpha on the texture. Triangles carry theirs in
    // the vertices and would be tinted a second time without this reset.
    if (sdlTexture) {
        SDL_SetTextureColorMod(sdlTexture, 255, 255, 255);
        SDL_SetTextureAlphaMod(sdlTexture, 255);
    }
    if (SDL_RenderGeometry(m_renderer, sdlTexture, m_pending.data(), static_cast<int>(m_pending.size()), nullptr, 0) !=
        0)
        ENGINE_LOG_WARN("RENDER: geometry rejected: %s", SDL_GetError());
    m_pending.clear();
}

void Renderer::drawRectWithSdl(Texture* texture, SDL_Texture* sdlTexture, const UprightRect& rect, BlendMode blend) {
    SDL_FRect destination{rect.x, rect.y, rect.w, rect.h};
    const Color4B& color = rect.color;
    bool opaqueColor = color.a == 255;
    if (!sdlTexture) {
        SDL_SetRenderDrawBlendMode(m_renderer,
                                   blend == BlendMode::Normal && opaqueColor ? SDL_BLENDMODE_NONE : sdlBlend(blend));
        SDL_SetRenderDrawColor(m_renderer, color.r, color.g, color.b, color.a);
        flushTriangles(nullptr);
        SDL_RenderFillRectF(m_renderer, &destination);
        return;
    }
    // Rounded, not truncated: a texture coordinate times the texture width may give 31.9998, which
    // must become 32 and not 31.
    SDL_Rect source{static_cast<int>(std::lround(rect.sourceX)), static_cast<int>(std::lround(rect.sourceY)),
                    static_cast<int>(std::lround(rect.sourceW)), static_cast<int>(std::lround(rect.sourceH))};
    // A source under half a texel wide or high rounds to zero and is not drawn.
    if (source.w <= 0 || source.h <= 0)
        return;
    int flip = (rect.flipX ? SDL_FLIP_HORIZONTAL : 0) | (rect.flipY ? SDL_FLIP_VERTICAL : 0);

    // The waiting triangles came earlier in the list, so they must be drawn under this rectangle,
    // and before the texture's blend mode changes.
    flushTriangles(sdlTexture);
    // With texture and colour both fully opaque, blending would yield the source unchanged, so a
    // straight copy gives the same pixels.
    bool plainCopy = blend == BlendMode::Normal && opaqueColor && texture->isOpaque();
    SDL_SetTextureBlendMode(sdlTexture, plainCopy ? SDL_BLENDMODE_NONE : sdlBlend(blend));
    SDL_SetTextureColorMod(sdlTexture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(sdlTexture, color.a);
    if (flip == 0)
        SDL_RenderCopyF(m_renderer, sdlTexture, &source, &destination);
    else
        SDL_RenderCopyExF(m_renderer, sdlTexture, &source, &destination, 0, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
    // Triangles batched after a plain copy still need the requested blend mode.
    SDL_SetTextureBlendMode(sdlTexture, sdlBlend(blend));
}

} // namespace engine
