// Colours and paths every part of the generator draws with, on plain cairo:
// the pictures, the interface images and the promotion art.
#pragma once

#include <cairo.h>

#include <cstdint>

namespace assetgen {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

// 0xRRGGBB as a colour.
constexpr Rgb hex(std::uint32_t value) {
    return {((value >> 16) & 0xff) / 255.0, ((value >> 8) & 0xff) / 255.0, (value & 0xff) / 255.0};
}
Rgb hsv(double hueDegrees, double saturation, double value);
void toHsv(const Rgb& c, double& hueDegrees, double& saturation, double& value);
Rgb mix(const Rgb& a, const Rgb& b, double t);
Rgb lighter(const Rgb& c, double amount); // towards white
Rgb darker(const Rgb& c, double amount);  // towards black
void setColour(cairo_t* cr, const Rgb& c, double alpha = 1.0);

// A rounded rectangle as a new sub-path; the radius is kept within half the shorter side.
void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double radius);
// A star of `points` tips, the first pointing up (turned by `turn` radians).
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn = 0);

} // namespace assetgen
