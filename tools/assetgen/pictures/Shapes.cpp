// Flat illustration pieces with a dark outline, so small changes stay crisp.
#include "tools/assetgen/pictures/Shapes.h"

#include <algorithm>
#include <cmath>

namespace assetgen::pictures {

// The fill has to keep the path, because the outline then strokes that same path.
void inkFill(cairo_t* cr, Painter& p, const Rgb& fill, double width) {
    p.fillPreserve(cr, fill);
    p.outline(cr, kInk, width);
}

namespace {
void ink(cairo_t* cr, Painter& p, const Rgb& fill, double width) {
    inkFill(cr, p, fill, width);
}
} // namespace

// Needs a non-empty list. Both bounds of range() are inclusive, so the last index is size - 1.
// Each call takes one number from the rng, which shifts everything drawn from it afterwards.
Rgb pick(Rng& rng, const std::vector<Rgb>& colours) {
    return colours[static_cast<std::size_t>(rng.range(0, static_cast<int>(colours.size()) - 1))];
}

// The trunk is inked first in every variant so that the crown hides its upper end. The variant
// wraps at 4, and callers that don't want a palm must keep it off 3.
void drawTree(cairo_t* cr, Painter& p, double s, int variant, const Rgb& leaves, const Rgb& trunk) {
    // The outline scales with the item but never gets thinner than one pixel: a tree of size 20
    // would get 0.6 and is raised to 1.
    const double lw = std::max(1.0, s * 0.03);
    switch (variant % 4) {
    case 0: // round crown
        cairo_rectangle(cr, -s * 0.07, 0, s * 0.14, s * 0.6);
        ink(cr, p, trunk, lw);
        ellipsePath(cr, 0, -s * 0.12, s * 0.42, s * 0.45);
        ink(cr, p, leaves, lw);
        ellipsePath(cr, -s * 0.14, -s * 0.26, s * 0.12, s * 0.1);
        p.fill(cr, lighter(leaves, 0.25));
        break;
    case 1: // pine
        cairo_rectangle(cr, -s * 0.06, s * 0.35, s * 0.12, s * 0.3);
        ink(cr, p, trunk, lw);
        // Three tiers from top to bottom, with tips at -0.62, -0.32 and -0.02 s and half widths of
        // 0.28, 0.38 and 0.48 s. Each is 0.42 s high but only 0.3 s below the last, so a lower
        // tier covers the bottom 0.12 s of the one above.
        for (int i = 0; i < 3; ++i) {
            const double top = -s * 0.62 + i * s * 0.3, w = s * (0.28 + i * 0.1);
            polygonPath(cr, {0, top, w, top + s * 0.42, -w, top + s * 0.42});
            // Lower tiers lean further towards the dark leaf colour, by 0, 0.3 and 0.6, which
            // keeps the overlapping tiers apart.
            ink(cr, p, mix(leaves, darker(leaves, 0.3), i * 0.3), lw);
        }
        break;
    case 2: // cloud-shaped crown
        cairo_rectangle(cr, -s * 0.06, 0, s * 0.12, s * 0.6);
        ink(cr, p, trunk, lw);
        // Four puffs a quarter turn apart, collected in one path and inked together. The 0.5
        // radian offset keeps them off the axes, so the crown looks less regular.
        for (int i = 0; i < 4; ++i) {
            const double a = i * M_PI / 2 + 0.5;
            ellipsePath(cr, std::cos(a) * s * 0.2, -s * 0.15 + std::sin(a) * s * 0.15, s * 0.24, s * 0.22);
        }
        ink(cr, p, leaves, lw);
        break;
    default: // palm
        cairo_move_to(cr, -s * 0.04, s * 0.65);
        cairo_curve_to(cr, -s * 0.02, s * 0.2, s * 0.06, -s * 0.1, s * 0.02, -s * 0.3);
        cairo_line_to(cr, s * 0.1, -s * 0.3);
        cairo_curve_to(cr, s * 0.14, -s * 0.1, s * 0.08, s * 0.2, s * 0.06, s * 0.65);
        cairo_close_path(cr);
        ink(cr, p, trunk, lw);
        // Five fronds at -180, -135, -90, -45 and 0 degrees. With y pointing down these all lie in
        // the upper half, so the fronds fan out over the trunk.
        for (int i = 0; i < 5; ++i) {
            const double a = -M_PI + i * M_PI / 4;
            // Every frond starts at (0.06, -0.3) s, the middle of the trunk's top edge, which runs
            // from 0.02 to 0.1 s.
            cairo_move_to(cr, s * 0.06, -s * 0.3);
            cairo_curve_to(cr, s * 0.06 + std::cos(a - 0.4) * s * 0.3, -s * 0.3 + std::sin(a - 0.4) * s * 0.3,
                           s * 0.06 + std::cos(a) * s * 0.45, -s * 0.3 + std::sin(a) * s * 0.3 + s * 0.1,
                           s * 0.06 + std::cos(a) * s * 0.45, -s * 0.3 + std::sin(a) * s * 0.3 + s * 0.15);
            // The second curve returns to the starting point by another way, giving the frond an
            // area to fill. Each frond is inked on its own, so later ones overlap earlier ones.
            cairo_curve_to(cr, s * 0.06 + std::cos(a) * s * 0.25, -s * 0.3 + std::sin(a) * s * 0.15, s * 0.06,
                           -s * 0.28, s * 0.06, -s * 0.3);
            ink(cr, p, leaves, lw);
        }
        break;
    }
}

// Uses plain fills without ink, so clouds stay soft against the sky.
void drawCloud(cairo_t* cr, Painter& p, double s, const Rgb& colour) {
    ellipsePath(cr, -s * 0.25, s * 0.05, s * 0.25, s * 0.18);
    ellipsePath(cr, s * 0.05, -s * 0.08, s * 0.28, s * 0.24);
    ellipsePath(cr, s * 0.28, s * 0.06, s * 0.2, s * 0.15);
    // Bridges the gap under the puffs, from the centre of the left one at -0.25 s to the centre of
    // the right one at 0.28 s, to give a nearly flat base.
    cairo_rectangle(cr, -s * 0.25, s * 0.05, s * 0.53, s * 0.16);
    p.fill(cr, colour);
    ellipsePath(cr, 0, s * 0.14, s * 0.4, s * 0.05);
    p.fill(cr, darker(colour, 0.08));
}

void drawBush(cairo_t* cr, Painter& p, double s, const Rgb& colour, int detail) {
    const double lw = std::max(1.0, s * 0.03);
    ellipsePath(cr, -s * 0.22, s * 0.05, s * 0.28, s * 0.22);
    ellipsePath(cr, s * 0.2, s * 0.05, s * 0.28, s * 0.22);
    ellipsePath(cr, 0, -s * 0.08, s * 0.3, s * 0.26);
    ink(cr, p, colour, lw);
    // Berries depend on odd or even alone, so details 0 and 2 look the same.
    if (detail % 2) {
        for (int i = 0; i < 6; ++i) {
            ellipsePath(cr, std::cos(i * 2.1) * s * 0.28, std::sin(i * 2.1) * s * 0.12, s * 0.045, s * 0.045);
            p.fill(cr, {0.86, 0.12, 0.2});
        }
    }
}

// The origin is the centre of the blossom, not of the whole plant: the stem hangs 0.8 s below it.
// The stem is drawn first so that petals and centre cover its upper end.
void drawFlower(cairo_t* cr, Painter& p, double s, const Rgb& petals, const Rgb& centre, int detail) {
    const double lw = std::max(0.8, s * 0.04);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, s * 0.05, s * 0.3, -s * 0.05, s * 0.5, 0, s * 0.8);
    setColour(cr, {0.2, 0.55, 0.2});
    cairo_set_line_width(cr, s * 0.07);
    cairo_stroke(cr);
    ellipsePath(cr, s * 0.12, s * 0.45, s * 0.12, s * 0.05);
    p.fill(cr, {0.25, 0.62, 0.25});
    // Gives 5, 6 or 7 petals; details 3 apart look alike. The angle step is derived from the
    // count, so the ring always closes evenly.
    const int count = 5 + detail % 3;
    for (int i = 0; i < count; ++i) {
        const double a = i * 2 * M_PI / count;
        ellipsePath(cr, std::cos(a) * s * 0.22, std::sin(a) * s * 0.22, s * 0.16, s * 0.16);
    }
    ink(cr, p, petals, lw);
    ellipsePath(cr, 0, 0, s * 0.13, s * 0.13);
    ink(cr, p, centre, lw);
}

// Detail drives two independent features, the glass colour (modulo 2) and a round window in the
// roof (modulo 3). Values 0, 1, 2 and 5 give the four different looks; 3 repeats 1 and 4 repeats
// 0.
void drawHouse(cairo_t* cr, Painter& p, double s, const Rgb& walls, const Rgb& roof, int detail) {
    const double lw = std::max(1.0, s * 0.025);
    cairo_rectangle(cr, -s * 0.4, -s * 0.1, s * 0.8, s * 0.5);
    ink(cr, p, walls, lw);
    polygonPath(cr, {-s * 0.5, -s * 0.08, 0, -s * 0.45, s * 0.5, -s * 0.08});
    ink(cr, p, roof, lw);
    cairo_rectangle(cr, s * 0.2, -s * 0.4, s * 0.1, s * 0.16);
    ink(cr, p, darker(walls, 0.3), lw);
    cairo_rectangle(cr, -s * 0.08, s * 0.12, s * 0.16, s * 0.28);
    ink(cr, p, darker(roof, 0.25), lw);
    const Rgb glass = detail % 2 ? Rgb{1.0, 0.85, 0.35} : Rgb{0.55, 0.8, 0.95};
    for (int i = 0; i < 2; ++i) {
        // The windows span -0.3 to -0.16 s and 0.16 to 0.3 s, mirrored about the door, which takes
        // -0.08 to 0.08 s.
        cairo_rectangle(cr, (i ? s * 0.16 : -s * 0.3), s * 0.0, s * 0.14, s * 0.13);
        ink(cr, p, glass, lw);
    }
    if (detail % 3 == 2) {
        ellipsePath(cr, 0, -s * 0.22, s * 0.07, s * 0.07);
        ink(cr, p, glass, lw);
    }
}

void drawBird(cairo_t* cr, Painter& p, double s, const Rgb& colour, int detail) {
    const double lw = std::max(0.8, s * 0.04);
    // Wings in one closed shape: the upper edge runs left to right, then the lower edge runs back
    // to the first point. Even details take this branch and return early.
    if (detail % 2 == 0) { // flying
        cairo_move_to(cr, -s * 0.5, -s * 0.1);
        cairo_curve_to(cr, -s * 0.3, -s * 0.35, -s * 0.1, -s * 0.2, 0, s * 0.05);
        cairo_curve_to(cr, s * 0.1, -s * 0.2, s * 0.3, -s * 0.35, s * 0.5, -s * 0.1);
        cairo_curve_to(cr, s * 0.3, -s * 0.15, s * 0.1, -s * 0.05, 0, s * 0.15);
        cairo_curve_to(cr, -s * 0.1, -s * 0.05, -s * 0.3, -s * 0.15, -s * 0.5, -s * 0.1);
        cairo_close_path(cr);
        ink(cr, p, colour, lw);
        return;
    }
    ellipsePath(cr, 0, 0, s * 0.35, s * 0.26); // perched round bird
    ink(cr, p, colour, lw);
    ellipsePath(cr, s * 0.22, -s * 0.2, s * 0.17, s * 0.17);
    ink(cr, p, colour, lw);
    polygonPath(cr, {s * 0.36, -s * 0.24, s * 0.5, -s * 0.18, s * 0.36, -s * 0.14});
    ink(cr, p, {0.95, 0.65, 0.15}, lw);
    ellipsePath(cr, s * 0.26, -s * 0.23, s * 0.035, s * 0.035);
    p.fill(cr, kInk);
    // The wing comes last because it lies on the body, and a darker tone sets it off from the same
    // base colour.
    ellipsePath(cr, -s * 0.08, -s * 0.02, s * 0.2, s * 0.12);
    ink(cr, p, darker(colour, 0.2), lw);
}

void drawSun(cairo_t* cr, Painter& p, double s, const Rgb& colour) {
    // The paler twelve-pointed star goes under the disc. Its inner radius of 0.36 s is larger than
    // the disc's 0.33 s, so a pale ring remains between the rays.
    starPath(cr, 0, 0, s * 0.5, s * 0.36, 12);
    p.fill(cr, lighter(colour, 0.3));
    ellipsePath(cr, 0, 0, s * 0.33, s * 0.33);
    p.fill(cr, colour);
}

void drawRock(cairo_t* cr, Painter& p, double s, const Rgb& colour) {
    const double lw = std::max(1.0, s * 0.03);
    polygonPath(cr, {-s * 0.5, s * 0.25, -s * 0.35, -s * 0.1, -s * 0.1, -s * 0.28, s * 0.25, -s * 0.22, s * 0.45, 0,
                     s * 0.5, s * 0.25});
    ink(cr, p, colour, lw);
    polygonPath(cr, {-s * 0.3, -s * 0.05, -s * 0.1, -s * 0.2, s * 0.05, -s * 0.12});
    p.fill(cr, lighter(colour, 0.25));
}

void drawBalloon(cairo_t* cr, Painter& p, double s, const Rgb& colour, const Rgb& stripe) {
    const double lw = std::max(1.0, s * 0.03);
    ellipsePath(cr, 0, -s * 0.15, s * 0.42, s * 0.48);
    ink(cr, p, colour, lw);
    // The stripe shares the envelope's centre and height, so it meets the envelope at the very top
    // and bottom.
    ellipsePath(cr, 0, -s * 0.15, s * 0.16, s * 0.48);
    ink(cr, p, stripe, lw);
    // Two separate lines in one path, stroked together. They end at y = 0.5 s, where the basket's
    // top edge begins.
    cairo_move_to(cr, -s * 0.2, s * 0.3);
    cairo_line_to(cr, -s * 0.1, s * 0.5);
    cairo_move_to(cr, s * 0.2, s * 0.3);
    cairo_line_to(cr, s * 0.1, s * 0.5);
    p.outline(cr, kInk, lw);
    cairo_rectangle(cr, -s * 0.12, s * 0.5, s * 0.24, s * 0.16);
    ink(cr, p, {0.6, 0.4, 0.2}, lw);
}

void drawMushroom(cairo_t* cr, Painter& p, double s, const Rgb& cap, int detail) {
    const double lw = std::max(1.0, s * 0.03);
    cairo_rectangle(cr, -s * 0.12, -s * 0.05, s * 0.24, s * 0.4);
    ink(cr, p, {0.96, 0.92, 0.82}, lw);
    cairo_move_to(cr, -s * 0.48, 0);
    // The control points at -0.55 s pull the dome up to three quarters of that height, about -0.41
    // s. The closing line at y = 0 covers the stem's top, which starts at -0.05 s.
    cairo_curve_to(cr, -s * 0.45, -s * 0.55, s * 0.45, -s * 0.55, s * 0.48, 0);
    cairo_close_path(cr);
    ink(cr, p, cap, lw);
    if (detail % 2 == 0) {
        for (int i = 0; i < 4; ++i) {
            // Spots sit at x = -0.26, -0.09, 0.08 and 0.25 s and alternate between y = -0.14 and
            // -0.26 s, which keeps them inside the dome.
            ellipsePath(cr, -s * 0.26 + i * s * 0.17, -s * 0.14 - (i % 2) * s * 0.12, s * 0.06, s * 0.05);
            p.fill(cr, {1, 1, 1});
        }
    }
}

void drawFence(cairo_t* cr, Painter& p, double s, const Rgb& colour) {
    const double lw = std::max(1.0, s * 0.02);
    cairo_rectangle(cr, -s * 0.5, -s * 0.1, s, s * 0.06);
    cairo_rectangle(cr, -s * 0.5, s * 0.06, s, s * 0.06);
    ink(cr, p, darker(colour, 0.1), lw);
    for (int i = 0; i < 5; ++i) {
        // Boards are centred from -0.45 to 0.45 s in steps of 0.225 s. Each is 0.1 s wide, so the
        // outer ones end flush with the rails at 0.5 s. The rails are already drawn and pass
        // behind.
        const double x = -s * 0.45 + i * s * 0.225;
        polygonPath(cr, {x - s * 0.05, s * 0.2, x - s * 0.05, -s * 0.17, x, -s * 0.24, x + s * 0.05, -s * 0.17,
                         x + s * 0.05, s * 0.2});
        ink(cr, p, colour, lw);
    }
}

// Here s is not the width: the lamp reaches from -0.7 to 0.7 s in height while the lantern is only
// 0.5 s wide. Callers with a limited box must scale s down.
void drawLamp(cairo_t* cr, Painter& p, double s, const Rgb& colour, int detail) {
    const double lw = std::max(1.0, s * 0.05);
    cairo_rectangle(cr, -s * 0.06, -s * 0.3, s * 0.12, s * 1.0);
    ink(cr, p, colour, lw);
    polygonPath(cr, {-s * 0.25, -s * 0.3, s * 0.25, -s * 0.3, s * 0.15, -s * 0.55, -s * 0.15, -s * 0.55});
    ink(cr, p, detail % 2 ? Rgb{1, 0.9, 0.4} : Rgb{0.7, 0.8, 0.85}, lw);
    polygonPath(cr, {-s * 0.2, -s * 0.55, s * 0.2, -s * 0.55, 0, -s * 0.7});
    ink(cr, p, colour, lw);
}

// A random walk across the picture, closed along the bottom edge. It uses the same number of
// random values whatever the outline, so later draws from the rng don't depend on the shape.
void drawRidge(cairo_t* cr, Rng& rng, double baseY, double amplitude, double roughness, const Rgb& colour) {
    cairo_move_to(cr, 0, kPictureSize);
    double y = baseY - amplitude * rng.uniform();
    // The step must divide the picture size, so that the last point falls exactly on the right
    // edge.
    for (int x = 0; x <= kPictureSize; x += 20) {
        y += rng.uniform(-roughness, roughness);
        // Clamping the running value, not just the drawn point, stops the walk from drifting far
        // outside the band and staying flat at its limit.
        y = std::clamp(y, baseY - amplitude, baseY);
        cairo_line_to(cr, x, y);
    }
    cairo_line_to(cr, kPictureSize, kPictureSize);
    cairo_close_path(cr);
    setColour(cr, colour);
    cairo_fill(cr);
}

// Tries random spots and drops the crowded ones. After 25 tries per wanted item it gives up, so a
// tight box ends with fewer items instead of looping forever.
void scatterItems(Rng& rng, Scene& scene, int count, double x0, double y0, double x1, double y1, double sizeMin,
                  double sizeMax, double perspective, double spacing,
                  const std::function<Item(Rng&, double, double, double)>& make) {
    std::vector<Item> placed;
    for (int tries = 0; tries < count * 25 && static_cast<int>(placed.size()) < count; ++tries) {
        const double x = rng.uniform(x0, x1), y = rng.uniform(y0, y1);
        // A box without height would divide by zero; its items count as farthest away.
        const double depth = y1 > y0 ? (y - y0) / (y1 - y0) : 0;
        // With perspective 1 the factor runs from 0.6 at the top to 1.4 at the bottom, with 0.5
        // from 0.8 to 1.2, and with 0 it stays 1.
        const double size = rng.uniform(sizeMin, sizeMax) * (1 - perspective + perspective * (0.6 + 0.8 * depth));
        bool crowded = false;
        for (const Item& other : placed) {
            // The distance is spacing times the mean of both sizes: sizes 60 and 80 with spacing
            // 1.1 need 77 pixels. Squares are compared to avoid a root.
            const double need = spacing * (size + other.size) / 2;
            if ((other.x - x) * (other.x - x) + (other.y - y) * (other.y - y) < need * need) {
                crowded = true;
                break;
            }
        }
        if (crowded)
            continue;
        // make() may change position and size. Later tries are measured against the item it
        // returned, not against the values passed in.
        Item item = make(rng, x, y, size);
        // Set after make(), so a seed chosen there is overwritten.
        item.seed = static_cast<std::uint32_t>(rng.next());
        placed.push_back(item);
    }
    for (const Item& item : placed)
        insertByDepth(scene.items, item);
}

} // namespace assetgen::pictures
