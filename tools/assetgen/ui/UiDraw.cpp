// Shapes and fills of the interface look.
#include "tools/assetgen/ui/UiDraw.h"

#include <algorithm>
#include <cmath>

namespace assetgen::ui {

// Fills shapes with cairo gradients and stacks such fills into buttons, panels and highlights. The
// set helpers only replace the context's source, so the caller still has to build a path and fill
// it. The composite shapes do both, painting from back to front between a save and a restore,
// which leaves the caller's source and transform as they were.
void setVertical(cairo_t* cr, double y, double h, Rgb top, Rgb bottom, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, alpha);
    cairo_set_source(cr, p);
    // The context holds its own reference to the pattern, so dropping this one only prevents a
    // leak.
    cairo_pattern_destroy(p);
}

void setGloss(cairo_t* cr, double y0, double y1, double topAlpha, double bottomAlpha) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, topAlpha);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, bottomAlpha);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

void setRadial(cairo_t* cr, double cx, double cy, double radius, Rgb inner, double innerAlpha, Rgb outer,
               double outerAlpha) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, innerAlpha);
    cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outerAlpha);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

void glossyBox(cairo_t* cr, double x, double y, double w, double h, double radius, Rgb base, double outline) {
    cairo_save(cr);
    // Outline and the darker lip that makes the button look raised.
    roundRectPath(cr, x, y, w, h, radius);
    setColour(cr, palette::kInk);
    cairo_fill(cr);
    const double o = outline;
    roundRectPath(cr, x + o, y + o, w - 2 * o, h - 2 * o, radius - o);
    setColour(cr, darker(base, 0.35));
    cairo_fill(cr);
    // The lip is the strip of darker fill left uncovered below the body. With h 100 and outline 4
    // it is 8 high and the body 84; below a height of 37.5 the minimum of 3 applies.
    const double lip = std::max(3.0, h * 0.08);
    roundRectPath(cr, x + o, y + o, w - 2 * o, h - 2 * o - lip, radius - o);
    setVertical(cr, y + o, h - 2 * o - lip, lighter(base, 0.25), darker(base, 0.08));
    cairo_fill(cr);
    // Gloss on the upper half.
    roundRectPath(cr, x + o + w * 0.04, y + o + h * 0.05, w - 2 * o - w * 0.08, (h - 2 * o) * 0.42, radius * 0.8);
    setGloss(cr, y + o, y + o + (h - 2 * o) * 0.47, 0.55, 0.05);
    cairo_fill(cr);
    cairo_restore(cr);
}

void glossyCircle(cairo_t* cr, double cx, double cy, double radius, Rgb base, double outline) {
    cairo_save(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    setColour(cr, palette::kInk);
    cairo_fill(cr);
    const double r = radius - outline;
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    setColour(cr, darker(base, 0.35));
    cairo_fill(cr);
    // Shrunk to 0.94 r and raised by 0.06 r, the body meets the darker disc at the top and leaves
    // 0.12 r of it showing at the bottom.
    cairo_arc(cr, cx, cy - r * 0.06, r * 0.94, 0, 2 * M_PI);
    setRadial(cr, cx - r * 0.3, cy - r * 0.4, r * 1.5, lighter(base, 0.35), 1, darker(base, 0.1), 1);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, cy - r * 0.45);
    cairo_scale(cr, 1, 0.55);
    cairo_arc(cr, 0, 0, r * 0.72, 0, 2 * M_PI);
    // The path keeps the squashed ellipse, since restore does not touch paths. Undoing the scale
    // before setGloss lets the gradient be given in unscaled coordinates.
    cairo_restore(cr);
    setGloss(cr, cy - r, cy - r * 0.05, 0.6, 0.0);
    cairo_fill(cr);
    cairo_restore(cr);
}

void softPanel(cairo_t* cr, double x, double y, double w, double h, double radius, Rgb top, Rgb bottom, double alpha,
               Rgb border) {
    cairo_save(cr);
    roundRectPath(cr, x, y, w, h, radius);
    setVertical(cr, y, h, top, bottom, alpha);
    // Preserving the path lets the border follow the same edge; it is 4 wide, so 2 fall outside
    // the box.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 4);
    setColour(cr, border, 0.9);
    cairo_stroke(cr);
    roundRectPath(cr, x + 7, y + 7, w - 14, h - 14, radius - 5);
    cairo_set_line_width(cr, 2);
    setColour(cr, palette::kWhite, 0.18);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Only builds the path; painting is left to the caller. The inner circle runs backwards, so under
// cairo's default winding rule a fill leaves the hole open, and the sub-path breaks keep a line
// from joining the circles.
void ringPath(cairo_t* cr, double cx, double cy, double outer, double inner) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, outer, 0, 2 * M_PI);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, cx, cy, inner, 2 * M_PI, 0);
}

void glint(cairo_t* cr, double cx, double cy, double size, double alpha) {
    cairo_save(cr);
    glowDisc(cr, cx, cy, size * 0.6, palette::kWhite, alpha * 0.6);
    cairo_move_to(cr, cx, cy - size);
    // Both control points sit at the same spot near the centre, which pulls the sides inwards and
    // leaves four thin points.
    cairo_curve_to(cr, cx + size * 0.08, cy - size * 0.08, cx + size * 0.08, cy - size * 0.08, cx + size, cy);
    cairo_curve_to(cr, cx + size * 0.08, cy + size * 0.08, cx + size * 0.08, cy + size * 0.08, cx, cy + size);
    cairo_curve_to(cr, cx - size * 0.08, cy + size * 0.08, cx - size * 0.08, cy + size * 0.08, cx - size, cy);
    cairo_curve_to(cr, cx - size * 0.08, cy - size * 0.08, cx - size * 0.08, cy - size * 0.08, cx, cy - size);
    cairo_close_path(cr);
    setColour(cr, palette::kWhite, alpha);
    cairo_fill(cr);
    cairo_restore(cr);
}

void glowDisc(cairo_t* cr, double cx, double cy, double radius, Rgb color, double alpha) {
    cairo_save(cr);
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(p, 0, color.r, color.g, color.b, alpha);
    // A straight fade would still have 0.65 of the alpha here, so 0.55 makes the glow drop faster
    // near the centre.
    cairo_pattern_add_color_stop_rgba(p, 0.35, color.r, color.g, color.b, alpha * 0.55);
    cairo_pattern_add_color_stop_rgba(p, 1, color.r, color.g, color.b, 0);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_restore(cr);
}

} // namespace assetgen::ui
