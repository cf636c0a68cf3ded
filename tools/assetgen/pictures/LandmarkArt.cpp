// A river-side skyline: great buildings in the middle distance, smaller
// ones, trees and passers-by in front, balloons and birds in the sky.
#include "tools/assetgen/pictures/LandmarkArt.h"

#include "tools/assetgen/pictures/Shapes.h"

#include <cmath>

namespace assetgen::pictures {
namespace {

// Composes a riverside city and paints it in layers whose heights are fixed numbers used in two
// places: great buildings stand at y = 340 on the far bank, boats float between 346 and 424, and
// the paved square starts at 434. compose and drawBackground must therefore change together.
// compose sets the horizon before it scatters anything, because makeItem uses it to choose between
// sky and ground things. drawItem turns one stored item into shapes around (0, 0) without reading
// x, y or mirror, so the context must be placed beforehand.
enum Kind {
    LatticeTower,
    DomeHall,
    Pyramid,
    Pagoda,
    ClockTower,
    Obelisk,
    Skyscraper,
    Arch,
    Lighthouse,
    Castle,
    BuildingKinds,
    Tree = 20,
    Balloon,
    Bird,
    Cloud,
    Flag,
    Lamp,
    Boat,
    Sun
};

// Buildings are drawn with their base at y = +s/2 (size = height).
void building(cairo_t* cr, Painter& p, const Item& it) {
    // Everything scales with the height s, and y runs from -h at the top to h at the ground. The
    // line width is 1.8 % of the height, 2.7 for 150, and stops at 1.
    const double s = it.size, h = s / 2, lw = std::max(1.0, s * 0.018);
    const Rgb c = it.colour, c2 = it.colour2, glass{0.6, 0.8, 0.95};
    switch (it.kind) {
    case LatticeTower:
        polygonPath(cr, {-s * 0.3, h, -s * 0.04, -h, s * 0.04, -h, s * 0.3, h});
        inkFill(cr, p, c, lw);
        for (int i = 1; i < 6; ++i) {
            // w follows the sloping edge, from 0.04s at the top to 0.3s at the base: for i = 3, y
            // is 0 and w is 0.17s. Each brace drops one level, s / 6, so the last one ends on the
            // ground.
            const double y = -h + i * s / 6, w = s * 0.04 + (s * 0.26) * i / 6.0;
            cairo_move_to(cr, -w, y);
            cairo_line_to(cr, w, y);
            cairo_move_to(cr, -w, y);
            cairo_line_to(cr, w * 0.8, y + s / 6);
        }
        p.outline(cr, darker(c, 0.4), lw);
        cairo_arc(cr, 0, h, s * 0.15, M_PI, 2 * M_PI);
        p.fill(cr, {0.6, 0.85, 1.0});
        break;
    case DomeHall:
        cairo_rectangle(cr, -s * 0.45, -h * 0.1, s * 0.9, h * 1.1);
        inkFill(cr, p, c, lw);
        for (int i = 0; i < 6; ++i) {
            cairo_rectangle(cr, -s * 0.38 + i * s * 0.135, h * 0.1, s * 0.05, h * 0.8);
            p.fill(cr, darker(c, 0.2));
        }
        cairo_arc(cr, 0, -h * 0.1, s * 0.3, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        inkFill(cr, p, c2, lw);
        cairo_rectangle(cr, -s * 0.02, -h * 0.1 - s * 0.42, s * 0.04, s * 0.12);
        inkFill(cr, p, c2, lw);
        break;
    case Pyramid:
        polygonPath(cr, {-s * 0.6, h, 0, -h * 0.4, s * 0.6, h});
        inkFill(cr, p, c, lw);
        polygonPath(cr, {0, -h * 0.4, s * 0.6, h, s * 0.15, h});
        p.fill(cr, darker(c, 0.18));
        for (int i = 1; i < 6; ++i) {
            const double y = -h * 0.4 + i * (h * 1.4) / 6;
            const double w = s * 0.6 * (y + h * 0.4) / (h * 1.4);
            cairo_move_to(cr, -w, y);
            cairo_line_to(cr, w, y);
        }
        p.outline(cr, darker(c, 0.3), lw * 0.7);
        break;
    case Pagoda:
        // Tiers rise from the ground, with w falling from 0.4s to 0.19s. A roof peaks 0.28s above
        // its tier's foot, but the next tier starts at 0.24s and is painted later, hiding the
        // peak.
        for (int i = 0; i < 4; ++i) {
            const double y = h - i * s * 0.24, w = s * (0.4 - i * 0.07);
            cairo_rectangle(cr, -w * 0.7, y - s * 0.2, w * 1.4, s * 0.2);
            inkFill(cr, p, c, lw);
            cairo_move_to(cr, -w - s * 0.08, y - s * 0.17);
            cairo_curve_to(cr, -w, y - s * 0.2, -w * 0.5, y - s * 0.28, 0, y - s * 0.28);
            cairo_curve_to(cr, w * 0.5, y - s * 0.28, w, y - s * 0.2, w + s * 0.08, y - s * 0.17);
            cairo_close_path(cr);
            inkFill(cr, p, c2, lw);
        }
        cairo_move_to(cr, 0, h - s * 0.98);
        cairo_line_to(cr, 0, -h);
        p.outline(cr, kInk, lw * 2);
        break;
    case ClockTower:
        cairo_rectangle(cr, -s * 0.12, -h * 0.5, s * 0.24, h * 1.5);
        inkFill(cr, p, c, lw);
        polygonPath(cr, {-s * 0.15, -h * 0.5, 0, -h, s * 0.15, -h * 0.5});
        inkFill(cr, p, c2, lw);
        ellipsePath(cr, 0, -h * 0.3, s * 0.08, s * 0.08);
        inkFill(cr, p, {0.98, 0.96, 0.85}, lw);
        for (int i = 0; i < 4; ++i) {
            cairo_rectangle(cr, -s * 0.05, -h * 0.05 + i * s * 0.16, s * 0.1, s * 0.08);
            p.fill(cr, glass);
        }
        break;
    case Obelisk:
        polygonPath(cr, {-s * 0.08, h, -s * 0.05, -h * 0.8, 0, -h, s * 0.05, -h * 0.8, s * 0.08, h});
        inkFill(cr, p, c, lw);
        break;
    case Skyscraper: {
        cairo_rectangle(cr, -s * 0.16, -h * 0.85, s * 0.32, h * 1.85);
        inkFill(cr, p, c, lw);
        cairo_move_to(cr, 0, -h * 0.85);
        cairo_line_to(cr, 0, -h);
        p.outline(cr, kInk, lw * 1.5);
        // Rows stop 0.04s above the ground and a window is 0.035s high, so none hangs below the
        // base.
        for (double y = -h * 0.8; y < h - s * 0.04; y += s * 0.06)
            for (int i = 0; i < 3; ++i) {
                cairo_rectangle(cr, -s * 0.13 + i * s * 0.09, y, s * 0.07, s * 0.035);
                // Whole rows light up, since only y and detail count. With detail 2 and y = -47.6
                // the cast gives -47, the sum -45 divides by 5 and the row glows. Negative sums
                // need no special care, as a multiple of 5 leaves 0 either way.
                p.fill(cr, (it.detail + static_cast<int>(y)) % 5 == 0 ? Rgb{1, 0.9, 0.5} : glass);
            }
        break;
    }
    case Arch:
        cairo_rectangle(cr, -s * 0.4, -h * 0.3, s * 0.8, h * 1.3);
        inkFill(cr, p, c, lw);
        cairo_move_to(cr, -s * 0.18, h);
        cairo_line_to(cr, -s * 0.18, h * 0.2);
        cairo_arc(cr, 0, h * 0.2, s * 0.18, M_PI, 2 * M_PI);
        cairo_line_to(cr, s * 0.18, h);
        cairo_close_path(cr);
        p.fill(cr, {0.55, 0.75, 0.9});
        cairo_rectangle(cr, -s * 0.45, -h * 0.4, s * 0.9, h * 0.12);
        inkFill(cr, p, c2, lw);
        break;
    case Lighthouse:
        polygonPath(cr, {-s * 0.14, h, -s * 0.08, -h * 0.6, s * 0.08, -h * 0.6, s * 0.14, h});
        inkFill(cr, p, {0.97, 0.97, 0.97}, lw);
        for (int i = 0; i < 3; ++i) {
            cairo_rectangle(cr, -s * 0.14, -h * 0.35 + i * h * 0.5, s * 0.28, h * 0.2);
        }
        cairo_save(cr);
        polygonPath(cr, {-s * 0.14, h, -s * 0.08, -h * 0.6, s * 0.08, -h * 0.6, s * 0.14, h});
        cairo_clip(cr);
        cairo_new_path(cr);
        for (int i = 0; i < 3; ++i)
            cairo_rectangle(cr, -s * 0.14, -h * 0.35 + i * h * 0.5, s * 0.28, h * 0.2);
        p.fill(cr, c);
        // Lifts the clip; the lamp room and roof lie above the tower outline and would otherwise
        // be cut away.
        cairo_restore(cr);
        cairo_rectangle(cr, -s * 0.09, -h * 0.8, s * 0.18, h * 0.2);
        inkFill(cr, p, {1, 0.9, 0.4}, lw);
        polygonPath(cr, {-s * 0.11, -h * 0.8, 0, -h, s * 0.11, -h * 0.8});
        inkFill(cr, p, c, lw);
        break;
    default: { // Castle
        cairo_rectangle(cr, -s * 0.4, -h * 0.1, s * 0.8, h * 1.1);
        inkFill(cr, p, c, lw);
        for (int i = -1; i <= 1; i += 2) {
            cairo_rectangle(cr, i * s * 0.4 - s * 0.1, -h * 0.5, s * 0.2, h * 1.5);
            inkFill(cr, p, c, lw);
            polygonPath(cr,
                        {i * s * 0.4 - s * 0.13, -h * 0.5, i * s * 0.4, -h * 0.9, i * s * 0.4 + s * 0.13, -h * 0.5});
            inkFill(cr, p, c2, lw);
        }
        cairo_arc(cr, 0, h, s * 0.12, M_PI, 2 * M_PI);
        inkFill(cr, p, {0.4, 0.25, 0.15}, lw);
        for (int i = 0; i < 4; ++i) {
            // The battlements rest on the wall: they start at -0.2h and are 0.05s, or 0.1h, high,
            // ending at its top of -0.1h. They span -0.3s to 0.29s, just between the towers.
            cairo_rectangle(cr, -s * 0.3 + i * s * 0.17, -h * 0.2, s * 0.08, s * 0.05);
            p.fill(cr, c);
        }
        break;
    }
    }
}

void flag(cairo_t* cr, Painter& p, double s, const Rgb& a, const Rgb& b) {
    cairo_move_to(cr, -s * 0.3, s * 0.5);
    cairo_line_to(cr, -s * 0.3, -s * 0.5);
    p.outline(cr, kInk, std::max(1.0, s * 0.05));
    cairo_rectangle(cr, -s * 0.28, -s * 0.48, s * 0.6, s * 0.4);
    inkFill(cr, p, a, 1);
    cairo_rectangle(cr, -s * 0.28, -s * 0.35, s * 0.6, s * 0.13);
    p.fill(cr, b);
}

} // namespace

// The requested y decides the family: above horizon - 60, which is 310 for composed scenes, come
// balloons, birds and clouds; lower down come trees, flags, lamps and small buildings. Some kinds
// rescale the requested size or cap it, so the item may be smaller or larger than asked. The order
// of the random draws must stay fixed for a seed to give the same picture.
Item LandmarkArt::makeItem(Rng& rng, const Scene& scene, double x, double y, double size) const {
    Item it;
    it.x = x;
    it.y = y;
    it.size = size;
    it.turnable = false;
    it.detail = rng.range(0, 4);
    if (y < scene.horizon - 60) {
        const double r = rng.uniform();
        it.kind = r < 0.4 ? Balloon : r < 0.75 ? Bird : Cloud;
        it.colour = it.kind == Bird    ? Rgb{0.2, 0.2, 0.25}
                    : it.kind == Cloud ? Rgb{1, 1, 1}
                                       : hsv(rng.uniform(0, 360), 0.7, 0.95);
        it.colour2 = hsv(rng.uniform(0, 360), 0.6, 1.0);
        if (it.kind == Bird)
            it.size = std::min(size, 32.0);
        return it;
    }
    const double r = rng.uniform();
    if (r < 0.35) {
        it.kind = Tree;
        it.colour = hsv(rng.uniform(80, 140), 0.6, 0.6);
        it.colour2 = {0.45, 0.3, 0.2};
        it.size = size * 0.8;
        it.y = y;
    } else if (r < 0.55) {
        it.kind = Flag;
        it.colour = hsv(rng.uniform(0, 360), 0.75, 0.9);
        it.colour2 = pick(rng, {{1, 1, 1}, {0.95, 0.85, 0.2}, {0.15, 0.2, 0.5}});
        it.size = size * 0.6;
    } else if (r < 0.7) {
        it.kind = Lamp;
        it.colour = {0.25, 0.25, 0.3};
        it.size = size * 0.5;
    } else {
        it.kind = rng.range(0, BuildingKinds - 1);
        it.size = size * 1.1;
        // Lifts the building, which is centred on y, by a fifth of its height. Size 60 becomes 66,
        // and y = 500 becomes 486.8 with the base at 519.8.
        it.y = y - it.size * 0.2;
        it.colour = pick(rng, {{0.85, 0.78, 0.62}, {0.75, 0.75, 0.78}, {0.9, 0.85, 0.8}, {0.8, 0.55, 0.4}});
        it.colour2 = pick(rng, {{0.35, 0.6, 0.55}, {0.8, 0.2, 0.15}, {0.3, 0.35, 0.6}, {0.85, 0.7, 0.2}});
    }
    return it;
}

Scene LandmarkArt::compose(Rng& rng) const {
    Scene scene;
    scene.layout = rng.range(0, 3);
    scene.seed = rng.next();
    scene.horizon = 370;
    Item sun;
    sun.kind = Sun;
    sun.x = rng.uniform(80, 520);
    sun.y = rng.uniform(60, 100);
    sun.size = 70;
    sun.colour = scene.layout == 2 ? Rgb{1.0, 0.6, 0.3} : Rgb{1.0, 0.85, 0.3};
    scene.items.push_back(sun);
    // Great buildings along the far bank, each standing on the bank line.
    double x = rng.uniform(10, 40);
    while (x < 560) {
        Item it;
        it.kind = rng.range(0, BuildingKinds - 1);
        it.size = rng.uniform(110, 190);
        it.x = x + it.size * 0.3;
        // y is the middle, so the base lands on 340: a height of 150 gives 265 and covers 190 to
        // 340.
        it.y = 340 - it.size / 2;
        it.turnable = false;
        it.colour =
            pick(rng, {{0.85, 0.78, 0.62}, {0.75, 0.75, 0.78}, {0.9, 0.85, 0.8}, {0.8, 0.55, 0.4}, {0.6, 0.5, 0.45}});
        it.colour2 = pick(rng, {{0.35, 0.6, 0.55}, {0.8, 0.2, 0.15}, {0.3, 0.35, 0.6}, {0.85, 0.7, 0.2}});
        it.detail = rng.range(0, 4);
        it.seed = static_cast<std::uint32_t>(rng.next());
        scene.items.push_back(it);
        x += it.size * rng.uniform(0.45, 0.7);
    }
    // The region ends at 370 - 170 = 200, well above the limit of 310, so makeItem yields sky
    // things here; the later call starts at 450 and yields ground things.
    scatterItems(rng, scene, rng.range(8, 11), 30, 30, 570, scene.horizon - 170, 40, 70, 0, 1.2,
                 [&](Rng& r, double px, double py, double s) { return makeItem(r, scene, px, py, s); });
    // Boats on the river.
    for (int i = 0; i < 3; ++i) {
        Item boat;
        boat.kind = Boat;
        // The boats start from 60, 260 and 460. Even with 30 units of drift towards each other,
        // centres stay 140 apart, twice the largest boat, so hulls do not overlap.
        boat.x = 60 + i * 200 + rng.uniform(-30, 30);
        boat.y = rng.uniform(365, 395);
        boat.size = rng.uniform(50, 70);
        boat.turnable = false;
        boat.mirror = rng.chance(0.5);
        boat.colour = pick(rng, {{0.7, 0.2, 0.15}, {0.2, 0.3, 0.6}, {0.95, 0.95, 0.9}});
        boat.colour2 = {1, 1, 1};
        boat.seed = static_cast<std::uint32_t>(rng.next());
        insertByDepth(scene.items, boat);
    }
    scatterItems(rng, scene, rng.range(14, 18), 30, 450, 570, 575, 55, 80, 0.4, 0.85,
                 [&](Rng& r, double px, double py, double s) { return makeItem(r, scene, px, py, s); });
    return scene;
}

void LandmarkArt::drawBackground(cairo_t* cr, const Scene& scene) const {
    // Replays the stored seed, so the skyline and ripples come out alike each time.
    Rng rng(scene.seed);
    const Rgb tops[] = {{0.4, 0.65, 0.95}, {0.55, 0.75, 0.95}, {0.95, 0.55, 0.45}, {0.5, 0.8, 0.9}};
    const Rgb bottoms[] = {{0.85, 0.93, 1.0}, {0.95, 0.95, 0.9}, {1.0, 0.85, 0.6}, {0.95, 0.98, 0.95}};
    verticalGradient(cr, 0, 0, 600, 360, tops[scene.layout % 4], bottoms[scene.layout % 4]);
    for (double x = -10; x < 600;) {
        const double w = rng.uniform(30, 60), h = rng.uniform(40, 110);
        // The distant row ends at 340, and the bank painted next from 336 to 346 hides its feet.
        // Mixing in the sky's lower colour makes it pale with distance.
        cairo_rectangle(cr, x, 340 - h, w, h);
        setColour(cr, mix(bottoms[scene.layout % 4], {0.5, 0.55, 0.65}, 0.45));
        cairo_fill(cr);
        x += w + rng.uniform(0, 8);
    }
    cairo_rectangle(cr, 0, 336, 600, 10);
    setColour(cr, {0.55, 0.5, 0.45});
    cairo_fill(cr);
    // Water runs to 426 while the near bank starts at 424, so no seam opens between them. Ripples
    // keep to 350 to 422, clear of both banks.
    verticalGradient(cr, 0, 346, 600, 80, {0.3, 0.55, 0.75}, {0.2, 0.45, 0.65});
    for (int i = 0; i < 70; ++i) {
        const double rx = rng.uniform(0, 600), ry = rng.uniform(350, 422);
        cairo_move_to(cr, rx, ry);
        cairo_line_to(cr, rx + rng.uniform(8, 20), ry);
        setColour(cr, {0.8, 0.9, 1.0}, 0.6);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    }
    cairo_rectangle(cr, 0, 424, 600, 10);
    setColour(cr, {0.6, 0.55, 0.5});
    cairo_fill(cr);
    // A paved square with a tile pattern.
    cairo_rectangle(cr, 0, 434, 600, 166);
    setColour(cr, {0.88, 0.84, 0.76});
    cairo_fill(cr);
    // Paints every other tile over the light ground. 434 / 18 is 24, so the first row starts at 0;
    // 452 / 18 is 25, so the next starts at 18.
    for (int y = 434; y < 600; y += 18)
        for (int x = (y / 18 % 2) * 18; x < 600; x += 36) {
            cairo_rectangle(cr, x, y, 18, 18);
            setColour(cr, {0.8, 0.75, 0.66});
            cairo_fill(cr);
        }
}

void LandmarkArt::drawItem(cairo_t* cr, const Scene& scene, const Item& it) const {
    Painter p(scene.style, it.seed);
    // Relies on building kinds being numbered from 0 without gaps. A new one belongs before
    // BuildingKinds and needs its own case, or it is drawn as a castle.
    if (it.kind < BuildingKinds) {
        building(cr, p, it);
        return;
    }
    switch (it.kind) {
    case Tree:
        drawTree(cr, p, it.size, it.detail % 3, it.colour, it.colour2);
        break;
    case Balloon:
        drawBalloon(cr, p, it.size, it.colour, it.colour2);
        break;
    case Bird:
        drawBird(cr, p, it.size, it.colour, 0);
        break;
    case Cloud:
        drawCloud(cr, p, it.size, it.colour);
        break;
    case Flag:
        flag(cr, p, it.size, it.colour, it.colour2);
        break;
    case Lamp:
        drawLamp(cr, p, it.size, it.colour, it.detail);
        break;
    case Sun:
        drawSun(cr, p, it.size, it.colour);
        break;
    default: { // Boat
        const double s = it.size;
        // y = 0 is the deck: the hull hangs 0.18s below and the cabin stands on it. The cabin is
        // off centre, from -0.25s to 0.15s, so a mirrored boat looks different.
        polygonPath(cr, {-s * 0.5, 0, s * 0.5, 0, s * 0.35, s * 0.18, -s * 0.35, s * 0.18});
        inkFill(cr, p, it.colour, 1.2);
        cairo_rectangle(cr, -s * 0.25, -s * 0.16, s * 0.4, s * 0.16);
        inkFill(cr, p, it.colour2, 1.2);
        break;
    }
    }
}

// The lit rows of a skyscraper depend on detail modulo 5, hence its five variants.
int LandmarkArt::detailCount(const Item& item) const {
    return item.kind == Skyscraper ? 5 : item.kind == Lamp ? 2 : 1;
}

} // namespace assetgen::pictures
