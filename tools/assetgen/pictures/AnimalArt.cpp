// Side-view critters built from one body plan with per-species ears, tails,
// snouts and coats, among trees, bushes and flowers.
#include "tools/assetgen/pictures/AnimalArt.h"

#include "tools/assetgen/pictures/Shapes.h"

#include <algorithm>
#include <cmath>

namespace assetgen::pictures {
namespace {

// Composes and paints outdoor animal scenes. compose picks a biome, a horizon and a seed, then
// scatters items from sky to ground, with makeItem choosing the kind, colours and detail.
// drawBackground paints the scenery from the stored seed, and drawItem sends each item to a shape
// helper, to quadruped or to smallCritter. The enum order matters: it indexes the species table
// and separates the two body plans.
enum Kind {
    Cat,
    Dog,
    Rabbit,
    Pig,
    Cow,
    Sheep,
    Fox,
    Bear,
    Mouse,
    Chick,
    Duck,
    Frog,
    Butterfly,
    Snail,
    Ladybug,
    Turtle,
    // Equals 16, the number of animals above it. It sizes the species table and bounds the random
    // choice in makeItem, so a new animal goes before it.
    AnimalKinds,
    // Scenery starts at 20, clear of the animal values, so no scenery kind can be used as an index
    // into the species table.
    Tree = 20,
    Bush,
    Flower,
    Mushroom,
    Rock,
    Fence,
    Cloud,
    FlyingBird,
    Sun
};

// The second colour is more than a belly: it also paints the beak and feet of birds, the wing
// spots of the butterfly, the snail's body and the turtle's legs and head.
struct Species {
    Rgb coat, belly;
};

// Rows follow the enum order from Cat to Turtle; inserting a kind without a row at the same place
// shifts every later animal's colours.
const Species kSpecies[AnimalKinds] = {
    {{0.95, 0.62, 0.25}, {1.0, 0.9, 0.75}}, {{0.72, 0.5, 0.3}, {0.95, 0.85, 0.7}},
    {{0.92, 0.9, 0.88}, {1, 0.8, 0.85}},    {{1.0, 0.7, 0.75}, {1.0, 0.82, 0.85}},
    {{0.97, 0.97, 0.95}, {0.2, 0.2, 0.22}}, {{0.96, 0.95, 0.9}, {0.3, 0.28, 0.3}},
    {{0.95, 0.45, 0.15}, {1, 0.97, 0.92}},  {{0.5, 0.33, 0.2}, {0.75, 0.58, 0.42}},
    {{0.7, 0.7, 0.75}, {1, 0.75, 0.8}},     {{1.0, 0.88, 0.2}, {1.0, 0.6, 0.1}},
    {{0.97, 0.97, 0.97}, {1.0, 0.6, 0.1}},  {{0.35, 0.75, 0.3}, {0.8, 0.9, 0.5}},
    {{0.3, 0.6, 0.95}, {0.95, 0.85, 0.2}},  {{0.85, 0.6, 0.35}, {0.8, 0.8, 0.6}},
    {{0.9, 0.12, 0.12}, {0.1, 0.1, 0.1}},   {{0.35, 0.6, 0.3}, {0.7, 0.65, 0.3}},
};

// Fills and then outlines the same path. The fill has to preserve the path, or nothing would
// remain to outline, and it comes first so that the line stays on top.
void ink(cairo_t* cr, Painter& p, const Rgb& fill, double lw) {
    p.fillPreserve(cr, fill);
    p.outline(cr, kInk, lw);
}

// The white glint sits up and to the right of the dark disc and must be painted after it.
void eye(cairo_t* cr, Painter& p, double x, double y, double r) {
    ellipsePath(cr, x, y, r, r);
    p.fill(cr, kInk);
    ellipsePath(cr, x + r * 0.35, y - r * 0.35, r * 0.35, r * 0.35);
    p.fill(cr, {1, 1, 1});
}

// Paints an animal facing right around the origin, with y pointing down and all lengths as
// fractions of the item's size. Later shapes cover earlier ones, so the order legs, tail, body,
// head is what gives depth.
void quadruped(cairo_t* cr, Painter& p, const Item& it) {
    const double s = it.size, lw = std::max(1.0, s * 0.025);
    const Rgb coat = it.colour, belly = it.colour2;
    const int k = it.kind;
    // Legs first, behind the body.
    const double legH = (k == Pig || k == Sheep || k == Mouse) ? s * 0.16 : s * 0.24;
    for (int i = 0; i < 4; ++i) {
        // The four legs start at -0.26, -0.18, 0.14 and 0.22 of the size. In each pair the first
        // is darkened to look like the far leg, and the nearer one is painted after it.
        const double x = (i < 2 ? -s * 0.26 : s * 0.14) + (i % 2) * s * 0.08;
        roundRectPath(cr, x, s * 0.05, s * 0.08, legH, s * 0.03);
        ink(cr, p, i % 2 ? coat : darker(coat, 0.15), lw);
    }
    // Tail.
    cairo_move_to(cr, -s * 0.34, -s * 0.05);
    if (k == Fox || k == Cat || k == Mouse) {
        cairo_curve_to(cr, -s * 0.55, -s * 0.05, -s * 0.5, -s * 0.35, -s * 0.45, -s * 0.38);
        setColour(cr, kInk);
        // The outlined tail is one curve stroked twice, first wide in ink and then narrower in the
        // coat colour. For a fox of size 80 the widths are 15.2 and 11.2, leaving 2 units of ink
        // on each side.
        cairo_set_line_width(cr, s * (k == Fox ? 0.14 : 0.07) + 2 * lw);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke_preserve(cr);
        setColour(cr, coat);
        cairo_set_line_width(cr, s * (k == Fox ? 0.14 : 0.07));
        cairo_stroke(cr);
        if (k == Fox) {
            ellipsePath(cr, -s * 0.45, -s * 0.38, s * 0.06, s * 0.06);
            p.fill(cr, belly);
        }
    } else if (k == Rabbit || k == Sheep || k == Bear) {
        // Drops the start point set for the line tails, which this round tail does not use.
        cairo_new_path(cr);
        ellipsePath(cr, -s * 0.36, -s * 0.08, s * 0.08, s * 0.08);
        ink(cr, p, k == Rabbit ? Rgb{1, 1, 1} : coat, lw);
    } else {
        // Dog, pig and cow get a plain straight tail in ink.
        cairo_line_to(cr, -s * 0.46, s * 0.08);
        p.outline(cr, kInk, s * 0.035);
    }
    // Body.
    if (k == Sheep) {
        // Nine circles form the fleece: five in the upper row and four in the lower, with odd ones
        // raised slightly for an uneven edge. They are collected in one path and inked together.
        for (int i = 0; i < 9; ++i)
            ellipsePath(cr, -s * 0.25 + (i % 5) * s * 0.13, -s * 0.1 + (i / 5) * s * 0.12 - (i % 2) * s * 0.03,
                        s * 0.12, s * 0.12);
        ink(cr, p, coat, lw);
    } else {
        ellipsePath(cr, 0, -s * 0.02, s * 0.36, s * 0.2);
        ink(cr, p, coat, lw);
        ellipsePath(cr, s * 0.02, s * 0.06, s * 0.24, s * 0.09);
        p.fill(cr, belly);
    }
    // Only an odd detail adds the marks, and only for these four species, which is why detailCount
    // reports two variants for them.
    if (it.detail % 2 && (k == Cow || k == Dog || k == Cat || k == Bear)) { // spots or stripes
        for (int i = 0; i < 3; ++i) {
            ellipsePath(cr, -s * 0.2 + i * s * 0.15, -s * 0.08 + (i % 2) * s * 0.06, s * 0.07, s * 0.05);
            p.fill(cr, k == Cow ? Rgb{0.15, 0.15, 0.17} : darker(coat, 0.3));
        }
    }
    // Head.
    const double hx = s * 0.34, hy = -s * 0.2, hr = s * (k == Bear || k == Pig ? 0.2 : 0.17);
    // Upright ears are painted before the head so that it hides their bases; the hanging ears
    // further down come after it and lie on top.
    if (k == Rabbit) {
        for (int i = 0; i < 2; ++i) {
            ellipsePath(cr, hx - s * 0.05 + i * s * 0.08, hy - s * 0.28, s * 0.05, s * 0.16);
            ink(cr, p, coat, lw);
        }
    } else if (k == Cat || k == Fox) {
        for (int i = 0; i < 2; ++i) {
            const double ex = hx - s * 0.1 + i * s * 0.15;
            // Each ear is a triangle with its tip at ex; the two tips are 0.15 of the size apart.
            polygonPath(cr, {ex - s * 0.06, hy - s * 0.08, ex, hy - s * 0.26, ex + s * 0.06, hy - s * 0.1});
            ink(cr, p, coat, lw);
        }
    } else if (k == Bear || k == Mouse) {
        for (int i = 0; i < 2; ++i) {
            ellipsePath(cr, hx - s * 0.12 + i * s * 0.2, hy - hr * 0.9, hr * 0.42, hr * 0.42);
            ink(cr, p, coat, lw);
        }
    }
    ellipsePath(cr, hx, hy, hr, hr * 0.92);
    ink(cr, p, coat, lw);
    if (k == Dog || k == Cow || k == Sheep) { // floppy ears
        ellipsePath(cr, hx - hr * 0.8, hy - hr * 0.1, hr * 0.28, hr * 0.55);
        ink(cr, p, k == Sheep ? Rgb{0.3, 0.28, 0.3} : darker(coat, 0.25), lw);
    }
    if (k == Cow) {
        for (int i = 0; i < 2; ++i) {
            ellipsePath(cr, hx - hr * 0.5 + i * hr, hy - hr * 1.0, hr * 0.15, hr * 0.25);
            ink(cr, p, {0.95, 0.9, 0.7}, lw);
        }
    }
    if (k == Pig || k == Cow || k == Bear || k == Dog || k == Fox) { // snout
        ellipsePath(cr, hx + hr * 0.75, hy + hr * 0.25, hr * 0.38, hr * 0.3);
        ink(cr, p, k == Pig ? lighter(coat, 0.0) : belly, lw);
        ellipsePath(cr, hx + hr * 0.95, hy + hr * 0.15, hr * 0.1, hr * 0.08);
        p.fill(cr, kInk);
    } else {
        // Species without a snout get a small pink nose at the edge of the head.
        ellipsePath(cr, hx + hr * 0.9, hy + hr * 0.2, hr * 0.1, hr * 0.08);
        p.fill(cr, {0.9, 0.4, 0.5});
    }
    // The lower limit keeps the eye visible on small animals: at size 40 an ordinary head gives
    // about 1.09, which is raised to 1.2.
    eye(cr, p, hx + hr * 0.35, hy - hr * 0.2, std::max(1.2, hr * 0.16));
    if (k == Cat || k == Mouse) {
        // Three whiskers leave one point and end a quarter of hr above, level with and below it.
        // They form a single path stroked once.
        for (int i = -1; i <= 1; ++i) {
            cairo_move_to(cr, hx + hr * 0.9, hy + hr * 0.3);
            cairo_line_to(cr, hx + hr * 1.5, hy + hr * 0.3 + i * hr * 0.25);
        }
        p.outline(cr, kInk, std::max(0.6, s * 0.008));
    }
}

// Paints the animals that do not fit the four-legged plan, each with its own drawing order, around
// the same origin and with the same size fractions. Whatever has no case of its own is drawn as a
// turtle, so a new critter needs a case here.
void smallCritter(cairo_t* cr, Painter& p, const Item& it) {
    const double s = it.size, lw = std::max(1.0, s * 0.03);
    switch (it.kind) {
    case Chick:
    case Duck: {
        polygonPath(cr, {-s * 0.1, s * 0.3, -s * 0.05, s * 0.45, s * 0.0, s * 0.3});
        polygonPath(cr, {s * 0.08, s * 0.3, s * 0.13, s * 0.45, s * 0.18, s * 0.3});
        // Both feet are in one path and are inked before the body, which covers their tops.
        ink(cr, p, it.colour2, lw);
        ellipsePath(cr, 0, s * 0.08, s * 0.36, s * 0.26);
        ink(cr, p, it.colour, lw);
        ellipsePath(cr, s * 0.2, -s * 0.2, s * 0.2, s * 0.2);
        ink(cr, p, it.colour, lw);
        polygonPath(cr, {s * 0.36, -s * 0.24, s * 0.56, -s * 0.17, s * 0.36, -s * 0.1});
        ink(cr, p, it.colour2, lw);
        eye(cr, p, s * 0.26, -s * 0.26, std::max(1.0, s * 0.04));
        // The wing comes last so that it lies over the body, darkened a little to stand out from
        // it.
        ellipsePath(cr, -s * 0.06, s * 0.05, s * 0.18, s * 0.11);
        ink(cr, p, darker(it.colour, 0.12), lw);
        break;
    }
    case Frog: {
        ellipsePath(cr, 0, s * 0.05, s * 0.42, s * 0.28);
        ink(cr, p, it.colour, lw);
        // Stepping by 2 visits only -1 and 1, so the sign mirrors each eye bump about the centre.
        // The butterfly's wings use the same loop.
        for (int i = -1; i <= 1; i += 2) {
            ellipsePath(cr, i * s * 0.2, -s * 0.22, s * 0.12, s * 0.12);
            ink(cr, p, it.colour, lw);
            eye(cr, p, i * s * 0.2, -s * 0.22, s * 0.06);
        }
        // With y pointing down, angles between 0 and pi run along the lower half of the circle, so
        // this arc curves like a smile.
        cairo_arc(cr, 0, s * 0.02, s * 0.2, 0.3, M_PI - 0.3);
        p.outline(cr, kInk, lw);
        ellipsePath(cr, 0, s * 0.22, s * 0.26, s * 0.08);
        p.fill(cr, it.colour2);
        break;
    }
    case Butterfly: {
        for (int i = -1; i <= 1; i += 2) {
            ellipsePath(cr, i * s * 0.22, -s * 0.14, s * 0.22, s * 0.2);
            ellipsePath(cr, i * s * 0.18, s * 0.16, s * 0.15, s * 0.14);
            ink(cr, p, it.colour, lw);
            ellipsePath(cr, i * s * 0.24, -s * 0.14, s * 0.08, s * 0.08);
            p.fill(cr, it.colour2);
        }
        // The body is painted after both pairs of wings and covers the place where they meet.
        ellipsePath(cr, 0, 0, s * 0.05, s * 0.3);
        p.fill(cr, kInk);
        cairo_move_to(cr, 0, -s * 0.28);
        cairo_line_to(cr, -s * 0.12, -s * 0.45);
        cairo_move_to(cr, 0, -s * 0.28);
        cairo_line_to(cr, s * 0.12, -s * 0.45);
        p.outline(cr, kInk, lw);
        break;
    }
    case Snail: {
        ellipsePath(cr, 0, s * 0.2, s * 0.46, s * 0.1);
        ink(cr, p, it.colour2, lw);
        cairo_move_to(cr, s * 0.3, s * 0.15);
        cairo_line_to(cr, s * 0.42, -s * 0.15);
        cairo_move_to(cr, s * 0.36, s * 0.15);
        cairo_line_to(cr, s * 0.5, -s * 0.1);
        p.outline(cr, kInk, lw);
        // The shell follows the foot and stalks so that it overlaps them.
        ellipsePath(cr, -s * 0.05, -s * 0.05, s * 0.3, s * 0.28);
        ink(cr, p, it.colour, lw);
        // Stopping at 1.6 pi leaves the ring open, which suggests a coil.
        cairo_arc(cr, -s * 0.05, -s * 0.05, s * 0.15, 0, 1.6 * M_PI);
        p.outline(cr, darker(it.colour, 0.4), lw * 1.5);
        break;
    }
    case Ladybug: {
        ellipsePath(cr, s * 0.3, 0, s * 0.16, s * 0.16);
        ink(cr, p, kInk, lw);
        ellipsePath(cr, 0, 0, s * 0.36, s * 0.3);
        ink(cr, p, it.colour, lw);
        cairo_move_to(cr, s * 0.32, 0);
        cairo_line_to(cr, -s * 0.36, 0);
        p.outline(cr, kInk, lw);
        // An even detail gives 4 spots and an odd one gives 6. Successive spots alternate between
        // the two sides of the centre line, and each pair moves 0.16 of the size towards the head.
        for (int i = 0; i < 4 + it.detail % 2 * 2; ++i) {
            ellipsePath(cr, -s * 0.2 + (i / 2) * s * 0.16, (i % 2 ? 1 : -1) * s * 0.13, s * 0.06, s * 0.06);
            p.fill(cr, kInk);
        }
        break;
    }
    default: { // Turtle
        for (int i = 0; i < 2; ++i) {
            ellipsePath(cr, -s * 0.22 + i * s * 0.44, s * 0.16, s * 0.09, s * 0.08);
            ink(cr, p, it.colour2, lw);
        }
        ellipsePath(cr, s * 0.42, 0, s * 0.12, s * 0.1);
        ink(cr, p, it.colour2, lw);
        eye(cr, p, s * 0.46, -s * 0.03, std::max(1.0, s * 0.025));
        cairo_move_to(cr, -s * 0.38, s * 0.12);
        cairo_curve_to(cr, -s * 0.35, -s * 0.4, s * 0.35, -s * 0.4, s * 0.38, s * 0.12);
        // Closing the curve draws the flat lower edge of the shell.
        cairo_close_path(cr);
        ink(cr, p, it.colour, lw);
        for (int i = 0; i < 3; ++i) {
            // The inner radius is nearly the outer one, so the six-pointed star reads as a rounded
            // plate.
            starPath(cr, -s * 0.18 + i * s * 0.18, -s * 0.06, s * 0.08, s * 0.07, 6);
            ink(cr, p, darker(it.colour, 0.2), lw);
        }
        break;
    }
    }
}

// One landscape palette, from the sky down to the ground, plus the leaf and trunk colours that tie
// the plants to it.
struct Biome {
    Rgb skyTop, skyBottom, far, near, ground, leaves, trunk;
};

// The index is the scene's layout, so row order matters: compose tints the clouds for row 1 and
// fixes the tree form for row 2.
const Biome kBiomes[] = {
    {{0.45, 0.72, 0.95},
     {0.8, 0.92, 1.0},
     {0.55, 0.78, 0.5},
     {0.45, 0.72, 0.35},
     {0.55, 0.8, 0.35},
     {0.3, 0.65, 0.25},
     {0.5, 0.32, 0.18}},
    {{0.95, 0.7, 0.45},
     {1.0, 0.9, 0.7},
     {0.8, 0.55, 0.3},
     {0.7, 0.5, 0.25},
     {0.75, 0.62, 0.3},
     {0.9, 0.45, 0.15},
     {0.42, 0.26, 0.14}},
    {{0.98, 0.8, 0.5},
     {1.0, 0.95, 0.8},
     {0.85, 0.7, 0.45},
     {0.85, 0.72, 0.4},
     {0.9, 0.78, 0.45},
     {0.45, 0.6, 0.2},
     {0.45, 0.3, 0.2}},
    {{0.6, 0.75, 0.92},
     {0.9, 0.95, 1.0},
     {0.85, 0.9, 0.97},
     {0.92, 0.95, 1.0},
     {0.96, 0.97, 1.0},
     {0.2, 0.45, 0.35},
     {0.4, 0.3, 0.25}},
};

} // namespace

// Chooses what stands at a given place; the position and a starting size come from the caller. The
// scene's layout and horizon must already be set, as they decide the palette and whether the place
// is sky or ground.
Item AnimalArt::makeItem(Rng& rng, const Scene& scene, double x, double y, double size) const {
    Item it;
    it.x = x;
    it.y = y;
    it.size = size;
    it.turnable = false;
    const Biome& b = kBiomes[scene.layout % 4];
    // With a horizon at 200, a y of 179 gives a flying item and a y of 180 goes on to the ground
    // choices.
    if (y < scene.horizon - 20) {
        it.kind = rng.chance(0.7) ? FlyingBird : Butterfly;
        it.colour = it.kind == FlyingBird ? pick(rng, {{0.25, 0.25, 0.3}, {0.95, 0.95, 0.95}, {0.3, 0.45, 0.8}})
                                          : hsv(rng.uniform(0, 360), 0.7, 0.95);
        it.colour2 = hsv(rng.uniform(0, 360), 0.6, 1.0);
        // Sky items are capped at 40 whatever size was asked for.
        it.size = std::min(size, 40.0);
        return it;
    }
    // One draw is compared with rising limits, so each share is the gap between neighbours: 55%
    // animals, 15% flowers, 10% bushes, 7% mushrooms, 7% rocks and the remaining 6% fences.
    const double r = rng.uniform();
    if (r < 0.55) {
        it.kind = rng.range(0, AnimalKinds - 1);
        it.colour = kSpecies[it.kind].coat;
        it.colour2 = kSpecies[it.kind].belly;
        // These four are shrunk to suit their neighbours: a requested 80 becomes 48.
        if (it.kind == Butterfly || it.kind == Ladybug || it.kind == Snail || it.kind == Frog)
            it.size *= 0.6;
        it.mirror = rng.chance(0.5);
        // The animal drawings look only at whether this is odd, so the plain and marked forms are
        // equally likely.
        it.detail = rng.range(0, 3);
    } else if (r < 0.7) {
        it.kind = Flower;
        it.colour = hsv(rng.uniform(0, 360), 0.65, 0.98);
        it.colour2 = pick(rng, {{1, 0.85, 0.2}, {0.55, 0.3, 0.15}, {1, 1, 1}});
        it.size *= 0.45;
        it.detail = rng.range(0, 2);
    } else if (r < 0.8) {
        it.kind = Bush;
        // Keeps 60% of the biome's leaf colour and takes 40% from a random green, so bushes vary
        // yet still match the season.
        it.colour = mix(b.leaves, hsv(rng.uniform(80, 140), 0.6, 0.6), 0.4);
        it.detail = rng.range(0, 1);
    } else if (r < 0.87) {
        it.kind = Mushroom;
        it.colour = pick(rng, {{0.88, 0.15, 0.15}, {0.7, 0.45, 0.25}, {0.95, 0.6, 0.2}});
        it.size *= 0.5;
        it.detail = rng.range(0, 1);
    } else if (r < 0.94) {
        it.kind = Rock;
        it.colour = pick(rng, {{0.6, 0.6, 0.62}, {0.55, 0.5, 0.45}, {0.7, 0.66, 0.6}});
        it.size *= 0.7;
    } else {
        it.kind = Fence;
        it.colour = {0.85, 0.7, 0.5};
    }
    return it;
}

// Builds a scene from the random stream alone. Adding, removing or reordering a draw changes
// everything chosen after it, even with the same seed.
Scene AnimalArt::compose(Rng& rng) const {
    Scene scene;
    // Layout and horizon are settled before any scattering because makeItem and the callbacks
    // below read them.
    scene.layout = rng.range(0, 3);
    // Stored so that drawBackground can repeat its random details without access to this stream.
    scene.seed = rng.next();
    scene.horizon = rng.uniform(190, 250);
    const Biome& b = kBiomes[scene.layout];
    // Sky: sun, clouds, birds.
    Item sun;
    sun.kind = Sun;
    sun.x = rng.uniform(60, 540);
    sun.y = rng.uniform(45, 80);
    sun.size = rng.uniform(60, 80);
    sun.colour = {1.0, 0.85, 0.25};
    scene.items.push_back(sun);
    scatterItems(rng, scene, rng.range(4, 6), 20, 25, 580, scene.horizon - 60, 60, 95, 0, 1.1,
                 [&](Rng& r, double x, double y, double s) {
                     Item it;
                     it.kind = Cloud;
                     it.x = x, it.y = y, it.size = s;
                     it.colour = scene.layout == 1 ? Rgb{1, 0.95, 0.9} : Rgb{1, 1, 1};
                     it.turnable = false;
                     (void)r;
                     return it;
                 });
    scatterItems(rng, scene, rng.range(3, 5), 20, 30, 580, scene.horizon - 40, 22, 36, 0, 1.5,
                 [&](Rng& r, double x, double y, double s) { return makeItem(r, scene, x, y, s); });
    // Trees along the horizon, then everything on the ground.
    scatterItems(rng, scene, rng.range(5, 8), 0, scene.horizon - 10, 600, scene.horizon + 40, 70, 100, 0, 0.8,
                 [&](Rng& r, double x, double y, double s) {
                     Item it;
                     it.kind = Tree;
                     // Raises the tree by a fifth of its size, so one of size 100 stands 20 units
                     // above the chosen point.
                     it.x = x, it.y = y - s * 0.2, it.size = s;
                     // Layout 2 has one fixed tree form and uses no draw for it; the others pick
                     // from three.
                     it.detail = scene.layout == 2 ? 3 : r.range(0, 2);
                     it.colour = mix(b.leaves, hsv(r.uniform(70, 140), 0.6, 0.55), r.uniform(0, 0.35));
                     it.colour2 = b.trunk;
                     it.turnable = false;
                     return it;
                 });
    scatterItems(rng, scene, rng.range(26, 32), 35, scene.horizon + 55, 565, 565, 70, 100, 0.7, 0.8,
                 [&](Rng& r, double x, double y, double s) { return makeItem(r, scene, x, y, s); });
    return scene;
}

// Paints from back to front: sky, far ridge, near ridge, ground, tufts, path. A generator started
// from the scene's seed supplies the details, so drawing the same scene again repeats them.
void AnimalArt::drawBackground(cairo_t* cr, const Scene& scene) const {
    const Biome& b = kBiomes[scene.layout % 4];
    Rng rng(scene.seed);
    verticalGradient(cr, 0, 0, kPictureSize, scene.horizon + 40, b.skyTop, b.skyBottom);
    drawRidge(cr, rng, scene.horizon - 10, 70, 14, b.far);
    drawRidge(cr, rng, scene.horizon + 10, 40, 10, b.near);
    // Starts 20 below the horizon and takes its height from what is left, so it ends exactly at
    // the bottom of the picture. Beginning with the near ridge's colour avoids a visible seam.
    verticalGradient(cr, 0, scene.horizon + 20, kPictureSize, kPictureSize - scene.horizon - 20, b.near, b.ground);
    // Grass tufts and pebbles give the ground texture.
    for (int i = 0; i < 900; ++i) {
        const double x = rng.uniform(0, 600), y = rng.uniform(scene.horizon + 20, 600);
        // Blades grow towards the viewer: with the horizon at 200 they are about 2.3 long at the
        // far edge and 8.7 at the bottom.
        const double len = 2 + (y - scene.horizon) / 60;
        setColour(cr, rng.chance(0.5) ? darker(b.ground, 0.15) : lighter(b.ground, 0.15));
        cairo_set_line_width(cr, 1.2);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + rng.uniform(-1.5, 1.5), y - len);
        cairo_stroke(cr);
    }
    // A winding path.
    cairo_move_to(cr, rng.uniform(150, 450), scene.horizon + 20);
    cairo_curve_to(cr, rng.uniform(0, 600), 380, rng.uniform(0, 600), 480, rng.uniform(100, 500), 600);
    // Part of the ground colour is mixed in and the stroke is slightly transparent, so the tufts
    // beneath still show through the path.
    setColour(cr, mix(b.ground, {0.85, 0.75, 0.55}, 0.6), 0.8);
    cairo_set_line_width(cr, 38);
    cairo_stroke(cr);
}

// Draws the item around the origin in its own colours and size. Its position and mirroring are not
// applied here, so the caller has to set the cairo transform first.
void AnimalArt::drawItem(cairo_t* cr, const Scene& scene, const Item& it) const {
    Painter p(scene.style, it.seed);
    const Biome& b = kBiomes[scene.layout % 4];
    switch (it.kind) {
    case Tree:
        drawTree(cr, p, it.size, it.detail, it.colour, it.colour2);
        break;
    case Bush:
        drawBush(cr, p, it.size, it.colour, it.detail);
        break;
    case Flower:
        drawFlower(cr, p, it.size, it.colour, it.colour2, it.detail);
        break;
    case Mushroom:
        drawMushroom(cr, p, it.size, it.colour, it.detail);
        break;
    case Rock:
        drawRock(cr, p, it.size, it.colour);
        break;
    case Fence:
        drawFence(cr, p, it.size, it.colour);
        break;
    case Cloud:
        drawCloud(cr, p, it.size, it.colour);
        break;
    case FlyingBird:
        drawBird(cr, p, it.size, it.colour, 0);
        break;
    case Sun:
        drawSun(cr, p, it.size, it.colour);
        break;
    default:
        // The comparison covers Cat to Bear in enum order, and Mouse is named separately because
        // it comes after Bear. The remaining animals go to smallCritter.
        if (it.kind <= Bear || it.kind == Mouse) {
            // The soft shadow is painted before the animal, and its centre at 0.3 of the size
            // meets the longer legs, which end at 0.29.
            ellipsePath(cr, 0, it.size * 0.3, it.size * 0.4, it.size * 0.06);
            setColour(cr, darker(b.ground, 0.4), 0.35);
            cairo_fill(cr);
            quadruped(cr, p, it);
        } else {
            smallCritter(cr, p, it);
        }
        break;
    }
}

// Tells how many distinct looks the detail field gives a kind, with 1 meaning no alternative. It
// has to stay in step with the drawing code: for instance, the ladybug's 2 stands for its
// four-spot and six-spot forms.
int AnimalArt::detailCount(const Item& item) const {
    switch (item.kind) {
    case Cow:
    case Dog:
    case Cat:
    case Bear:
    case Ladybug:
    case Bush:
    case Mushroom:
        return 2;
    case Flower:
        return 3;
    default:
        return 1;
    }
}

} // namespace assetgen::pictures
