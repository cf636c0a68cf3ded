// The renderer's front: targets, frames and clipping, and design-space triangles turned into
// output space for the drawing path of the target (RendererGpu.cpp on an accelerated window,
// RendererSoftware.cpp on the software targets). Read-back is in RendererCapture.cpp.
#include "engine/render/Renderer.h"

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/render/Texture.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {

namespace {

// Builds a drawing target through one of two factories, then runs each frame as beginFrame, draws
// and endFrame. drawQuad goes through drawTriangles, which maps vertices through the viewport into
// m_triangles and hands that buffer to the SDL or the software path. beginFrame refreshes the
// viewport, the clip stack and the triangle count, so it has to come before drawing. Clip
// rectangles stay in design units on the stack, and applyClip converts the innermost one to output
// pixels whenever the stack changes.
std::atomic<unsigned> g_nextRendererId{1};

Rect intersect(const Rect& a, const Rect& b) {
    float minX = std::max(a.getMinX(), b.getMinX());
    float minY = std::max(a.getMinY(), b.getMinY());
    float maxX = std::min(a.getMaxX(), b.getMaxX());
    float maxY = std::min(a.getMaxY(), b.getMaxY());
    return Rect(minX, minY, std::max(0.0f, maxX - minX), std::max(0.0f, maxY - minY));
}

} // namespace

// A fractional design size is cut to whole pixels for the surface, while the Renderer keeps the
// original value as its design size.
std::unique_ptr<Renderer> Renderer::createOffscreen(const Size& designSize) {
    int width = static_cast<int>(designSize.width);
    int height = static_cast<int>(designSize.height);
    // ARGB8888 is the software renderer's native format: blits into it take the fast paths.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        ENGINE_LOG_ERROR("RENDER: cannot create offscreen surface %dx%d: %s", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        ENGINE_LOG_ERROR("RENDER: cannot create software renderer: %s", SDL_GetError());
        // No Renderer owns the surface yet, so it has to be freed here.
        SDL_FreeSurface(surface);
        return nullptr;
    }
    // From here the Renderer owns both the surface and the SDL renderer drawing into it.
    return std::unique_ptr<Renderer>(new Renderer(renderer, surface, nullptr, designSize));
}

// The arguments given to the constructor pick the path: a software window passes only the window
// and leaves m_renderer null, an accelerated one passes only the SDL renderer and leaves m_window
// null. A non-null m_window therefore means a software window everywhere else. The window stays
// the caller's; the destructor does not destroy it.
std::unique_ptr<Renderer> Renderer::createForWindow(SDL_Window* window, bool software, const Size& designSize) {
    if (!window) {
        ENGINE_LOG_ERROR("RENDER: no window to draw into");
        return nullptr;
    }
    if (software) {
        // The window's surface straight to the display server: SDL would otherwise put it on a
        // texture of its own accelerated renderer and present that whole every frame.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // Asks early whether a surface can be had, and does not keep the pointer:
        // ensureWindowCanvas fetches it again each frame. The hint must be set before this call,
        // because SDL consults it when it creates the window's framebuffer.
        if (!SDL_GetWindowSurface(window)) {
            ENGINE_LOG_ERROR("RENDER: the window has no surface to draw into: %s", SDL_GetError());
            return nullptr;
        }
        std::unique_ptr<Renderer> renderer(new Renderer(nullptr, nullptr, window, designSize));
        renderer->m_rasterizer.setDamageTracking(true);
        return renderer;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) {
        ENGINE_LOG_ERROR("RENDER: cannot create an accelerated window renderer: %s", SDL_GetError());
        return nullptr;
    }
    return std::unique_ptr<Renderer>(new Renderer(renderer, nullptr, nullptr, designSize));
}

Renderer::Renderer(SDL_Renderer* renderer, SDL_Surface* surface, SDL_Window* softwareWindow, const Size& designSize)
    : m_renderer(renderer), m_surface(surface), m_window(softwareWindow), m_designSize(designSize),
      m_id(g_nextRendererId++) {
    m_software = surface != nullptr || softwareWindow != nullptr;
    // Gives m_viewport a usable value before the first beginFrame. A software window still has no
    // canvas at this point; ensureWindowCanvas supplies it.
    updateViewport();
    if (m_surface) {
        m_canvas = m_surface;
        m_rasterizer.setTarget(m_canvas);
    }
}

Renderer::~Renderer() {
    // Textures uploaded here must let go of their copies before the renderer frees them.
    Texture::forgetRenderer(m_id);
    // m_canvas can also be m_surface, or the window's surface, which belongs to SDL. The flag
    // marks the one case where it is a separate allocation, so nothing is freed twice.
    if (m_canvasIsOurs)
        SDL_FreeSurface(m_canvas);
    if (m_renderer)
        SDL_DestroyRenderer(m_renderer);
    // Freed after the SDL renderer, which draws into this surface.
    if (m_surface)
        SDL_FreeSurface(m_surface);
}

Size Renderer::getOutputSize() const {
    int width = 0;
    int height = 0;
    // Must be tested first, since a software window has no m_renderer to ask. A window without any
    // pixels reports the design size, so the viewport is not fitted to an empty output.
    if (m_window) {
        SDL_GetWindowSizeInPixels(m_window, &width, &height);
        if (width <= 0 || height <= 0)
            return m_designSize;
        return Size(static_cast<float>(width), static_cast<float>(height));
    }
    if (SDL_GetRendererOutputSize(m_renderer, &width, &height) != 0)
        return m_designSize;
    return Size(static_cast<float>(width), static_cast<float>(height));
}

// Runs again in every beginFrame, so a resized window or a new setFit takes effect with the next
// frame and not in the middle of one.
void Renderer::updateViewport() {
    Size output = getOutputSize();
    m_viewport = Viewport::fit(m_designSize, output, m_fit);
    m_viewportClipped = !m_viewport.fillsOutput(output);
}

void Renderer::beginFrame(const Color4B& clearColor) {
    // Comes before applyClip, which converts through the viewport. Emptying the stack keeps a
    // pushClipRect left unpopped in the last frame from narrowing this one.
    updateViewport();
    m_clipStack.clear();
    m_trianglesThisFrame = 0;
    if (m_software) {
        // Whatever SDL still has queued for the surface lands before our own pixels.
        if (m_renderer)
            SDL_RenderFlush(m_renderer);
        if (m_window)
            ensureWindowCanvas();
        m_rasterizer.beginFrame();
        // The clip is lifted for the clear so that the border gets the clear colour too; applyClip
        // then confines drawing to the design space.
        m_rasterizer.resetClip();
        m_rasterizer.clear(clearColor);
        applyClip();
        return;
    }
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    SDL_RenderClear(m_renderer);
    applyClip();
}

void Renderer::drawScene(Node* root) {
    if (root)
        root->visit(*this, AffineTransform::identity(), true);
}

void Renderer::endFrame() {
    if (m_software) {
        // Has to finish before presentDamage reads the changed boxes and copies from the canvas.
        m_rasterizer.flush();
        if (m_window)
            presentDamage();
        return;
    }
    if (m_surface)
        SDL_RenderFlush(m_renderer);
    else
        SDL_RenderPresent(m_renderer);
}

void Renderer::drawTriangles(Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                             int indexCount, BlendMode blend) {
    // Trailing indices or vertices that do not fill a triangle are ignored: 8 indices give a count
    // of 6, two triangles.
    int count = indices ? indexCount - indexCount % 3 : vertexCount - vertexCount % 3;
    if (!vertices || vertexCount <= 0 || count <= 0)
        return;
    SDL_Texture* sdlTexture = nullptr;
    // Only the accelerated path needs a GPU copy; the software path samples the texture's own
    // pixels.
    if (texture && !m_software) {
        sdlTexture = texture->getSdlTexture(*this);
        if (!sdlTexture)
            return;
    }
    if (texture && !texture->getPixels())
        return;

    // Resolve indices into output-space triangles (design space is y up, SDL's output y down).
    m_triangles.clear();
    for (int i = 0; i < count; ++i) {
        int index = indices ? indices[i] : i;
        // One bad index drops the whole call. Nothing has been drawn or counted by then, so no
        // partial shape appears.
        if (index < 0 || index >= vertexCount) {
            ENGINE_LOG_WARN("RENDER: triangle index %d outside %d vertices; geometry dropped", index, vertexCount);
            m_triangles.clear();
            return;
        }
        const Vertex& in = vertices[index];
        SDL_Vertex out;
        Vec2 position = m_viewport.toOutput(in.position);
        out.position.x = position.x;
        out.position.y = position.y;
        out.color = SDL_Color{in.color.r, in.color.g, in.color.b, in.color.a};
        out.tex_coord.x = in.texCoord.x;
        out.tex_coord.y = in.texCoord.y;
        m_triangles.push_back(out);
    }
    m_trianglesThisFrame += count / 3;
    if (m_software)
        rasterizeTriangles(texture, blend);
    else
        drawWithSdl(texture, sdlTexture, blend);
}

void Renderer::drawQuad(Texture* texture, const Vertex corners[4], BlendMode blend) {
    // Both triangles share the diagonal 0-2. This order, a b c then a c d, is the one
    // isParallelogram looks for, so a rotated quad can still be drawn as one shape.
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    drawTriangles(texture, corners, 4, kIndices, 6, blend);
}

void Renderer::pushClipRect(const Rect& designRect) {
    // Each entry is already cut by the ones below it, so the top alone is the effective clip and
    // popping restores the previous one.
    m_clipStack.push_back(m_clipStack.empty() ? designRect : intersect(m_clipStack.back(), designRect));
    applyClip();
}

void Renderer::popClipRect() {
    if (m_clipStack.empty()) {
        ENGINE_LOG_WARN("RENDER: popClipRect without pushClipRect");
        return;
    }
    m_clipStack.pop_back();
    applyClip();
}

// Called after each change of the stack or the viewport. An empty stack still needs a clip when
// the viewport leaves a border.
void Renderer::applyClip() {
    if (m_clipStack.empty() && !m_viewportClipped) {
        if (m_software)
            m_rasterizer.resetClip();
        else
            SDL_RenderSetClipRect(m_renderer, nullptr);
        return;
    }
    // What slides in from off-screen must not show in the border either.
    Rect whole(Vec2(0, 0), m_designSize);
    Rect r = m_clipStack.empty() ? whole
             : m_viewportClipped ? intersect(m_clipStack.back(), whole)
                                 : m_clipStack.back();
    // The design's top edge is its largest y, so the corners swap. At scale 1 without a border, y
    // 100..300 in a 720 high design becomes rows 420..620.
    Vec2 topLeft = m_viewport.toOutput(Vec2(r.getMinX(), r.getMaxY()));
    Vec2 bottomRight = m_viewport.toOutput(Vec2(r.getMaxX(), r.getMinY()));
    // Round outwards so adjacent clip areas leave no gap.
    int left = static_cast<int>(std::floor(topLeft.x));
    // The right and bottom edges are exclusive: x from 10.2 to 20.3 gives left 10 and right 21, a
    // width of 11.
    int right = static_cast<int>(std::ceil(bottomRight.x));
    int top = static_cast<int>(std::floor(topLeft.y));
    int bottom = static_cast<int>(std::ceil(bottomRight.y));
    if (m_software) {
        m_rasterizer.setClip(left, top, right, bottom);
        return;
    }
    SDL_Rect clip{left, top, std::max(0, right - left), std::max(0, bottom - top)};
    if (clip.w == 0 || clip.h == 0) {
        // SDL treats an empty rectangle as "no clipping"; clip to a spot outside the target instead.
        clip = SDL_Rect{-2, -2, 1, 1};
    }
    SDL_RenderSetClipRect(m_renderer, &clip);
}

} // namespace engine
