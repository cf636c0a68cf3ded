// Top-down table: a cloth or wooden top, plates under the food, small
// treats scattered between.
#include "tools/assetgen/pictures/FoodArt.h"

#include "tools/assetgen/pictures/Shapes.h"

#include <cmath>

namespace assetgen::pictures {
namespace {

// Builds a laid table in two stages linked by the Scene. Composing picks a table design, places
// plates, rings each with food and fills the gaps with loose treats. Drawing then repeats the
// background from the scene seed and paints single items from their stored kind, colour, size and
// detail. Items are drawn around (0, 0) and their x, y and angle are not read, so the cairo
// context must be moved and turned beforehand. Kinds below FoodKinds are food and index the colour
// table.
enum Kind {
    Apple,
    Orange,
    Lemon,
    Cherry,
    Strawberry,
    Grapes,
    Donut,
    Cookie,
    Cupcake,
    Pizza,
    Egg,
    Sushi,
    Candy,
    Coffee,
    Cheese,
    Toast,
    Kiwi,
    Melon,
    FoodKinds,
    Plate = 30,
    Napkin
};

// One row per food kind in enum order, so a new kind must enter both lists at the same place ahead
// of FoodKinds; Kiwi is 16 and reads {0.55, 0.75, 0.2}. A row forgotten at the end would be
// zero-filled, giving black.
const Rgb kFoodColour[FoodKinds] = {
    {0.88, 0.15, 0.15}, {1.0, 0.6, 0.1},    {1.0, 0.9, 0.2},   {0.8, 0.05, 0.2}, {0.95, 0.2, 0.25}, {0.55, 0.25, 0.6},
    {0.95, 0.5, 0.7},   {0.8, 0.58, 0.3},   {0.95, 0.7, 0.8},  {1.0, 0.8, 0.3},  {1, 1, 0.97},      {0.15, 0.2, 0.15},
    {0.3, 0.7, 0.95},   {0.45, 0.28, 0.15}, {1.0, 0.85, 0.35}, {0.9, 0.7, 0.4},  {0.55, 0.75, 0.2}, {0.95, 0.35, 0.4}};

// Works in a y-down frame centred on the item and scaled by the half size r, so negative y is up.
// Parts are painted back to front, and later ones hide the joins. The line width is 3 % of the
// size, 1.2 for size 40, and stops at 1 for small items.
void food(cairo_t* cr, Painter& p, const Item& it) {
    const double s = it.size, r = s / 2, lw = std::max(1.0, s * 0.03);
    const Rgb c = it.colour;
    switch (it.kind) {
    case Apple:
    case Orange:
    case Lemon:
        if (it.kind == Lemon)
            ellipsePath(cr, 0, 0, r, r * 0.75);
        else
            ellipsePath(cr, 0, 0, r * 0.9, r * 0.9);
        inkFill(cr, p, c, lw);
        ellipsePath(cr, -r * 0.35, -r * 0.35, r * 0.22, r * 0.15);
        p.fill(cr, lighter(c, 0.5));
        if (it.kind == Apple) {
            cairo_move_to(cr, 0, -r * 0.6);
            cairo_line_to(cr, r * 0.1, -r * 1.0);
            p.outline(cr, {0.4, 0.25, 0.1}, lw * 2);
            ellipsePath(cr, r * 0.3, -r * 0.85, r * 0.22, r * 0.1);
            inkFill(cr, p, {0.3, 0.7, 0.2}, lw);
        } else {
            // Fixed steps of 2.4 radians scatter the spots without random numbers, so the fruit
            // looks the same in each drawing. Over twelve steps no two spots come closer than
            // about 0.35 radian, enough to keep them apart.
            for (int i = 0; i < 12; ++i) {
                ellipsePath(cr, std::cos(i * 2.4) * r * 0.55, std::sin(i * 2.4) * r * 0.5, r * 0.04, r * 0.04);
                p.fill(cr, darker(c, 0.15));
            }
        }
        break;
    case Cherry:
        // Circles of radius 0.4r centred 0.4r either side of the middle just touch. Each stalk is
        // drawn before its cherry, which hides the lower end, and both stalks meet at (0.1r,
        // -0.9r).
        for (int i = -1; i <= 1; i += 2) {
            cairo_move_to(cr, i * r * 0.4, r * 0.2);
            cairo_curve_to(cr, i * r * 0.3, -r * 0.3, 0, -r * 0.7, r * 0.1, -r * 0.9);
            p.outline(cr, {0.35, 0.5, 0.15}, lw * 1.5);
            ellipsePath(cr, i * r * 0.4, r * 0.4, r * 0.4, r * 0.4);
            inkFill(cr, p, c, lw);
            ellipsePath(cr, i * r * 0.4 - r * 0.12, r * 0.28, r * 0.1, r * 0.07);
            p.fill(cr, lighter(c, 0.6));
        }
        break;
    case Strawberry:
        cairo_move_to(cr, 0, r);
        cairo_curve_to(cr, -r * 1.1, r * 0.2, -r * 0.8, -r * 0.7, 0, -r * 0.6);
        cairo_curve_to(cr, r * 0.8, -r * 0.7, r * 1.1, r * 0.2, 0, r);
        inkFill(cr, p, c, lw);
        for (int i = 0; i < 10; ++i) {
            ellipsePath(cr, std::cos(i * 2.4) * r * 0.45, std::sin(i * 2.4) * r * 0.45 - r * 0.05, r * 0.05, r * 0.07);
            p.fill(cr, {1, 0.9, 0.4});
        }
        starPath(cr, 0, -r * 0.62, r * 0.5, r * 0.18, 5);
        inkFill(cr, p, {0.25, 0.65, 0.2}, lw);
        break;
    case Grapes:
        for (int i = 0; i < 10; ++i) {
            // Ten grapes fall into rows of 4, 3, 2 and 1, each centred. For i = 5 the row is 1,
            // col 1 and inRow 3, so the grape sits at x = 0, y = -0.07r.
            const int row = i < 4 ? 0 : i < 7 ? 1 : i < 9 ? 2 : 3, col = i < 4 ? i : i < 7 ? i - 4 : i < 9 ? i - 7 : 0;
            const int inRow = 4 - row;
            ellipsePath(cr, (col - (inRow - 1) / 2.0) * r * 0.42, -r * 0.45 + row * r * 0.38, r * 0.24, r * 0.24);
            inkFill(cr, p, i % 2 ? c : lighter(c, 0.12), lw);
        }
        break;
    case Donut:
        ellipsePath(cr, 0, 0, r * 0.9, r * 0.9);
        inkFill(cr, p, {0.85, 0.6, 0.3}, lw);
        ellipsePath(cr, 0, 0, r * 0.75, r * 0.75);
        p.fill(cr, c);
        for (int i = 0; i < 14; ++i) {
            // The distance takes 0.45r, 0.55r and 0.65r in turn. With a half length of 0.08r the
            // sprinkles stay on the icing, between the hole at 0.28r and the icing edge at 0.75r.
            const double a = i * 0.45, d = r * (0.45 + 0.2 * ((i * 7) % 3) / 2.0);
            cairo_save(cr);
            cairo_translate(cr, std::cos(a) * d, std::sin(a) * d);
            cairo_rotate(cr, a * 3);
            cairo_rectangle(cr, -r * 0.08, -r * 0.025, r * 0.16, r * 0.05);
            p.fill(cr, hsv(i * 57.0, 0.7, 1.0));
            cairo_restore(cr);
        }
        ellipsePath(cr, 0, 0, r * 0.28, r * 0.28);
        inkFill(cr, p, {0.97, 0.95, 0.9}, lw);
        break;
    case Cookie:
        ellipsePath(cr, 0, 0, r * 0.9, r * 0.88);
        inkFill(cr, p, c, lw);
        for (int i = 0; i < 7; ++i) {
            ellipsePath(cr, std::cos(i * 2.2) * r * 0.5, std::sin(i * 2.2) * r * 0.5, r * 0.1, r * 0.09);
            p.fill(cr, {0.3, 0.17, 0.08});
        }
        break;
    case Cupcake:
        starPath(cr, 0, 0, r * 0.95, r * 0.8, 16);
        inkFill(cr, p, {0.9, 0.85, 0.95}, lw);
        ellipsePath(cr, 0, 0, r * 0.7, r * 0.7);
        inkFill(cr, p, c, lw);
        ellipsePath(cr, 0, 0, r * 0.4, r * 0.4);
        p.fill(cr, lighter(c, 0.35));
        ellipsePath(cr, 0, 0, r * 0.17, r * 0.17);
        inkFill(cr, p, {0.85, 0.05, 0.15}, lw);
        break;
    case Pizza:
        polygonPath(cr, {0, r, -r * 0.8, -r * 0.8, r * 0.8, -r * 0.8});
        inkFill(cr, p, c, lw);
        roundRectPath(cr, -r * 0.9, -r * 0.98, r * 1.8, r * 0.3, r * 0.15);
        inkFill(cr, p, {0.85, 0.55, 0.25}, lw);
        for (int i = 0; i < 4; ++i) {
            ellipsePath(cr, (i % 2 ? 0.25 : -0.25) * r, (-0.4 + i * 0.3) * r * (i % 2 ? 1 : 0.8), r * 0.14, r * 0.14);
            inkFill(cr, p, {0.8, 0.15, 0.1}, lw);
        }
        break;
    case Egg:
        cairo_move_to(cr, r * 0.9, 0);
        for (int i = 1; i <= 16; ++i) {
            // The radius wavers between 0.65r and 0.95r for a ragged white. Its narrowest point
            // still clears the yolk, which reaches about 0.42r from the centre.
            const double a = i * M_PI / 8, rr = r * (0.8 + 0.15 * std::sin(i * 1.7));
            cairo_line_to(cr, std::cos(a) * rr, std::sin(a) * rr);
        }
        cairo_close_path(cr);
        inkFill(cr, p, c, lw);
        ellipsePath(cr, r * 0.05, -r * 0.05, r * 0.35, r * 0.35);
        inkFill(cr, p, {1.0, 0.75, 0.1}, lw);
        break;
    case Sushi:
        ellipsePath(cr, 0, 0, r * 0.85, r * 0.85);
        inkFill(cr, p, c, lw);
        ellipsePath(cr, 0, 0, r * 0.68, r * 0.68);
        p.fill(cr, {0.98, 0.98, 0.95});
        ellipsePath(cr, 0, 0, r * 0.3, r * 0.3);
        p.fill(cr, it.detail % 2 ? Rgb{1.0, 0.5, 0.35} : Rgb{0.4, 0.75, 0.3});
        break;
    case Candy:
        polygonPath(cr, {-r, -r * 0.35, -r * 0.5, 0, -r, r * 0.35});
        polygonPath(cr, {r, -r * 0.35, r * 0.5, 0, r, r * 0.35});
        inkFill(cr, p, c, lw);
        ellipsePath(cr, 0, 0, r * 0.55, r * 0.4);
        inkFill(cr, p, c, lw);
        cairo_move_to(cr, -r * 0.3, -r * 0.3);
        cairo_line_to(cr, r * 0.1, r * 0.35);
        p.outline(cr, {1, 1, 1}, lw * 2);
        break;
    case Coffee:
        // The handle goes first: it spans 0.6r to 1.05r, and the cup, with radius 0.8r, covers its
        // inner end.
        roundRectPath(cr, r * 0.6, -r * 0.15, r * 0.45, r * 0.3, r * 0.1);
        inkFill(cr, p, {0.95, 0.95, 0.95}, lw);
        ellipsePath(cr, 0, 0, r * 0.8, r * 0.8);
        inkFill(cr, p, {0.97, 0.97, 0.97}, lw);
        ellipsePath(cr, 0, 0, r * 0.6, r * 0.6);
        p.fill(cr, c);
        ellipsePath(cr, -r * 0.1, -r * 0.1, r * 0.2, r * 0.12);
        p.fill(cr, lighter(c, 0.45));
        break;
    case Cheese:
        polygonPath(cr, {-r, r * 0.6, r, r * 0.6, r * 0.6, -r * 0.6});
        inkFill(cr, p, c, lw);
        for (int i = 0; i < 3; ++i) {
            ellipsePath(cr, -r * 0.2 + i * r * 0.35, r * 0.25 - (i % 2) * r * 0.3, r * 0.1, r * 0.1);
            p.fill(cr, darker(c, 0.2));
        }
        break;
    case Toast:
        cairo_move_to(cr, -r * 0.8, r * 0.85);
        cairo_line_to(cr, -r * 0.8, -r * 0.3);
        cairo_curve_to(cr, -r * 1.0, -r * 1.0, r * 1.0, -r * 1.0, r * 0.8, -r * 0.3);
        cairo_line_to(cr, r * 0.8, r * 0.85);
        cairo_close_path(cr);
        inkFill(cr, p, darker(c, 0.2), lw);
        roundRectPath(cr, -r * 0.6, -r * 0.45, r * 1.2, r * 1.15, r * 0.2);
        p.fill(cr, lighter(c, 0.4));
        if (it.detail % 2) {
            roundRectPath(cr, -r * 0.4, -r * 0.2, r * 0.8, r * 0.7, r * 0.2);
            p.fill(cr, {0.75, 0.1, 0.2});
        }
        break;
    case Kiwi:
        ellipsePath(cr, 0, 0, r * 0.85, r * 0.85);
        inkFill(cr, p, {0.5, 0.35, 0.2}, lw);
        ellipsePath(cr, 0, 0, r * 0.75, r * 0.75);
        p.fill(cr, c);
        ellipsePath(cr, 0, 0, r * 0.25, r * 0.25);
        p.fill(cr, {0.95, 0.95, 0.8});
        for (int i = 0; i < 12; ++i) {
            ellipsePath(cr, std::cos(i * M_PI / 6) * r * 0.42, std::sin(i * M_PI / 6) * r * 0.42, r * 0.04, r * 0.07);
            p.fill(cr, kInk);
        }
        break;
    default: // Melon slice
        cairo_move_to(cr, -r, -r * 0.3);
        cairo_arc_negative(cr, 0, -r * 0.3, r, M_PI, 0);
        cairo_close_path(cr);
        cairo_new_path(cr);
        // With y down, angles 0 to pi trace the lower half, so the flat side is at -0.4r and the
        // rind bottom at 0.6r. The flesh uses the same centre with 0.85r, leaving a rind 0.15r
        // thick.
        cairo_arc(cr, 0, -r * 0.4, r, 0, M_PI);
        cairo_close_path(cr);
        inkFill(cr, p, {0.2, 0.6, 0.2}, lw);
        cairo_arc(cr, 0, -r * 0.4, r * 0.85, 0, M_PI);
        cairo_close_path(cr);
        p.fill(cr, c);
        for (int i = 0; i < 5; ++i) {
            ellipsePath(cr, -r * 0.5 + i * r * 0.25, -r * 0.1 + (i % 2) * r * 0.2, r * 0.04, r * 0.07);
            p.fill(cr, kInk);
        }
        break;
    }
}

struct Table {
    Rgb base, stripe;
    int pattern; // 0 checks, 1 planks, 2 dots
};
const Table kTables[] = {{{0.95, 0.95, 0.93}, {0.85, 0.2, 0.2}, 0},
                         {{0.7, 0.48, 0.3}, {0.6, 0.4, 0.24}, 1},
                         {{0.95, 0.9, 0.75}, {0.4, 0.6, 0.85}, 0},
                         {{0.45, 0.65, 0.55}, {0.95, 0.95, 0.9}, 2},
                         {{0.55, 0.38, 0.25}, {0.48, 0.32, 0.2}, 1}};

} // namespace

// Draws from rng in a fixed order: kind, a hue for donut, cupcake and candy, angle, detail.
// Adding, dropping or moving a draw changes what follows it for the same seed. The item's own seed
// is not set here.
Item FoodArt::makeItem(Rng& rng, const Scene&, double x, double y, double size) const {
    Item it;
    it.x = x;
    it.y = y;
    it.size = size;
    it.kind = rng.range(0, FoodKinds - 1);
    it.colour = kFoodColour[it.kind];
    if (it.kind == Donut || it.kind == Cupcake || it.kind == Candy)
        it.colour = hsv(rng.uniform(0, 360), 0.5, 0.97);
    it.angle = rng.uniform(-1.0, 1.0);
    it.detail = rng.range(0, 1);
    return it;
}

Scene FoodArt::compose(Rng& rng) const {
    Scene scene;
    scene.layout = rng.range(0, 4);
    scene.seed = rng.next();
    // Plates first (they lie under the food), then food on and around them.
    std::vector<Item> plates;
    scatterItems(rng, scene, rng.range(4, 6), 90, 90, 510, 510, 150, 190, 0, 1.0,
                 [&](Rng& r, double x, double y, double s) {
                     Item it;
                     it.kind = Plate;
                     it.x = x, it.y = y, it.size = s;
                     it.colour = pick(r, {{0.98, 0.98, 0.98}, {0.85, 0.92, 1.0}, {1.0, 0.95, 0.85}, {0.95, 0.85, 0.9}});
                     it.colour2 = hsv(r.uniform(0, 360), 0.5, 0.8);
                     it.detail = r.range(0, 1);
                     return it;
                 });
    // A separate copy is needed because the next loops append to scene.items, which can move its
    // storage, and because the loose food is tested against the plates alone.
    plates = scene.items;
    scene.items.clear();
    for (const Item& plate : plates)
        scene.items.push_back(plate);
    for (const Item& plate : plates) {
        const int count = rng.range(3, 5);
        for (int i = 0; i < count; ++i) {
            // Spaces the food evenly round the plate with a little jitter. On a plate of 160 the
            // ring radius is 38.4; the largest food adds 28, and 66.4 is still inside the plate's
            // 80.
            const double a = i * 2 * M_PI / count + rng.uniform(-0.3, 0.3), d = plate.size * 0.24;
            Item it = makeItem(rng, scene, plate.x + std::cos(a) * d, plate.y + std::sin(a) * d, rng.uniform(40, 56));
            it.seed = static_cast<std::uint32_t>(rng.next());
            scene.items.push_back(it);
        }
    }
    std::vector<Item> loose;
    // The loose food is scattered in an empty scene, so the plates do not affect its placing; the
    // loop below leaves out what lands on them.
    Scene extra;
    scatterItems(rng, extra, 40, 25, 25, 575, 575, 34, 52, 0, 1.05,
                 [&](Rng& r, double x, double y, double s) { return makeItem(r, scene, x, y, s); });
    for (const Item& it : extra.items) {
        bool onPlate = false;
        // Keeps two circles apart: a treat of 40 near a plate of 160 is dropped under 80 + 20 =
        // 100 units. Food on a plate lies within its rim, so it needs no test.
        for (const Item& plate : plates)
            if (std::hypot(it.x - plate.x, it.y - plate.y) < plate.size * 0.5 + it.size * 0.5)
                onPlate = true;
        if (!onPlate)
            scene.items.push_back(it);
    }
    return scene;
}

void FoodArt::drawBackground(cairo_t* cr, const Scene& scene) const {
    const Table& t = kTables[scene.layout % 5];
    // Starting again from the stored seed makes the grain and speckles the same on each redraw and
    // leaves the composing generator alone.
    Rng rng(scene.seed);
    setColour(cr, t.base);
    cairo_paint(cr);
    if (t.pattern == 0) {
        for (int y = 0; y < 600; y += 40)
            for (int x = 0; x < 600; x += 40) {
                if ((x / 40 + y / 40) % 2)
                    continue;
                cairo_rectangle(cr, x, y, 40, 40);
                setColour(cr, t.stripe, 0.55);
                cairo_fill(cr);
            }
        // All bars, 4 wide and centred in their cells, go into one path with one fill, so
        // crossings get the 0.25 tint once instead of twice.
        for (int i = 0; i < 600; i += 40) {
            cairo_rectangle(cr, i + 18, 0, 4, 600);
            cairo_rectangle(cr, 0, i + 18, 600, 4);
        }
        setColour(cr, t.stripe, 0.25);
        cairo_fill(cr);
    } else if (t.pattern == 1) {
        for (int x = 0; x < 600; x += 75) {
            cairo_rectangle(cr, x, 0, 2, 600);
            setColour(cr, darker(t.base, 0.35));
            cairo_fill(cr);
            for (int k = 0; k < 14; ++k) {
                const double gx = x + rng.uniform(6, 70);
                cairo_move_to(cr, gx, 0);
                cairo_curve_to(cr, gx + rng.uniform(-8, 8), 200, gx + rng.uniform(-8, 8), 400, gx, 600);
                setColour(cr, t.stripe, 0.5);
                cairo_set_line_width(cr, rng.uniform(0.8, 2.2));
                cairo_stroke(cr);
            }
        }
    } else {
        // Odd rows shift by 15, half the spacing. The limit of 620 lets the row at y = 600 show
        // its upper half dots along the edge.
        for (int y = 0; y < 620; y += 30)
            for (int x = (y / 30 % 2) * 15; x < 620; x += 30) {
                ellipsePath(cr, x, y, 5, 5);
                setColour(cr, t.stripe, 0.6);
                cairo_fill(cr);
            }
    }
    speckle(cr, rng, 0, 0, 600, 600, 1500, {0, 0, 0}, 1.0, 0.05);
}

void FoodArt::drawItem(cairo_t* cr, const Scene& scene, const Item& it) const {
    Painter p(scene.style, it.seed);
    if (it.kind == Plate) {
        const double r = it.size / 2;
        // The shadow is filled through cairo directly, so it stays flat in every style. For a
        // plate of 150 it reaches 81 units down, within the 93 that extent gives.
        ellipsePath(cr, 4, 6, r, r);
        setColour(cr, {0, 0, 0}, 0.18);
        cairo_fill(cr);
        ellipsePath(cr, 0, 0, r, r);
        inkFill(cr, p, it.colour, 1.5);
        ellipsePath(cr, 0, 0, r * 0.72, r * 0.72);
        p.fill(cr, darker(it.colour, 0.05));
        if (it.detail % 2) {
            cairo_arc(cr, 0, 0, r * 0.86, 0, 2 * M_PI);
            setColour(cr, it.colour2);
            cairo_set_line_width(cr, 3);
            const double dash[] = {6, 6};
            cairo_set_dash(cr, dash, 2, 0);
            cairo_stroke(cr);
            // The dash pattern lives in the context; left set, later outlines would be dashed as
            // well.
            cairo_set_dash(cr, nullptr, 0, 0);
        }
        return;
    }
    ellipsePath(cr, 3, 4, it.size * 0.42, it.size * 0.42);
    setColour(cr, {0, 0, 0}, 0.15);
    cairo_fill(cr);
    food(cr, p, it);
}

// Tells how many detail values look different. It must match the code that reads detail: sushi
// filling, toast spread and plate ring, each by odd or even.
int FoodArt::detailCount(const Item& item) const {
    return item.kind == Sushi || item.kind == Toast || item.kind == Plate ? 2 : 1;
}

} // namespace assetgen::pictures
