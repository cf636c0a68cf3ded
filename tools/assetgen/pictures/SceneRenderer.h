// Renders a scene to a 600 x 600 image: once in full for the base picture,
// then only inside a rectangle for each altered copy.
#pragma once

#include "tools/assetgen/pictures/ThemeArt.h"

#include <cairo.h>

namespace assetgen::pictures {

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

class SceneRenderer {
public:
    SceneRenderer(const ThemeArt& art, const Scene& scene);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    cairo_surface_t* base() const { return m_base; }
    // Draws `variant` into `target` (a copy of the base) inside rect only.
    void renderRegion(const Scene& variant, cairo_surface_t* target, const PixelRect& rect) const;
    // A new RGB24 copy of the base picture; caller destroys it.
    cairo_surface_t* copyBase() const;

private:
    // Draws every item, or with a clip only those whose extent meets it.
    void drawScene(cairo_t* cr, const Scene& scene, const PixelRect* clip = nullptr) const;

    const ThemeArt& m_art;
    cairo_surface_t* m_background = nullptr;
    cairo_surface_t* m_base = nullptr;
};

} // namespace assetgen::pictures
