// Layered landscape: sky, far ridges, water, near ground; items in the sky,
// on the water and on the land by depth.
#include "tools/assetgen/pictures/SceneryArt.h"

#include "tools/assetgen/pictures/Shapes.h"

#include <cmath>

namespace assetgen::pictures {
namespace {

// Composes random landscapes and draws them in layers. compose fixes the layout, seed and horizon,
// adds a sun, then scatters items over sky, water and land bands, with makeItem choosing each kind
// from its height relative to the horizon. Drawing takes no outside randomness: the background
// reseeds from the scene and each item from its own seed, so a scene can be rendered again in part
// and still match. The horizon offsets used in composing and painting must therefore be changed
// together.
enum Kind { Tree, House, Bush, Flower, Rock, Fence, Cloud, Bird, Sun, Balloon, Mushroom, Lamp, Boat, Windmill, Tent };

// One palette per layout. makeItem uses leaves to tint trees and bushes; the other colours belong
// to drawBackground.
struct Season {
    Rgb skyTop, skyBottom, far, mid, ground, leaves, water;
};
// Indexed by scene.layout % 5, so order matters: entry 3 goes with the stars and pale sun chosen
// for layout 3. A further row also needs that modulus and the range in compose raised.
const Season kSeasons[] = {
    {{0.35, 0.62, 0.95},
     {0.78, 0.9, 1.0},
     {0.55, 0.62, 0.8},
     {0.4, 0.7, 0.4},
     {0.5, 0.78, 0.35},
     {0.25, 0.6, 0.25},
     {0.3, 0.6, 0.85}},
    {{0.98, 0.55, 0.35},
     {1.0, 0.85, 0.55},
     {0.6, 0.4, 0.5},
     {0.75, 0.5, 0.3},
     {0.8, 0.62, 0.3},
     {0.92, 0.45, 0.1},
     {0.45, 0.45, 0.7}},
    {{0.55, 0.7, 0.9},
     {0.9, 0.95, 1.0},
     {0.75, 0.8, 0.92},
     {0.88, 0.92, 0.98},
     {0.95, 0.97, 1.0},
     {0.15, 0.4, 0.3},
     {0.55, 0.7, 0.85}},
    {{0.12, 0.15, 0.4},
     {0.45, 0.35, 0.6},
     {0.25, 0.25, 0.45},
     {0.2, 0.35, 0.35},
     {0.25, 0.45, 0.3},
     {0.15, 0.4, 0.25},
     {0.2, 0.3, 0.55}},
    {{0.55, 0.8, 0.95},
     {0.95, 0.95, 0.85},
     {0.6, 0.75, 0.6},
     {0.55, 0.8, 0.4},
     {0.7, 0.85, 0.35},
     {0.35, 0.7, 0.2},
     {0.25, 0.7, 0.75}},
};

// compose indexes this with rng.range(0, 5), so the bounds must follow the length of the list.
const Style kMovements[] = {Style::Pointillist, Style::Brush,  Style::Cubist,
                            Style::PopArt,      Style::Mosaic, Style::Swirl};

void boat(cairo_t* cr, Painter& p, double s, const Rgb& hull, const Rgb& sail, int detail) {
    // Outlines scale with the item but never go below one pixel: size 60 gives 1.5, size 30 would
    // give 0.75 and is raised to 1.
    const double lw = std::max(1.0, s * 0.025);
    polygonPath(cr, {-s * 0.5, 0, s * 0.5, 0, s * 0.35, s * 0.2, -s * 0.35, s * 0.2});
    inkFill(cr, p, hull, lw);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 0, -s * 0.7);
    p.outline(cr, kInk, lw * 1.5);
    polygonPath(cr, {s * 0.03, -s * 0.68, s * 0.03, -s * 0.05, s * 0.4, -s * 0.05});
    inkFill(cr, p, sail, lw);
    if (detail % 2) {
        polygonPath(cr, {-s * 0.03, -s * 0.6, -s * 0.03, -s * 0.05, -s * 0.3, -s * 0.05});
        inkFill(cr, p, lighter(sail, 0.3), lw);
    }
}

void windmill(cairo_t* cr, Painter& p, double s, const Rgb& body, int detail) {
    const double lw = std::max(1.0, s * 0.025);
    polygonPath(cr, {-s * 0.18, s * 0.5, -s * 0.1, -s * 0.2, s * 0.1, -s * 0.2, s * 0.18, s * 0.5});
    inkFill(cr, p, body, lw);
    cairo_rectangle(cr, -s * 0.05, s * 0.3, s * 0.1, s * 0.2);
    inkFill(cr, p, darker(body, 0.4), lw);
    for (int i = 0; i < 4; ++i) {
        cairo_save(cr);
        cairo_translate(cr, 0, -s * 0.22);
        // Blades sit a quarter turn apart, so the odd-detail variant turns them by an eighth; a
        // quarter would look unchanged. The extra 0.3 radians keeps them from standing exactly
        // upright or level.
        cairo_rotate(cr, i * M_PI / 2 + (detail % 2) * M_PI / 4 + 0.3);
        cairo_rectangle(cr, s * 0.03, -s * 0.05, s * 0.42, s * 0.1);
        inkFill(cr, p, {0.95, 0.92, 0.85}, lw);
        cairo_restore(cr);
    }
    ellipsePath(cr, 0, -s * 0.22, s * 0.05, s * 0.05);
    inkFill(cr, p, kInk, lw);
}

void tent(cairo_t* cr, Painter& p, double s, const Rgb& colour) {
    const double lw = std::max(1.0, s * 0.025);
    polygonPath(cr, {-s * 0.5, s * 0.3, 0, -s * 0.35, s * 0.5, s * 0.3});
    inkFill(cr, p, colour, lw);
    polygonPath(cr, {-s * 0.12, s * 0.3, 0, s * 0.0, s * 0.12, s * 0.3});
    inkFill(cr, p, darker(colour, 0.4), lw);
}

} // namespace

// The caller's y decides the family of kinds. With the horizon at 230, y below 200 is sky, between
// 240 and 300 is water, and anything else is land, including the strip from 200 to 240.
Item SceneryArt::makeItem(Rng& rng, const Scene& scene, double x, double y, double size) const {
    Item it;
    it.x = x;
    it.y = y;
    it.size = size;
    it.turnable = false;
    it.detail = rng.range(0, 3);
    const Season& season = kSeasons[scene.layout % 5];
    const bool onWater = y > scene.horizon + 10 && y < scene.horizon + 70;
    if (y < scene.horizon - 30) {
        const double r = rng.uniform();
        // One roll against rising limits: 45% clouds, 35% birds, 20% balloons.
        it.kind = r < 0.45 ? Cloud : r < 0.8 ? Bird : Balloon;
        it.colour = it.kind == Cloud  ? Rgb{1, 1, 1}
                    : it.kind == Bird ? Rgb{0.2, 0.2, 0.25}
                                      : hsv(rng.uniform(0, 360), 0.75, 0.95);
        // Rolled for every sky kind although drawItem passes it on for balloons only. Making it
        // conditional would shift the later random draws and change the scenes made from existing
        // seeds.
        it.colour2 = hsv(rng.uniform(0, 360), 0.6, 1.0);
        // The comma keeps both assignments under the if. Birds are capped at 34 and have a single
        // look, matching detailCount.
        if (it.kind == Bird)
            it.size = std::min(size, 34.0), it.detail = 0;
        if (it.kind == Cloud)
            it.size = std::max(size, 60.0);
        return it;
    }
    if (onWater) {
        it.kind = Boat;
        it.colour = pick(rng, {{0.7, 0.2, 0.15}, {0.2, 0.3, 0.6}, {0.95, 0.95, 0.9}, {0.3, 0.55, 0.3}});
        it.colour2 = pick(rng, {{1, 1, 1}, {0.95, 0.8, 0.3}, {0.9, 0.4, 0.3}});
        return it;
    }
    // The limits are cumulative, so a kind's share is the gap to the previous limit: House gets
    // 0.45 - 0.3, or 15%. Moving one limit alters two neighbours.
    const double r = rng.uniform();
    if (r < 0.3) {
        it.kind = Tree;
        it.colour = mix(season.leaves, hsv(rng.uniform(60, 140), 0.6, 0.55), rng.uniform(0, 0.4));
        it.colour2 = {0.45, 0.3, 0.18};
        it.size *= 1.2;
    } else if (r < 0.45) {
        it.kind = House;
        it.colour = pick(rng, {{0.95, 0.9, 0.8}, {0.95, 0.8, 0.55}, {0.75, 0.85, 0.95}, {0.95, 0.7, 0.7}});
        it.colour2 = pick(rng, {{0.75, 0.2, 0.15}, {0.3, 0.35, 0.5}, {0.55, 0.35, 0.2}});
    } else if (r < 0.58) {
        it.kind = Bush;
        it.colour = mix(season.leaves, {0.3, 0.6, 0.3}, 0.4);
    } else if (r < 0.72) {
        it.kind = Flower;
        it.colour = hsv(rng.uniform(0, 360), 0.65, 0.98);
        it.colour2 = {1, 0.85, 0.2};
        it.size *= 0.45;
    } else if (r < 0.8) {
        it.kind = Rock;
        it.colour = {0.6, 0.6, 0.62};
        it.size *= 0.7;
    } else if (r < 0.86) {
        it.kind = Windmill;
        it.colour = pick(rng, {{0.9, 0.85, 0.75}, {0.75, 0.45, 0.3}});
        it.size *= 1.2;
    } else if (r < 0.92) {
        it.kind = Tent;
        it.colour = hsv(rng.uniform(0, 360), 0.7, 0.9);
    } else if (r < 0.96) {
        it.kind = Fence;
        it.colour = {0.9, 0.8, 0.6};
    } else {
        it.kind = Lamp;
        it.colour = {0.25, 0.25, 0.3};
        it.size *= 0.7;
    }
    return it;
}

Scene SceneryArt::compose(Rng& rng) const {
    Scene scene;
    scene.layout = rng.range(0, 4);
    // Stored so that drawBackground can replay the same stars, peaks and ripples on each call.
    scene.seed = rng.next();
    scene.horizon = rng.uniform(210, 260);
    if (m_painting)
        scene.style = kMovements[rng.range(0, 5)];
    // The painting's frame covers the outer 30 pixels, so an inset of 40 starts the item area 10
    // pixels inside it.
    const double inset = m_painting ? 40 : 20;
    Item sun;
    sun.kind = Sun;
    sun.x = rng.uniform(100, 500);
    sun.y = rng.uniform(70, 110);
    sun.size = rng.uniform(60, 80);
    sun.colour = scene.layout == 3 ? Rgb{0.95, 0.95, 0.8} : Rgb{1.0, 0.82, 0.2};
    scene.items.push_back(sun);
    // The sky band stops at horizon - 40, which is 10 pixels clear of the limit where makeItem
    // stops choosing sky kinds.
    scatterItems(rng, scene, rng.range(8, 11), inset, inset, 600 - inset, scene.horizon - 40, 30, 80, 0, 1.0,
                 [&](Rng& r, double x, double y, double s) { return makeItem(r, scene, x, y, s); });
    // This band lies within makeItem's water limits of horizon + 10 and + 70, so positions in it
    // become boats.
    scatterItems(rng, scene, rng.range(3, 5), inset + 20, scene.horizon + 22, 580 - inset, scene.horizon + 58, 50, 70,
                 0, 1.1, [&](Rng& r, double x, double y, double s) { return makeItem(r, scene, x, y, s); });
    // Land starts at horizon + 95, below both the water limit and the painted lake, which ends at
    // horizon + 80.
    scatterItems(rng, scene, rng.range(22, 28), inset, scene.horizon + 95, 600 - inset, 600 - inset, 55, 85, 0.6, 0.85,
                 [&](Rng& r, double x, double y, double s) { return makeItem(r, scene, x, y, s); });
    return scene;
}

void SceneryArt::drawBackground(cairo_t* cr, const Scene& scene) const {
    const Season& s = kSeasons[scene.layout % 5];
    // All random shapes below share this one sequence, so adding or reordering a draw changes
    // everything after it.
    Rng rng(scene.seed);
    Painter p(scene.style, scene.seed);
    verticalGradient(cr, 0, 0, 600, scene.horizon + 20, s.skyTop, s.skyBottom);
    // Painted styles cover the gradient with two styled bands. For a horizon of 240 they span 0 to
    // 120 and 120 to 260, ending where the gradient does.
    if (scene.style != Style::Flat) {
        cairo_rectangle(cr, 0, 0, 600, scene.horizon * 0.5);
        p.fill(cr, s.skyTop);
        cairo_rectangle(cr, 0, scene.horizon * 0.5, 600, scene.horizon * 0.5 + 20);
        p.fill(cr, s.skyBottom);
    }
    if (scene.layout == 3)
        for (int i = 0; i < 80; ++i) {
            ellipsePath(cr, rng.uniform(0, 600), rng.uniform(0, scene.horizon - 40), 1.2, 1.2);
            setColour(cr, {1, 1, 0.9}, rng.uniform(0.4, 1.0));
            cairo_fill(cr);
        }
    // Mountains with snow caps.
    cairo_move_to(cr, 0, scene.horizon + 10);
    double x = 0;
    std::vector<std::pair<double, double>> peaks;
    // Each step is shorter than the mountain's width, so neighbours overlap. The last foot always
    // lands beyond x = 600, leaving no gap at the right edge.
    while (x < 600) {
        const double w = rng.uniform(90, 170), h = rng.uniform(60, 140);
        peaks.push_back({x + w / 2, scene.horizon + 10 - h});
        cairo_line_to(cr, x + w / 2, scene.horizon + 10 - h);
        cairo_line_to(cr, x + w, scene.horizon + 10);
        x += w * rng.uniform(0.6, 0.9);
    }
    cairo_line_to(cr, 600, scene.horizon + 10);
    cairo_close_path(cr);
    p.fill(cr, s.far);
    // Caps wait until the whole ridge is filled, or the fill would cover them; hence the saved
    // peaks.
    for (auto [px, py] : peaks) {
        polygonPath(cr, {px, py, px + 18, py + 22, px + 6, py + 18, px - 4, py + 26, px - 18, py + 22});
        p.fill(cr, {0.97, 0.97, 1.0});
    }
    // Lake, with ripples.
    cairo_rectangle(cr, 0, scene.horizon + 10, 600, 70);
    p.fill(cr, s.water);
    for (int i = 0; i < 60; ++i) {
        const double rx = rng.uniform(0, 600), ry = rng.uniform(scene.horizon + 14, scene.horizon + 78);
        cairo_move_to(cr, rx, ry);
        cairo_line_to(cr, rx + rng.uniform(8, 22), ry);
        setColour(cr, lighter(s.water, 0.4), 0.7);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    }
    // Near land as rolling hills.
    cairo_move_to(cr, 0, 600);
    cairo_line_to(cr, 0, scene.horizon + 80);
    // The first curve ends at x = 0 with its control points off the canvas; the seventh ends at x
    // = 600.
    for (int i = 0; i <= 6; ++i)
        cairo_curve_to(cr, i * 100 - 60, scene.horizon + 70 + rng.uniform(-10, 10), i * 100 - 40,
                       scene.horizon + 70 + rng.uniform(-10, 10), i * 100, scene.horizon + 78 + rng.uniform(-6, 6));
    cairo_line_to(cr, 600, 600);
    cairo_close_path(cr);
    p.fill(cr, s.mid);
    // Half-opaque, so the nearer ground blends with the hill colour. The height runs past the
    // bottom edge, where cairo cuts it off.
    cairo_rectangle(cr, 0, scene.horizon + 150, 600, 450);
    setColour(cr, s.ground, 0.5);
    cairo_fill(cr);
    if (scene.style == Style::Flat)
        for (int i = 0; i < 700; ++i) {
            const double gx = rng.uniform(0, 600), gy = rng.uniform(scene.horizon + 85, 600);
            cairo_move_to(cr, gx, gy);
            // Blades lengthen towards the viewer: with the horizon at 240, about 3 pixels at y 325
            // and 7 at y 600.
            cairo_line_to(cr, gx + rng.uniform(-1.5, 1.5), gy - 2 - (gy - scene.horizon) / 70);
            setColour(cr, rng.chance(0.5) ? darker(s.ground, 0.2) : lighter(s.ground, 0.2));
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
        }
}

void SceneryArt::drawItem(cairo_t* cr, const Scene& scene, const Item& it) const {
    // A painter per item keeps one item's strokes from depending on which others were drawn, which
    // matters when a regional render skips some.
    Painter p(scene.style, it.seed);
    switch (it.kind) {
    case Tree:
        drawTree(cr, p, it.size, it.detail % 3, it.colour, it.colour2);
        break;
    case House:
        drawHouse(cr, p, it.size, it.colour, it.colour2, it.detail);
        break;
    case Bush:
        drawBush(cr, p, it.size, it.colour, it.detail);
        break;
    case Flower:
        drawFlower(cr, p, it.size, it.colour, it.colour2, it.detail);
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
    case Bird:
        drawBird(cr, p, it.size, it.colour, 0);
        break;
    case Sun:
        drawSun(cr, p, it.size, it.colour);
        break;
    case Balloon:
        drawBalloon(cr, p, it.size, it.colour, it.colour2);
        break;
    case Mushroom:
        drawMushroom(cr, p, it.size, it.colour, it.detail);
        break;
    case Lamp:
        drawLamp(cr, p, it.size, it.colour, it.detail);
        break;
    case Boat:
        boat(cr, p, it.size, it.colour, it.colour2, it.detail);
        break;
    case Windmill:
        windmill(cr, p, it.size, it.colour, it.detail);
        break;
    // Tent lands here, as would any kind without its own case, so a new kind needs one.
    default:
        tent(cr, p, it.size, it.colour);
        break;
    }
}

// Counts must agree with how the drawing code reads detail. Boat and Windmill use detail % 2, so 1
// and 3 look alike and the count is 2.
int SceneryArt::detailCount(const Item& item) const {
    switch (item.kind) {
    case House:
        return 3;
    case Bush:
    case Boat:
    case Windmill:
    case Lamp:
    case Mushroom:
        return 2;
    case Flower:
        return 3;
    default:
        return 1;
    }
}

void SceneryArt::drawForeground(cairo_t* cr, const Scene& scene) const {
    if (!m_painting)
        return;
    // A carved gilt frame with a bevel, so the picture reads as a painting.
    const Rgb gold{0.78, 0.6, 0.25};
    cairo_rectangle(cr, 0, 0, 600, 600);
    // Under the even-odd rule the inner square becomes a hole, leaving a band 30 pixels wide. The
    // winding rule is restored afterwards for later fills on this context.
    cairo_rectangle(cr, 30, 30, 540, 540);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    setColour(cr, gold);
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    for (int i = 0; i < 4; ++i) {
        // Insets of 4, 10, 16 and 22 keep all four lines on the band, alternating dark and light
        // for relief.
        const double d = 4 + i * 6;
        cairo_rectangle(cr, d, d, 600 - 2 * d, 600 - 2 * d);
        setColour(cr, i % 2 ? lighter(gold, 0.35) : darker(gold, 0.3));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    // Centred on the band's inner edge, this 3 pixel line covers the seam between frame and
    // picture.
    cairo_rectangle(cr, 30, 30, 540, 540);
    setColour(cr, darker(gold, 0.55));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    (void)scene;
}

} // namespace assetgen::pictures
