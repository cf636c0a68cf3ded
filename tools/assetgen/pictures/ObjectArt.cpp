// Shelves across a papered wall; each item stands on a shelf board.
#include "tools/assetgen/pictures/ObjectArt.h"

#include "tools/assetgen/pictures/Shapes.h"

#include <cmath>

namespace assetgen::pictures {
namespace {

// Composes a room from random draws, paints its wall and floor, and draws the objects in it.
// compose walks each shelf from left to right and lets makeItem produce an item for every spot,
// then adds wall and floor items whose kind and height it sets itself. The finished Scene carries
// everything the drawing needs: drawBackground reads its layout and seed, and drawItem passes one
// item to thing, which switches on the kind. Kinds has to stay last, because makeItem draws from 0
// to Kinds - 1, and a new kind also needs its own case in thing.
enum Kind {
    Books,
    Vase,
    Cup,
    Clock,
    Plant,
    Ball,
    Bottle,
    Candle,
    Frame,
    Globe,
    Teddy,
    Box,
    Lamp,
    Robot,
    Camera,
    Kinds
};

// Heights of the boards' top edges, in ascending order. makeItem takes the first one below a spot,
// so an unsorted list would put items on the wrong shelf.
const double kShelves[] = {170, 330, 490};

void thing(cairo_t* cr, Painter& p, const Item& it) {
    const double s = it.size, r = s / 2, lw = std::max(1.0, s * 0.03);
    const Rgb c = it.colour, c2 = it.colour2;
    // Origin is the item's centre; its base rests at y = +r.
    switch (it.kind) {
    case Books:
        for (int i = 0; i < 4; ++i) {
            // Since i * 5 leaves the same remainder by 4 as i, the four heights 0.75, 0.81, 0.87
            // and 0.93 of the size are dealt out in an order that detail rotates. Detail 0 makes
            // the row rise to the right; detail 1 puts the shortest book last.
            const double h = s * (0.75 + 0.06 * ((i * 5 + it.detail) % 4));
            cairo_rectangle(cr, -r + i * s * 0.24, r - h, s * 0.22, h);
            inkFill(cr, p, i % 2 ? c : c2, lw);
            cairo_rectangle(cr, -r + i * s * 0.24 + s * 0.03, r - h * 0.7, s * 0.16, s * 0.06);
            p.fill(cr, {0.95, 0.85, 0.4});
        }
        break;
    case Vase:
        cairo_move_to(cr, -r * 0.3, -r);
        cairo_curve_to(cr, -r * 0.3, -r * 0.5, -r * 0.9, -r * 0.3, -r * 0.7, r * 0.5);
        cairo_line_to(cr, -r * 0.4, r);
        cairo_line_to(cr, r * 0.4, r);
        cairo_line_to(cr, r * 0.7, r * 0.5);
        cairo_curve_to(cr, r * 0.9, -r * 0.3, r * 0.3, -r * 0.5, r * 0.3, -r);
        cairo_close_path(cr);
        inkFill(cr, p, c, lw);
        cairo_rectangle(cr, -r * 0.75, r * 0.0, r * 1.5, r * 0.15);
        p.fill(cr, c2);
        break;
    case Cup:
        // The handle is stroked twice along the same arc, ink at four line widths and then colour
        // at two, which leaves one line width of ink on either side. It comes before the body so
        // that the body hides its ends.
        cairo_arc(cr, r * 0.55, r * 0.2, r * 0.3, -M_PI / 2, M_PI / 2);
        p.outline(cr, kInk, lw * 4);
        cairo_arc(cr, r * 0.55, r * 0.2, r * 0.3, -M_PI / 2, M_PI / 2);
        p.outline(cr, c, lw * 2);
        roundRectPath(cr, -r * 0.6, -r * 0.3, r * 1.2, r * 1.3, r * 0.2);
        inkFill(cr, p, c, lw);
        ellipsePath(cr, 0, r * 0.35, r * 0.25, r * 0.22);
        p.fill(cr, c2);
        break;
    case Clock:
        ellipsePath(cr, 0, 0, r * 0.95, r * 0.95);
        inkFill(cr, p, c, lw);
        ellipsePath(cr, 0, 0, r * 0.75, r * 0.75);
        inkFill(cr, p, {0.98, 0.97, 0.92}, lw);
        for (int i = 0; i < 12; ++i) {
            // Twelve marks, 30 degrees apart.
            ellipsePath(cr, std::cos(i * M_PI / 6) * r * 0.62, std::sin(i * M_PI / 6) * r * 0.62, r * 0.04, r * 0.04);
            p.fill(cr, kInk);
        }
        cairo_move_to(cr, 0, 0);
        // Only this longer hand depends on detail. It turns by 1.3 radians, about 74 degrees, per
        // step, so the values 0 to 3 give four clearly different times while the short hand stays
        // upright.
        cairo_line_to(cr, std::cos(it.detail * 1.3) * r * 0.5, std::sin(it.detail * 1.3) * r * 0.5);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 0, -r * 0.35);
        p.outline(cr, kInk, lw * 1.5);
        break;
    case Plant:
        for (int i = 0; i < 5; ++i) {
            // Fans the leaf centres around straight up: i = 2 is the middle, and the outermost lie
            // 0.9 radians, about 52 degrees, to either side. The ellipses themselves are not
            // tilted.
            const double a = -M_PI / 2 + (i - 2) * 0.45;
            ellipsePath(cr, std::cos(a) * r * 0.5, -r * 0.1 + std::sin(a) * r * 0.6, r * 0.18, r * 0.4);
            inkFill(cr, p, {0.25 + 0.05 * i, 0.6, 0.25}, lw);
        }
        polygonPath(cr, {-r * 0.5, r * 0.2, r * 0.5, r * 0.2, r * 0.35, r, -r * 0.35, r});
        inkFill(cr, p, c, lw);
        break;
    case Ball:
        ellipsePath(cr, 0, 0, r * 0.95, r * 0.95);
        inkFill(cr, p, c, lw);
        cairo_move_to(cr, -r * 0.95, 0);
        cairo_curve_to(cr, -r * 0.3, -r * 0.4, r * 0.3, r * 0.4, r * 0.95, 0);
        p.outline(cr, c2, lw * 3);
        break;
    case Bottle:
        polygonPath(cr, {-r * 0.12, -r, r * 0.12, -r, r * 0.12, -r * 0.5, r * 0.4, -r * 0.2, r * 0.4, r, -r * 0.4, r,
                         -r * 0.4, -r * 0.2, -r * 0.12, -r * 0.5});
        inkFill(cr, p, c, lw);
        cairo_rectangle(cr, -r * 0.4, r * 0.05, r * 0.8, r * 0.45);
        inkFill(cr, p, c2, lw);
        break;
    case Candle:
        cairo_rectangle(cr, -r * 0.25, -r * 0.4, r * 0.5, r * 1.4);
        inkFill(cr, p, c, lw);
        cairo_move_to(cr, 0, -r * 0.95);
        cairo_curve_to(cr, r * 0.25, -r * 0.6, r * 0.1, -r * 0.45, 0, -r * 0.45);
        cairo_curve_to(cr, -r * 0.1, -r * 0.45, -r * 0.25, -r * 0.6, 0, -r * 0.95);
        inkFill(cr, p, {1.0, 0.75, 0.15}, lw);
        break;
    case Frame:
        cairo_rectangle(cr, -r * 0.8, -r, r * 1.6, r * 2);
        inkFill(cr, p, c, lw);
        cairo_rectangle(cr, -r * 0.6, -r * 0.8, r * 1.2, r * 1.6);
        p.fill(cr, {0.6, 0.8, 0.95});
        polygonPath(cr, {-r * 0.6, r * 0.8, -r * 0.1, -r * 0.1, r * 0.2, r * 0.3, r * 0.35, r * 0.1, r * 0.6, r * 0.8});
        p.fill(cr, c2);
        break;
    case Globe:
        cairo_rectangle(cr, -r * 0.4, r * 0.85, r * 0.8, r * 0.15);
        inkFill(cr, p, {0.4, 0.3, 0.2}, lw);
        ellipsePath(cr, 0, -r * 0.05, r * 0.8, r * 0.8);
        inkFill(cr, p, {0.35, 0.6, 0.9}, lw);
        // Both land masses are gathered in one path and filled together.
        ellipsePath(cr, -r * 0.25, -r * 0.25, r * 0.3, r * 0.22);
        ellipsePath(cr, r * 0.3, r * 0.2, r * 0.22, r * 0.3);
        p.fill(cr, c);
        break;
    case Teddy:
        // Ears go first and the head later, so the head covers their lower halves. The loop runs
        // for -1 and 1 only, giving a mirrored pair.
        for (int i = -1; i <= 1; i += 2) {
            ellipsePath(cr, i * r * 0.4, -r * 0.85, r * 0.2, r * 0.2);
            inkFill(cr, p, c, lw);
        }
        ellipsePath(cr, 0, r * 0.35, r * 0.6, r * 0.6);
        inkFill(cr, p, c, lw);
        ellipsePath(cr, 0, -r * 0.5, r * 0.45, r * 0.42);
        inkFill(cr, p, c, lw);
        ellipsePath(cr, 0, -r * 0.38, r * 0.18, r * 0.13);
        p.fill(cr, lighter(c, 0.4));
        for (int i = -1; i <= 1; i += 2) {
            ellipsePath(cr, i * r * 0.17, -r * 0.58, r * 0.06, r * 0.06);
            p.fill(cr, kInk);
        }
        ellipsePath(cr, 0, r * 0.4, r * 0.3, r * 0.3);
        p.fill(cr, c2);
        break;
    case Box:
        cairo_rectangle(cr, -r, -r * 0.6, s, r * 1.6);
        inkFill(cr, p, c, lw);
        cairo_rectangle(cr, -r * 0.15, -r * 0.6, r * 0.3, r * 1.6);
        p.fill(cr, c2);
        // Only the parity of detail matters here, which is why detailCount reports two variants
        // although makeItem draws 0 to 3.
        if (it.detail % 2) {
            starPath(cr, 0, -r * 0.7, r * 0.35, r * 0.12, 4);
            inkFill(cr, p, c2, lw);
        }
        break;
    case Lamp:
        cairo_rectangle(cr, -r * 0.07, -r * 0.2, r * 0.14, r * 1.1);
        inkFill(cr, p, {0.3, 0.3, 0.3}, lw);
        ellipsePath(cr, 0, r * 0.92, r * 0.45, r * 0.1);
        inkFill(cr, p, {0.3, 0.3, 0.3}, lw);
        polygonPath(cr, {-r * 0.3, -r, r * 0.3, -r, r * 0.65, -r * 0.15, -r * 0.65, -r * 0.15});
        inkFill(cr, p, c, lw);
        break;
    case Robot:
        cairo_rectangle(cr, -r * 0.5, -r * 0.2, r, r * 1.0);
        inkFill(cr, p, c, lw);
        cairo_rectangle(cr, -r * 0.4, -r * 0.85, r * 0.8, r * 0.6);
        inkFill(cr, p, c, lw);
        for (int i = -1; i <= 1; i += 2) {
            ellipsePath(cr, i * r * 0.18, -r * 0.6, r * 0.1, r * 0.1);
            p.fill(cr, c2);
        }
        cairo_move_to(cr, 0, -r * 0.85);
        cairo_line_to(cr, 0, -r);
        p.outline(cr, kInk, lw);
        cairo_rectangle(cr, -r * 0.25, r * 0.8, r * 0.15, r * 0.2);
        cairo_rectangle(cr, r * 0.1, r * 0.8, r * 0.15, r * 0.2);
        inkFill(cr, p, darker(c, 0.3), lw);
        break;
    // Any kind without a case of its own ends up here and is drawn as a camera.
    default: // Camera
        roundRectPath(cr, -r, -r * 0.45, s, r * 1.3, r * 0.15);
        inkFill(cr, p, c, lw);
        cairo_rectangle(cr, -r * 0.6, -r * 0.65, r * 0.45, r * 0.2);
        inkFill(cr, p, c, lw);
        ellipsePath(cr, r * 0.1, r * 0.2, r * 0.45, r * 0.45);
        inkFill(cr, p, {0.2, 0.2, 0.25}, lw);
        ellipsePath(cr, r * 0.1, r * 0.2, r * 0.25, r * 0.25);
        p.fill(cr, c2);
        break;
    }
}

} // namespace

// The y passed in only selects a shelf; the item's real height follows from the board and its
// size. The item's seed is not set here, so compose assigns it afterwards.
Item ObjectArt::makeItem(Rng& rng, const Scene&, double x, double y, double size) const {
    Item it;
    it.kind = rng.range(0, Kinds - 1);
    it.size = size;
    // Stand the item on the shelf below its spot.
    double shelf = kShelves[2];
    // The comparison is strict, so a spot exactly on a board falls through to the next one. With
    // size 60, y = 160 picks the board at 170 and centres the item at 140, while y = 500 matches
    // none and keeps the lowest board, giving 460.
    for (double s : kShelves)
        if (y < s) {
            shelf = s;
            break;
        }
    it.x = x;
    it.y = shelf - size / 2;
    // The change search rotates an item that has this flag and mirrors one that lacks it.
    it.turnable = it.kind == Ball || it.kind == Clock || it.kind == Frame;
    it.colour = hsv(rng.uniform(0, 360), rng.uniform(0.45, 0.8), rng.uniform(0.6, 0.95));
    it.colour2 = hsv(rng.uniform(0, 360), rng.uniform(0.4, 0.8), rng.uniform(0.7, 1.0));
    // Books and clocks use all four values, boxes the parity, and the other kinds ignore it.
    it.detail = rng.range(0, 3);
    return it;
}

Scene ObjectArt::compose(Rng& rng) const {
    Scene scene;
    scene.layout = rng.range(0, 3);
    // The background gets a seed of its own, so painting it takes nothing from the stream that
    // composes the items.
    scene.seed = rng.next();
    for (double shelf : kShelves) {
        double x = rng.uniform(18, 40);
        while (x < 560) {
            const double size = rng.uniform(48, 72);
            // Here x is the item's left edge. A row ends at the first item that would pass 585,
            // even if a smaller one might still fit: x = 520 with size 70 would reach 590. This
            // keeps the row on the board, which ends at 590.
            if (x + size > 585)
                break;
            // Ten above the board is still below the previous one, so makeItem finds this very
            // shelf: 320 skips 170 and takes 330.
            Item it = makeItem(rng, scene, x + size / 2, shelf - 10, size);
            it.seed = static_cast<std::uint32_t>(rng.next());
            scene.items.push_back(it);
            x += size + rng.uniform(10, 26);
        }
    }
    // Things on the wall above the top shelf and on the floor.
    for (int i = 0; i < 4; ++i) {
        // Centres are 150 apart and shift by at most 20 each, so neighbours stay at least 110
        // apart and cannot overlap at sizes up to 60. The height of 0 is a placeholder that is
        // overwritten below.
        Item it = makeItem(rng, scene, 70 + i * 150 + rng.uniform(-20, 20), 0, rng.uniform(46, 60));
        it.kind = rng.chance(0.5) ? Frame : Clock;
        // With half a size of at most 30, the item stays between 10 and 125, clear of the top edge
        // and of the first board at 170.
        it.y = rng.uniform(40, 95);
        it.seed = static_cast<std::uint32_t>(rng.next());
        scene.items.push_back(it);
    }
    for (int i = 0; i < 5; ++i) {
        // Neighbouring centres are at least 80 apart, more than the largest size of 56, and the
        // row stays between 12 and 588.
        Item it = makeItem(rng, scene, 60 + i * 120 + rng.uniform(-20, 20), 0, rng.uniform(40, 56));
        static const int floorKinds[] = {Ball, Teddy, Box, Robot};
        it.kind = floorKinds[rng.range(0, 3)];
        // Puts the base at 575, on the floor strip that runs from 540 to 600.
        it.y = 575 - it.size / 2;
        it.seed = static_cast<std::uint32_t>(rng.next());
        scene.items.push_back(it);
    }
    return scene;
}

// Paints from back to front, so the order of the blocks matters. Randomness enters only through
// the speckle and comes from the scene's seed, so a changed copy of a scene gets the same
// background as the original.
void ObjectArt::drawBackground(cairo_t* cr, const Scene& scene) const {
    Rng rng(scene.seed);
    const Rgb walls[] = {{0.95, 0.9, 0.8}, {0.8, 0.9, 0.88}, {0.92, 0.85, 0.9}, {0.85, 0.88, 0.95}};
    const Rgb wall = walls[scene.layout % 4];
    setColour(cr, wall);
    cairo_paint(cr);
    // Wallpaper: stripes with a small repeated motif.
    for (int x = 0; x < 600; x += 30) {
        cairo_rectangle(cr, x, 0, 12, 600);
        setColour(cr, darker(wall, 0.06));
        cairo_fill(cr);
        // Every second column starts 20 lower, half the vertical step of 40, which staggers the
        // motif. The stars sit at x + 21, the middle of the plain strip between two stripes.
        for (int y = 15 + (x / 30 % 2) * 20; y < 600; y += 40) {
            starPath(cr, x + 21, y, 4, 1.6, 4);
            setColour(cr, darker(wall, 0.15));
            cairo_fill(cr);
        }
    }
    // Floor boards.
    cairo_rectangle(cr, 0, 540, 600, 60);
    setColour(cr, {0.62, 0.44, 0.28});
    cairo_fill(cr);
    for (int x = 0; x < 600; x += 50) {
        cairo_rectangle(cr, x, 540, 1.5, 60);
        setColour(cr, {0.45, 0.3, 0.18});
        cairo_fill(cr);
    }
    // Comes after the floor so that it covers the joint at 540 and the upper ends of the board
    // gaps.
    cairo_rectangle(cr, 0, 534, 600, 8);
    setColour(cr, {0.98, 0.97, 0.95});
    cairo_fill(cr);
    // Shelf boards with brackets and shadows.
    for (double shelf : kShelves) {
        if (shelf > 500)
            continue;
        cairo_rectangle(cr, 10, shelf, 580, 12);
        setColour(cr, {0.55, 0.36, 0.2});
        cairo_fill(cr);
        // A faint shadow directly under the 12 high board; the brackets are drawn later and lie
        // over it.
        cairo_rectangle(cr, 10, shelf + 12, 580, 6);
        setColour(cr, {0, 0, 0}, 0.12);
        cairo_fill(cr);
        for (double bx : {60.0, 300.0, 540.0}) {
            polygonPath(cr, {bx - 6, shelf + 12, bx + 6, shelf + 12, bx, shelf + 34});
            setColour(cr, {0.4, 0.4, 0.42});
            cairo_fill(cr);
        }
    }
    speckle(cr, rng, 0, 0, 600, 540, 800, {0, 0, 0}, 1.0, 0.04);
}

// A fresh Painter is seeded from the item for every call, so an item's look does not depend on
// which items were drawn before it.
void ObjectArt::drawItem(cairo_t* cr, const Scene& scene, const Item& it) const {
    Painter p(scene.style, it.seed);
    thing(cr, p, it);
}

// The Detail change needs at least two variants, so a count of 1 rules the kind out of it. The
// numbers must match what thing really draws, or a change could leave the picture as it was.
int ObjectArt::detailCount(const Item& item) const {
    return item.kind == Books || item.kind == Clock ? 4 : item.kind == Box ? 2 : 1;
}

} // namespace assetgen::pictures
