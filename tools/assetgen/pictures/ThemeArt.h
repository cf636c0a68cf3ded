// A picture is a background plus a list of items, each one thing a person
// can name. A theme composes scenes and knows how to draw its items.
#pragma once

#include "tools/assetgen/common/Rng.h"
#include "tools/assetgen/pictures/Draw.h"

#include <cairo.h>

#include <cstdint>
#include <vector>

namespace assetgen::pictures {

constexpr int kPictureSize = 600;

struct Item {
    int kind = 0;
    double x = 0, y = 0; // centre, picture pixels, y-down
    double size = 40;    // nominal width in pixels
    double angle = 0;    // radians, clockwise on screen
    bool mirror = false;
    bool turnable = true; // false: a turn is a mirror instead (vehicles, animals)
    Rgb colour, colour2;
    int detail = 0; // kind-specific variation (stripes, count of windows...)
    std::uint32_t seed = 0;
};

struct Scene {
    int layout = 0;
    Style style = Style::Flat;
    std::uint64_t seed = 0;
    std::vector<Rgb> palette;
    double horizon = 300;    // y of the horizon or table edge, where themes need one
    std::vector<Item> items; // drawn in order
};

class ThemeArt {
public:
    virtual ~ThemeArt() = default;
    virtual Scene compose(Rng& rng) const = 0;
    virtual void drawBackground(cairo_t* cr, const Scene& scene) const = 0;
    // Draws the item around the origin (the renderer has moved and turned the context).
    virtual void drawItem(cairo_t* cr, const Scene& scene, const Item& item) const = 0;
    // A new item of some kind that belongs at (x, y) with about this size.
    virtual Item makeItem(Rng& rng, const Scene& scene, double x, double y, double size) const = 0;
    // Radius around the centre that holds every pixel the item draws.
    virtual double extent(const Item& item) const { return item.size * 0.75 + 3; }
    // How many distinct `detail` values the item's kind draws (1 = none).
    virtual int detailCount(const Item&) const { return 1; }
    // Drawn over the items (frames, vignettes); never changed.
    virtual void drawForeground(cairo_t*, const Scene&) const {}
};

// Inserts the item keeping the list sorted by y, so nearer things overlap farther ones.
void insertByDepth(std::vector<Item>& items, const Item& item);

} // namespace assetgen::pictures
