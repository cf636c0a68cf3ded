// Theme glyphs drawn in a 100 x 100 box centred on the origin, outlined in the
// game's ink colour like the icons.
#include "tools/assetgen/ui/ThemeArt.h"

#include <cmath>

namespace assetgen::ui {
namespace {

using namespace palette;

// Outlines and fills the current path, then leaves it empty for the next shape. The pen is twice
// the wanted width because the fill covers its inner half: with the default 5 the pen is 10 and 5
// remains visible outside the shape.
void inked(cairo_t* cr, Rgb fill, double outline = 5) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColour(cr, kInk);
    cairo_set_line_width(cr, outline * 2);
    cairo_stroke_preserve(cr);
    setColour(cr, fill);
    cairo_fill(cr);
}

// Adds a circle to the path without painting it, so several can share one fill, as the eyes in
// animal do. The new sub-path stops cairo from drawing a line from the previous point to the
// circle.
void circle(cairo_t* cr, double x, double y, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
}

void animal(cairo_t* cr) {
    // s is -1 and then 1, which mirrors one ear into two. They come before the head so that it
    // covers their lower edges.
    for (int s = -1; s <= 1; s += 2) {
        cairo_move_to(cr, s * 34, -8);
        cairo_line_to(cr, s * 36, -42);
        cairo_line_to(cr, s * 10, -30);
        cairo_close_path(cr);
        inked(cr, kOrange);
    }
    // The squash applies only while the path is built. Restoring before inked keeps the outline
    // equally thick all round; a stroke made under the scale would be thinner at top and bottom.
    // The centre is squashed too, from y = 6 to 5.28.
    cairo_save(cr);
    cairo_scale(cr, 1, 0.88);
    circle(cr, 0, 6, 40);
    cairo_restore(cr);
    inked(cr, kOrange);
    cairo_save(cr);
    cairo_scale(cr, 1, 0.7);
    circle(cr, 0, 30, 20);
    cairo_restore(cr);
    setColour(cr, kCream);
    cairo_fill(cr);
    circle(cr, -15, -2, 6);
    circle(cr, 15, -2, 6);
    setColour(cr, kInk);
    cairo_fill(cr);
    cairo_move_to(cr, -6, 14);
    cairo_line_to(cr, 6, 14);
    cairo_line_to(cr, 0, 21);
    cairo_close_path(cr);
    setColour(cr, kPink);
    cairo_fill(cr);
}

void food(cairo_t* cr) {
    // The right half repeats the left one with the signs of x flipped, so a change to one side
    // needs the same on the other. The halves meet at (0, -22) and (0, 36).
    cairo_move_to(cr, 0, -22);
    cairo_curve_to(cr, -20, -40, -46, -24, -42, 4);
    cairo_curve_to(cr, -38, 34, -14, 44, 0, 36);
    cairo_curve_to(cr, 14, 44, 38, 34, 42, 4);
    cairo_curve_to(cr, 46, -24, 20, -40, 0, -22);
    cairo_close_path(cr);
    inked(cr, kRed);
    cairo_move_to(cr, 0, -22);
    cairo_curve_to(cr, 0, -34, 4, -40, 8, -44);
    cairo_set_line_width(cr, 6);
    setColour(cr, kInk);
    cairo_stroke(cr);
    cairo_move_to(cr, 6, -34);
    cairo_curve_to(cr, 14, -48, 30, -46, 34, -40);
    cairo_curve_to(cr, 26, -30, 14, -30, 6, -34);
    cairo_close_path(cr);
    inked(cr, kGreen, 3);
    cairo_save(cr);
    // The calls take effect on the circle in reverse: it is stretched to 6 x 10.8, tilted, then
    // moved into place. Another order would shift or skew it.
    cairo_translate(cr, -22, -6);
    cairo_rotate(cr, -0.5);
    cairo_scale(cr, 1, 1.8);
    circle(cr, 0, 0, 6);
    cairo_restore(cr);
    setColour(cr, kWhite, 0.8);
    cairo_fill(cr);
}

void scenery(cairo_t* cr) {
    circle(cr, 0, 0, 44);
    cairo_save(cr);
    // Keeps the disc as the path for the sky fill while also making it the clip. Sun, mountain and
    // hill can then run past the edge, as the points at x = -50 and 50 do.
    cairo_clip_preserve(cr);
    setVertical(cr, -44, 88, kSky, lighter(kSky, 0.6));
    cairo_fill(cr);
    circle(cr, 18, -18, 12);
    setColour(cr, kYellow);
    cairo_fill(cr);
    cairo_move_to(cr, -50, 20);
    cairo_line_to(cr, -12, -26);
    cairo_line_to(cr, 24, 20);
    cairo_close_path(cr);
    setColour(cr, hex(0x6d7fa6));
    cairo_fill(cr);
    // The cap shares its peak with the mountain, and its outer corners lie close to the slopes, so
    // the two shapes must be moved together.
    cairo_move_to(cr, -22, -14);
    cairo_line_to(cr, -12, -26);
    cairo_line_to(cr, -2, -14);
    cairo_line_to(cr, -8, -10);
    cairo_line_to(cr, -14, -15);
    cairo_close_path(cr);
    setColour(cr, kWhite);
    cairo_fill(cr);
    cairo_move_to(cr, -50, 30);
    cairo_curve_to(cr, -20, 8, 20, 8, 50, 26);
    cairo_line_to(cr, 50, 50);
    cairo_line_to(cr, -50, 50);
    cairo_close_path(cr);
    setColour(cr, kGreen);
    cairo_fill(cr);
    cairo_restore(cr);
    // The disc is built again because earlier fills used up the path. It is stroked after the
    // restore, since the clip would cut off the outer half of the line, which spans radius 40 to
    // 48.
    circle(cr, 0, 0, 44);
    cairo_set_line_width(cr, 8);
    setColour(cr, kInk);
    cairo_stroke(cr);
}

void object(cairo_t* cr) {
    roundRectPath(cr, -40, -22, 80, 56, 10);
    inked(cr, hex(0x5b6a8a));
    // This piece reaches down to -20, overlapping the body that begins at -22, so no gap opens
    // between them.
    roundRectPath(cr, -16, -34, 32, 14, 4);
    inked(cr, hex(0x5b6a8a), 4);
    circle(cr, 0, 6, 20);
    inked(cr, kInk, 2);
    circle(cr, 0, 6, 13);
    setColour(cr, kSky);
    cairo_fill(cr);
    circle(cr, -5, 1, 4);
    setColour(cr, kWhite);
    cairo_fill(cr);
    roundRectPath(cr, 22, -16, 12, 8, 2);
    setColour(cr, kYellow);
    cairo_fill(cr);
}

void landmark(cairo_t* cr) {
    // The wall runs from -30 to 30 and its ends disappear under the towers, which cover 20 to 40
    // on either side.
    cairo_rectangle(cr, -30, -6, 60, 42);
    inked(cr, hex(0xd9c7a3));
    for (int s = -1; s <= 1; s += 2) {
        cairo_rectangle(cr, s * 30 - 10, -22, 20, 58);
        inked(cr, hex(0xe8d9b8));
        cairo_move_to(cr, s * 30 - 14, -22);
        cairo_line_to(cr, s * 30, -40);
        cairo_line_to(cr, s * 30 + 14, -22);
        cairo_close_path(cr);
        inked(cr, kRed, 4);
    }
    roundRectPath(cr, -9, 12, 18, 24, 9);
    setColour(cr, kInk);
    cairo_fill(cr);
    // No colour is set for the pole: it uses the ink left as the source by the doorway fill above,
    // so a colour change in between would show here.
    cairo_move_to(cr, 30, -40);
    cairo_line_to(cr, 30, -50);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_move_to(cr, 30, -50);
    cairo_line_to(cr, 44, -46);
    cairo_line_to(cr, 30, -42);
    cairo_close_path(cr);
    setColour(cr, kYellow);
    cairo_fill(cr);
}

void masterpiece(cairo_t* cr) {
    cairo_move_to(cr, 0, -38);
    cairo_curve_to(cr, 36, -38, 46, -8, 42, 10);
    cairo_curve_to(cr, 38, 28, 22, 22, 14, 30);
    cairo_curve_to(cr, 6, 40, -10, 40, -24, 32);
    cairo_curve_to(cr, -44, 20, -46, -8, -34, -24);
    cairo_curve_to(cr, -26, -34, -14, -38, 0, -38);
    cairo_close_path(cr);
    inked(cr, hex(0xe8c48a));
    // The hole is an ink disc painted on top, not a real opening, so what lies behind the glyph
    // does not show through.
    circle(cr, 14, 12, 7);
    setColour(cr, kInk);
    cairo_fill(cr);
    const Rgb blobs[] = {kRed, kYellow, kBlue, kGreen, kPurple};
    // Colours and positions are paired by index; both lists must keep the five entries the loop
    // walks.
    const double pos[5][2] = {{-22, -16}, {-4, -24}, {16, -20}, {28, -4}, {-26, 8}};
    for (int i = 0; i < 5; ++i) {
        circle(cr, pos[i][0], pos[i][1], 7);
        setColour(cr, blobs[i]);
        cairo_fill(cr);
    }
}

void traffic(cairo_t* cr) {
    cairo_move_to(cr, -44, 18);
    cairo_line_to(cr, -44, 0);
    cairo_line_to(cr, -30, -4);
    cairo_line_to(cr, -18, -24);
    cairo_line_to(cr, 18, -24);
    cairo_line_to(cr, 30, -4);
    cairo_line_to(cr, 44, 0);
    cairo_line_to(cr, 44, 18);
    cairo_close_path(cr);
    inked(cr, kRed);
    cairo_move_to(cr, -24, -6);
    cairo_line_to(cr, -14, -18);
    cairo_line_to(cr, -2, -18);
    cairo_line_to(cr, -2, -6);
    cairo_close_path(cr);
    // The second window joins the same path, so one fill paints both. The gap from x = -2 to 4
    // stays in the body colour and reads as the pillar.
    cairo_move_to(cr, 4, -6);
    cairo_line_to(cr, 4, -18);
    cairo_line_to(cr, 14, -18);
    cairo_line_to(cr, 24, -6);
    cairo_close_path(cr);
    setColour(cr, lighter(kSky, 0.3));
    cairo_fill(cr);
    // Wheels come after the body because they overlap it: they reach up to y = 9, while the body
    // ends at 18.
    for (int s = -1; s <= 1; s += 2) {
        circle(cr, s * 26, 20, 11);
        inked(cr, hex(0x39405a), 4);
        circle(cr, s * 26, 20, 4);
        setColour(cr, kGray);
        cairo_fill(cr);
    }
    circle(cr, 40, 6, 4);
    setColour(cr, kYellow);
    cairo_fill(cr);
}

void water(cairo_t* cr) {
    cairo_move_to(cr, 2, -40);
    cairo_line_to(cr, 2, 8);
    cairo_line_to(cr, 34, 8);
    cairo_close_path(cr);
    inked(cr, kWhite, 4);
    cairo_move_to(cr, -4, -30);
    cairo_line_to(cr, -4, 8);
    cairo_line_to(cr, -28, 8);
    cairo_close_path(cr);
    inked(cr, kCream, 4);
    cairo_move_to(cr, -38, 12);
    cairo_line_to(cr, 38, 12);
    cairo_line_to(cr, 26, 26);
    cairo_line_to(cr, -26, 26);
    cairo_close_path(cr);
    inked(cr, kOrange, 4);
    cairo_move_to(cr, -48, 32);
    // Four waves of 24 carry the line from -48 to 48, each beginning where the last ended. Their
    // crests rise to y = 26, the bottom of the hull. Drawn last, the water hides the hull's lower
    // outline and the boat seems to sit in it.
    for (int i = 0; i < 4; ++i) {
        const double x = -48 + i * 24;
        cairo_curve_to(cr, x + 6, 24, x + 18, 24, x + 24, 32);
    }
    cairo_line_to(cr, 48, 46);
    cairo_line_to(cr, -48, 46);
    cairo_close_path(cr);
    inked(cr, kBlue, 4);
}

} // namespace

// The order of colours must match the cases in drawThemeGlyph. Any number is accepted: % keeps the
// sign in C++, so the count is added before a second %. With a count of 8, -1 becomes 7 and gives
// kBlue.
Rgb themeColor(int theme) {
    static const Rgb colors[kUiThemeCount] = {kOrange, kRed,    kGreen,        hex(0x5b6a8a),
                                              kGold,   kPurple, hex(0xe2453c), kBlue};
    return colors[((theme % kUiThemeCount) + kUiThemeCount) % kUiThemeCount];
}

void drawThemeGlyph(cairo_t* cr, int theme, double cx, double cy, double size) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Glyph units become image units here, line widths included: at size 66 the factor is 0.66 and
    // an outline of 5 shrinks to 3.3.
    cairo_scale(cr, size / 100.0, size / 100.0);
    // cairo_save does not cover the path, so anything the caller left in it would otherwise be
    // painted with the first shape.
    cairo_new_path(cr);
    switch (((theme % kUiThemeCount) + kUiThemeCount) % kUiThemeCount) {
    case 0:
        animal(cr);
        break;
    case 1:
        food(cr);
        break;
    case 2:
        scenery(cr);
        break;
    case 3:
        object(cr);
        break;
    case 4:
        landmark(cr);
        break;
    case 5:
        masterpiece(cr);
        break;
    case 6:
        traffic(cr);
        break;
    // Takes the last theme and also any index without a case of its own, so a newly added theme
    // shows the water glyph until it gets one.
    default:
        water(cr);
        break;
    }
    cairo_restore(cr);
}

} // namespace assetgen::ui
