// Shape paths and the styled fills. Styled fills clip to the path and lay
// marks over its bounding box, so the silhouette stays exact.
#include "tools/assetgen/pictures/Draw.h"

#include <algorithm>
#include <cmath>

namespace assetgen::pictures {

// Adds a closed ellipse to the current path without painting it. A radius of zero or less adds
// nothing, since scaling by zero would put the cairo context into an error state.
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    if (rx <= 0 || ry <= 0)
        return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    // The path survives cairo_restore while the scaling does not, so a later stroke has an even
    // width all round.
    cairo_restore(cr);
}

// Takes x and y alternately and ignores an odd value at the end. After cairo_new_sub_path there is
// no current point, so the first cairo_line_to acts as a move and no line joins this polygon to an
// earlier shape.
void polygonPath(cairo_t* cr, const std::vector<double>& xy) {
    cairo_new_sub_path(cr);
    for (std::size_t i = 0; i + 1 < xy.size(); i += 2)
        cairo_line_to(cr, xy[i], xy[i + 1]);
    cairo_close_path(cr);
}

void Painter::fill(cairo_t* cr, const Rgb& colour, double alpha) {
    fillPreserve(cr, colour, alpha);
    cairo_new_path(cr);
}

// Leaves the path in place so that outline can stroke the same shape afterwards.
void Painter::fillPreserve(cairo_t* cr, const Rgb& colour, double alpha) {
    // Counts flat fills too. The number feeds the seed in texturedFill, so adding or removing a
    // fill changes the texture of the later ones from this Painter.
    ++m_part;
    if (m_style == Style::Flat || m_style == Style::Woodcut) {
        setColour(cr, colour, alpha);
        cairo_fill_preserve(cr);
        return;
    }
    texturedFill(cr, colour, alpha);
}

// Consumes the path, so it has to come after fillPreserve and not before it.
void Painter::outline(cairo_t* cr, const Rgb& colour, double width) {
    setColour(cr, colour);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// Paints a base coat and then the style's marks, all inside a clip made from the path. Marks are
// spread over the bounding box and those outside the shape are cut off.
void Painter::texturedFill(cairo_t* cr, const Rgb& colour, double alpha) {
    double x1, y1, x2, y2;
    cairo_path_extents(cr, &x1, &y1, &x2, &y2);
    // cairo_clip consumes the path and cairo_restore does not bring it back, so a copy is kept for
    // the caller's next step.
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_save(cr);
    cairo_clip(cr);
    Rng rng(m_seed * 31 + static_cast<std::uint64_t>(m_part));
    const double w = x2 - x1, h = y2 - y1;
    // A base coat keeps the silhouette solid under the marks.
    const Rgb base = m_style == Style::PopArt ? colour : mix(colour, {0.5, 0.5, 0.5}, 0.12);
    setColour(cr, base, alpha);
    // The source colour already carries alpha; passing 1.0 here keeps it from being applied twice.
    cairo_paint_with_alpha(cr, 1.0);
    switch (m_style) {
    case Style::Pointillist: {
        // About one dot per 9 square units of the box: 30 by 30 gives 100 dots. The limits keep
        // tiny shapes from staying bare and cap the work on large ones.
        const int count = std::clamp(static_cast<int>(w * h / 9), 8, 4000);
        for (int i = 0; i < count; ++i) {
            const double t = rng.uniform(-0.22, 0.22);
            const Rgb c = t > 0 ? lighter(colour, t) : darker(colour, -t);
            setColour(cr, rng.chance(0.12) ? hsv(rng.uniform(0, 360), 0.5, 0.9) : c, alpha);
            cairo_arc(cr, x1 + rng.uniform() * w, y1 + rng.uniform() * h, rng.uniform(1.2, 2.2), 0, 2 * M_PI);
            cairo_fill(cr);
        }
        break;
    }
    case Style::Brush:
    case Style::Swirl: {
        const int count = std::clamp(static_cast<int>(w * h / 30), 6, 1500);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (int i = 0; i < count; ++i) {
            const double t = rng.uniform(-0.25, 0.25);
            setColour(cr, t > 0 ? lighter(colour, t) : darker(colour, -t), alpha * 0.9);
            const double sx = x1 + rng.uniform() * w, sy = y1 + rng.uniform() * h;
            // Swirl strokes run at right angles to the line from the box centre, so together they
            // circle it; a stroke starting level with the centre on its right runs straight along
            // y. Brush strokes stay within 0.6 radians of horizontal.
            const double a = m_style == Style::Swirl ? std::atan2(sy - (y1 + h / 2), sx - (x1 + w / 2)) + M_PI / 2
                                                     : rng.uniform(-0.6, 0.6);
            const double len = rng.uniform(4, 9);
            cairo_set_line_width(cr, rng.uniform(2.0, 3.5));
            cairo_move_to(cr, sx, sy);
            cairo_line_to(cr, sx + len * std::cos(a), sy + len * std::sin(a));
            cairo_stroke(cr);
        }
        break;
    }
    case Style::Cubist: {
        const int count = std::clamp(static_cast<int>(w * h / 220), 3, 200);
        for (int i = 0; i < count; ++i) {
            const double t = rng.uniform(-0.3, 0.3);
            setColour(cr, t > 0 ? lighter(colour, t) : darker(colour, -t), alpha * 0.85);
            const double cx = x1 + rng.uniform() * w, cy = y1 + rng.uniform() * h, r = rng.uniform(6, 16);
            // Cosine and sine take separate random angles, so a corner can fall anywhere within r
            // of the centre on each axis, not just on a circle. The facets become irregular
            // four-cornered shapes.
            cairo_move_to(cr, cx + r * std::cos(rng.uniform(0, 6.3)), cy + r * std::sin(rng.uniform(0, 6.3)));
            for (int k = 0; k < 3; ++k)
                cairo_line_to(cr, cx + r * std::cos(rng.uniform(0, 6.3)), cy + r * std::sin(rng.uniform(0, 6.3)));
            cairo_close_path(cr);
            cairo_fill(cr);
        }
        break;
    }
    case Style::PopArt: {
        setColour(cr, darker(colour, 0.35), alpha);
        for (double y = y1; y < y2; y += 6)
            for (double x = x1 + (static_cast<int>((y - y1) / 6) % 2) * 3; x < x2; x += 6) {
                cairo_arc(cr, x, y, 1.3, 0, 2 * M_PI);
                cairo_fill(cr);
            }
        break;
    }
    case Style::Mosaic: {
        const double cell = 6;
        // Rounding down to a multiple of the cell puts all shapes on one shared grid, so tiles of
        // neighbouring shapes line up. With x1 = 20 the first column starts at 18, and the clip
        // trims the overhang.
        for (double y = std::floor(y1 / cell) * cell; y < y2; y += cell)
            for (double x = std::floor(x1 / cell) * cell; x < x2; x += cell) {
                const double t = rng.uniform(-0.2, 0.2);
                setColour(cr, t > 0 ? lighter(colour, t) : darker(colour, -t), alpha);
                // Tiles are 4.8 wide in a cell of 6, so the base coat shows through as joints 1.2
                // wide.
                cairo_rectangle(cr, x + 0.6, y + 0.6, cell - 1.2, cell - 1.2);
                cairo_fill(cr);
            }
        break;
    }
    default:
        break;
    }
    // Lifts the clip before the saved path is put back, so a following outline can draw its full
    // width across the edge.
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    cairo_path_destroy(path);
}

// Only the centres are kept within the rectangle; dots near its edge can reach past it by up to
// `radius` unless the caller has set a clip.
void speckle(cairo_t* cr, Rng& rng, double x, double y, double w, double h, int count, const Rgb& colour, double radius,
             double alpha) {
    setColour(cr, colour, alpha);
    for (int i = 0; i < count; ++i) {
        cairo_arc(cr, x + rng.uniform() * w, y + rng.uniform() * h, radius * rng.uniform(0.5, 1.0), 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

// The gradient depends on y alone, so both its end points can use x = 0. The call also fills and
// clears any path still pending, and leaves the gradient as the current source.
void verticalGradient(cairo_t* cr, double x, double y, double w, double h, const Rgb& top, const Rgb& bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_rectangle(cr, x, y, w, h);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // Drops only this function's reference; the context holds its own from cairo_set_source.
    cairo_pattern_destroy(p);
}

} // namespace assetgen::pictures
