// The background is rendered once and reused, so a regional re-render costs
// only the items that cross the region.
#include "tools/assetgen/pictures/SceneRenderer.h"

#include <algorithm>
#include <cstring>

namespace assetgen::pictures {
namespace {

// An item draws nothing outside its extent circle; with a pixel of slack for
// anti-aliasing that reaches into a neighbouring pixel.
bool circleMeetsRect(double x, double y, double radius, const PixelRect& rect) {
    // Clamping the centre to the rectangle gives its nearest point, or the centre itself when
    // inside. With rect.x 100 and x 90, nearX is 100; on the same row, radius 12 becomes 13 and
    // the 10 pixel gap counts as a meeting.
    const double nearX = std::clamp(x, static_cast<double>(rect.x), static_cast<double>(rect.x + rect.w));
    const double nearY = std::clamp(y, static_cast<double>(rect.y), static_cast<double>(rect.y + rect.h));
    const double r = radius + 1;
    return (x - nearX) * (x - nearX) + (y - nearY) * (y - nearY) <= r * r;
}

} // namespace

// Needs items already sorted by y. upper_bound places the new item after those with equal y, so it
// is drawn over them.
void insertByDepth(std::vector<Item>& items, const Item& item) {
    const auto at =
        std::upper_bound(items.begin(), items.end(), item.y, [](double y, const Item& other) { return y < other.y; });
    items.insert(at, item);
}

SceneRenderer::SceneRenderer(const ThemeArt& art, const Scene& scene) : m_art(art) {
    m_background = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPictureSize, kPictureSize);
    cairo_t* cr = cairo_create(m_background);
    m_art.drawBackground(cr, scene);
    cairo_destroy(cr);
    m_base = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPictureSize, kPictureSize);
    cr = cairo_create(m_base);
    // The base starts from the stored background, which itself stays free of items so that
    // renderRegion can erase with it.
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

void SceneRenderer::drawScene(cairo_t* cr, const Scene& scene, const PixelRect* clip) const {
    for (const Item& item : scene.items) {
        if (clip && !circleMeetsRect(item.x, item.y, m_art.extent(item), *clip))
            continue;
        cairo_save(cr);
        cairo_translate(cr, item.x, item.y);
        cairo_rotate(cr, item.angle);
        // The flip is set after the rotation, so cairo mirrors the item's own coordinates first
        // and then turns the result.
        if (item.mirror)
            cairo_scale(cr, -1, 1);
        m_art.drawItem(cr, scene, item);
        cairo_restore(cr);
    }
    m_art.drawForeground(cr, scene);
}

void SceneRenderer::renderRegion(const Scene& variant, cairo_surface_t* target, const PixelRect& rect) const {
    cairo_t* cr = cairo_create(target);
    cairo_rectangle(cr, rect.x, rect.y, rect.w, rect.h);
    cairo_clip(cr);
    // Painting the background first wipes the old items inside the clip. Pixels outside rect keep
    // their old content, so rect must cover everything the variant changes.
    cairo_set_source_surface(cr, m_background, 0, 0);
    cairo_paint(cr);
    drawScene(cr, variant, &rect);
    cairo_destroy(cr);
    cairo_surface_flush(target);
}

cairo_surface_t* SceneRenderer::copyBase() const {
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPictureSize, kPictureSize);
    cairo_surface_flush(copy);
    const int stride = cairo_image_surface_get_stride(copy);
    // One stride serves both surfaces because they share format and width. The constructor has
    // already flushed m_base, and marking the copy dirty tells cairo its pixels changed behind its
    // back.
    std::memcpy(cairo_image_surface_get_data(copy), cairo_image_surface_get_data(m_base),
                static_cast<std::size_t>(stride) * kPictureSize);
    cairo_surface_mark_dirty(copy);
    return copy;
}

} // namespace assetgen::pictures
