// The software targets' path: our rasteriser into the canvas, and a software window's canvas and
// presentation of what changed.
#include "engine/render/Renderer.h"

#include "engine/base/Log.h"
#include "engine/render/RendererShapes.h"
#include "engine/render/Texture.h"

#include <SDL.h>

namespace engine {

namespace {

// Draws m_triangles into the canvas with the software rasteriser and brings a window's changed
// boxes to the screen. In a window frame, beginFrame calls ensureWindowCanvas first so the
// rasteriser has a target, drawTriangles calls rasterizeTriangles for each batch, and endFrame
// flushes before presentDamage. invalidate only sets flags: m_retarget is used up by the next
// ensureWindowCanvas, m_presentAll by the next presentDamage.
RasterVertex rasterCorner(const SDL_Vertex& in) {
    return RasterVertex{in.position.x, in.position.y, in.tex_coord.x, in.tex_coord.y,
                        Color4B{in.color.r, in.color.g, in.color.b, in.color.a}};
}

} // namespace

// Asks SDL for the surface every frame, since a resize replaces it. While surface and size stay
// the same and no invalidate is pending, the canvas is kept with its pixels, which painting only
// the changes builds on.
bool Renderer::ensureWindowCanvas() {
    SDL_Surface* surface = SDL_GetWindowSurface(m_window);
    if (!surface) {
        if (!m_reportedNoSurface)
            ENGINE_LOG_ERROR("RENDER: the window has no surface: %s", SDL_GetError());
        // Logs the loss once, until a surface is available again. Clearing m_windowSurface makes
        // presentDamage return early and forces a new set-up later.
        m_reportedNoSurface = true;
        m_windowSurface = nullptr;
        m_rasterizer.setTarget(nullptr);
        return false;
    }
    m_reportedNoSurface = false;
    if (surface == m_windowSurface && !m_retarget && m_canvas && m_canvas->w == surface->w && m_canvas->h == surface->h)
        return true;
    m_retarget = false;
    // Detached before the old canvas is freed, so the rasteriser is not left pointing at released
    // memory.
    m_rasterizer.setTarget(nullptr);
    if (m_canvasIsOurs)
        SDL_FreeSurface(m_canvas);
    m_canvasIsOurs = false;
    m_canvas = nullptr;
    m_windowSurface = surface;
    Uint32 format = surface->format->format;
    // XRGB8888 has the rasteriser's layout; the display ignores the alpha byte it writes.
    if (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888) {
        // Borrowed from SDL, so m_canvasIsOurs stays false and the destructor leaves it alone.
        m_canvas = surface;
    } else {
        m_canvas = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!m_canvas) {
            // m_canvas stays null here, so nothing is presented this frame and the next call gets
            // past the early return to try again.
            ENGINE_LOG_ERROR("RENDER: cannot make a %dx%d window canvas: %s", surface->w, surface->h, SDL_GetError());
            return false;
        }
        m_canvasIsOurs = true;
        SDL_SetSurfaceBlendMode(m_canvas, SDL_BLENDMODE_NONE);
    }
    m_rasterizer.setTarget(m_canvas);
    // A fresh canvas shares nothing with what the screen shows, so partial presentation would
    // leave old pixels behind.
    m_presentAll = true;
    return true;
}

// Box edges are exclusive on the right and bottom: left 10 and right 30 become a width of 20.
void Renderer::presentDamage() {
    if (!m_canvas || !m_windowSurface)
        return;
    m_presentRects.clear();
    if (m_presentAll) {
        m_presentRects.push_back(SDL_Rect{0, 0, m_canvas->w, m_canvas->h});
    } else {
        // Boxes painted the same as before are on the screen already.
        for (const RasterBox& box : m_rasterizer.getChangedDamage())
            m_presentRects.push_back(SDL_Rect{box.left, box.top, box.right - box.left, box.bottom - box.top});
    }
    if (m_presentRects.empty())
        return; // nothing changed: the screen already shows this frame
    // A separate canvas exists only when the formats differ; the blit converts the pixels, and
    // only inside the rectangles about to be shown.
    if (m_canvas != m_windowSurface)
        for (SDL_Rect& rect : m_presentRects)
            SDL_BlitSurface(m_canvas, &rect, m_windowSurface, &rect);
    if (SDL_UpdateWindowSurfaceRects(m_window, m_presentRects.data(), static_cast<int>(m_presentRects.size())) != 0)
        ENGINE_LOG_WARN("RENDER: cannot present the window: %s", SDL_GetError());
    // The early return for a missing canvas skips this, so a request for a whole frame waits until
    // there is something to present.
    m_presentAll = false;
}

void Renderer::setDamageTracking(bool on) {
    if (m_software)
        m_rasterizer.setDamageTracking(on);
}

// Repainting and presenting are separate requests: the rasteriser must redraw everything, and
// presentDamage must then send all of it.
void Renderer::invalidate() {
    m_rasterizer.invalidate();
    m_presentAll = true;
    // A resized window gets a new surface, perhaps at the old address.
    m_retarget = true;
}

const std::vector<RasterBox>& Renderer::getFrameDamage() {
    // The function returns a reference, so the accelerated case needs a vector that lives as long
    // as the renderer.
    return m_software ? m_rasterizer.getFrameDamage() : m_noDamage;
}

long long Renderer::getFrameDamageArea() {
    return m_software ? m_rasterizer.getFrameDamageArea() : 0;
}

void Renderer::rasterizeTriangles(Texture* texture, BlendMode blend) {
    RasterImage image;
    if (texture) {
        // Used without a null check because drawTriangles has already turned away textures without
        // pixels.
        const SDL_Surface* surface = texture->getPixels();
        image.pixels = static_cast<const std::uint8_t*>(surface->pixels);
        image.width = surface->w;
        image.height = surface->h;
        image.pitch = surface->pitch;
        image.smooth = texture->isAntiAliased();
        image.opaque = texture->isOpaque();
    }
    // A null source means solid colour for parallelograms and triangles; rectangles choose between
    // copyRect and fillRect instead.
    const RasterImage* source = texture ? &image : nullptr;
    RasterBlend rasterBlend = blend == BlendMode::Additive ? RasterBlend::Additive : RasterBlend::Normal;
    forEachShape(
        texture, m_triangles, true,
        [&](const UprightRect& rect) {
            RasterRect destination{rect.x, rect.y, rect.w, rect.h};
            if (texture)
                m_rasterizer.copyRect(image, RasterRect{rect.sourceX, rect.sourceY, rect.sourceW, rect.sourceH},
                                      destination, rect.flipX, rect.flipY, rect.color, rasterBlend);
            else
                m_rasterizer.fillRect(destination, rect.color, rasterBlend);
        },
        [&](const SDL_Vertex* six) {
            // Rotated sprites and particles: one shape, half the set-up of two triangles.
            RasterVertex corners[4] = {rasterCorner(six[0]), rasterCorner(six[1]), rasterCorner(six[2]),
                                       rasterCorner(six[5])};
            // Vertices 3 and 4 repeat 0 and 2, as isParallelogram has checked, so 0, 1, 2 and 5
            // are the four corners in order around the shape.
            m_rasterizer.drawParallelogram(source, corners, rasterBlend);
        },
        [&](const SDL_Vertex* three) {
            // Three vertices are there to read because drawTriangles trims each batch to a
            // multiple of three.
            RasterVertex corners[3] = {rasterCorner(three[0]), rasterCorner(three[1]), rasterCorner(three[2])};
            m_rasterizer.drawTriangle(source, corners, rasterBlend);
        });
}

} // namespace engine
