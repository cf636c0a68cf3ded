// Flags are drawn in a 3 x 2 unit space (the 48 x 32 image is 3:2), with a
// few primitives: stripes, crosses, discs, stars, crescents and triangles.
#include "tools/assetgen/ui/FlagArt.h"

#include "tools/assetgen/ui/UiText.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>

namespace assetgen::ui {
namespace {

// The palette of the flags; not every flag set uses every colour.
[[maybe_unused]] const Rgb R = hex(0xd52b1e), W = hex(0xffffff), B = hex(0x0a3a9a), K = hex(0x111111),
                           Y = hex(0xfcd116), G = hex(0x078930), S = hex(0x74acdf), O = hex(0xff8200),
                           M = hex(0x8a1538), N = hex(0x002868), GOLD = hex(0xffce00), DG = hex(0x006233),
                           LB = hex(0x0072c6);

// Filling also clears the current path, so the next shape starts from an empty one. The filled
// shape helpers all end here.
void fill(cairo_t* c, Rgb color) {
    setColour(c, color);
    cairo_fill(c);
}
void rect(cairo_t* c, double x, double y, double w, double h, Rgb color) {
    cairo_rectangle(c, x, y, w, h);
    fill(c, color);
}
// Each band is 2 * weight / total high: weights {2, 1, 1} give 1, 0.5 and 0.5. Both lists must
// have the same length, because the weight iterator moves once per colour without a check for its
// end.
void Hw(cairo_t* c, std::initializer_list<Rgb> colors, std::initializer_list<double> weights) {
    double total = 0;
    for (double v : weights)
        total += v;
    double y = 0;
    auto wi = weights.begin();
    for (const Rgb& color : colors) {
        const double h = 2.0 * *wi++ / total;
        // The extra 0.01 lies under the next band and hides the faint seam that antialiasing
        // leaves between touching edges. The overhang of the last band falls outside the flag and
        // is clipped by drawFlag.
        rect(c, 0, y, 3, h + 0.01, color);
        y += h;
    }
}
// The equal-height form of Hw: three colours give bands 0.667 high, two give 1.0, listed from the
// top down.
void H(cairo_t* c, std::initializer_list<Rgb> colors) {
    const double h = 2.0 / colors.size();
    double y = 0;
    for (const Rgb& color : colors) {
        rect(c, 0, y, 3, h + 0.01, color);
        y += h;
    }
}
// The same scheme turned on its side, from left to right: three colours are 1 wide each, two are
// 1.5 wide.
void V(cairo_t* c, std::initializer_list<Rgb> colors) {
    const double w = 3.0 / colors.size();
    double x = 0;
    for (const Rgb& color : colors) {
        rect(c, x, 0, w + 0.01, 2, color);
        x += w;
    }
}
// Even bands, counted from 0 at the top, take the first colour, so an odd count starts and ends
// with it: 13 bands are 7 of a and 6 of b. Each top is computed from i, so rounding does not add
// up.
void stripes(cairo_t* c, int count, Rgb a, Rgb b) {
    for (int i = 0; i < count; ++i)
        rect(c, 0, 2.0 * i / count, 3, 2.0 / count + 0.01, i % 2 ? b : a);
}
// The new sub-path drops any current point; otherwise cairo would join it to the start of the arc
// with a line.
void disc(cairo_t* c, double x, double y, double r, Rgb color) {
    cairo_new_sub_path(c);
    cairo_arc(c, x, y, r, 0, 2 * M_PI);
    fill(c, color);
}
// The inner radius is fixed at 0.4 of the outer one, so designs that want a fatter star or another
// number of points call starPath directly.
void star(cairo_t* c, double x, double y, double r, Rgb color, double rot = 0) {
    starPath(c, x, y, r, r * 0.4, 5, rot);
    fill(c, color);
}
// The second disc does not cut a hole but paints bg over the first, so bg must match what lies
// behind. The shift must exceed 0.2 * r for the horns to open: with r 0.5 and shift 0.13 the cover
// reaches 0.03 beyond the disc. Draw a nearby star afterwards, or the cover may hide part of it.
void crescent(cairo_t* c, double x, double y, double r, Rgb color, Rgb bg, double shift) {
    disc(c, x, y, r, color);
    disc(c, x + shift, y, r * 0.8, bg);
}
// Corners may lie outside the 3 x 2 space; several designs rely on the clip in drawFlag to trim
// them.
void tri(cairo_t* c, double x0, double y0, double x1, double y1, double x2, double y2, Rgb color) {
    cairo_move_to(c, x0, y0);
    cairo_line_to(c, x1, y1);
    cairo_line_to(c, x2, y2);
    cairo_close_path(c);
    fill(c, color);
}
// The base is the whole left edge and the tip sits at half height, depth units in. It goes over
// bands that are already painted.
void hoist(cairo_t* c, double depth, Rgb color) {
    tri(c, 0, 0, depth, 1, 0, 2, color);
}
// The upright is centred on x = 1.1, left of the middle, and the crossbar on y = 1. With the
// default width the upright spans 0.92 to 1.28. A design that lays a second cross on top must use
// the same centre.
void nordic(cairo_t* c, Rgb bg, Rgb cross, double width = 0.36) {
    rect(c, 0, 0, 3, 2, bg);
    rect(c, 1.1 - width / 2, 0, width, 2, cross);
    rect(c, 0, 1 - width / 2, 3, width, cross);
}
// Unlike nordic, this paints no ground, so crosses can be stacked, the wider one first.
void centreCross(cairo_t* c, Rgb color, double width) {
    rect(c, 1.5 - width / 2, 0, width, 2, color);
    rect(c, 0, 1 - width / 2, 3, width, color);
}
// Both lines sit in one path and are stroked together. The second move starts a separate piece, so
// the ends are not joined. The width is in flag units and scales with the picture.
void diagonal(cairo_t* c, double width, Rgb color) {
    cairo_move_to(c, 0, 0);
    cairo_line_to(c, 3, 2);
    cairo_move_to(c, 3, 0);
    cairo_line_to(c, 0, 2);
    cairo_set_line_width(c, width);
    setColour(c, color);
    cairo_stroke(c);
}
// The union flag in the box (x, y, w, h).
void unionFlag(cairo_t* c, double x, double y, double w, double h) {
    // The clip keeps the wide diagonals inside the box, which matters when the flag is only a
    // quarter of another one. A clip can only shrink, so restore is what lifts it again, along
    // with the transform.
    cairo_save(c);
    cairo_rectangle(c, x, y, w, h);
    cairo_clip(c);
    // The move comes before the scale so that x and y stay in the caller's units. A box of 1.5 x 1
    // then gives a scale of 0.5 both ways.
    cairo_translate(c, x, y);
    cairo_scale(c, w / 3, h / 2);
    rect(c, 0, 0, 3, 2, hex(0x012169));
    // Order matters: white goes under red each time to leave a white edge, and the upright cross
    // comes last so that it covers the place where the diagonals meet.
    diagonal(c, 0.4, W);
    diagonal(c, 0.14, hex(0xc8102e));
    centreCross(c, W, 0.66);
    centreCross(c, hex(0xc8102e), 0.4);
    cairo_restore(c);
}
// Sixteen rays stand 22.5 degrees apart, with tips at 1.6 * r and feet at 0.8 * r. The disc of
// radius r is painted last and hides the feet, so the whole figure is 3.2 * r across.
void sun(cairo_t* c, double x, double y, double r, Rgb color) {
    for (int i = 0; i < 16; ++i) {
        const double a = i * M_PI / 8;
        tri(c, x + r * 1.6 * std::cos(a), y + r * 1.6 * std::sin(a), x + r * 0.8 * std::cos(a + 0.25),
            y + r * 0.8 * std::sin(a + 0.25), x + r * 0.8 * std::cos(a - 0.25), y + r * 0.8 * std::sin(a - 0.25),
            color);
    }
    disc(c, x, y, r, color);
}

using Design = void (*)(cairo_t*);

// The table is built once, on first use. Keys are lower-case codes and are matched exactly. The
// lambdas must not capture anything, or they would not convert to Design. Each one works in the 3
// x 2 space set up by drawFlag and has to paint all of it, since nothing is laid underneath.
const std::map<std::string, Design>& designs() {
    static const std::map<std::string, Design> table = {
        {"us",
         [](cairo_t* c) {
             stripes(c, 13, hex(0xb22234), W);
             // The blue field is seven of the thirteen stripes high: 2 * 7 / 13 is about 1.08.
             rect(c, 0, 0, 1.3, 2.0 * 7 / 13, hex(0x3c3b6e));
             // Dots replace stars: at 16 pixels per unit a radius of 0.045 is under one pixel.
             // Five rows of six, with odd rows moved right by 0.1, suggest the pattern without the
             // full number.
             for (int r = 0; r < 5; ++r)
                 for (int k = 0; k < 6; ++k)
                     disc(c, 0.12 + k * 0.21 + (r % 2) * 0.1, 0.12 + r * 0.2, 0.045, W);
         }},
        {"gb", [](cairo_t* c) { unionFlag(c, 0, 0, 3, 2); }},
        {"jp",
         [](cairo_t* c) {
             rect(c, 0, 0, 3, 2, W);
             disc(c, 1.5, 1, 0.6, hex(0xbc002d));
         }},
        {"kr",
         [](cairo_t* c) {
             rect(c, 0, 0, 3, 2, W);
             // The y axis points down, so the angles from pi to 2 * pi run over the top and give
             // the upper half. The fill closes the arc along its diameter.
             cairo_arc(c, 1.5, 1, 0.5, M_PI, 2 * M_PI);
             fill(c, hex(0xcd2e3a));
             cairo_arc(c, 1.5, 1, 0.5, 0, M_PI);
             fill(c, hex(0x0047a0));
             // Each small disc has half the big radius and is centred halfway along the diameter.
             // Red dips into the lower half on the left and blue rises on the right, which turns
             // the straight border into an S curve.
             disc(c, 1.25, 1, 0.25, hex(0xcd2e3a));
             disc(c, 1.75, 1, 0.25, hex(0x0047a0));
             // The entries are x, y and angle. Opposite corners share an angle, so the groups
             // mirror each other about the centre.
             const double pts[4][3] = {{0.55, 0.4, 0.6}, {2.45, 1.6, 0.6}, {2.45, 0.4, -0.6}, {0.55, 1.6, -0.6}};
             for (const auto& p : pts) {
                 // Saved and restored for each corner, or the shifts and turns would add up from
                 // one group to the next.
                 cairo_save(c);
                 cairo_translate(c, p[0], p[1]);
                 cairo_rotate(c, p[2]);
                 for (int i = 0; i < 3; ++i)
                     rect(c, -0.22, -0.2 + i * 0.15, 0.44, 0.09, K);
                 cairo_restore(c);
             }
         }},
        {"cn",
         [](cairo_t* c) {
             rect(c, 0, 0, 3, 2, hex(0xde2910));
             star(c, 0.5, 0.5, 0.3, hex(0xffde00));
             // The four small stars bend round the big one, and all get the same tilt.
             const double s[4][2] = {{1.0, 0.2}, {1.2, 0.4}, {1.2, 0.7}, {1.0, 0.9}};
             for (const auto& p : s)
                 star(c, p[0], p[1], 0.1, hex(0xffde00), 0.6);
         }},
        {"de",
         [](cairo_t* c) {
             H(c, {K, hex(0xdd0000), GOLD});
         }},
        {"fr",
         [](cairo_t* c) {
             V(c, {hex(0x0055a4), W, hex(0xef4135)});
         }},
        {"it",
         [](cairo_t* c) {
             V(c, {hex(0x009246), W, hex(0xce2b37)});
         }},
        {"es",
         [](cairo_t* c) {
             Hw(c, {hex(0xaa151b), hex(0xf1bf00), hex(0xaa151b)}, {1, 2, 1});
             // A plain block hints at the arms. It spans y 0.75 to 1.25, well inside the middle
             // band, which runs from 0.5 to 1.5.
             rect(c, 0.7, 0.75, 0.3, 0.5, hex(0xaa151b));
         }},
        {"ca",
         [](cairo_t* c) {
             rect(c, 0, 0, 3, 2, W);
             rect(c, 0, 0, 0.75, 2, R);
             rect(c, 2.25, 0, 0.75, 2, R);
             // A seven-pointed star with a fat inner radius serves as the leaf, and the narrow
             // block below it is the stem, centred on x = 1.5.
             starPath(c, 1.5, 0.95, 0.5, 0.25, 7);
             fill(c, R);
             rect(c, 1.46, 1.2, 0.08, 0.35, R);
         }},
        {"br",
         [](cairo_t* c) {
             rect(c, 0, 0, 3, 2, hex(0x009c3b));
             cairo_move_to(c, 1.5, 0.2);
             cairo_line_to(c, 2.75, 1);
             cairo_line_to(c, 1.5, 1.8);
             cairo_line_to(c, 0.25, 1);
             cairo_close_path(c);
             fill(c, hex(0xffdf00));
             disc(c, 1.5, 1, 0.45, hex(0x002776));
             // The band is a straight 0.9 wide, the same as the disc's diameter, so it runs from
             // edge to edge.
             rect(c, 1.05, 0.93, 0.9, 0.08, W);
         }},
        {"mx",
         [](cairo_t* c) {
             V(c, {hex(0x006847), W, hex(0xce1126)});
             disc(c, 1.5, 1, 0.28, hex(0x8c6239));
             disc(c, 1.5, 1.05, 0.16, hex(0x4a8c3a));
         }},
        {"in",
         [](cairo_t* c) {
             H(c, {hex(0xff9933), W, hex(0x138808)});
             // A stroked ring: radius 0.26 plus half the line width reaches 0.295, inside the
             // white band, which extends 0.333 from the centre. No new sub-path is needed because
             // H has left the path empty.
             cairo_arc(c, 1.5, 1, 0.26, 0, 2 * M_PI);
             cairo_set_line_width(c, 0.07);
             setColour(c, hex(0x000080));
             cairo_stroke(c);
             disc(c, 1.5, 1, 0.07, hex(0x000080));
         }},
        {"ru",
         [](cairo_t* c) {
             H(c, {W, hex(0x0039a6), hex(0xd52b1e)});
         }},
        {"au",
         [](cairo_t* c) {
             rect(c, 0, 0, 3, 2, hex(0x012169));
             // The union flag paints only its own quarter, so the ground has to be laid first and
             // stays visible around it.
             unionFlag(c, 0, 0, 1.5, 1);
             star(c, 0.75, 1.5, 0.22, W);
             const double s[5][2] = {{2.25, 0.35}, {1.85, 0.85}, {2.6, 0.75}, {2.25, 1.7}, {2.4, 1.1}};
             for (const auto& p : s)
                 star(c, p[0], p[1], 0.11, W);
         }},
        {"nz",
         [](cairo_t* c) {
             rect(c, 0, 0, 3, 2, hex(0x012169));
             unionFlag(c, 0, 0, 1.5, 1);
             const double s[4][2] = {{2.25, 0.4}, {1.9, 0.95}, {2.6, 0.85}, {2.25, 1.6}};
             for (const auto& p : s) {
                 // The larger white star under the red one leaves a white outline.
                 star(c, p[0], p[1], 0.14, W);
                 star(c, p[0], p[1], 0.09, hex(0xc8102e));
             }
         }},
        {"id",
         [](cairo_t* c) {
             H(c, {hex(0xce1126), W});
         }},
        {"mc",
         [](cairo_t* c) {
             H(c, {hex(0xce1126), W});
         }},
        {"pl",
         [](cairo_t* c) {
             H(c, {W, hex(0xdc143c)});
         }},
        {"ua",
         [](cairo_t* c) {
             H(c, {hex(0x0057b7), hex(0xffd700)});
         }},
        {"tr",
         [](cairo_t* c) {
             rect(c, 0, 0, 3, 2, hex(0xe30a17));
             crescent(c, 1.1, 1, 0.5, W, hex(0xe30a17), 0.13);
             // Painted after the crescent, whose covering disc reaches x = 1.63 and would
             // otherwise hide the star's left points.
             star(c, 1.65, 1, 0.2, W, -0.3);
         }},
        {"sa",
         [](cairo_t* c) {
             rect(c, 0, 0, 3, 2, hex(0x006c35));
             rect(c, 0.7, 0.6, 1.6, 0.3, W);
             rect(c, 0.8, 1.25, 1.4, 0.07, W);
         }},
        {"nl",
         [](cairo_t* c) {
             H(c, {hex(0xae1c28), W, hex(0x21468b)});
         }},
        {"se", [](cairo_t* c) { nordic(c, hex(0x006aa7), hex(0xfecc00)); }},
        {"dk", [](cairo_t* c) { nordic(c, hex(0xc8102e), W, 0.3); }},
        {"fi", [](cairo_t* c) { nordic(c, W, hex(0x002f6c), 0.5); }},
        {"no",
         [](cairo_t* c) {
             nordic(c, hex(0xba0c2f), W, 0.5);
             // The inner cross shares the centre lines of nordic: 0.97 + 0.13 = 1.1 and 0.87 +
             // 0.13 = 1. Widths of 0.5 and 0.26 leave 0.12 of white on each side.
             rect(c, 0.97, 0, 0.26, 2, hex(0x00205b));
             rect(c, 0, 0.87, 3, 0.26, hex(0x00205b));
         }},
        {"is",
         [](cairo_t* c) {
             // Built like the "no" entry, with other colours; if the centre of nordic moves, both
             // overlays must move with it.
             nordic(c, hex(0x02529c), W, 0.5);
             rect(c, 0.97, 0, 0.26, 2, hex(0xdc1e35));
             rect(c, 0, 0.87, 3, 0.26, hex(0xdc1e35));
         }},
        {"ch",
         [](cairo_t* c) {
             rect(c, 0, 0, 3, 2, hex(0xda291c));
             rect(c, 1.36, 0.45, 0.28, 1.1, W);
             rect(c, 0.95, 0.86, 1.1, 0.28, W);
         }},
        {"be",
         [](cairo_t* c) {
             V(c, {K, hex(0xfdda24), hex(0xef3340)});
         }},
        {"at",
         [](cairo_t* c) {
             H(c, {hex(0xc8102e), W, hex(0xc8102e)});
         }},
        {"ie",
         [](cairo_t* c) {
             V(c, {hex(0x169b62), W, hex(0xff883e)});
         }},
        {"pt",
         [](cairo_t* c) {
             rect(c, 0, 0, 3, 2, hex(0xda291c));
             // The green part takes two fifths of the width, and both discs are centred on the
             // border between the colours.
             rect(c, 0, 0, 1.2, 2, hex(0x046a38));
             disc(c, 1.2, 1, 0.36, hex(0xffe900));
             disc(c, 1.2, 1, 0.2, hex(0xda291c));
         }},
        {"gr",
         [](cairo_t* c) {
             stripes(c, 9, hex(0x0d5eaf), W);
             // The square covers five of the nine stripes, 5 * 2 / 9 = 1.11. The arms of the cross
             // are one stripe wide, 0.22, and start two stripes in, at 0.44.
             rect(c, 0, 0, 1.11, 1.11, hex(0x0d5eaf));
             rect(c, 0.44, 0, 0.22, 1.11, W);
             rect(c, 0, 0.44, 1.11, 0.22, W);
         }},
        {"ar",
         [](cairo_t* c) {
             H(c, {S, W, S});
             sun(c, 1.5, 1, 0.15, hex(0xf6b40e));
         }},
        {"uy",
         [](cairo_t* c) {
             stripes(c, 9, W, hex(0x0038a8));
             // The same five-stripe square as in "gr", but it ends on a white stripe because white
             // comes first here.
             rect(c, 0, 0, 1.1, 1.11, W);
             sun(c, 0.55, 0.55, 0.17, hex(0xfcd116));
         }},
        {"cl",
         [](cairo_t* c) {
             H(c, {W, hex(0xd52b1e)});
             rect(c, 0, 0, 1, 1, hex(0x0039a6));
             star(c, 0.5, 0.5, 0.25, W);
         }},
        {"co",
         [](cairo_t* c) {
             Hw(c, {hex(0xfcd116), hex(0x003893), hex(0xce1126)}, {2, 1, 1});
         }},
        {"ve",
         [](cairo_t* c) {
             H(c, {hex(0xffcc00), hex(0x00247d), hex(0xcf142b)});
             // i * pi / 7 runs from 0 to pi over the eight stars, so the ends sit at y = 1.05 and
             // the middle pair rises to about 0.81, an arch inside the middle band.
             for (int i = 0; i < 8; ++i)
                 star(c, 0.95 + i * 0.157, 1.05 - std::sin(i * M_PI / 7) * 0.25, 0.07, W);
         }},
        {"ec",
         [](cairo_t* c) {
             Hw(c, {hex(0xffdd00), hex(0x034ea2), hex(0xed1c24)}, {2, 1, 1});
             disc(c, 1.5, 0.95, 0.22, hex(0x8c6239));
         }},
        {"pe",
         [](cairo_t* c) {
             V(c, {hex(0xd91023), W, hex(0xd91023)});
         }},
        {"bo",
         [](cairo_t* c) {
             H(c, {hex(0xd52b1e), hex(0xf9e300), hex(0x007934)});
         }},
        {"py",
         [](cairo_t* c) {
             H(c, {hex(0xd52b1e), W, hex(0x0038a8)});
             disc(c, 1.5, 1, 0.18, hex(0x0038a8));
             // The white disc on the blue one leaves a ring 0.05 wide.
             disc(c, 1.5, 1, 0.13, W);
         }},
        {"za",
         [](cairo_t* c) {
             H(c, {hex(0xe03c31), hex(0x001489)});
             // The white shapes go first and the green ones on top are smaller, which leaves a
             // white edge: the bands span 0.72 to 1.28 and 0.82 to 1.18.
             rect(c, 0, 0.72, 3, 0.56, W);
             // The triangle starts left of the flag, at x = -0.1, so its upright side is clipped
             // away and only the slanting edges are seen.
             tri(c, -0.1, -0.25, 1.45, 1, -0.1, 2.25, W);
             rect(c, 0, 0.82, 3, 0.36, hex(0x007749));
             tri(c, -0.1, -0.1, 1.3, 1, -0.1, 2.1, hex(0x007749));
             // Yellow goes before the smaller black triangle, so that a yellow border is left
             // between black and green.
             tri(c, 0, 0.25, 0.95, 1, 0, 1.75, hex(0xffb612));
             tri(c, 0, 0.4, 0.75, 1, 0, 1.6, K);
         }},
        {"eg",
         [](cairo_t* c) {
             H(c, {hex(0xce1126), W, K});
             disc(c, 1.5, 1, 0.14, hex(0xc09300));
         }},
        {"th",
         [](cairo_t* c) {
             Hw(c, {hex(0xa51931), W, hex(0x2d2a4a), W, hex(0xa51931)}, {1, 1, 2, 1, 1});
         }},
        {"vn",
         [](cairo_t* c) {
             rect(c, 0, 0, 3, 2, hex(0xda251d));
             star(c, 1.5, 1.05, 0.55, hex(0xffff00));
         }},
        {"my",
         [](cairo_t* c) {
             stripes(c, 14, hex(0xcc0001), W);
             // The field covers eight of the fourteen stripes, 2 * 8 / 14 = 1.14. The crescent on
             // it must use the field's colour as its cover.
             rect(c, 0, 0, 1.5, 2.0 * 8 / 14, hex(0x010066));
             crescent(c, 0.6, 0.57, 0.35, hex(0xffcc00), hex(0x010066), 0.1);
             star(c, 1.1, 0.57, 0.18, hex(0xffcc00));
         }},
        {"ph",
         [](cairo_t* c) {
             H(c, {hex(0x0038a8), hex(0xce1126)});
             hoist(c, 1.7, W);
             sun(c, 0.55, 1, 0.15, hex(0xfcd116));
         }},
        {"sg",
         [](cairo_t* c) {
             H(c, {hex(0xef3340), W});
             crescent(c, 0.6, 0.5, 0.3, W, hex(0xef3340), 0.12);
             // The step of 1.2566 is a fifth of a full turn, and -1.57 puts the first star at the
             // top of the ring.
             for (int i = 0; i < 5; ++i)
                 star(c, 0.95 + 0.17 * std::cos(i * 1.2566 - 1.57), 0.5 + 0.17 * std::sin(i * 1.2566 - 1.57), 0.06, W);
         }},
        {"tw",
         [](cairo_t* c) {
             rect(c, 0, 0, 3, 2, hex(0xfe0000));
             rect(c, 0, 0, 1.5, 1, hex(0x000095));
             sun(c, 0.75, 0.5, 0.17, W);
             // A thin blue ring is left between 0.11 and 0.13, which parts the white centre from
             // the white around it.
             disc(c, 0.75, 0.5, 0.13, hex(0x000095));
             disc(c, 0.75, 0.5, 0.11, W);
         }},
        {"hk",
         [](cairo_t* c) {
             rect(c, 0, 0, 3, 2, hex(0xde2910));
             for (int i = 0; i < 5; ++i) {
                 // The petals are a fifth of a turn apart, and taking off a quarter turn points
                 // the first one upwards.
                 const double a = i * 2 * M_PI / 5 - M_PI / 2;
                 cairo_save(c);
                 cairo_translate(c, 1.5 + 0.28 * std::cos(a), 1 + 0.28 * std::sin(a));
                 cairo_rotate(c, a);
                 // The scale follows the turn, so each disc is squeezed across its own petal and
                 // stays long in the outward direction. The centre is 0.28 out and the half length
                 // is 0.28 too, so all petals meet in the middle.
                 cairo_scale(c, 1, 0.55);
                 disc(c, 0, 0, 0.28, W);
                 cairo_restore(c);
             }
         }},
        {"il",
         [](cairo_t* c) {
             rect(c, 0, 0, 3, 2, W);
             rect(c, 0, 0.2, 3, 0.3, hex(0x0038b8));
             rect(c, 0, 1.5, 3, 0.3, hex(0x0038b8));
             // The sign s flips the second triangle. Tip and base lie 0.38 and 0.19 from y = 1, so
             // both triangles share one centre. The two outlines collect in one path and are
             // stroked once after the loop.
             for (int k = 0; k < 2; ++k) {
                 const double s = k ? -1 : 1;
                 cairo_move_to(c, 1.5, 1 - s * 0.38);
                 cairo_line_to(c, 1.5 + 0.33, 1 + s * 0.19);
                 cairo_line_to(c, 1.5 - 0.33, 1 + s * 0.19);
                 cairo_close_path(c);
             }
             cairo_set_line_width(c, 0.08);
             setColour(c, hex(0x0038b8));
             cairo_stroke(c);
         }},
        {"ae",
         [](cairo_t* c) {
             H(c, {hex(0x00732f), W, K});
             rect(c, 0, 0, 0.75, 2, hex(0xff0000));
         }},
        {"kw",
         [](cairo_t* c) {
             H(c, {hex(0x007a3d), W, hex(0xce1126)});
             // The short side of this shape, from 0.67 to 1.33, matches the height of the white
             // band.
             cairo_move_to(c, 0, 0);
             cairo_line_to(c, 0.75, 0.67);
             cairo_line_to(c, 0.75, 1.33);
             cairo_line_to(c, 0, 2);
             cairo_close_path(c);
             fill(c, K);
         }},
        {"qa",
         [](cairo_t* c) {
             rect(c, 0, 0, 3, 2, hex(0x8a1538));
             rect(c, 0, 0, 0.9, 2, W);
             // Nine teeth share the height. Their feet start at 0.85, inside the white part that
             // ends at 0.9, so no seam shows.
             for (int i = 0; i < 9; ++i)
                 tri(c, 0.85, i * 2.0 / 9, 1.15, (i + 0.5) * 2.0 / 9, 0.85, (i + 1) * 2.0 / 9, W);
         }},
        {"ng",
         [](cairo_t* c) {
             V(c, {hex(0x008751), W, hex(0x008751)});
         }},
        {"pk",
         [](cairo_t* c) {
             rect(c, 0, 0, 3, 2, hex(0x01411c));
             rect(c, 0, 0, 0.75, 2, W);
             crescent(c, 1.9, 1.05, 0.5, W, hex(0x01411c), 0.15);
             // The star lies within the crescent's covering disc, so it has to be painted after
             // it.
             star(c, 2.15, 0.8, 0.15, W, 0.6);
         }},
        {"bd",
         [](cairo_t* c) {
             rect(c, 0, 0, 3, 2, hex(0x006a4e));
             disc(c, 1.35, 1, 0.6, hex(0xf42a41));
         }},
        {"ir",
         [](cairo_t* c) {
             H(c, {hex(0x239f40), W, hex(0xda0000)});
             disc(c, 1.5, 1, 0.18, hex(0xda0000));
         }},
        {"iq",
         [](cairo_t* c) {
             H(c, {hex(0xce1126), W, K});
             rect(c, 1.0, 0.86, 1.0, 0.12, hex(0x007a3d));
         }},
        {"sy",
         [](cairo_t* c) {
             H(c, {hex(0xce1126), W, K});
             star(c, 1.1, 1, 0.2, hex(0x007a3d));
             star(c, 1.9, 1, 0.2, hex(0x007a3d));
         }},
        {"jo",
         [](cairo_t* c) {
             H(c, {K, W, hex(0x007a3d)});
             hoist(c, 1.4, hex(0xce1126));
             star(c, 0.45, 1, 0.14, W);
         }},
        {"lb",
         [](cairo_t* c) {
             Hw(c, {hex(0xed1c24), W, hex(0xed1c24)}, {1, 2, 1});
             tri(c, 1.5, 0.6, 1.9, 1.35, 1.1, 1.35, hex(0x00a651));
         }},
        {"ma",
         [](cairo_t* c) {
             rect(c, 0, 0, 3, 2, hex(0xc1272d));
             // Stroked and not filled, so the ground shows through the star's middle.
             starPath(c, 1.5, 1.05, 0.5, 0.2, 5);
             cairo_set_line_width(c, 0.08);
             setColour(c, hex(0x006233));
             cairo_stroke(c);
         }},
        {"dz",
         [](cairo_t* c) {
             V(c, {DG, W});
             rect(c, 0, 0, 1.5, 2, DG);
             crescent(c, 1.5, 1, 0.5, hex(0xd21034), W, 0.15);
             star(c, 1.75, 1, 0.18, hex(0xd21034), -0.3);
         }},
        {"tn",
         [](cairo_t* c) {
             rect(c, 0, 0, 3, 2, hex(0xe70013));
             disc(c, 1.5, 1, 0.5, W);
             // This crescent lies on the white disc, so its cover is white, not the red of the
             // ground.
             crescent(c, 1.45, 1, 0.38, hex(0xe70013), W, 0.1);
             star(c, 1.6, 1, 0.18, hex(0xe70013), -0.3);
         }},
        {"ro",
         [](cairo_t* c) {
             V(c, {hex(0x002b7f), hex(0xfcd116), hex(0xce1126)});
         }},
        {"hu",
         [](cairo_t* c) {
             H(c, {hex(0xcd2a3e), W, hex(0x436f4d)});
         }},
        {"cz",
         [](cairo_t* c) {
             H(c, {W, hex(0xd7141a)});
             hoist(c, 1.5, hex(0x11457e));
         }},
        {"sk",
         [](cairo_t* c) {
             H(c, {W, hex(0x0b4ea2), hex(0xee1c25)});
             // A rounded block serves as the shield. It overlaps all three bands, so it comes
             // after them.
             roundRectPath(c, 0.6, 0.45, 0.7, 0.95, 0.25);
             fill(c, hex(0xee1c25));
             rect(c, 0.9, 0.6, 0.1, 0.6, W);
         }},
        {"bg",
         [](cairo_t* c) {
             H(c, {W, hex(0x00966e), hex(0xd62612)});
         }},
        {"hr",
         [](cairo_t* c) {
             H(c, {hex(0xff0000), W, hex(0x171796)});
             // Sixteen fields of 0.15 x 0.17. Even sums of row and column are red, so the top left
             // field is red, and the block is centred on x = 1.5.
             for (int r = 0; r < 4; ++r)
                 for (int k = 0; k < 4; ++k)
                     rect(c, 1.2 + k * 0.15, 0.6 + r * 0.17, 0.15, 0.17, (r + k) % 2 ? W : hex(0xff0000));
         }},
        {"rs",
         [](cairo_t* c) {
             H(c, {hex(0xc6363c), hex(0x0c4076), W});
             disc(c, 1.05, 0.9, 0.3, hex(0xc6363c));
         }},
        {"si",
         [](cairo_t* c) {
             H(c, {W, hex(0x005da4), hex(0xed1c24)});
         }},
        {"lt",
         [](cairo_t* c) {
             H(c, {hex(0xfdb913), hex(0x006a44), hex(0xc1272d)});
         }},
        {"lv",
         [](cairo_t* c) {
             // Weights 2, 1, 2 give heights of 0.8, 0.4 and 0.8.
             Hw(c, {hex(0x9e3039), W, hex(0x9e3039)}, {2, 1, 2});
         }},
        {"ee",
         [](cairo_t* c) {
             H(c, {hex(0x0072ce), K, W});
         }},
        {"lu",
         [](cairo_t* c) {
             H(c, {hex(0xed2939), W, hex(0x00a1de)});
         }},
        {"by",
         [](cairo_t* c) {
             Hw(c, {hex(0xc8313e), hex(0x4aa657)}, {2, 1});
             // The strip at the left edge covers both bands, so it must come after them.
             rect(c, 0, 0, 0.3, 2, W);
         }},
        {"md",
         [](cairo_t* c) {
             V(c, {hex(0x0046ae), hex(0xffd200), hex(0xcc092f)});
             disc(c, 1.5, 1, 0.22, hex(0x8c6239));
         }},
        {"ge",
         [](cairo_t* c) {
             rect(c, 0, 0, 3, 2, W);
             centreCross(c, hex(0xff0000), 0.3);
             // Centres of the four small crosses, one per quarter. Each is made of two bars, 0.36
             // long and 0.1 thick, laid over its centre.
             const double q[4][2] = {{0.7, 0.45}, {2.3, 0.45}, {0.7, 1.55}, {2.3, 1.55}};
             for (const auto& p : q) {
                 rect(c, p[0] - 0.05, p[1] - 0.18, 0.1, 0.36, hex(0xff0000));
                 rect(c, p[0] - 0.18, p[1] - 0.05, 0.36, 0.1, hex(0xff0000));
             }
         }},
        {"am",
         [](cairo_t* c) {
             H(c, {hex(0xd90012), hex(0x0033a0), hex(0xf2a800)});
         }},
        {"az",
         [](cairo_t* c) {
             H(c, {hex(0x00b5e2), hex(0xef3340), hex(0x509e2f)});
             // The crescent with its cover fits inside the middle band, so that band's colour is
             // enough to hide the cover. A larger radius would spill onto the other bands.
             crescent(c, 1.45, 1, 0.25, W, hex(0xef3340), 0.07);
             star(c, 1.7, 1, 0.1, W);
         }},
        {"kz",
         [](cairo_t* c) {
             rect(c, 0, 0, 3, 2, hex(0x00afca));
             sun(c, 1.5, 0.9, 0.25, hex(0xfec50c));
         }},
        {"uz",
         [](cairo_t* c) {
             // The weights add up to 32, so a thin red line is 2 / 32 = 0.0625 high, which is one
             // pixel in a flag 32 pixels high.
             Hw(c, {hex(0x0099b5), hex(0xce1126), W, hex(0xce1126), hex(0x1eb53a)}, {10, 1, 10, 1, 10});
             crescent(c, 0.5, 0.33, 0.22, W, hex(0x0099b5), 0.08);
         }},
        {"mn",
         [](cairo_t* c) {
             V(c, {hex(0xc4272f), hex(0x015197), hex(0xc4272f)});
             disc(c, 0.5, 0.7, 0.14, hex(0xf9cf02));
             rect(c, 0.38, 0.95, 0.24, 0.6, hex(0xf9cf02));
         }},
        {"kh",
         [](cairo_t* c) {
             Hw(c, {hex(0x032ea1), hex(0xe00025), hex(0x032ea1)}, {1, 2, 1});
             rect(c, 1.1, 0.75, 0.8, 0.5, W);
             tri(c, 1.3, 0.75, 1.5, 0.5, 1.7, 0.75, W);
         }},
        {"la",
         [](cairo_t* c) {
             Hw(c, {hex(0xce1126), hex(0x002868), hex(0xce1126)}, {1, 2, 1});
             disc(c, 1.5, 1, 0.38, W);
         }},
        {"mm",
         [](cairo_t* c) {
             H(c, {hex(0xfecb00), hex(0x34b233), hex(0xea2839)});
             star(c, 1.5, 1.08, 0.6, W);
         }},
        {"np",
         [](cairo_t* c) {
             // The pennant shape does not fill the 3 x 2 space, so the rest is painted white. The
             // two triangles overlap between y 0.8 and 0.95, which joins them into one figure.
             rect(c, 0, 0, 3, 2, W);
             tri(c, 0.6, 0.05, 2.1, 0.95, 0.6, 0.95, hex(0xdc143c));
             tri(c, 0.6, 0.8, 2.1, 1.95, 0.6, 1.95, hex(0xdc143c));
             disc(c, 1.0, 0.7, 0.12, W);
             sun(c, 1.0, 1.5, 0.12, W);
         }},
        {"lk",
         [](cairo_t* c) {
             // The yellow ground is left bare as frame and divider: the panels keep 0.15 from each
             // edge, with a gap from 0.75 to 0.9.
             rect(c, 0, 0, 3, 2, hex(0xffb700));
             rect(c, 0.15, 0.15, 0.3, 1.7, hex(0x00534e));
             rect(c, 0.45, 0.15, 0.3, 1.7, hex(0xeb7400));
             rect(c, 0.9, 0.15, 1.95, 1.7, hex(0x8d153a));
         }},
        {"cu",
         [](cairo_t* c) {
             stripes(c, 5, hex(0x002a8f), W);
             hoist(c, 1.3, hex(0xcf142b));
             star(c, 0.45, 1, 0.25, W);
         }},
        {"do",
         [](cairo_t* c) {
             rect(c, 0, 0, 3, 2, W);
             // No cross is drawn: the four blocks leave a white one, 0.4 wide both ways, from 1.3
             // to 1.7 and from 0.8 to 1.2.
             rect(c, 0, 0, 1.3, 0.8, hex(0x002d62));
             rect(c, 1.7, 1.2, 1.3, 0.8, hex(0x002d62));
             rect(c, 1.7, 0, 1.3, 0.8, hex(0xce1126));
             rect(c, 0, 1.2, 1.3, 0.8, hex(0xce1126));
         }},
        {"pa",
         [](cairo_t* c) {
             rect(c, 0, 0, 3, 2, W);
             rect(c, 1.5, 0, 1.5, 1, hex(0xda121a));
             rect(c, 0, 1, 1.5, 1, hex(0x072357));
             star(c, 0.75, 0.5, 0.22, hex(0x072357));
             star(c, 2.25, 1.5, 0.22, hex(0xda121a));
         }},
        {"gt",
         [](cairo_t* c) {
             V(c, {hex(0x4997d0), W, hex(0x4997d0)});
             disc(c, 1.5, 1, 0.2, hex(0x6c9a3c));
         }},
        {"cr",
         [](cairo_t* c) {
             Hw(c, {hex(0x002b7f), W, hex(0xce1126), W, hex(0x002b7f)}, {1, 1, 2, 1, 1});
         }},
        {"hn",
         [](cairo_t* c) {
             H(c, {hex(0x0073cf), W, hex(0x0073cf)});
             // Star 0 is in the centre, 1 and 2 are on the left and 3 and 4 on the right. Odd
             // numbers sit above the middle, so star 3 is at (1.9, 0.85).
             for (int i = 0; i < 5; ++i)
                 star(c, 1.5 + (i == 0 ? 0 : (i < 3 ? -0.4 : 0.4)), 1 + (i == 0 ? 0 : (i % 2 ? -0.15 : 0.15)), 0.08,
                      hex(0x0073cf));
         }},
        {"sv",
         [](cairo_t* c) {
             H(c, {hex(0x0047ab), W, hex(0x0047ab)});
             disc(c, 1.5, 1, 0.18, hex(0xffcc00));
         }},
        {"ni",
         [](cairo_t* c) {
             H(c, {hex(0x0067c6), W, hex(0x0067c6)});
             tri(c, 1.5, 0.8, 1.7, 1.15, 1.3, 1.15, hex(0x0067c6));
         }},
        {"jm",
         [](cairo_t* c) {
             rect(c, 0, 0, 3, 2, hex(0x009b3a));
             tri(c, 0, 0, 1.5, 1, 0, 2, K);
             tri(c, 3, 0, 1.5, 1, 3, 2, K);
             // The diagonals come last because they cover the edges where the black triangles meet
             // the green.
             diagonal(c, 0.3, hex(0xfed100));
         }},
        {"ht",
         [](cairo_t* c) {
             H(c, {hex(0x00209f), hex(0xd21034)});
             rect(c, 1.15, 0.7, 0.7, 0.6, W);
         }},
        {"gh",
         [](cairo_t* c) {
             H(c, {hex(0xce1126), hex(0xfcd116), hex(0x006b3f)});
             star(c, 1.5, 1.03, 0.3, K);
         }},
        {"ci",
         [](cairo_t* c) {
             V(c, {hex(0xf77f00), W, hex(0x009e60)});
         }},
        {"sn",
         [](cairo_t* c) {
             V(c, {hex(0x00853f), hex(0xfdef42), hex(0xe31b23)});
             star(c, 1.5, 1.03, 0.3, hex(0x00853f));
         }},
        {"ml",
         [](cairo_t* c) {
             V(c, {hex(0x14b53a), hex(0xfcd116), hex(0xce1126)});
         }},
        {"gn",
         [](cairo_t* c) {
             V(c, {hex(0xce1126), hex(0xfcd116), hex(0x009460)});
         }},
        {"td",
         [](cairo_t* c) {
             V(c, {hex(0x002664), hex(0xfecb00), hex(0xc60c30)});
         }},
        {"cm",
         [](cairo_t* c) {
             V(c, {hex(0x007a5e), hex(0xce1126), hex(0xfcd116)});
             star(c, 1.5, 1.03, 0.25, hex(0xfcd116));
         }},
        {"et",
         [](cairo_t* c) {
             H(c, {hex(0x078930), hex(0xfcdd09), hex(0xda121a)});
             disc(c, 1.5, 1, 0.42, hex(0x0f47af));
             star(c, 1.5, 1.03, 0.3, hex(0xfcdd09));
         }},
        {"ke",
         [](cairo_t* c) {
             Hw(c, {K, W, hex(0xbb0000), W, hex(0x006600)}, {6, 1, 6, 1, 6});
             cairo_save(c);
             cairo_translate(c, 1.5, 1);
             // Halving x turns the disc into an upright oval of 0.3 by 0.6. The restore below
             // brings back normal units before the bar is drawn.
             cairo_scale(c, 0.5, 1);
             disc(c, 0, 0, 0.6, hex(0xbb0000));
             cairo_restore(c);
             rect(c, 1.45, 0.45, 0.1, 1.1, W);
         }},
        {"tz",
         [](cairo_t* c) {
             rect(c, 0, 0, 3, 2, hex(0x1eb53a));
             tri(c, 3, 0, 3, 2, 0, 2, hex(0x00a3dd));
             // The same line is stroked twice, the wide yellow one first, which leaves a yellow
             // edge of (0.7 - 0.45) / 2 = 0.125 on each side. Stroking clears the path, so it is
             // laid again for the black one.
             cairo_move_to(c, 0, 2);
             cairo_line_to(c, 3, 0);
             cairo_set_line_width(c, 0.7);
             setColour(c, hex(0xfcd116));
             cairo_stroke(c);
             cairo_move_to(c, 0, 2);
             cairo_line_to(c, 3, 0);
             cairo_set_line_width(c, 0.45);
             setColour(c, K);
             cairo_stroke(c);
         }},
        {"ug",
         [](cairo_t* c) {
             stripes(c, 6, K, hex(0xfcdc04));
             // The stripes only alternate two colours, so the third and sixth, i = 2 and 5, are
             // painted over in red to give black, yellow, red twice.
             for (int i = 0; i < 6; ++i)
                 if (i % 3 == 2)
                     rect(c, 0, i / 3.0, 3, 1 / 3.0 + 0.01, hex(0xd90000));
             disc(c, 1.5, 1, 0.35, W);
         }},
        {"cd",
         [](cairo_t* c) {
             rect(c, 0, 0, 3, 2, hex(0x007fff));
             // Stroked twice like the line in "tz": widths of 0.6 and 0.4 leave a yellow edge of
             // 0.1 on each side of the red.
             cairo_move_to(c, 0, 2);
             cairo_line_to(c, 3, 0);
             cairo_set_line_width(c, 0.6);
             setColour(c, hex(0xf7d618));
             cairo_stroke(c);
             cairo_move_to(c, 0, 2);
             cairo_line_to(c, 3, 0);
             cairo_set_line_width(c, 0.4);
             setColour(c, hex(0xce1021));
             cairo_stroke(c);
             star(c, 0.5, 0.45, 0.3, hex(0xf7d618));
         }},
        {"ao",
         [](cairo_t* c) {
             H(c, {hex(0xcc092f), K});
             disc(c, 1.5, 1, 0.3, hex(0xffcb00));
             disc(c, 1.5, 1, 0.2, hex(0xcc092f));
         }},
        {"va",
         [](cairo_t* c) {
             V(c, {hex(0xffe000), W});
             rect(c, 0, 0, 1.5, 2, hex(0xffe000));
             disc(c, 2.25, 1, 0.25, hex(0xc09300));
         }},
        {"sm",
         [](cairo_t* c) {
             H(c, {W, hex(0x5eb6e4)});
             disc(c, 1.5, 1, 0.25, hex(0xf1bf31));
         }},
        {"mt",
         [](cairo_t* c) {
             V(c, {W, hex(0xcf142b)});
             rect(c, 0, 0, 1.5, 2, W);
             rect(c, 0.25, 0.2, 0.3, 0.3, hex(0x999999));
         }},
        {"cy",
         [](cairo_t* c) {
             rect(c, 0, 0, 3, 2, W);
             cairo_save(c);
             cairo_translate(c, 1.5, 0.9);
             // The uneven scale flattens the disc into an oval with half axes of 0.64 and 0.28.
             cairo_scale(c, 1.6, 0.7);
             disc(c, 0, 0, 0.4, hex(0xd57800));
             cairo_restore(c);
             rect(c, 1.2, 1.45, 0.6, 0.06, hex(0x4e5b31));
         }},
        {"ba",
         [](cairo_t* c) {
             rect(c, 0, 0, 3, 2, hex(0x002395));
             tri(c, 0.8, 0, 2.2, 0, 2.2, 2, hex(0xfecb00));
             // Seven stars go from (0.6, 0.1) to (1.92, 1.9), following the slanting side of the
             // triangle on its left.
             for (int i = 0; i < 7; ++i)
                 star(c, 0.6 + i * 0.22, 0.1 + i * 0.3, 0.09, W);
         }},
        {"al",
         [](cairo_t* c) {
             rect(c, 0, 0, 3, 2, hex(0xe41e20));
             cairo_save(c);
             cairo_translate(c, 1.5, 1);
             cairo_scale(c, 1.2, 1);
             disc(c, 0, 0, 0.45, K);
             cairo_restore(c);
         }},
        {"mk",
         [](cairo_t* c) {
             rect(c, 0, 0, 3, 2, hex(0xce2028));
             // Eight rays stand 45 degrees apart and are 2.5 long. A corner is only about 1.8 from
             // the centre, so each ray runs past the edge and is clipped there.
             for (int i = 0; i < 8; ++i) {
                 const double a = i * M_PI / 4;
                 tri(c, 1.5, 1, 1.5 + 2.5 * std::cos(a - 0.12), 1 + 2.5 * std::sin(a - 0.12),
                     1.5 + 2.5 * std::cos(a + 0.12), 1 + 2.5 * std::sin(a + 0.12), hex(0xf9d616));
             }
             // The red disc cuts the rays off from the middle, and the smaller yellow one leaves a
             // red ring 0.08 wide.
             disc(c, 1.5, 1, 0.3, hex(0xce2028));
             disc(c, 1.5, 1, 0.22, hex(0xf9d616));
         }},
        {"me",
         [](cairo_t* c) {
             rect(c, 0, 0, 3, 2, hex(0xd3ae3b));
             // The inner block is 0.1 smaller on each side, so the ground shows as a border.
             rect(c, 0.1, 0.1, 2.8, 1.8, hex(0xc40308));
             disc(c, 1.5, 1, 0.35, hex(0xd3ae3b));
         }},
        {"ly",
         [](cairo_t* c) {
             Hw(c, {hex(0xe70013), K, hex(0x239e46)}, {1, 2, 1});
             crescent(c, 1.45, 1, 0.3, W, K, 0.1);
             star(c, 1.75, 1, 0.12, W);
         }},
        {"sd",
         [](cairo_t* c) {
             H(c, {hex(0xd21034), W, K});
             hoist(c, 1.1, hex(0x007229));
         }},
        {"ps",
         [](cairo_t* c) {
             H(c, {K, W, hex(0x009736)});
             hoist(c, 1.2, hex(0xee2a35));
         }},
        {"ye",
         [](cairo_t* c) {
             H(c, {hex(0xce1126), W, K});
         }},
        {"om",
         [](cairo_t* c) {
             H(c, {W, hex(0xdb161b), hex(0x008000)});
             rect(c, 0, 0, 0.9, 2, hex(0xdb161b));
         }},
        {"bh",
         [](cairo_t* c) {
             rect(c, 0, 0, 3, 2, hex(0xce1126));
             rect(c, 0, 0, 0.8, 2, W);
             // Five teeth, each 0.4 high, fill the height of 2 exactly. As in "qa", they start
             // inside the white part.
             for (int i = 0; i < 5; ++i)
                 tri(c, 0.75, i * 0.4, 1.15, i * 0.4 + 0.2, 0.75, i * 0.4 + 0.4, W);
         }},
        {"af",
         [](cairo_t* c) {
             V(c, {K, hex(0xd32011), hex(0x007a36)});
             disc(c, 1.5, 1, 0.28, W);
             disc(c, 1.5, 1, 0.2, hex(0xd32011));
         }},
        {"bt",
         [](cairo_t* c) {
             // The two triangles share the diagonal from the top right to the bottom left and
             // cover the field together, so no ground is laid.
             tri(c, 0, 0, 3, 0, 0, 2, hex(0xffd520));
             tri(c, 3, 0, 3, 2, 0, 2, hex(0xff4e12));
             disc(c, 1.5, 1, 0.3, W);
         }},
        {"mv",
         [](cairo_t* c) {
             rect(c, 0, 0, 3, 2, hex(0xd21034));
             rect(c, 0.5, 0.5, 2, 1, hex(0x007e3a));
             crescent(c, 1.5, 1, 0.3, W, hex(0x007e3a), 0.1);
         }},
        {"fj",
         [](cairo_t* c) {
             rect(c, 0, 0, 3, 2, hex(0x68bfe5));
             unionFlag(c, 0, 0, 1.5, 1);
             // The block for the shield stays to the right of the union flag, which ends at x =
             // 1.5.
             roundRectPath(c, 1.9, 0.5, 0.7, 0.9, 0.2);
             fill(c, W);
         }},
        {"pg",
         [](cairo_t* c) {
             // Here the shared diagonal runs from the top left to the bottom right, and again the
             // two triangles cover the whole field.
             tri(c, 0, 0, 3, 0, 3, 2, hex(0xce1126));
             tri(c, 0, 0, 3, 2, 0, 2, K);
             star(c, 0.8, 1.4, 0.12, W);
             star(c, 0.6, 1.1, 0.1, W);
             star(c, 2.1, 0.6, 0.25, hex(0xfcd116));
         }},
    };
    return table;
}

// The fallback for codes without a design. It draws in pixels, not in the 3 x 2 space, so drawFlag
// must call it without the flag scale. The picture is a blue-grey gradient, a darker strip over
// the bottom 28 percent and the code in capitals.
void genericFlag(cairo_t* cr, const std::string& code, int w, int h) {
    cairo_rectangle(cr, 0, 0, w, h);
    setVertical(cr, 0, h, hex(0x8fa3c9), hex(0x5c6f99));
    cairo_fill(cr);
    cairo_rectangle(cr, 0, h * 0.72, w, h * 0.28);
    setColour(cr, hex(0x3c4b70), 0.6);
    cairo_fill(cr);
    std::string upper = code;
    // Only a to z are changed, by plain arithmetic, so the result does not depend on the locale:
    // "kp" becomes "KP", and other characters stay as they are.
    for (char& ch : upper)
        ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
    TextStyle style;
    style.size = h * 0.6;
    style.weight = 900;
    style.outlineWidth = 2;
    style.shadow = 0;
    drawText(cr, upper, w / 2.0, h * 0.44, w - 6, h * 0.7, style);
}

} // namespace

// The list is parsed once, on first use, and later calls share it. It holds codes with and without
// a design, but not "zz", which drawFlag treats apart.
const std::vector<std::string>& isoCountryCodes() {
    static const std::vector<std::string> codes = [] {
        const char* all =
            "ad ae af ag ai al am ao aq ar as at au aw ax az ba bb bd be bf bg bh bi bj bl bm bn bo bq br bs bt bv "
            "bw by bz ca cc cd cf cg ch ci ck cl cm cn co cr cu cv cw cx cy cz de dj dk dm do dz ec ee eg eh er es "
            "et fi fj fk fm fo fr ga gb gd ge gf gg gh gi gl gm gn gp gq gr gs gt gu gw gy hk hm hn hr ht hu id ie "
            "il im in io iq ir is it je jm jo jp ke kg kh ki km kn kp kr kw ky kz la lb lc li lk lr ls lt lu lv ly "
            "ma mc md me mf mg mh mk ml mm mn mo mp mq mr ms mt mu mv mw mx my mz na nc ne nf ng ni nl no np nr nu "
            "nz om pa pe pf pg ph pk pl pm pn pr ps pt pw py qa re ro rs ru rw sa sb sc sd se sg sh si sj sk sl sm "
            "sn so sr ss st sv sx sy sz tc td tf tg th tj tk tl tm tn to tr tt tv tw tz ua ug um us uy uz va vc ve "
            "vg vi vn vu wf ws ye yt za zm zw";
        std::vector<std::string> list;
        // Spaces are skipped, and anywhere else two characters are taken as one code. Every code
        // must therefore be exactly two letters long: a single letter would shift the reading, and
        // at the very end it would carry p past the terminator.
        for (const char* p = all; *p;) {
            if (*p == ' ') {
                ++p;
                continue;
            }
            list.emplace_back(p, 2);
            p += 2;
        }
        return list;
    }();
    return codes;
}

// False for "zz" as well as for codes that get the generic picture, because only the design table
// is consulted.
bool hasFlagDesign(const std::string& code) {
    return designs().count(code) != 0;
}

// Draws a flag of w x h pixels with its top left corner at the origin of cr. "zz" gives a question
// mark, a code in the table its design and anything else the generic picture, so an unknown code
// still yields an image. The outer save and restore give the caller back its clip and transform.
void drawFlag(cairo_t* cr, const std::string& code, int w, int h) {
    cairo_save(cr);
    // This clip rounds the corners and also trims whatever the designs paint beyond their edges.
    roundRectPath(cr, 0, 0, w, h, 3);
    cairo_clip(cr);
    if (code == "zz") {
        cairo_rectangle(cr, 0, 0, w, h);
        setVertical(cr, 0, h, hex(0x5a6378), hex(0x353b4a));
        cairo_fill(cr);
        TextStyle style;
        style.size = h * 0.8;
        style.weight = 900;
        style.outlineWidth = 2;
        style.shadow = 0;
        drawText(cr, "?", w / 2.0, h / 2.0, w, h - 4, style);
    } else if (const auto it = designs().find(code); it != designs().end()) {
        // The inner pair limits the 3 x 2 scale to the design, since the gloss below is measured
        // in pixels. At 48 x 32 both factors are 16; sizes that are not 3:2 would stretch discs
        // into ovals.
        cairo_save(cr);
        cairo_scale(cr, w / 3.0, h / 2.0);
        it->second(cr);
        cairo_restore(cr);
    } else {
        genericFlag(cr, code, w, h);
    }
    // A light gloss and a thin rim so pale flags stand out on any backdrop.
    cairo_rectangle(cr, 0, 0, w, h * 0.45);
    setGloss(cr, 0, h * 0.45, 0.25, 0.0);
    cairo_fill(cr);
    // The rounded clip ends here, so the rim is stroked without being cut by it.
    cairo_restore(cr);
    // The half-pixel inset centres a line of width 1 on the outermost pixels, which keeps the
    // straight sides sharp and inside the image.
    roundRectPath(cr, 0.5, 0.5, w - 1, h - 1, 3);
    cairo_set_line_width(cr, 1);
    setColour(cr, palette::kInk, 0.55);
    cairo_stroke(cr);
}

} // namespace assetgen::ui
