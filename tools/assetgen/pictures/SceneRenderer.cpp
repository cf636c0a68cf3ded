// The background is rendered once and reused, so a regional re-render costs
// only the items that cross the region.
#include "tools/assetgen/pictures/SceneRenderer.h"

#include <algorithm>
#include <cstring>

namespace assetgen::pictures {

void insertByDepth(std::vector<Item>& items, const Item& item) {
    const auto at = std::upper_bound(items.begin(), items.end(), item.y,
                                     [](double y, const Item& other) { return y < other.y; });
    items.insert(at, item);
}

SceneRenderer::SceneRenderer(const ThemeArt& art, const Scene& scene) : m_art(art) {
    m_background = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPictureSize, kPictureSize);
    cairo_t* cr = cairo_create(m_background);
    m_art.drawBackground(cr, scene);
    cairo_destroy(cr);
    m_base = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPictureSize, kPictureSize);
    cr = cairo_create(m_base);
    cairo_set_source_surface(cr, m_background, 0, 0);
    cairo_paint(cr);
    drawScene(cr, scene);
    cairo_destroy(cr);
    cairo_surface_flush(m_base);
}

SceneRenderer::~SceneRenderer() {
    cairo_surface_destroy(m_background);
    cairo_surface_destroy(m_base);
}

void SceneRenderer::drawScene(cairo_t* cr, const Scene& scene) const {
    for (const Item& item : scene.items) {
        cairo_save(cr);
        cairo_translate(cr, item.x, item.y);
        cairo_rotate(cr, item.angle);
        if (item.mirror) cairo_scale(cr, -1, 1);
        m_art.drawItem(cr, scene, item);
        cairo_restore(cr);
    }
    m_art.drawForeground(cr, scene);
}

void SceneRenderer::renderRegion(const Scene& variant, cairo_surface_t* target, const PixelRect& rect) const {
    cairo_t* cr = cairo_create(target);
    cairo_rectangle(cr, rect.x, rect.y, rect.w, rect.h);
    cairo_clip(cr);
    cairo_set_source_surface(cr, m_background, 0, 0);
    cairo_paint(cr);
    drawScene(cr, variant);
    cairo_destroy(cr);
    cairo_surface_flush(target);
}

cairo_surface_t* SceneRenderer::copyBase() const {
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPictureSize, kPictureSize);
    cairo_surface_flush(copy);
    const int stride = cairo_image_surface_get_stride(copy);
    std::memcpy(cairo_image_surface_get_data(copy), cairo_image_surface_get_data(m_base),
                static_cast<std::size_t>(stride) * kPictureSize);
    cairo_surface_mark_dirty(copy);
    return copy;
}

}  // namespace assetgen::pictures
