// Reusable drawn things (trees, clouds, houses, birds...) shared by the
// themes, and the scatter helper that places items without crowding.
#pragma once

#include "tools/assetgen/pictures/ThemeArt.h"

#include <functional>

namespace assetgen::pictures {

// All draw around the origin; s is the item size (its width) in pixels.
void drawTree(cairo_t* cr, Painter& p, double s, int variant, const Rgb& leaves, const Rgb& trunk);
void drawCloud(cairo_t* cr, Painter& p, double s, const Rgb& colour);
void drawBush(cairo_t* cr, Painter& p, double s, const Rgb& colour, int detail);
void drawFlower(cairo_t* cr, Painter& p, double s, const Rgb& petals, const Rgb& centre, int detail);
void drawHouse(cairo_t* cr, Painter& p, double s, const Rgb& walls, const Rgb& roof, int detail);
void drawBird(cairo_t* cr, Painter& p, double s, const Rgb& colour, int detail);
void drawSun(cairo_t* cr, Painter& p, double s, const Rgb& colour);
void drawRock(cairo_t* cr, Painter& p, double s, const Rgb& colour);
void drawBalloon(cairo_t* cr, Painter& p, double s, const Rgb& colour, const Rgb& stripe);
void drawMushroom(cairo_t* cr, Painter& p, double s, const Rgb& cap, int detail);
void drawFence(cairo_t* cr, Painter& p, double s, const Rgb& colour);
void drawLamp(cairo_t* cr, Painter& p, double s, const Rgb& colour, int detail);

// A ridge line of hills or mountains filled down to the bottom.
void drawRidge(cairo_t* cr, Rng& rng, double baseY, double amplitude, double roughness, const Rgb& colour);

const Rgb kInk{0.16, 0.13, 0.17}; // outline colour of the flat style

// Fills the current path and outlines it in ink.
void inkFill(cairo_t* cr, Painter& p, const Rgb& fill, double lineWidth);

// Places about `count` items in the box, bigger towards the bottom by
// `perspective` (0 = none), keeping centres apart by spacing x size.
void scatterItems(Rng& rng, Scene& scene, int count, double x0, double y0, double x1, double y1, double sizeMin,
                  double sizeMax, double perspective, double spacing,
                  const std::function<Item(Rng&, double x, double y, double size)>& make);

Rgb pick(Rng& rng, const std::vector<Rgb>& colours);

} // namespace assetgen::pictures
