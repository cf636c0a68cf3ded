// Drawing back end: SDL_RenderGeometry on an accelerated window, our own rasteriser on the
// software targets (the offscreen surface and a software window).
#include "engine/render/Renderer.h"

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {

namespace {

std::atomic<unsigned> g_nextRendererId{1};

SDL_BlendMode sdlBlend(BlendMode blend) {
    return blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

Rect intersect(const Rect& a, const Rect& b) {
    float minX = std::max(a.getMinX(), b.getMinX());
    float minY = std::max(a.getMinY(), b.getMinY());
    float maxX = std::min(a.getMaxX(), b.getMaxX());
    float maxY = std::min(a.getMaxY(), b.getMaxY());
    return Rect(minX, minY, std::max(0.0f, maxX - minX), std::max(0.0f, maxY - minY));
}

} // namespace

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
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<Renderer>(new Renderer(renderer, surface, nullptr, designSize));
}

std::unique_ptr<Renderer> Renderer::createForWindow(SDL_Window* window, bool software, const Size& designSize) {
    if (!window) {
        ENGINE_LOG_ERROR("RENDER: no window to draw into");
        return nullptr;
    }
    if (software) {
        // The window's surface straight to the display server: SDL would otherwise put it on a
        // texture of its own accelerated renderer and present that whole every frame.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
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
    updateOutputScale();
    if (m_surface) {
        m_canvas = m_surface;
        m_rasterizer.setTarget(m_canvas);
    }
}

Renderer::~Renderer() {
    // Textures uploaded here must let go of their copies before the renderer frees them.
    Texture::forgetRenderer(m_id);
    if (m_canvasIsOurs)
        SDL_FreeSurface(m_canvas);
    if (m_renderer)
        SDL_DestroyRenderer(m_renderer);
    if (m_surface) SDL_FreeSurface(m_surface);
}

bool Renderer::ensureWindowCanvas() {
    SDL_Surface* surface = SDL_GetWindowSurface(m_window);
    if (!surface) {
        if (!m_reportedNoSurface)
            ENGINE_LOG_ERROR("RENDER: the window has no surface: %s", SDL_GetError());
        m_reportedNoSurface = true;
        m_windowSurface = nullptr;
        m_rasterizer.setTarget(nullptr);
        return false;
    }
    m_reportedNoSurface = false;
    if (surface == m_windowSurface && !m_retarget && m_canvas && m_canvas->w == surface->w && m_canvas->h == surface->h)
        return true;
    m_retarget = false;
    m_rasterizer.setTarget(nullptr);
    if (m_canvasIsOurs)
        SDL_FreeSurface(m_canvas);
    m_canvasIsOurs = false;
    m_canvas = nullptr;
    m_windowSurface = surface;
    Uint32 format = surface->format->format;
    // XRGB8888 has the rasteriser's layout; the display ignores the alpha byte it writes.
    if (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888) {
        m_canvas = surface;
    } else {
        m_canvas = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!m_canvas) {
            ENGINE_LOG_ERROR("RENDER: cannot make a %dx%d window canvas: %s", surface->w, surface->h, SDL_GetError());
            return false;
        }
        m_canvasIsOurs = true;
        SDL_SetSurfaceBlendMode(m_canvas, SDL_BLENDMODE_NONE);
    }
    m_rasterizer.setTarget(m_canvas);
    m_presentAll = true;
    return true;
}

Size Renderer::getOutputSize() const {
    int width = 0;
    int height = 0;
    if (m_window) {
        SDL_GetWindowSizeInPixels(m_window, &width, &height);
        if (width <= 0 || height <= 0)
            return m_designSize;
        return Size(static_cast<float>(width), static_cast<float>(height));
    }
    if (SDL_GetRendererOutputSize(m_renderer, &width, &height) != 0) return m_designSize;
    return Size(static_cast<float>(width), static_cast<float>(height));
}

void Renderer::updateOutputScale() {
    Size output = getOutputSize();
    m_scaleX = output.width / m_designSize.width;
    m_scaleY = output.height / m_designSize.height;
    m_outputHeight = output.height;
}

void Renderer::beginFrame(const Color4B& clearColor) {
    updateOutputScale();
    m_clipStack.clear();
    m_trianglesThisFrame = 0;
    if (m_software) {
        // Whatever SDL still has queued for the surface lands before our own pixels.
        if (m_renderer)
            SDL_RenderFlush(m_renderer);
        if (m_window)
            ensureWindowCanvas();
        m_rasterizer.beginFrame();
        m_rasterizer.resetClip();
        m_rasterizer.clear(clearColor);
        return;
    }
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    SDL_RenderClear(m_renderer);
}

void Renderer::drawScene(Node* root) {
    if (root) root->visit(*this, AffineTransform::identity(), true);
}

void Renderer::endFrame() {
    if (m_software) {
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

void Renderer::presentDamage() {
    if (!m_canvas || !m_windowSurface)
        return;
    m_presentRects.clear();
    if (m_presentAll) {
        m_presentRects.push_back(SDL_Rect{0, 0, m_canvas->w, m_canvas->h});
    } else {
        for (const RasterBox& box : m_rasterizer.getFrameDamage())
            m_presentRects.push_back(SDL_Rect{box.left, box.top, box.right - box.left, box.bottom - box.top});
    }
    if (m_presentRects.empty())
        return; // nothing changed: the screen already shows this frame
    if (m_canvas != m_windowSurface)
        for (SDL_Rect& rect : m_presentRects)
            SDL_BlitSurface(m_canvas, &rect, m_windowSurface, &rect);
    if (SDL_UpdateWindowSurfaceRects(m_window, m_presentRects.data(), static_cast<int>(m_presentRects.size())) != 0)
        ENGINE_LOG_WARN("RENDER: cannot present the window: %s", SDL_GetError());
    m_presentAll = false;
}

void Renderer::setDamageTracking(bool on) {
    if (m_software)
        m_rasterizer.setDamageTracking(on);
}

void Renderer::invalidate() {
    m_rasterizer.invalidate();
    m_presentAll = true;
    // A resized window gets a new surface, perhaps at the old address.
    m_retarget = true;
}

const std::vector<RasterBox>& Renderer::getFrameDamage() {
    return m_software ? m_rasterizer.getFrameDamage() : m_noDamage;
}

long long Renderer::getFrameDamageArea() {
    return m_software ? m_rasterizer.getFrameDamageArea() : 0;
}

void Renderer::drawTriangles(Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                             int indexCount, BlendMode blend) {
    int count = indices ? indexCount - indexCount % 3 : vertexCount - vertexCount % 3;
    if (!vertices || vertexCount <= 0 || count <= 0) return;
    SDL_Texture* sdlTexture = nullptr;
    if (texture && !m_software) {
        sdlTexture = texture->getSdlTexture(*this);
        if (!sdlTexture) return;
    }
    if (texture && !texture->getPixels()) return;

    // Resolve indices into output-space triangles (design space is y up, SDL's output y down).
    m_triangles.clear();
    for (int i = 0; i < count; ++i) {
        int index = indices ? indices[i] : i;
        if (index < 0 || index >= vertexCount) {
            ENGINE_LOG_WARN("RENDER: triangle index %d outside %d vertices; geometry dropped", index, vertexCount);
            m_triangles.clear();
            return;
        }
        const Vertex& in = vertices[index];
        SDL_Vertex out;
        out.position.x = in.position.x * m_scaleX;
        out.position.y = m_outputHeight - in.position.y * m_scaleY;
        out.color = SDL_Color{in.color.r, in.color.g, in.color.b, in.color.a};
        out.tex_coord.x = in.texCoord.x;
        out.tex_coord.y = in.texCoord.y;
        m_triangles.push_back(out);
    }
    m_trianglesThisFrame += count / 3;
    if (m_software) {
        rasterizeTriangles(texture, blend);
        return;
    }

    // Upright quads go out as rectangle copies: far cheaper in software, identical on a GPU.
    m_pending.clear();
    if (sdlTexture) {
        SDL_SetTextureBlendMode(sdlTexture, sdlBlend(blend));
        SDL_SetTextureColorMod(sdlTexture, 255, 255, 255);
        SDL_SetTextureAlphaMod(sdlTexture, 255);
    }
    std::size_t i = 0;
    UprightRect rect{};
    while (i < m_triangles.size()) {
        if (i + 6 <= m_triangles.size() && findUprightRect(texture, &m_triangles[i], rect)) {
            drawRectWithSdl(texture, sdlTexture, rect, blend);
            i += 6;
            continue;
        }
        m_pending.insert(m_pending.end(), m_triangles.begin() + static_cast<std::ptrdiff_t>(i),
                         m_triangles.begin() + static_cast<std::ptrdiff_t>(i + 3));
        i += 3;
    }
    flushTriangles(sdlTexture);
    if (!sdlTexture) SDL_SetRenderDrawBlendMode(m_renderer, sdlBlend(blend));
}

void Renderer::flushTriangles(SDL_Texture* sdlTexture) {
    if (m_pending.empty()) return;
    if (sdlTexture) {
        SDL_SetTextureColorMod(sdlTexture, 255, 255, 255);
        SDL_SetTextureAlphaMod(sdlTexture, 255);
    }
    if (SDL_RenderGeometry(m_renderer, sdlTexture, m_pending.data(), static_cast<int>(m_pending.size()), nullptr, 0) !=
        0)
        ENGINE_LOG_WARN("RENDER: geometry rejected: %s", SDL_GetError());
    m_pending.clear();
}

namespace {

bool sameVertex(const SDL_Vertex& a, const SDL_Vertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y && a.tex_coord.x == b.tex_coord.x &&
           a.tex_coord.y == b.tex_coord.y && a.color.r == b.color.r && a.color.g == b.color.g &&
           a.color.b == b.color.b && a.color.a == b.color.a;
}

bool sameColor(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

} // namespace

bool Renderer::isParallelogram(const SDL_Vertex* six) {
    // Triangles a b c and a c d of one colour, with d = a + c - b in position and texture.
    if (!sameVertex(six[0], six[3]) || !sameVertex(six[2], six[4])) return false;
    const SDL_Vertex &a = six[0], &b = six[1], &c = six[2], &d = six[5];
    if (!sameColor(a.color, b.color) || !sameColor(a.color, c.color) || !sameColor(a.color, d.color)) return false;
    auto near = [](float expected, float got, float tolerance) { return std::fabs(expected - got) <= tolerance; };
    return near(a.position.x + c.position.x - b.position.x, d.position.x, 1e-3f) &&
           near(a.position.y + c.position.y - b.position.y, d.position.y, 1e-3f) &&
           near(a.tex_coord.x + c.tex_coord.x - b.tex_coord.x, d.tex_coord.x, 1e-5f) &&
           near(a.tex_coord.y + c.tex_coord.y - b.tex_coord.y, d.tex_coord.y, 1e-5f);
}

bool Renderer::findUprightRect(Texture* texture, const SDL_Vertex* six, UprightRect& rect) {
    // Four distinct corners on two x and two y values, one colour, texture axes along screen axes.
    float xs[2] = {six[0].position.x, six[0].position.x};
    float ys[2] = {six[0].position.y, six[0].position.y};
    for (int k = 1; k < 6; ++k) {
        xs[0] = std::min(xs[0], six[k].position.x);
        xs[1] = std::max(xs[1], six[k].position.x);
        ys[0] = std::min(ys[0], six[k].position.y);
        ys[1] = std::max(ys[1], six[k].position.y);
    }
    if (xs[0] == xs[1] || ys[0] == ys[1]) return false;
    const SDL_Color& color = six[0].color;
    bool seen[2][2] = {{false, false}, {false, false}};
    SDL_FPoint uv[2][2] = {};
    int cornerUses[2][2] = {{0, 0}, {0, 0}};
    for (int k = 0; k < 6; ++k) {
        const SDL_Vertex& v = six[k];
        if (v.color.r != color.r || v.color.g != color.g || v.color.b != color.b || v.color.a != color.a)
            return false;
        int cx = v.position.x == xs[0] ? 0 : v.position.x == xs[1] ? 1 : -1;
        int cy = v.position.y == ys[0] ? 0 : v.position.y == ys[1] ? 1 : -1;
        if (cx < 0 || cy < 0) return false;
        if (seen[cx][cy] && (uv[cx][cy].x != v.tex_coord.x || uv[cx][cy].y != v.tex_coord.y)) return false;
        seen[cx][cy] = true;
        uv[cx][cy] = v.tex_coord;
        ++cornerUses[cx][cy];
    }
    // Each triangle must use three different corners, so together they cover the whole rectangle.
    for (int t = 0; t < 2; ++t) {
        const SDL_Vertex* tri = six + t * 3;
        for (int a = 0; a < 3; ++a)
            for (int b = a + 1; b < 3; ++b)
                if (tri[a].position.x == tri[b].position.x && tri[a].position.y == tri[b].position.y) return false;
    }
    for (int cx = 0; cx < 2; ++cx)
        for (int cy = 0; cy < 2; ++cy)
            if (!seen[cx][cy]) return false;
    // The two shared corners must be opposite: then the triangles do not overlap.
    if (cornerUses[0][0] != cornerUses[1][1] || cornerUses[0][1] != cornerUses[1][0]) return false;

    rect = UprightRect{xs[0], ys[0], xs[1] - xs[0], ys[1] - ys[0], 0, 0, 0, 0, false, false,
                       Color4B{color.r, color.g, color.b, color.a}};
    if (!texture) return true;
    // u may only change along x and v along y (a frame stored turned in its atlas is not upright).
    if (uv[0][0].x != uv[0][1].x || uv[1][0].x != uv[1][1].x || uv[0][0].y != uv[1][0].y ||
        uv[0][1].y != uv[1][1].y)
        return false;
    float width = static_cast<float>(texture->getPixelsWide());
    float height = static_cast<float>(texture->getPixelsHigh());
    float uLeft = uv[0][0].x * width, uRight = uv[1][0].x * width;
    float vTop = uv[0][0].y * height, vBottom = uv[0][1].y * height;
    rect.sourceX = std::min(uLeft, uRight);
    rect.sourceY = std::min(vTop, vBottom);
    rect.sourceW = std::fabs(uRight - uLeft);
    rect.sourceH = std::fabs(vBottom - vTop);
    rect.flipX = uLeft > uRight;
    rect.flipY = vTop > vBottom;
    return rect.sourceW > 0 && rect.sourceH > 0;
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
    SDL_Rect source{static_cast<int>(std::lround(rect.sourceX)), static_cast<int>(std::lround(rect.sourceY)),
                    static_cast<int>(std::lround(rect.sourceW)), static_cast<int>(std::lround(rect.sourceH))};
    if (source.w <= 0 || source.h <= 0) return;
    int flip = (rect.flipX ? SDL_FLIP_HORIZONTAL : 0) | (rect.flipY ? SDL_FLIP_VERTICAL : 0);

    flushTriangles(sdlTexture);
    bool plainCopy = blend == BlendMode::Normal && opaqueColor && texture->isOpaque();
    SDL_SetTextureBlendMode(sdlTexture, plainCopy ? SDL_BLENDMODE_NONE : sdlBlend(blend));
    SDL_SetTextureColorMod(sdlTexture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(sdlTexture, color.a);
    if (flip == 0)
        SDL_RenderCopyF(m_renderer, sdlTexture, &source, &destination);
    else
        SDL_RenderCopyExF(m_renderer, sdlTexture, &source, &destination, 0, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
    SDL_SetTextureBlendMode(sdlTexture, sdlBlend(blend));
}

void Renderer::rasterizeTriangles(Texture* texture, BlendMode blend) {
    RasterImage image;
    if (texture) {
        const SDL_Surface* surface = texture->getPixels();
        image.pixels = static_cast<const std::uint8_t*>(surface->pixels);
        image.width = surface->w;
        image.height = surface->h;
        image.pitch = surface->pitch;
        image.smooth = texture->isAntiAliased();
        image.opaque = texture->isOpaque();
    }
    RasterBlend rasterBlend = blend == BlendMode::Additive ? RasterBlend::Additive : RasterBlend::Normal;
    std::size_t i = 0;
    UprightRect rect{};
    while (i < m_triangles.size()) {
        if (i + 6 <= m_triangles.size() && findUprightRect(texture, &m_triangles[i], rect)) {
            RasterRect destination{rect.x, rect.y, rect.w, rect.h};
            if (texture)
                m_rasterizer.copyRect(image, RasterRect{rect.sourceX, rect.sourceY, rect.sourceW, rect.sourceH},
                                      destination, rect.flipX, rect.flipY, rect.color, rasterBlend);
            else
                m_rasterizer.fillRect(destination, rect.color, rasterBlend);
            i += 6;
            continue;
        }
        auto corner = [](const SDL_Vertex& in) {
            return RasterVertex{in.position.x, in.position.y, in.tex_coord.x, in.tex_coord.y,
                                Color4B{in.color.r, in.color.g, in.color.b, in.color.a}};
        };
        const SDL_Vertex* six = &m_triangles[i];
        if (i + 6 <= m_triangles.size() && isParallelogram(six)) {
            // Rotated sprites and particles: one shape, half the set-up of two triangles.
            RasterVertex corners[4] = {corner(six[0]), corner(six[1]), corner(six[2]), corner(six[5])};
            m_rasterizer.drawParallelogram(texture ? &image : nullptr, corners, rasterBlend);
            i += 6;
            continue;
        }
        RasterVertex corners[3] = {corner(six[0]), corner(six[1]), corner(six[2])};
        m_rasterizer.drawTriangle(texture ? &image : nullptr, corners, rasterBlend);
        i += 3;
    }
}

void Renderer::drawQuad(Texture* texture, const Vertex corners[4], BlendMode blend) {
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    drawTriangles(texture, corners, 4, kIndices, 6, blend);
}

void Renderer::pushClipRect(const Rect& designRect) {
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

void Renderer::applyClip() {
    if (m_clipStack.empty()) {
        if (m_software)
            m_rasterizer.resetClip();
        else
            SDL_RenderSetClipRect(m_renderer, nullptr);
        return;
    }
    const Rect& r = m_clipStack.back();
    // Round outwards so adjacent clip areas leave no gap.
    int left = static_cast<int>(std::floor(r.getMinX() * m_scaleX));
    int right = static_cast<int>(std::ceil(r.getMaxX() * m_scaleX));
    int top = static_cast<int>(std::floor(m_outputHeight - r.getMaxY() * m_scaleY));
    int bottom = static_cast<int>(std::ceil(m_outputHeight - r.getMinY() * m_scaleY));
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

SDL_Surface* Renderer::captureSurface() {
    SDL_Surface* raw = nullptr;
    if (m_software && m_canvas) {
        m_rasterizer.flush();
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
        int result = SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, raw->pixels, raw->pitch);
        if (result != 0) {
            ENGINE_LOG_ERROR("RENDER: cannot read pixels: %s", SDL_GetError());
            SDL_FreeSurface(raw);
            return nullptr;
        }
    }
    int outWidth = raw->w;
    int outHeight = raw->h;
    int designWidth = static_cast<int>(m_designSize.width);
    int designHeight = static_cast<int>(m_designSize.height);
    if (outWidth == designWidth && outHeight == designHeight) return raw;

    // A stretched window: scale back to design pixels so captures are the same everywhere.
    SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, designWidth, designHeight, 32, SDL_PIXELFORMAT_RGBA32);
    if (!scaled) {
        SDL_FreeSurface(raw);
        return nullptr;
    }
    SDL_SetSurfaceBlendMode(raw, SDL_BLENDMODE_NONE);
    if (SDL_BlitScaled(raw, nullptr, scaled, nullptr) != 0) {
        ENGINE_LOG_ERROR("RENDER: cannot scale capture: %s", SDL_GetError());
        SDL_FreeSurface(scaled);
        scaled = nullptr;
    }
    SDL_FreeSurface(raw);
    return scaled;
}

bool Renderer::captureToPng(const std::string& path) {
    SDL_Surface* surface = captureSurface();
    if (!surface) return false;
    int result = IMG_SavePNG(surface, path.c_str());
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
    SDL_Rect spot{static_cast<int>((static_cast<float>(x) + 0.5f) * m_scaleX),
                  static_cast<int>(m_outputHeight - (static_cast<float>(y) + 0.5f) * m_scaleY), 1, 1};
    if (m_software) {
        if (!m_canvas || spot.x < 0 || spot.y < 0 || spot.x >= m_canvas->w || spot.y >= m_canvas->h)
            return Color4B{0, 0, 0, 0};
        m_rasterizer.flush();
        std::uint32_t argb = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(m_canvas->pixels) +
                                                                    spot.y * m_canvas->pitch)[spot.x];
        return Color4B{static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
                       static_cast<std::uint8_t>(argb), static_cast<std::uint8_t>(argb >> 24)};
    }
    std::uint8_t rgba[4] = {0, 0, 0, 0};
    int result = SDL_RenderReadPixels(m_renderer, &spot, SDL_PIXELFORMAT_RGBA32, rgba, 4);
    if (result != 0) return Color4B{0, 0, 0, 0};
    return Color4B{rgba[0], rgba[1], rgba[2], rgba[3]};
}

} // namespace engine
