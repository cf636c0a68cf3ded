// Drawing helpers shared by every picture theme: shapes beyond those of
// common/Paint.h, and the Painter that fills them flat or in a painting style.
#pragma once

#include "tools/assetgen/common/Paint.h"
#include "tools/assetgen/common/Rng.h"

#include <cairo.h>

#include <cstdint>
#include <vector>

namespace assetgen::pictures {

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);
void polygonPath(cairo_t* cr, const std::vector<double>& xy); // x0,y0,x1,y1,...

// Painting styles; Flat is the default for every theme but the paintings.
enum class Style { Flat, Pointillist, Brush, Cubist, PopArt, Mosaic, Woodcut, Swirl };

// Fills the current path in a style. Texture comes from a seed so the same
// call always produces the same pixels, in any order and any clip.
class Painter {
public:
    Painter(Style style, std::uint64_t seed) : m_style(style), m_seed(seed) {}

    void fill(cairo_t* cr, const Rgb& colour, double alpha = 1.0);
    void fillPreserve(cairo_t* cr, const Rgb& colour, double alpha = 1.0);
    void outline(cairo_t* cr, const Rgb& colour, double width); // strokes and clears the path
    Style style() const { return m_style; }
    void reseed(std::uint64_t seed) {
        m_seed = seed;
        m_part = 0;
    }

private:
    void texturedFill(cairo_t* cr, const Rgb& colour, double alpha);

    Style m_style;
    std::uint64_t m_seed;
    int m_part = 0;
};

// Speckles the rectangle with small soft dots (grass, sand, fabric grain).
void speckle(cairo_t* cr, Rng& rng, double x, double y, double w, double h, int count, const Rgb& colour, double radius,
             double alpha);
// Vertical gradient over a rectangle.
void verticalGradient(cairo_t* cr, double x, double y, double w, double h, const Rgb& top, const Rgb& bottom);

} // namespace assetgen::pictures
