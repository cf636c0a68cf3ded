// Landscapes: mountains, lakes, villages, woods and skies. In painting mode
// the same landscapes are painted in the manner of an art movement and hung
// in a frame (the masterpiece theme).
#pragma once

#include "tools/assetgen/pictures/ThemeArt.h"

namespace assetgen::pictures {

class SceneryArt : public ThemeArt {
public:
    explicit SceneryArt(bool painting) : m_painting(painting) {}
    Scene compose(Rng& rng) const override;
    void drawBackground(cairo_t* cr, const Scene& scene) const override;
    void drawItem(cairo_t* cr, const Scene& scene, const Item& item) const override;
    Item makeItem(Rng& rng, const Scene& scene, double x, double y, double size) const override;
    int detailCount(const Item& item) const override;
    void drawForeground(cairo_t* cr, const Scene& scene) const override;

private:
    bool m_painting;
};

} // namespace assetgen::pictures
