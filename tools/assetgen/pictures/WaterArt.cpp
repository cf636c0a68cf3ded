// Under the sea: light rays through blue water, sand with coral and weed,
// fish of many shapes and colours swimming above.
#include "tools/assetgen/pictures/WaterArt.h"

#include "tools/assetgen/pictures/Shapes.h"

#include <cmath>

namespace assetgen::pictures {
namespace {

// Fish, RoundFish and LongFish must stay first and next to each other: makeItem picks one with a
// range from Fish to LongFish, and detailCount takes everything up to LongFish for a fish. The
// floor kinds are picked through a table in makeItem, so their order is free.
enum Kind {
    Fish,
    RoundFish,
    LongFish,
    Jelly,
    Turtle,
    Octopus,
    Bubbles,
    SwimmerKinds,
    Coral = 10,
    Weed,
    Shell,
    Star,
    Crab,
    Stone,
    Anchor,
    Chest
};

// Draws one item around the origin, with y growing downwards and r as half its size. It reads
// neither the position nor the mirror and turnable fields, so the context must already be placed
// when this runs. Parts are painted back to front, so the order of the calls decides what hides
// what.
void sea(cairo_t* cr, Painter& p, const Item& it) {
    // The outline scales with the item but never drops below 1: size 60 gives 1.5, and from size
    // 40 down it stays at 1.
    const double s = it.size, r = s / 2, lw = std::max(1.0, s * 0.025);
    const Rgb c = it.colour, c2 = it.colour2;
    switch (it.kind) {
    case Fish:
    case RoundFish:
    case LongFish: {
        // Half the body's height, which is the main difference between the three fish. With r = 30
        // it is 24 for a round fish, 9 for a long one and 15 for the plain one.
        const double h = it.kind == RoundFish ? r * 0.8 : it.kind == LongFish ? r * 0.3 : r * 0.5;
        // The tail goes first so that the body covers its tip: the tip is at -0.6r and the body
        // reaches back to -0.7r.
        polygonPath(cr, {-r * 0.6, 0, -r, -h * 0.8, -r, h * 0.8});
        inkFill(cr, p, c2, lw);
        ellipsePath(cr, 0, 0, r * 0.7, h);
        inkFill(cr, p, c, lw);
        // An odd detail gives the striped variant, an even one the plain fish. detailCount reports
        // these two looks.
        if (it.detail % 2) {
            for (int i = 0; i < 2; ++i) {
                cairo_rectangle(cr, -r * 0.25 + i * r * 0.3, -h, r * 0.1, 2 * h);
            }
            cairo_save(cr);
            ellipsePath(cr, 0, 0, r * 0.7, h);
            cairo_clip(cr);
            cairo_new_path(cr);
            for (int i = 0; i < 2; ++i)
                cairo_rectangle(cr, -r * 0.25 + i * r * 0.3, -h, r * 0.1, 2 * h);
            p.fill(cr, c2);
            cairo_restore(cr);
        }
        // The back fin comes after the body and overlaps its top edge, standing up to 1.35h above
        // the middle.
        polygonPath(cr, {-r * 0.1, -h * 0.9, r * 0.15, -h * 1.35, r * 0.25, -h * 0.8});
        inkFill(cr, p, c2, lw);
        // The minimum radii keep the eye visible on small fish: 0.08r falls below 1.5 once r is
        // under 18.75. The pupil sits 0.02r further forward than the white, so the fish looks
        // ahead.
        ellipsePath(cr, r * 0.38, -h * 0.2, std::max(1.5, r * 0.08), std::max(1.5, r * 0.08));
        inkFill(cr, p, {1, 1, 1}, lw * 0.6);
        ellipsePath(cr, r * 0.4, -h * 0.2, std::max(0.8, r * 0.04), std::max(0.8, r * 0.04));
        p.fill(cr, kInk);
        break;
    }
    case Jelly:
        // With y pointing down, the arc from pi to 2 pi is the upper half of the circle. Closing
        // the path adds the flat underside.
        cairo_arc(cr, 0, 0, r * 0.6, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        inkFill(cr, p, c, lw);
        // The two control points lean to opposite sides, which bends each tentacle into an S. All
        // four are gathered in one path and stroked together.
        for (int i = 0; i < 4; ++i) {
            const double x = -r * 0.45 + i * r * 0.3;
            cairo_move_to(cr, x, 0);
            cairo_curve_to(cr, x + r * 0.15, r * 0.3, x - r * 0.15, r * 0.6, x, r * 0.9);
        }
        p.outline(cr, darker(c, 0.2), lw * 2);
        break;
    case Turtle:
        // Flippers and head are drawn before the shell, which then covers their inner ends. The
        // head lies on the right, the same way the fish face.
        for (int i = -1; i <= 1; i += 2) {
            ellipsePath(cr, i * r * 0.45, -r * 0.35, r * 0.25, r * 0.12);
            ellipsePath(cr, i * r * 0.45, r * 0.35, r * 0.25, r * 0.12);
        }
        inkFill(cr, p, c2, lw);
        ellipsePath(cr, r * 0.75, 0, r * 0.2, r * 0.16);
        inkFill(cr, p, c2, lw);
        ellipsePath(cr, 0, 0, r * 0.6, r * 0.45);
        inkFill(cr, p, c, lw);
        for (int i = 0; i < 3; ++i) {
            // The inner radius of 0.12r is close to the outer 0.15r, so these six-pointed stars
            // look almost like hexagonal plates.
            starPath(cr, -r * 0.3 + i * r * 0.3, 0, r * 0.15, r * 0.12, 6);
            inkFill(cr, p, darker(c, 0.2), lw);
        }
        break;
    case Octopus:
        // The arms are traced twice, 5 line widths in ink and then 3 in colour, which leaves an
        // ink edge one line width wide on both sides. Both loops must therefore follow the same
        // curves. Tips bend left for even i and right for odd i.
        for (int i = 0; i < 6; ++i) {
            const double x = -r * 0.5 + i * r * 0.2;
            cairo_move_to(cr, x, r * 0.1);
            cairo_curve_to(cr, x - r * 0.2, r * 0.4, x + r * 0.2, r * 0.6, x + (i % 2 ? r * 0.15 : -r * 0.15),
                           r * 0.85);
        }
        p.outline(cr, kInk, lw * 5);
        for (int i = 0; i < 6; ++i) {
            const double x = -r * 0.5 + i * r * 0.2;
            cairo_move_to(cr, x, r * 0.1);
            cairo_curve_to(cr, x - r * 0.2, r * 0.4, x + r * 0.2, r * 0.6, x + (i % 2 ? r * 0.15 : -r * 0.15),
                           r * 0.85);
        }
        p.outline(cr, c, lw * 3);
        // The head reaches down to 0.25r while the arms start at 0.1r, so it hides the inner arm
        // roots.
        ellipsePath(cr, 0, -r * 0.2, r * 0.5, r * 0.45);
        inkFill(cr, p, c, lw);
        for (int i = -1; i <= 1; i += 2) {
            ellipsePath(cr, i * r * 0.18, -r * 0.2, r * 0.09, r * 0.09);
            inkFill(cr, p, {1, 1, 1}, lw);
        }
        break;
    case Bubbles:
        for (int i = 0; i < 5; ++i) {
            // The radius cycles through 0.12r, 0.17r and 0.22r, and the sine below scatters the
            // bubbles sideways. No random draw is involved, so the cluster has the same layout at
            // every size.
            const double br = r * (0.12 + 0.05 * (i % 3));
            ellipsePath(cr, std::sin(i * 2.1) * r * 0.35, -r * 0.7 + i * r * 0.33, br, br);
            p.fill(cr, {0.85, 0.95, 1.0}, 0.8);
            cairo_arc(cr, std::sin(i * 2.1) * r * 0.35, -r * 0.7 + i * r * 0.33, br, 0, 2 * M_PI);
            p.outline(cr, {1, 1, 1}, lw);
        }
        break;
    case Coral:
        for (int i = 0; i < 5; ++i) {
            // The five branches fan out around straight up (-pi/2) in steps of 0.35 radians, so
            // the outer ones lean 0.7, about 40 degrees. They all grow from the one point at the
            // bottom, (0, r).
            const double a = -M_PI / 2 + (i - 2) * 0.35;
            cairo_move_to(cr, 0, r);
            cairo_curve_to(cr, std::cos(a) * r * 0.3, r * 0.3, std::cos(a) * r * 0.7, -r * 0.2, std::cos(a) * r * 0.8,
                           std::sin(a) * r * 0.9);
        }
        // Ink first, colour on top: at size 60 the strokes are 7.8 and 5.4 wide, leaving a rim of
        // 1.2 on either side. The second loop has to repeat the first exactly.
        p.outline(cr, kInk, s * 0.13);
        for (int i = 0; i < 5; ++i) {
            const double a = -M_PI / 2 + (i - 2) * 0.35;
            cairo_move_to(cr, 0, r);
            cairo_curve_to(cr, std::cos(a) * r * 0.3, r * 0.3, std::cos(a) * r * 0.7, -r * 0.2, std::cos(a) * r * 0.8,
                           std::sin(a) * r * 0.9);
        }
        p.outline(cr, c, s * 0.09);
        break;
    case Weed:
        for (int i = 0; i < 3; ++i) {
            const double x = -r * 0.3 + i * r * 0.3;
            cairo_move_to(cr, x, r);
            // Each strand is rooted at the bottom edge, sways right and then left, and ends at the
            // top 0.1r to the right of its root.
            cairo_curve_to(cr, x + r * 0.3, r * 0.3, x - r * 0.3, -r * 0.3, x + r * 0.1, -r);
        }
        p.outline(cr, darker(c, 0.3), s * 0.08);
        break;
    case Shell:
        // The arc starts with a line from this hinge point, and closing the path leads back to it,
        // which makes a fan. The 0.2 radians cut off each end lift the fan's sides above the
        // horizontal.
        cairo_move_to(cr, 0, r * 0.5);
        cairo_arc(cr, 0, r * 0.5, r * 0.8, M_PI + 0.2, 2 * M_PI - 0.2);
        cairo_close_path(cr);
        inkFill(cr, p, c, lw);
        for (int i = 1; i < 5; ++i) {
            // The ribs split the fan's sweep of pi - 0.4 into five equal parts. i runs from 1 to 4
            // because 0 and 5 would fall on the outline.
            const double a = M_PI + 0.2 + i * (M_PI - 0.4) / 5;
            cairo_move_to(cr, 0, r * 0.5);
            cairo_line_to(cr, std::cos(a) * r * 0.8, r * 0.5 + std::sin(a) * r * 0.8);
        }
        p.outline(cr, darker(c, 0.35), lw);
        break;
    case Star:
        starPath(cr, 0, 0, r * 0.9, r * 0.4, 5);
        inkFill(cr, p, c, lw);
        for (int i = 0; i < 5; ++i) {
            // 1.2566 is 2 pi / 5, so the dots are a fifth of a turn apart, starting straight up.
            ellipsePath(cr, std::cos(i * 1.2566 - M_PI / 2) * r * 0.4, std::sin(i * 1.2566 - M_PI / 2) * r * 0.4,
                        r * 0.06, r * 0.06);
            p.fill(cr, lighter(c, 0.5));
        }
        break;
    case Crab:
        // Claw arms and legs share one path and are stroked before claws and body, which then
        // cover their ends.
        for (int i = -1; i <= 1; i += 2) {
            cairo_move_to(cr, i * r * 0.4, 0);
            cairo_line_to(cr, i * r * 0.75, -r * 0.35);
            for (int k = 0; k < 3; ++k) {
                cairo_move_to(cr, i * r * 0.3, r * 0.1 + k * r * 0.08);
                cairo_line_to(cr, i * r * 0.75, r * 0.3 + k * r * 0.12);
            }
        }
        p.outline(cr, kInk, lw * 2.5);
        for (int i = -1; i <= 1; i += 2) {
            ellipsePath(cr, i * r * 0.75, -r * 0.45, r * 0.18, r * 0.14);
            inkFill(cr, p, c, lw);
        }
        ellipsePath(cr, 0, r * 0.05, r * 0.5, r * 0.32);
        inkFill(cr, p, c, lw);
        for (int i = -1; i <= 1; i += 2) {
            // The body's top is at -0.27r, so eyes centred at -0.32r sit on its upper edge.
            ellipsePath(cr, i * r * 0.15, -r * 0.32, r * 0.07, r * 0.07);
            inkFill(cr, p, {1, 1, 1}, lw * 0.6);
        }
        break;
    case Stone:
        drawRock(cr, p, s, c);
        break;
    case Anchor: {
        // Ring, shank, stock and arms, stroked dark and wide, then in colour.
        const auto anchorPath = [&] {
            ellipsePath(cr, 0, -r * 0.8, r * 0.15, r * 0.15);
            cairo_move_to(cr, 0, -r * 0.65);
            cairo_line_to(cr, 0, r * 0.8);
            cairo_move_to(cr, -r * 0.3, -r * 0.4);
            cairo_line_to(cr, r * 0.3, -r * 0.4);
            cairo_move_to(cr, -r * 0.6, r * 0.3);
            cairo_curve_to(cr, -r * 0.5, r * 0.9, r * 0.5, r * 0.9, r * 0.6, r * 0.3);
        };
        // The path is traced anew for each stroke. The widths differ by 0.04 of the size, leaving
        // a dark rim of 0.02 on both sides.
        anchorPath();
        p.outline(cr, kInk, s * 0.1);
        anchorPath();
        p.outline(cr, c, s * 0.06);
        break;
    }
    // A kind without a case of its own also ends up here and is drawn as a chest.
    default: // Chest
        cairo_rectangle(cr, -r * 0.8, -r * 0.1, r * 1.6, r * 0.8);
        inkFill(cr, p, c, lw);
        cairo_move_to(cr, -r * 0.8, -r * 0.1);
        // The lid's control points are at -0.7r, but the curve itself peaks at -0.55r (a quarter
        // of -0.1r plus three quarters of -0.7r).
        cairo_curve_to(cr, -r * 0.8, -r * 0.7, r * 0.8, -r * 0.7, r * 0.8, -r * 0.1);
        cairo_close_path(cr);
        inkFill(cr, p, darker(c, 0.15), lw);
        // The lock spans -0.2r to 0.1r, across the seam between lid and box at -0.1r, so it must
        // be drawn last.
        cairo_rectangle(cr, -r * 0.12, -r * 0.2, r * 0.24, r * 0.3);
        inkFill(cr, p, {0.95, 0.8, 0.2}, lw);
        break;
    }
}

} // namespace

// The height alone decides between a swimmer and something on the sea floor, so scene.horizon must
// be set before the first call. The number of random draws depends on the kind, so a change to one
// branch also shifts the items that follow.
Item WaterArt::makeItem(Rng& rng, const Scene& scene, double x, double y, double size) const {
    Item it;
    it.x = x;
    it.y = y;
    it.size = size;
    it.detail = rng.range(0, 1);
    if (y < scene.horizon) {
        const double r = rng.uniform();
        // One draw is compared with rising limits: 70 % fish, 10 % jellies, 6 % turtles, 6 %
        // octopuses and the remaining 8 % bubbles.
        it.kind = r < 0.7    ? rng.range(Fish, LongFish)
                  : r < 0.8  ? Jelly
                  : r < 0.86 ? Turtle
                  : r < 0.92 ? Octopus
                             : Bubbles;
        // The turtle is drawn from above and bubbles have no upright, so both still look right
        // when turned.
        it.turnable = it.kind == Turtle || it.kind == Bubbles;
        it.mirror = rng.chance(0.5);
        it.colour = it.kind == Jelly    ? hsv(rng.uniform(260, 340), 0.35, 0.98)
                    : it.kind == Turtle ? Rgb{0.35, 0.6, 0.3}
                                        : hsv(rng.uniform(0, 360), rng.uniform(0.55, 0.9), rng.uniform(0.75, 1.0));
        // Used for a fish's tail, fin and stripes, and for a turtle's flippers and head.
        it.colour2 = it.kind == Turtle ? Rgb{0.6, 0.75, 0.4} : hsv(rng.uniform(0, 360), 0.7, 0.95);
        return it;
    }
    // Coral and weed are listed twice to make them twice as likely as the others. The range in the
    // next line must follow the table's length.
    static const int floorKinds[] = {Coral, Coral, Weed, Weed, Shell, Star, Crab, Stone, Anchor, Chest};
    it.kind = floorKinds[rng.range(0, 9)];
    it.turnable = it.kind == Shell || it.kind == Star;
    it.colour = it.kind == Weed     ? hsv(rng.uniform(90, 150), 0.6, 0.7)
                : it.kind == Stone  ? Rgb{0.55, 0.55, 0.6}
                : it.kind == Anchor ? Rgb{0.45, 0.45, 0.5}
                : it.kind == Chest  ? Rgb{0.6, 0.38, 0.2}
                : it.kind == Crab   ? Rgb{0.9, 0.3, 0.2}
                                    : hsv(rng.uniform(-30, 60), rng.uniform(0.5, 0.8), 0.95);
    it.colour2 = {1, 1, 1};
    return it;
}

// Layout, seed and horizon are set before anything is scattered, because the lambdas refer to this
// scene and makeItem reads its horizon. The stored seed lets drawBackground repeat the same
// backdrop later.
Scene WaterArt::compose(Rng& rng) const {
    Scene scene;
    scene.layout = rng.range(0, 3);
    scene.seed = rng.next();
    scene.horizon = rng.uniform(420, 460);
    // Swimmers end 20 above the horizon and the floor items start 10 below it, so makeItem's
    // height test sorts each group correctly.
    scatterItems(rng, scene, rng.range(22, 28), 35, 40, 565, scene.horizon - 20, 40, 78, 0, 0.9,
                 [&](Rng& r, double x, double y, double s) { return makeItem(r, scene, x, y, s); });
    scatterItems(rng, scene, rng.range(12, 16), 30, scene.horizon + 10, 570, 565, 45, 75, 0.3, 0.85,
                 [&](Rng& r, double x, double y, double s) { return makeItem(r, scene, x, y, s); });
    return scene;
}

// Paints the 600 x 600 backdrop from back to front. Its generator starts from the scene's seed and
// is shared by rays, ridge, speckles and bubbles, so reordering these steps changes the picture.
void WaterArt::drawBackground(cairo_t* cr, const Scene& scene) const {
    Rng rng(scene.seed);
    const Rgb tops[] = {{0.2, 0.65, 0.85}, {0.1, 0.45, 0.7}, {0.25, 0.75, 0.75}, {0.15, 0.35, 0.6}};
    const Rgb top = tops[scene.layout % 4];
    // The water runs 20 past the horizon because the sand's wavy edge dips slightly below it.
    verticalGradient(cr, 0, 0, 600, scene.horizon + 20, lighter(top, 0.25), darker(top, 0.35));
    for (int i = 0; i < 6; ++i) {
        const double x = rng.uniform(0, 600);
        // A ray widens from 40 at the surface to 100 at the horizon while slanting right. At 7 %
        // white, overlapping rays add up to brighter bands.
        polygonPath(cr, {x, 0, x + 40, 0, x + 160, scene.horizon, x + 60, scene.horizon});
        setColour(cr, {1, 1, 1}, 0.07);
        cairo_fill(cr);
    }
    drawRidge(cr, rng, scene.horizon - 10, 50, 12, darker(top, 0.45));
    cairo_move_to(cr, 0, 600);
    cairo_line_to(cr, 0, scene.horizon);
    cairo_curve_to(cr, 150, scene.horizon - 20, 400, scene.horizon + 20, 600, scene.horizon - 5);
    cairo_line_to(cr, 600, 600);
    cairo_close_path(cr);
    setColour(cr, {0.93, 0.85, 0.62});
    cairo_fill(cr);
    speckle(cr, rng, 0, scene.horizon, 600, 600 - scene.horizon, 900, {0.75, 0.65, 0.45}, 1.3, 0.6);
    for (int i = 0; i < 40; ++i) {
        const double bx = rng.uniform(0, 600), by = rng.uniform(0, scene.horizon - 20), br = rng.uniform(1.5, 4);
        cairo_arc(cr, bx, by, br, 0, 2 * M_PI);
        setColour(cr, {1, 1, 1}, 0.35);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
}

// Seeding the painter from the item makes repeated drawings of it start from the same random
// state.
void WaterArt::drawItem(cairo_t* cr, const Scene& scene, const Item& it) const {
    Painter p(scene.style, it.seed);
    sea(cr, p, it);
}

// Must agree with sea, where only the three fish look at the detail.
int WaterArt::detailCount(const Item& item) const {
    return item.kind <= LongFish ? 2 : 1;
}

} // namespace assetgen::pictures
