// Colour maths and the shared paths.
#include "tools/assetgen/common/Paint.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

// Converts colours between RGB and HSV, blends them, and adds rounded-rectangle and star outlines
// to a cairo path. The lighter and darker helpers are both blends through mix, towards white and
// black. The path functions only append geometry, so the caller sets the colour and then fills or
// strokes.
Rgb hsv(double hue, double s, double v) {
    hue = std::fmod(std::fmod(hue, 360.0) + 360.0, 360.0);
    // At hue 30 the fractional term gives x = c / 2, halfway from red to yellow; m then lifts all
    // channels so the largest equals v.
    const double c = v * s, x = c * (1 - std::fabs(std::fmod(hue / 60.0, 2.0) - 1)), m = v - c;
    double r = 0, g = 0, b = 0;
    if (hue < 60)
        r = c, g = x;
    else if (hue < 120)
        r = x, g = c;
    else if (hue < 180)
        g = c, b = x;
    else if (hue < 240)
        g = x, b = c;
    else if (hue < 300)
        r = x, b = c;
    else
        r = c, b = x;
    return {r + m, g + m, b + m};
}

void toHsv(const Rgb& c, double& hue, double& s, double& v) {
    const double mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b}), d = mx - mn;
    v = mx;
    s = mx > 0 ? d / mx : 0;
    if (d <= 0)
        hue = 0;
    else if (mx == c.r)
        hue = 60 * std::fmod((c.g - c.b) / d + 6, 6.0);
    else if (mx == c.g)
        hue = 60 * ((c.b - c.r) / d + 2);
    else
        hue = 60 * ((c.r - c.g) / d + 4);
}

Rgb mix(const Rgb& a, const Rgb& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb lighter(const Rgb& c, double amount) {
    return mix(c, {1, 1, 1}, amount);
}
Rgb darker(const Rgb& c, double amount) {
    return mix(c, {0, 0, 0}, amount);
}

void setColour(cairo_t* cr, const Rgb& c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double radius) {
    const double r = std::max(0.0, std::min({radius, w / 2, h / 2}));
    // Without a new sub-path, cairo would join the first arc to any earlier current point.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Five points make ten vertices 36 degrees apart, alternating outer and inner.
        const double a = turn - M_PI / 2 + i * M_PI / points;
        const double r = i % 2 ? inner : outer;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

} // namespace assetgen
