// Draws textured triangles in design space into an SDL window or an offscreen software surface.
// Renderer.cpp is the front (targets, frames, clipping); the two drawing paths, the shapes they
// share and read-back each have a file of their own (RendererGpu, RendererSoftware, RendererShapes,
// RendererCapture).
#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/SoftwareRasterizer.h"
#include "engine/render/Viewport.h"

#include <memory>
#include <string>
#include <vector>

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;
struct SDL_Window;

namespace engine {

class Node;
class Texture;
struct UprightRect;

enum class BlendMode {
    Normal,   // straight alpha: src * a + dst * (1 - a)
    Additive, // src * a + dst (particles, glows)
};

// One corner of a triangle. Positions are design units (origin bottom-left, y up);
// texture coordinates are 0..1 with v = 0 at the top row of the image.
struct Vertex {
    Vec2 position;
    Color4B color;
    Vec2 texCoord;
};

class Renderer {
public:
    // A software surface of the design size; needs no display (SDL_VIDEODRIVER=dummy is fine).
    // Returns null (and logs) when SDL cannot create it.
    static std::unique_ptr<Renderer> createOffscreen(const Size& designSize = Size(1280, 720));
    // Draws into an existing window, fitted to its output size as setFit says (letterboxed unless
    // told to stretch). software draws
    // with our rasteriser straight into the window's surface, painting and presenting only what
    // changed; otherwise SDL's accelerated renderer draws every frame.
    static std::unique_ptr<Renderer> createForWindow(SDL_Window* window, bool software = false,
                                                     const Size& designSize = Size(1280, 720));
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // --- frame ---------------------------------------------------------------
    // Clears the target and resets clipping; call once before drawing a frame.
    void beginFrame(const Color4B& clearColor = Color4B{0, 0, 0, 255});
    // Visits root (a scene or any node) with the identity transform.
    void drawScene(Node* root);
    // Presents a window target; flushes an offscreen one.
    void endFrame();
    // Software targets: paint only what changed since the last frame (always on for a software
    // window; off by default offscreen, where someone else may draw into the surface).
    void setDamageTracking(bool on);
    // The next frame is painted and presented whole (the window's contents were lost).
    void invalidate();
    // What the last frame painted, in output pixels; empty when it changed nothing (software
    // targets; accelerated windows redraw everything).
    const std::vector<RasterBox>& getFrameDamage();
    long long getFrameDamageArea();

    // --- drawing -------------------------------------------------------------
    // Triangles in design space; texture null draws solid colour. indices may be
    // null, then the vertices are taken three at a time.
    void drawTriangles(Texture* texture, const Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                       BlendMode blend = BlendMode::Normal);
    // Two triangles over the corners bottom-left, bottom-right, top-right, top-left.
    void drawQuad(Texture* texture, const Vertex corners[4], BlendMode blend = BlendMode::Normal);

    // How the design space fills an output of another shape; the border stays the clear colour and
    // nothing is drawn into it.
    void setFit(Viewport::Fit fit) { m_fit = fit; }
    // Where the last beginFrame placed the design space in the output.
    const Viewport& getViewport() const { return m_viewport; }

    // Restricts drawing to a design-space rectangle (nested rectangles intersect).
    void pushClipRect(const Rect& designRect);
    void popClipRect();

    // --- reading back ----------------------------------------------------------
    // The design space as an RGBA32 surface of the design size (caller frees it
    // with SDL_FreeSurface); null on failure.
    SDL_Surface* captureSurface();
    // Writes the design space to a PNG file; false (and a log line) on failure.
    bool captureToPng(const std::string& path);
    // The pixel at a design point (origin bottom-left, y up); transparent black outside.
    Color4B readPixel(int x, int y);

    // --- facts -----------------------------------------------------------------
    Size getDesignSize() const { return m_designSize; }
    // Pixel size of the target (the design size offscreen, the window's drawable size otherwise).
    Size getOutputSize() const;
    bool isOffscreen() const { return m_surface != nullptr; }
    SDL_Renderer* getSdlRenderer() const { return m_renderer; }
    // Process-unique id; textures key their per-renderer GPU copies by it.
    unsigned getId() const { return m_id; }
    // Triangles drawn since beginFrame (debug overlay, benches).
    int getTrianglesThisFrame() const { return m_trianglesThisFrame; }

private:
    Renderer(SDL_Renderer* renderer, SDL_Surface* surface, SDL_Window* softwareWindow, const Size& designSize);
    void updateViewport();
    void applyClip();

    // Accelerated windows (RendererGpu.cpp): m_triangles as one geometry call, upright quads
    // as rectangle copies or fills.
    void drawWithSdl(Texture* texture, SDL_Texture* sdlTexture, BlendMode blend);
    void drawRectWithSdl(Texture* texture, SDL_Texture* sdlTexture, const UprightRect& rect, BlendMode blend);
    void flushTriangles(SDL_Texture* sdlTexture);

    // Software targets (RendererSoftware.cpp): m_triangles straight into the canvas.
    void rasterizeTriangles(Texture* texture, BlendMode blend);
    // The canvas of a software window: its surface, or one of ours when the surface's pixel
    // format is not one the rasteriser draws; false when there is none.
    bool ensureWindowCanvas();
    // Copies the frame's damage to the screen.
    void presentDamage();

    SDL_Renderer* m_renderer = nullptr; // null for a software window
    SDL_Surface* m_surface = nullptr;   // offscreen target; null for a window
    SDL_Window* m_window = nullptr;     // a software window; null otherwise
    Size m_designSize;
    Viewport::Fit m_fit = Viewport::Fit::Letterbox;
    Viewport m_viewport;
    bool m_viewportClipped = false; // a border around the design space: drawing is clipped to it
    unsigned m_id = 0;
    int m_trianglesThisFrame = 0;
    std::vector<Rect> m_clipStack;
    bool m_software = false;
    // Software targets draw through m_rasterizer into m_canvas: the offscreen surface, the
    // window's surface, or a surface of ours copied into the window's.
    SoftwareRasterizer m_rasterizer;
    SDL_Surface* m_canvas = nullptr;
    SDL_Surface* m_windowSurface = nullptr; // SDL's, of the window
    bool m_canvasIsOurs = false;
    bool m_retarget = false;
    bool m_presentAll = true;
    bool m_reportedNoSurface = false;
    std::vector<RasterBox> m_noDamage;
    std::vector<SDL_Rect> m_presentRects;
    std::vector<SDL_Vertex> m_triangles; // output-space triangles, reused per call
    std::vector<SDL_Vertex> m_pending;   // triangles waiting for one geometry call
};

} // namespace engine
