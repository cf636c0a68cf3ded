// Side-view street: shop fronts, a pavement with lamps and signs, a road of
// three lanes; vehicles face left or right (a turn mirrors them).
#include "tools/assetgen/pictures/TrafficArt.h"

#include "tools/assetgen/pictures/Shapes.h"

#include <cmath>

namespace assetgen::pictures {
namespace {

// The order carries meaning. Kinds below VehicleKinds are vehicles, and among these Bike and
// everything after it are two-wheelers, which sizes, shadows and lane offsets test with >= Bike. A
// new four-wheeled vehicle therefore has to go before Bike.
enum Kind {
    Car,
    Taxi,
    Bus,
    Truck,
    Van,
    Bike,
    Scooter,
    VehicleKinds,
    TrafficLight = 10,
    Sign,
    StreetLamp,
    Tree,
    Person,
    Cloud,
    Bird,
    Hydrant,
    Bench
};

// Lane heights from far to near. makeItem() copies these values and later compares them with ==,
// which works because they are never recalculated.
const double kLanes[] = {420, 480, 545};

void wheel(cairo_t* cr, Painter& p, double x, double y, double r, double lw) {
    ellipsePath(cr, x, y, r, r);
    inkFill(cr, p, {0.15, 0.15, 0.17}, lw);
    ellipsePath(cr, x, y, r * 0.45, r * 0.45);
    p.fill(cr, {0.75, 0.75, 0.78});
}

// Every vehicle is drawn facing right, with headlight, cab or handlebar at positive x; makeItem()
// sets the mirror flag for the other direction. Wheels of cars, buses, trucks and vans come last
// so that they cover the lower edge of the body.
void vehicle(cairo_t* cr, Painter& p, const Item& it) {
    const double s = it.size, lw = std::max(1.0, s * 0.02);
    const Rgb c = it.colour, glass{0.7, 0.88, 0.98};
    switch (it.kind) {
    case Car:
    case Taxi: {
        cairo_move_to(cr, -s * 0.5, s * 0.12);
        cairo_line_to(cr, -s * 0.5, -s * 0.05);
        cairo_line_to(cr, -s * 0.3, -s * 0.1);
        cairo_line_to(cr, -s * 0.18, -s * 0.28);
        cairo_line_to(cr, s * 0.2, -s * 0.28);
        cairo_line_to(cr, s * 0.35, -s * 0.1);
        cairo_line_to(cr, s * 0.5, -s * 0.06);
        cairo_line_to(cr, s * 0.5, s * 0.12);
        cairo_close_path(cr);
        inkFill(cr, p, c, lw);
        // Both windows go into one path and are inked together. The gap from -0.02 to 0.02 s lets
        // the body show through as the door post.
        polygonPath(cr, {-s * 0.15, -s * 0.24, -s * 0.02, -s * 0.24, -s * 0.02, -s * 0.11, -s * 0.25, -s * 0.11});
        polygonPath(cr, {s * 0.02, -s * 0.24, s * 0.18, -s * 0.24, s * 0.29, -s * 0.11, s * 0.02, -s * 0.11});
        inkFill(cr, p, glass, lw);
        if (it.kind == Taxi) {
            // The sign's lower edge at -0.28 s rests exactly on the roof line.
            cairo_rectangle(cr, -s * 0.06, -s * 0.36, s * 0.14, s * 0.08);
            inkFill(cr, p, {0.2, 0.2, 0.2}, lw);
            cairo_rectangle(cr, -s * 0.5, s * 0.0, s, s * 0.04);
            p.fill(cr, kInk);
        }
        ellipsePath(cr, s * 0.46, -s * 0.02, s * 0.03, s * 0.025);
        p.fill(cr, {1, 0.95, 0.6});
        wheel(cr, p, -s * 0.28, s * 0.13, s * 0.1, lw);
        wheel(cr, p, s * 0.3, s * 0.13, s * 0.1, lw);
        break;
    }
    case Bus:
    case Truck:
    case Van: {
        // All these bodies end at y = 0.1 s because the height is subtracted from that line. A
        // change of h moves only the top, and the wheels still fit.
        const double h = it.kind == Van ? s * 0.4 : s * 0.5;
        if (it.kind == Truck) {
            // The load box ends at 0.2 s and the cab starts at 0.22 s, so a narrow gap separates
            // them. The cab carries the main colour, the box the second one.
            roundRectPath(cr, -s * 0.5, -h + s * 0.1, s * 0.7, h, s * 0.02);
            inkFill(cr, p, it.colour2, lw);
            roundRectPath(cr, s * 0.22, -h * 0.6 + s * 0.1, s * 0.28, h * 0.6, s * 0.05);
            inkFill(cr, p, c, lw);
            cairo_rectangle(cr, s * 0.3, -h * 0.5 + s * 0.1, s * 0.14, h * 0.22);
            inkFill(cr, p, glass, lw);
        } else {
            roundRectPath(cr, -s * 0.5, -h + s * 0.1, s, h, s * 0.05);
            inkFill(cr, p, c, lw);
            const int windows = it.kind == Bus ? 5 : 2;
            for (int i = 0; i < windows; ++i) {
                // The windows share 0.9 s. A bus gets five, 0.14 s wide and 0.18 s apart; a van
                // gets two, 0.41 s wide and 0.45 s apart. In both cases the row runs from -0.44 to
                // 0.42 s.
                cairo_rectangle(cr, -s * 0.44 + i * s * 0.9 / windows, -h + s * 0.15, s * 0.9 / windows - s * 0.04,
                                h * 0.35);
                inkFill(cr, p, glass, lw);
            }
            cairo_rectangle(cr, -s * 0.5, -h * 0.35 + s * 0.1, s, s * 0.03);
            p.fill(cr, it.colour2);
        }
        wheel(cr, p, -s * 0.3, s * 0.12, s * 0.08, lw);
        wheel(cr, p, s * 0.3, s * 0.12, s * 0.08, lw);
        break;
    }
    default: { // Bike, Scooter with a rider
        wheel(cr, p, -s * 0.3, s * 0.2, s * 0.18, lw);
        wheel(cr, p, s * 0.3, s * 0.2, s * 0.18, lw);
        if (it.kind == Scooter) {
            cairo_move_to(cr, -s * 0.35, s * 0.1);
            cairo_curve_to(cr, -s * 0.2, -s * 0.1, s * 0.1, -s * 0.05, s * 0.2, s * 0.05);
            cairo_line_to(cr, s * 0.2, s * 0.15);
            cairo_line_to(cr, -s * 0.35, s * 0.15);
            cairo_close_path(cr);
            inkFill(cr, p, c, lw);
        } else {
            // The frame is stroked, not filled, so the background stays visible through it. It
            // starts at the centre of the rear wheel.
            polygonPath(cr, {-s * 0.3, s * 0.2, -s * 0.05, -s * 0.05, s * 0.2, -s * 0.05, 0, s * 0.2});
            p.outline(cr, c, lw * 3);
        }
        // The fork runs from the centre of the front wheel up to the handlebar.
        cairo_move_to(cr, s * 0.3, s * 0.2);
        cairo_line_to(cr, s * 0.22, -s * 0.2);
        p.outline(cr, kInk, lw * 2);
        roundRectPath(cr, -s * 0.12, -s * 0.45, s * 0.2, s * 0.4, s * 0.06);
        inkFill(cr, p, it.colour2, lw);
        ellipsePath(cr, 0, -s * 0.55, s * 0.1, s * 0.1);
        inkFill(cr, p, {0.96, 0.8, 0.65}, lw);
        // With y pointing down, the arc from pi to 2 pi passes over the top of the head. The
        // helmet reaches 0.68 s above the centre, within the inherited extent of 0.75 s plus 3.
        cairo_arc(cr, 0, -s * 0.57, s * 0.11, M_PI, 2 * M_PI);
        inkFill(cr, p, c, lw);
        break;
    }
    }
}

void street(cairo_t* cr, Painter& p, const Item& it) {
    const double s = it.size, lw = std::max(1.0, s * 0.03);
    switch (it.kind) {
    case TrafficLight:
        cairo_rectangle(cr, -s * 0.04, -s * 0.1, s * 0.08, s * 0.6);
        inkFill(cr, p, {0.3, 0.3, 0.32}, lw);
        roundRectPath(cr, -s * 0.14, -s * 0.5, s * 0.28, s * 0.45, s * 0.05);
        inkFill(cr, p, {0.2, 0.2, 0.22}, lw);
        for (int i = 0; i < 3; ++i) {
            const Rgb lit[] = {{0.95, 0.15, 0.1}, {1.0, 0.8, 0.1}, {0.2, 0.85, 0.3}};
            ellipsePath(cr, 0, -s * 0.42 + i * s * 0.14, s * 0.05, s * 0.05);
            // Exactly one lamp is bright: detail 0 lights the top, 1 the middle and 2 the bottom
            // one. The others keep their hue but are darkened.
            p.fill(cr, it.detail % 3 == i ? lit[i] : darker(lit[i], 0.65));
        }
        break;
    case Sign:
        cairo_rectangle(cr, -s * 0.03, -s * 0.1, s * 0.06, s * 0.6);
        inkFill(cr, p, {0.55, 0.55, 0.58}, lw);
        if (it.detail % 2) {
            ellipsePath(cr, 0, -s * 0.25, s * 0.22, s * 0.22);
            inkFill(cr, p, it.colour, lw);
            cairo_rectangle(cr, -s * 0.14, -s * 0.28, s * 0.28, s * 0.06);
            p.fill(cr, {1, 1, 1});
        } else {
            polygonPath(cr, {0, -s * 0.5, s * 0.24, -s * 0.08, -s * 0.24, -s * 0.08});
            inkFill(cr, p, it.colour, lw);
            polygonPath(cr, {0, -s * 0.38, s * 0.13, -s * 0.14, -s * 0.13, -s * 0.14});
            p.fill(cr, {1, 1, 1});
        }
        break;
    case StreetLamp:
        // drawLamp() draws 1.4 times its s in height, so half the item size gives a lamp of 0.7
        // times the size: 56 pixels for a size of 80.
        drawLamp(cr, p, s * 0.5, it.colour, it.detail);
        break;
    case Tree:
        // The modulo 3 leaves out variant 3, the palm.
        drawTree(cr, p, s, it.detail % 3, it.colour, {0.45, 0.3, 0.2});
        break;
    case Person:
        cairo_rectangle(cr, -s * 0.12, s * 0.1, s * 0.09, s * 0.38);
        cairo_rectangle(cr, s * 0.03, s * 0.1, s * 0.09, s * 0.38);
        inkFill(cr, p, {0.25, 0.3, 0.45}, lw);
        roundRectPath(cr, -s * 0.17, -s * 0.25, s * 0.34, s * 0.4, s * 0.08);
        inkFill(cr, p, it.colour, lw);
        ellipsePath(cr, 0, -s * 0.37, s * 0.12, s * 0.12);
        inkFill(cr, p, {0.95, 0.78, 0.62}, lw);
        cairo_arc(cr, 0, -s * 0.39, s * 0.13, M_PI, 2 * M_PI);
        inkFill(cr, p, it.colour2, lw);
        break;
    case Cloud:
        drawCloud(cr, p, s, {1, 1, 1});
        break;
    case Bird:
        // The fixed detail 0 selects the flying shape, as these birds are placed in the sky.
        drawBird(cr, p, s, {0.25, 0.25, 0.3}, 0);
        break;
    case Hydrant:
        roundRectPath(cr, -s * 0.2, -s * 0.3, s * 0.4, s * 0.7, s * 0.1);
        inkFill(cr, p, it.colour, lw);
        cairo_rectangle(cr, -s * 0.3, -s * 0.1, s * 0.6, s * 0.12);
        inkFill(cr, p, darker(it.colour, 0.2), lw);
        break;
    default: // Bench
        cairo_rectangle(cr, -s * 0.5, -s * 0.2, s, s * 0.1);
        cairo_rectangle(cr, -s * 0.5, s * 0.0, s, s * 0.08);
        inkFill(cr, p, it.colour, lw);
        cairo_rectangle(cr, -s * 0.42, s * 0.08, s * 0.05, s * 0.2);
        cairo_rectangle(cr, s * 0.37, s * 0.08, s * 0.05, s * 0.2);
        inkFill(cr, p, {0.3, 0.3, 0.3}, lw);
        break;
    }
}

Rgb carColour(Rng& rng) {
    return pick(rng, {{0.85, 0.15, 0.15},
                      {0.15, 0.35, 0.8},
                      {0.95, 0.95, 0.95},
                      {0.2, 0.2, 0.22},
                      {0.2, 0.65, 0.35},
                      {0.95, 0.55, 0.1},
                      {0.6, 0.3, 0.7},
                      {0.55, 0.75, 0.9},
                      {0.75, 0.75, 0.78}});
}

} // namespace

// The height chooses the sort of thing: above 395 a vehicle, below 200 a cloud or bird, otherwise
// something on the pavement. The requested size is ignored, because each kind has its own. The
// result's y stays in the same band, so passing an item's y back in gives a replacement of the
// same sort.
Item TrafficArt::makeItem(Rng& rng, const Scene&, double x, double y, double) const {
    Item it;
    it.x = x;
    it.turnable = false;
    it.detail = rng.range(0, 2);
    // The limit must stay below the highest vehicle centre, a two-wheeler in the first lane at 420
    // - 22 = 398.
    if (y > 395) {
        double lane = kLanes[0];
        // Snaps to the nearest lane; on a tie the earlier one wins, so 450 gives 420. A bike
        // stored at 480 - 22 = 458 still finds its own lane, 22 away against 38.
        for (double l : kLanes)
            if (std::fabs(l - y) < std::fabs(lane - y))
                lane = l;
        it.kind = rng.range(0, VehicleKinds - 1);
        it.size = it.kind == Bus || it.kind == Truck ? 118 : it.kind >= Bike ? 48 : rng.uniform(78, 92);
        // y is the centre, so the vehicle is lifted to bring its wheels near the lane line. A
        // bike's tyres end 0.38 x 48, about 18 pixels, below the centre, so with 22 they stop
        // about 4 above the line.
        it.y = lane - (it.kind >= Bike ? 22 : 10);
        it.colour = it.kind == Taxi ? Rgb{1.0, 0.8, 0.1} : carColour(rng);
        it.colour2 = hsv(rng.uniform(0, 360), 0.6, 0.9);
        // The middle lane faces left and the nearest one right; in the far lane each vehicle picks
        // its own direction.
        it.mirror = lane == kLanes[1] ? true : lane == kLanes[2] ? false : rng.chance(0.5);
        return it;
    }
    if (y < 200) {
        it.kind = rng.chance(0.5) ? Cloud : Bird;
        // No colours are set here because street() draws clouds and birds in fixed ones.
        it.size = it.kind == Cloud ? rng.uniform(60, 90) : 30;
        it.y = y;
        return it;
    }
    // Repeated entries act as weights: a person fills three of nine places. The range below must
    // follow the length of this list.
    static const int kinds[] = {TrafficLight, Sign, StreetLamp, Tree, Person, Person, Hydrant, Bench, Person};
    it.kind = kinds[rng.range(0, 8)];
    it.size = it.kind == Tree ? 90 : it.kind == Hydrant ? 26 : it.kind == Bench ? 56 : it.kind == Person ? 52 : 80;
    // Lifts the centre so that the foot lands near y = 375. A hydrant of 26 is drawn down to 0.4
    // of its size, so its centre goes to 364.6 and its base to 375.
    it.y = 375 - it.size * (it.kind == Tree      ? 0.6
                            : it.kind == Person  ? 0.5
                            : it.kind == Hydrant ? 0.4
                            : it.kind == Bench   ? 0.3
                                                 : 0.5);
    it.colour = it.kind == Sign      ? pick(rng, {{0.9, 0.15, 0.15}, {0.15, 0.4, 0.85}, {1.0, 0.8, 0.1}})
                : it.kind == Tree    ? hsv(rng.uniform(80, 140), 0.6, 0.6)
                : it.kind == Hydrant ? Rgb{0.85, 0.15, 0.15}
                                     : hsv(rng.uniform(0, 360), 0.6, 0.85);
    it.colour2 = pick(rng, {{0.3, 0.2, 0.1}, {0.9, 0.8, 0.3}, {0.15, 0.15, 0.15}});
    // Replaces the random hue chosen above with a fixed dark grey.
    if (it.kind == StreetLamp || it.kind == Bench)
        it.colour = {0.3, 0.32, 0.35};
    return it;
}

// Fills sky, pavement and lanes in turn from one rng, so the same starting state gives the same
// scene. Adding or moving a draw changes everything after it. Items are inserted by depth, so the
// order of these steps doesn't decide what overlaps what.
Scene TrafficArt::compose(Rng& rng) const {
    Scene scene;
    scene.layout = rng.range(0, 3);
    scene.seed = rng.next();
    // The box from y = 30 to 140 lies in the sky band of makeItem(), so only clouds and birds can
    // come out. Perspective is 0, and the size serves just to keep them apart.
    scatterItems(rng, scene, rng.range(4, 6), 30, 30, 570, 140, 60, 90, 0, 1.1,
                 [&](Rng& r, double x, double y, double s) { return makeItem(r, scene, x, y, s); });
    double x = rng.uniform(20, 50);
    while (x < 580) {
        // The 300 only selects the pavement band; makeItem() works out the real height.
        Item it = makeItem(rng, scene, x, 300, 60);
        it.seed = static_cast<std::uint32_t>(rng.next());
        insertByDepth(scene.items, it);
        // The step grows with the item just placed: after a person of 52 the next centre is 31
        // pixels plus a gap of 25 to 60 further on.
        x += it.size * 0.6 + rng.uniform(25, 60);
    }
    for (double lane : kLanes) {
        double vx = rng.uniform(-10, 40);
        while (vx < 600) {
            Item it = makeItem(rng, scene, 0, lane, 80);
            // vx is the left edge, but the centre depends on a size known only after makeItem(),
            // so x is passed as 0 and set here.
            it.x = vx + it.size / 2;
            // Ends the lane when less than 80 percent of the vehicle would be inside. A bus of 118
            // at vx = 520 has its centre at 579 and reaches 614 by this measure, so it is dropped.
            if (it.x + it.size * 0.3 > 600)
                break;
            it.seed = static_cast<std::uint32_t>(rng.next());
            insertByDepth(scene.items, it);
            vx += it.size + rng.uniform(14, 50);
        }
    }
    return scene;
}

// Restarts an rng from the scene's seed, so repeated drawings of a scene get the same street even
// if its items differ. Layers are painted from far to near, each hiding the lower edge of the one
// before.
void TrafficArt::drawBackground(cairo_t* cr, const Scene& scene) const {
    Rng rng(scene.seed);
    // Layout 3 is dusk and the even layouts get a zebra crossing, so the two never occur together.
    const bool dusk = scene.layout == 3;
    verticalGradient(cr, 0, 0, 600, 380, dusk ? Rgb{0.95, 0.55, 0.4} : Rgb{0.45, 0.7, 0.95},
                     dusk ? Rgb{1.0, 0.85, 0.6} : Rgb{0.85, 0.93, 1.0});
    // Far skyline, then shop fronts.
    for (double x = -10; x < 600;) {
        const double w = rng.uniform(40, 80), h = rng.uniform(120, 220);
        // The skyline stops at 330. The shop fronts stand side by side down to 340 and hide that
        // edge.
        cairo_rectangle(cr, x, 330 - h, w, h);
        setColour(cr, {0.6, 0.65, 0.75}, 0.7);
        cairo_fill(cr);
        x += w + 2;
    }
    for (double x = -5; x < 600;) {
        const double w = rng.uniform(90, 140), h = rng.uniform(110, 170);
        const Rgb wall = hsv(rng.uniform(0, 360), rng.uniform(0.2, 0.45), rng.uniform(0.75, 0.95));
        cairo_rectangle(cr, x, 340 - h, w, h);
        setColour(cr, wall);
        cairo_fill_preserve(cr);
        setColour(cr, kInk);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        // Rows may start as low as just under 270 and reach into the awning at 285, which is
        // painted afterwards and covers them. The column limit leaves at least 6 pixels of wall on
        // the right.
        for (double wy = 340 - h + 14; wy < 270; wy += 34)
            for (double wx = x + 10; wx < x + w - 24; wx += 30) {
                cairo_rectangle(cr, wx, wy, 18, 20);
                // The chance is drawn only at dusk, where about 60 percent of the windows are lit,
                // so a dusk street uses more random values than a day one.
                setColour(cr, dusk && rng.chance(0.6) ? Rgb{1, 0.85, 0.4} : Rgb{0.65, 0.82, 0.95});
                cairo_fill_preserve(cr);
                setColour(cr, kInk);
                cairo_set_line_width(cr, 1);
                cairo_stroke(cr);
            }
        cairo_rectangle(cr, x + 6, 285, w - 12, 10);
        const Rgb awning = hsv(rng.uniform(0, 360), 0.7, 0.85);
        setColour(cr, awning);
        cairo_fill(cr);
        // White stripes 6 wide every 12 pixels; the limit keeps the last one inside the awning's
        // right end.
        for (double ax = x + 6; ax < x + w - 12; ax += 12) {
            cairo_rectangle(cr, ax, 285, 6, 10);
            setColour(cr, {1, 1, 1}, 0.7);
            cairo_fill(cr);
        }
        cairo_rectangle(cr, x + 10, 298, w - 20, 42);
        setColour(cr, {0.55, 0.75, 0.85});
        cairo_fill(cr);
        x += w;
    }
    // Pavement, kerb, road with lane marks, far pavement strip.
    cairo_rectangle(cr, 0, 340, 600, 50);
    setColour(cr, {0.78, 0.76, 0.72});
    cairo_fill(cr);
    for (int x = 0; x < 600; x += 40) {
        cairo_rectangle(cr, x, 340, 1, 50);
        setColour(cr, {0.6, 0.58, 0.55});
        cairo_fill(cr);
    }
    // The kerb covers the last two rows of the pavement and meets the road at 396.
    cairo_rectangle(cr, 0, 388, 600, 8);
    setColour(cr, {0.55, 0.55, 0.55});
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 396, 600, 204);
    setColour(cr, {0.3, 0.3, 0.33});
    cairo_fill(cr);
    speckle(cr, rng, 0, 396, 600, 204, 1500, {0.5, 0.5, 0.52}, 1.0, 0.4);
    // The marks lie midway between the lanes: 450 between 420 and 480, and 513 for 512.5 between
    // 480 and 545.
    for (double y : {450.0, 513.0})
        for (int x = 0; x < 600; x += 60) {
            cairo_rectangle(cr, x + 10, y, 34, 4);
            setColour(cr, {0.95, 0.95, 0.9});
            cairo_fill(cr);
        }
    if (scene.layout % 2 == 0) { // zebra crossing
        const double zx = rng.uniform(100, 450);
        // Bars of 8 with gaps of 8; the last starts at 592 and ends exactly at the picture's edge.
        for (double y = 400; y < 595; y += 16) {
            cairo_rectangle(cr, zx, y, 60, 8);
            setColour(cr, {0.95, 0.95, 0.92}, 0.9);
            cairo_fill(cr);
        }
    }
}

void TrafficArt::drawItem(cairo_t* cr, const Scene& scene, const Item& it) const {
    Painter p(scene.style, it.seed);
    if (it.kind < VehicleKinds) {
        // The shadow goes down first so that the vehicle stands on it. For two-wheelers 0.38 is
        // the lower edge of the tyres, 0.2 + 0.18.
        ellipsePath(cr, 0, it.size * (it.kind >= Bike ? 0.38 : 0.22), it.size * 0.5, it.size * 0.05);
        setColour(cr, {0, 0, 0}, 0.3);
        cairo_fill(cr);
        vehicle(cr, p, it);
    } else {
        street(cr, p, it);
    }
}

// These counts must match the modulo that street() and drawLamp() apply to detail: three lights,
// and two forms each for sign and lamp. A higher count would offer values that look the same.
int TrafficArt::detailCount(const Item& item) const {
    return item.kind == TrafficLight ? 3 : item.kind == Sign || item.kind == StreetLamp ? 2 : 1;
}

} // namespace assetgen::pictures
