// Pictures of the sample promotion content, drawn with cairo.
#pragma once

#include <cairo.h>

#include <string>

namespace assetgen::promo {

// Each returns a new ARGB32 surface (caller destroys it).
cairo_surface_t* drawGameIcon(int game, const std::string& title);    // 100 x 100
cairo_surface_t* drawCrossBanner(int game, const std::string& title); // 600 x 360
cairo_surface_t* drawPageBackground(bool rows);                       // 1280 x 720
cairo_surface_t* drawIconFrame();                                     // 120 x 120
cairo_surface_t* drawGotItMark();                                     // 90 x 30
cairo_surface_t* drawTextButton(const std::string& text, int width, int height, double hue);
cairo_surface_t* drawCloseButton(); // 80 x 80

} // namespace assetgen::promo
