// Everyday objects on the shelves of a room.
#pragma once

#include "tools/assetgen/pictures/ThemeArt.h"

namespace assetgen::pictures {

// Plugs the room theme into code that works with any ThemeArt: compose builds a Scene through
// makeItem, the draw methods only read it, and detailCount limits the detail changes.
class ObjectArt : public ThemeArt {
public:
    Scene compose(Rng& rng) const override;
    void drawBackground(cairo_t* cr, const Scene& scene) const override;
    void drawItem(cairo_t* cr, const Scene& scene, const Item& item) const override;
    Item makeItem(Rng& rng, const Scene& scene, double x, double y, double size) const override;
    int detailCount(const Item& item) const override;
};

} // namespace assetgen::pictures
