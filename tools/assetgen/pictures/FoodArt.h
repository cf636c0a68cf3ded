// Food seen from above on a laid table: plates, fruit, sweets and drinks.
#pragma once

#include "tools/assetgen/pictures/ThemeArt.h"

namespace assetgen::pictures {

class FoodArt : public ThemeArt {
public:
    Scene compose(Rng& rng) const override;
    void drawBackground(cairo_t* cr, const Scene& scene) const override;
    void drawItem(cairo_t* cr, const Scene& scene, const Item& item) const override;
    Item makeItem(Rng& rng, const Scene& scene, double x, double y, double size) const override;
    double extent(const Item& item) const override { return item.size * 0.6 + 3; }
    int detailCount(const Item& item) const override;
};

} // namespace assetgen::pictures
