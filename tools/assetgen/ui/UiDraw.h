// Drawing helpers shared by the interface images: the game's palette, rounded
// shapes, glossy panels and buttons, stars and rings, all on plain cairo.
#pragma once

#include "tools/assetgen/common/Paint.h"

#include <cairo.h>

namespace assetgen::ui {

// The palette every image draws from, so the screens look like one game.
namespace palette {
inline constexpr Rgb kInk = hex(0x1b2447); // outlines and shadows
inline constexpr Rgb kNavy = hex(0x23306e);
inline constexpr Rgb kBlue = hex(0x2f7cf6);
inline constexpr Rgb kSky = hex(0x4fc3f7);
inline constexpr Rgb kCyan = hex(0x3ee0e8);
inline constexpr Rgb kOrange = hex(0xff9a1f);
inline constexpr Rgb kYellow = hex(0xffd23f);
inline constexpr Rgb kGold = hex(0xf5b301);
inline constexpr Rgb kRed = hex(0xf0435a);
inline constexpr Rgb kPink = hex(0xff6fa5);
inline constexpr Rgb kGreen = hex(0x39c96b);
inline constexpr Rgb kLime = hex(0x9be15d);
inline constexpr Rgb kPurple = hex(0x8a5cf6);
inline constexpr Rgb kViolet = hex(0x5b2fb5);
inline constexpr Rgb kWhite = hex(0xffffff);
inline constexpr Rgb kCream = hex(0xfff6e0);
inline constexpr Rgb kGray = hex(0x9aa3b5);
} // namespace palette

// Sets a vertical linear gradient from top colour (at y) to bottom colour (at y + h).
void setVertical(cairo_t* cr, double y, double h, Rgb top, Rgb bottom, double alpha = 1.0);
// Sets a white vertical gradient from topAlpha at y0 to bottomAlpha at y1, for gloss and sheen.
void setGloss(cairo_t* cr, double y0, double y1, double topAlpha, double bottomAlpha);
void setRadial(cairo_t* cr, double cx, double cy, double radius, Rgb inner, double innerAlpha, Rgb outer,
               double outerAlpha);

// A raised, glossy rounded shape: dark outline, gradient body, gloss on the
// upper half and a darker lip at the bottom. The common look of buttons.
void glossyBox(cairo_t* cr, double x, double y, double w, double h, double radius, Rgb base, double outline = 4);
void glossyCircle(cairo_t* cr, double cx, double cy, double radius, Rgb base, double outline = 4);
// A flat translucent panel with a soft border, for backdrops.
void softPanel(cairo_t* cr, double x, double y, double w, double h, double radius, Rgb top, Rgb bottom, double alpha,
               Rgb border);

void ringPath(cairo_t* cr, double cx, double cy, double outer, double inner);
// A four-pointed glint, as on shiny things.
void glint(cairo_t* cr, double cx, double cy, double size, double alpha);
// A soft glowing disc with a transparent edge.
void glowDisc(cairo_t* cr, double cx, double cy, double radius, Rgb color, double alpha);

} // namespace assetgen::ui
