/*
 * Paints the sample promotion pictures with cairo: game tiles, banners, page backgrounds, a frame,
 * a badge and buttons. Each public function hands a lambda to paintSurface, which runs it at once
 * on a new surface and returns that surface for the caller to destroy. The helpers for hue,
 * emblem, outline and text pass state through the cairo context: path and source colour carry over
 * from one step to the next, so the order of calls matters.
 */
#include "tools/assetgen/promo/PromoArt.h"

#include "tools/assetgen/common/Paint.h"

#include <cmath>
#include <functional>

namespace assetgen::promo {

namespace {

// A saturated colour around the hue wheel (hue in 0..1).
Rgb hueColor(double hue, double light = 0.55) {
    // The whole part of the hue drops out, so 1.0 gives the same red as 0. The hue must not be
    // negative, as fmod keeps the sign. Game 7 of 14 has hue 0.5: h = 3, x = 1, which picks {0, 1,
    // 1}, and at light 0.55 the result is {0.085, 0.85, 0.85}.
    double h = std::fmod(hue, 1.0) * 6.0;
    double x = 1.0 - std::fabs(std::fmod(h, 2.0) - 1.0);
    Rgb c{0, 0, 0};
    if (h < 1)
        c = {1, x, 0};
    else if (h < 2)
        c = {x, 1, 0};
    else if (h < 3)
        c = {0, 1, x};
    else if (h < 4)
        c = {0, x, 1};
    else if (h < 5)
        c = {x, 0, 1};
    else
        c = {1, 0, x};
    // Below 0.5 the light scales a channel towards black, from 0.5 up it mixes in white. At 0.45 a
    // full channel becomes 0.9, then 0.765 after the 0.85 that mutes every colour.
    auto tone = [&](double v) { return light < 0.5 ? v * light * 2 : v + (1 - v) * (light - 0.5) * 2; };
    return {tone(c.r) * 0.85, tone(c.g) * 0.85, tone(c.b) * 0.85};
}

void centredText(cairo_t* cr, const std::string& text, double cx, double cy, double size) {
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    // cairo_move_to sets the baseline start, not a corner of the text. Taking off the bearings
    // centres the inked box itself on (cx, cy). The text takes whatever source colour the caller
    // has set.
    cairo_move_to(cr, cx - extents.width / 2 - extents.x_bearing, cy - extents.height / 2 - extents.y_bearing);
    cairo_show_text(cr, text.c_str());
}

// A simple emblem per game: circles, stars, squares, triangles in turn.
void emblem(cairo_t* cr, int game, double cx, double cy, double size) {
    // This translucent white stays set afterwards, so callers set opaque white again before
    // drawing text.
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    switch (game % 4) {
    case 0:
        cairo_arc(cr, cx, cy, size, 0, 2 * M_PI);
        break;
    case 1:
        starPath(cr, cx, cy, size, size * 0.45, 5);
        break;
    case 2:
        roundRectPath(cr, cx - size, cy - size, size * 2, size * 2, size * 0.3);
        break;
    default:
        cairo_move_to(cr, cx, cy - size);
        cairo_line_to(cr, cx + size, cy + size * 0.8);
        cairo_line_to(cr, cx - size, cy + size * 0.8);
        cairo_close_path(cr);
        break;
    }
    cairo_fill(cr);
}

// Strokes the current path in the colour and width.
void strokeIn(cairo_t* cr, const Rgb& colour, double width, double alpha = 1.0) {
    setColour(cr, colour, alpha);
    cairo_set_line_width(cr, width);
    // Stroking also clears the path. Callers fill with cairo_fill_preserve first, and the next arc
    // or shape then starts without a line from the old one.
    cairo_stroke(cr);
}

// A new ARGB32 surface of the size with `paint` drawn on it.
cairo_surface_t* paintSurface(int width, int height, const std::function<void(cairo_t*)>& paint) {
    // A new ARGB32 surface is fully transparent, so whatever lies outside the rounded shapes stays
    // see-through.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    paint(cr);
    // Drops only the context's own reference; the surface lives on for the caller.
    cairo_destroy(cr);
    return surface;
}

} // namespace

// A wide tile: the page's column layout steps 420 across, so the tile fills most of a column
// and its title reads at a glance.
cairo_surface_t* drawGameIcon(int game, const std::string& title) {
    return paintSurface(300, 110, [&](cairo_t* cr) {
        // Fourteen steps go once round the wheel, so games 1 to 14 all differ in hue and game 15
        // would repeat game 1.
        Rgb base = hueColor(game / 14.0);
        roundRectPath(cr, 4, 6, 292, 98, 22);
        cairo_pattern_t* fill = cairo_pattern_create_linear(0, 6, 0, 104);
        cairo_pattern_add_color_stop_rgb(fill, 0, base.r + (1 - base.r) * 0.3, base.g + (1 - base.g) * 0.3,
                                         base.b + (1 - base.b) * 0.3);
        cairo_pattern_add_color_stop_rgb(fill, 1, base.r * 0.7, base.g * 0.7, base.b * 0.7);
        cairo_set_source(cr, fill);
        cairo_fill_preserve(cr);
        // The context holds its own reference to the pattern while it is the source, so this one
        // can go.
        cairo_pattern_destroy(fill);
        strokeIn(cr, {0.1, 0.12, 0.25}, 3);
        emblem(cr, game, 58, 55, 28);
        cairo_set_source_rgb(cr, 1, 1, 1);
        centredText(cr, title, 192, 55, 34);
    });
}

cairo_surface_t* drawCrossBanner(int game, const std::string& title) {
    return paintSurface(600, 360, [&](cairo_t* cr) {
        // Half a turn from the hue of the same game's tile: game 1 has 0.07 there and 0.57 here.
        Rgb base = hueColor(game / 14.0 + 0.5, 0.45);
        roundRectPath(cr, 6, 6, 588, 348, 28);
        cairo_set_source_rgb(cr, base.r, base.g, base.b);
        cairo_fill_preserve(cr);
        strokeIn(cr, {1, 1, 1}, 6);
        emblem(cr, game, 150, 180, 80);
        cairo_set_source_rgb(cr, 1, 1, 1);
        centredText(cr, title, 410, 150, 40);
        centredText(cr, "Tap to play!", 410, 230, 28);
    });
}

cairo_surface_t* drawPageBackground(bool rows) {
    return paintSurface(1280, 720, [&](cairo_t* cr) {
        cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, 720);
        cairo_pattern_add_color_stop_rgb(sky, 0, 0.16, 0.22, 0.5);
        cairo_pattern_add_color_stop_rgb(sky, 1, 0.3, 0.6, 0.9);
        cairo_set_source(cr, sky);
        cairo_paint(cr);
        cairo_pattern_destroy(sky);
        for (int i = 0; i < 40; ++i) {
            // Fixed strides wrapped to the page scatter the dots without a random source, so each
            // run draws the same ones. Dot 4 lands at x = 1348 - 1280 = 68, y = 764 - 720 = 44,
            // with radius 34 and alpha 0.14.
            double x = std::fmod(i * 337.0, 1280.0);
            double y = std::fmod(i * 191.0, 720.0);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.06 + (i % 5) * 0.02);
            cairo_arc(cr, x, y, 10 + (i % 7) * 6, 0, 2 * M_PI);
            cairo_fill(cr);
        }
        cairo_set_source_rgb(cr, 1, 1, 1);
        centredText(cr, rows ? "More Games" : "More Games!", 640, 56, 44);
    });
}

// Fills a column of the page's 4 x 3 layout: 320 of its 420 across, 124 of its 129 up.
cairo_surface_t* drawIconFrame() {
    return paintSurface(320, 124, [&](cairo_t* cr) {
        roundRectPath(cr, 2, 2, 316, 120, 24);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
        cairo_fill_preserve(cr);
        strokeIn(cr, {1, 1, 1}, 3, 0.8);
    });
}

cairo_surface_t* drawGotItMark() {
    return paintSurface(90, 30, [&](cairo_t* cr) {
        roundRectPath(cr, 1, 1, 88, 28, 12);
        cairo_set_source_rgb(cr, 0.2, 0.75, 0.4);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        centredText(cr, "INSTALLED", 45, 15, 12);
    });
}

cairo_surface_t* drawTextButton(const std::string& text, int width, int height, double hue) {
    return paintSurface(width, height, [&](cairo_t* cr) {
        Rgb base = hueColor(hue);
        // The inset of 3 leaves room for the outer half of the 4 wide outline. From a height of 30
        // up, the corner radius stays within half the rectangle's height. The text is not fitted
        // to the width, so the caller must allow enough.
        roundRectPath(cr, 3, 3, width - 6, height - 6, height / 2.5);
        cairo_set_source_rgb(cr, base.r, base.g, base.b);
        cairo_fill_preserve(cr);
        strokeIn(cr, {0.1, 0.12, 0.25}, 4);
        cairo_set_source_rgb(cr, 1, 1, 1);
        centredText(cr, text, width / 2.0, height / 2.0, height * 0.45);
    });
}

cairo_surface_t* drawCloseButton() {
    return paintSurface(80, 80, [&](cairo_t* cr) {
        cairo_arc(cr, 40, 40, 34, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 0.9, 0.25, 0.3);
        cairo_fill_preserve(cr);
        strokeIn(cr, {1, 1, 1}, 5);
        // Both bars go into one path and are stroked once, in the white that strokeIn left as the
        // source.
        cairo_move_to(cr, 26, 26);
        cairo_line_to(cr, 54, 54);
        cairo_move_to(cr, 54, 26);
        cairo_line_to(cr, 26, 54);
        cairo_set_line_width(cr, 8);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    });
}

} // namespace assetgen::promo
