// In-game images: covers, the time gauge, marks, cursors, the Multi lock, the
// heads-up panels and buttons, the Multi race gauge and its markers, and the
// art of the out-of-hints cards.
#include "tools/assetgen/common/Rng.h"
#include "tools/assetgen/ui/UiImageDef.h"
#include "tools/assetgen/ui/Widgets.h"
#include "tools/assetgen/ui/WordArt.h"

#include <cmath>

namespace assetgen::ui {
namespace {

using namespace palette;

// Paints from back to front: gradient, stripes, rim, inner outline, rivets, glow and emblem, so a
// later layer covers an earlier one and the order matters. Both covers share this code; master
// changes just the emblem, a crown in place of the magnifier.
void drawCover(cairo_t* cr, int w, int h, Rgb top, Rgb bottom, Rgb rim, bool master) {
    cairo_rectangle(cr, 0, 0, w, h);
    setVertical(cr, 0, h, top, bottom);
    cairo_fill(cr);
    // Diagonal stripes, like a shutter.
    cairo_save(cr);
    // A stripe's bottom edge lies h further left than its top edge, so starts must run on to w + h
    // to reach the bottom right corner. At 600 x 600 the last start is 1194, and its bottom edge
    // covers 594 to 616.
    for (int i = -h; i < w + h; i += 46) {
        cairo_move_to(cr, i, 0);
        cairo_line_to(cr, i + 22, 0);
        cairo_line_to(cr, i + 22 - h, h);
        cairo_line_to(cr, i - h, h);
        cairo_close_path(cr);
    }
    // The stripes form one path filled once, so the 5% white has the same strength in all of them.
    setColour(cr, kWhite, 0.05);
    cairo_fill(cr);
    cairo_restore(cr);
    // Rim and inner frame.
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_rectangle(cr, 10, 10, w - 20, h - 20);
    // Both rectangles run the same way round, so the default winding rule would fill the middle
    // too. Even-odd leaves a frame 10 wide.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    setColour(cr, rim);
    cairo_fill(cr);
    // The fill rule is part of the cairo state and would stay in force for the shapes below,
    // including icons that rely on winding for their overlaps.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    roundRectPath(cr, 26, 26, w - 52, h - 52, 24);
    cairo_set_line_width(cr, 3);
    setColour(cr, kWhite, 0.25);
    cairo_stroke(cr);
    // Rivets in the corners.
    const double pts[4][2] = {{46, 46}, {w - 46.0, 46}, {46, h - 46.0}, {w - 46.0, h - 46.0}};
    // The centres sit 46 in from the edges, which is 20 inside the thin frame drawn at 26.
    for (const auto& p : pts) {
        glossyCircle(cr, p[0], p[1], 9, rim, 2);
    }
    // A faint emblem in the middle.
    glowDisc(cr, w / 2.0, h / 2.0, w * 0.42, kWhite, 0.12);
    cairo_arc(cr, w / 2.0, h / 2.0, w * 0.2, 0, 2 * M_PI);
    setColour(cr, kWhite, 0.08);
    cairo_fill(cr);
    cairo_save(cr);
    // The icon is built from dark and white layers that overlap. Drawing it into a group first
    // fades the finished picture as one; lowering the alpha of the separate layers would let the
    // dark one show through.
    cairo_push_group(cr);
    drawIcon(cr, master ? Icon::Crown : Icon::Magnifier, w / 2.0, h / 2.0, w * 0.3);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.35);
    cairo_restore(cr);
}

// Two nested capsules make the tube: a dark one inset by 1 and the gradient inset by 5, which
// leaves a dark wall 4 thick. The corner radius is half the width of the capsule, so the ends are
// fully round.
void drawGauge(cairo_t* cr, int w, int h, Rgb top, Rgb bottom) {
    roundRectPath(cr, 1, 1, w - 2, h - 2, w / 2.0 - 1);
    setColour(cr, kInk);
    cairo_fill(cr);
    roundRectPath(cr, 5, 5, w - 10, h - 10, w / 2.0 - 5);
    setVertical(cr, 5, h - 10, top, bottom);
    cairo_fill(cr);
    // Tick marks every tenth, and a glass highlight down the left side.
    for (int i = 1; i < 10; ++i) {
        // Tenths are measured on the inner capsule, not on the image. At a height of 560 the
        // inside is 550, so the nine ticks are centred on 60, 115 and so on to 500; the ends get
        // none.
        const double y = 5 + (h - 10) * i / 10.0;
        cairo_rectangle(cr, w * 0.55, y - 1.5, w * 0.3, 3);
    }
    setColour(cr, kInk, 0.25);
    cairo_fill(cr);
    // The highlight ends at 0.38 of the width and the ticks start at 0.55, so the two do not
    // overlap.
    roundRectPath(cr, w * 0.2, 14, w * 0.18, h - 28, w * 0.09);
    setColour(cr, kWhite, 0.5);
    cairo_fill(cr);
}

// Lays a coloured ring over a wider white one with the same centre. For 90 x 90, r is 45: white
// covers radii 28 to 44 and the colour 32 to 40, which leaves a white edge of 4 inside and
// outside.
void drawRing(cairo_t* cr, int w, int h, Rgb color) {
    const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) / 2.0;
    ringPath(cr, cx, cy, r - 1, r - 17);
    setColour(cr, kWhite);
    cairo_fill(cr);
    ringPath(cr, cx, cy, r - 5, r - 13);
    setColour(cr, color);
    cairo_fill(cr);
}

// Sizes follow the width, while the tip follows the height. At 56 x 70, r is 25, the disc is
// centred on y = 28 and the point reaches y = 68, so a change of one side alone alters the shape
// of the pin.
void drawCursor(cairo_t* cr, int w, int h, Rgb color, const char* label) {
    // A map pin pointing down at the find.
    const double r = w / 2.0 - 3;
    cairo_move_to(cr, w / 2.0, h - 2);
    cairo_line_to(cr, w / 2.0 - r * 0.55, r * 1.6);
    cairo_line_to(cr, w / 2.0 + r * 0.55, r * 1.6);
    cairo_close_path(cr);
    setColour(cr, kInk);
    cairo_set_line_width(cr, 6);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The path is kept for the fill below, which hides the inner half of the 6-wide stroke and
    // leaves a rim of 3.
    cairo_stroke_preserve(cr);
    setColour(cr, darker(color, 0.2));
    cairo_fill(cr);
    // The disc must come after the point: at 56 wide it reaches down to y = 53 and hides the
    // triangle's flat top edge at y = 40.
    glossyCircle(cr, w / 2.0, r + 3, r, color, 3);
    TextStyle style;
    style.size = r;
    style.outlineWidth = 3;
    style.shadow = 1;
    drawText(cr, label, w / 2.0, r + 3, r * 1.6, r * 1.4, style);
}

} // namespace

void drawInfoCard(cairo_t* cr, int w, int h, Icon icon, const std::string& title, const std::string& body, Lang lang) {
    softPanel(cr, 4, 4, w - 8, h - 8, 28, hex(0x2b3f9e), hex(0x1b2466), 0.95, palette::kSky);
    glossyCircle(cr, w * 0.2, h * 0.5, h * 0.22, palette::kOrange, 5);
    drawIcon(cr, icon, w * 0.2, h * 0.5, h * 0.27);
    TextStyle style;
    style.lang = lang;
    style.size = 46;
    style.top = palette::kWhite;
    style.bottom = palette::kYellow;
    style.outlineWidth = 5;
    drawText(cr, title, w * 0.62, h * 0.3, w * 0.66, h * 0.22, style);
    // The title's style is reused for the body, so the language carries over and whatever should
    // differ has to be reset here, such as the outline, which goes from 5 to 0.
    style.size = 28;
    style.weight = 700;
    style.top = style.bottom = palette::kWhite;
    style.outlineWidth = 0;
    style.shadow = 2;
    style.preferLines = true;
    drawText(cr, body, w * 0.62, h * 0.64, w * 0.66, h * 0.4, style);
}

// Registers a path, a size and a drawing function per image. The functions capture nothing and
// work from the context and size they are handed. Many mix fractions of the size with fixed
// offsets, so check the drawing when a size changes.
void addGameImages(std::vector<UiImageDef>& out) {
    addImage(out, "game/game_img_cover.webp", 600, 600, 85, [](cairo_t* cr, int w, int h) {
        drawCover(cr, w, h, hex(0x3d6cf0), hex(0x2434a3), hex(0x18206a), false);
    });
    addImage(out, "game/game_img_mastercover.webp", 600, 600, 85,
             [](cairo_t* cr, int w, int h) { drawCover(cr, w, h, hex(0x8a3cc8), hex(0x3d1570), kGold, true); });
    addImage(out, "game/game_img_gauge0.webp", 56, 560, -1,
             [](cairo_t* cr, int w, int h) { drawGauge(cr, w, h, kLime, hex(0x19a974)); });
    addImage(out, "game/game_img_gauge1.webp", 56, 560, -1,
             [](cairo_t* cr, int w, int h) { drawGauge(cr, w, h, kOrange, kRed); });
    addImage(out, "game/game_effect_waring.webp", 920, 600, 70, [](cairo_t* cr, int w, int h) {
        // Clear up to a radius of 150 and strongest at 570. The corners of a 920 x 600 image are
        // about 549 from the centre, so they come close to the last stop while the middle stays
        // see-through.
        cairo_pattern_t* p = cairo_pattern_create_radial(w / 2.0, h / 2.0, h * 0.25, w / 2.0, h / 2.0, w * 0.62);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.1, 0.15, 0);
        cairo_pattern_add_color_stop_rgba(p, 0.6, 1, 0.1, 0.15, 0.35);
        cairo_pattern_add_color_stop_rgba(p, 1, 0.9, 0, 0.05, 0.95);
        cairo_scale(cr, 1, 1);
        cairo_set_source(cr, p);
        cairo_paint(cr);
        // The context holds its own reference to the pattern, so dropping ours here is right even
        // while it is still the current source.
        cairo_pattern_destroy(p);
    });
    addImage(out, "game/game_img_clearbar.webp", 1280, 150, 80, [](cairo_t* cr, int w, int h) {
        // The bar fades in over the first fifth of the width and out over the last, which is 256
        // units at each end for 1280.
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
        cairo_pattern_add_color_stop_rgba(p, 0, 0.08, 0.1, 0.3, 0.0);
        cairo_pattern_add_color_stop_rgba(p, 0.2, 0.08, 0.1, 0.3, 0.85);
        cairo_pattern_add_color_stop_rgba(p, 0.8, 0.08, 0.1, 0.3, 0.85);
        cairo_pattern_add_color_stop_rgba(p, 1, 0.08, 0.1, 0.3, 0.0);
        cairo_set_source(cr, p);
        cairo_rectangle(cr, 0, 12, w, h - 24);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        for (double y : {10.0, h - 14.0}) {
            // The variable is used again for a new pattern, which is possible because the previous
            // one was already released.
            p = cairo_pattern_create_linear(0, 0, w, 0);
            cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.82, 0.25, 0.0);
            cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 0.85, 0.3, 1.0);
            cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.82, 0.25, 0.0);
            cairo_set_source(cr, p);
            cairo_rectangle(cr, 0, y, w, 4);
            cairo_fill(cr);
            cairo_pattern_destroy(p);
        }
        glowDisc(cr, w / 2.0, h / 2.0, h * 1.1, kSky, 0.25);
    });
    addImage(out, "game/game_img_loading.webp", 64, 64, -1, [](cairo_t* cr, int w, int h) {
        // Twelve spokes, so a turn of 30 degrees every tick looks like a spin.
        for (int i = 0; i < 12; ++i) {
            const double a = i * M_PI / 6;
            cairo_save(cr);
            // Moving the origin to the centre before turning makes the spoke rotate about the
            // middle of the image. At 64 wide it spans from 29 to about 12 units from the centre.
            cairo_translate(cr, w / 2.0, h / 2.0);
            cairo_rotate(cr, a);
            roundRectPath(cr, -3.5, -w / 2.0 + 3, 7, w * 0.26, 3.5);
            // Opacity climbs from 0.2 at the first spoke to 1.0 at the twelfth, so the brightest
            // stands next to the faintest and the ring reads as a head with a fading tail.
            setColour(cr, kWhite, 0.2 + 0.8 * i / 11.0);
            cairo_fill(cr);
            cairo_restore(cr);
        }
    });
    addImage(out, "game/game_img_infopanel.webp", 124, 86, -1, [](cairo_t* cr, int w, int h) {
        softPanel(cr, 3, 3, w - 6, h - 6, 18, hex(0x2f3f9a), hex(0x161c52), 0.85, kSky);
    });
    // Player one's images use blue tones and player two's use red or pink ones, here as well as in
    // the rings, cursors, race gauges and markers below.
    addImage(out, "game/game_text_twoplay0.webp", 60, 30, -1,
             [](cairo_t* cr, int w, int h) { bannerText(cr, w, h, "1P", kWhite, kSky, Lang::English, 3); });
    addImage(out, "game/game_text_twoplay1.webp", 60, 30, -1,
             [](cairo_t* cr, int w, int h) { bannerText(cr, w, h, "2P", kWhite, kPink, Lang::English, 3); });
    addImage(out, "game/game_btn_pause.webp", 88, 88, -1,
             [](cairo_t* cr, int w, int h) { iconButton(cr, w, h, kBlue, Icon::Pause); });
    addImage(out, "result/game_btn_masterpause.webp", 88, 88, -1,
             [](cairo_t* cr, int w, int h) { iconButton(cr, w, h, kPurple, Icon::Pause); });
    addImage(out, "game/game_btn_hint.webp", 100, 96, -1,
             [](cairo_t* cr, int w, int h) { squareIconButton(cr, w, h, kOrange, Icon::Bulb); });
    addImage(out, "game/game_img_mark_0.webp", 90, 90, -1,
             [](cairo_t* cr, int w, int h) { drawRing(cr, w, h, kBlue); });
    addImage(out, "game/game_img_mark_1.webp", 90, 90, -1, [](cairo_t* cr, int w, int h) { drawRing(cr, w, h, kRed); });
    addImage(out, "game/game_img_mark_2.webp", 80, 80, -1, [](cairo_t* cr, int w, int h) {
        cairo_move_to(cr, w * 0.22, h * 0.22);
        cairo_line_to(cr, w * 0.78, h * 0.78);
        cairo_move_to(cr, w * 0.78, h * 0.22);
        cairo_line_to(cr, w * 0.22, h * 0.78);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(cr, 22);
        setColour(cr, kWhite);
        // The white stroke is 22 wide and the red one over it 13, which leaves a white edge of
        // 4.5. The path must be preserved for the second stroke.
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, 13);
        setColour(cr, kRed);
        cairo_stroke(cr);
    });
    addImage(out, "game/game_img_cursor1p.webp", 56, 70, -1,
             [](cairo_t* cr, int w, int h) { drawCursor(cr, w, h, kBlue, "1P"); });
    addImage(out, "game/game_img_cursor2p.webp", 56, 70, -1,
             [](cairo_t* cr, int w, int h) { drawCursor(cr, w, h, kRed, "2P"); });
    addImage(out, "game/game_img_multilock0.webp", 150, 150, -1, [](cairo_t* cr, int w, int h) {
        ringPath(cr, w / 2.0, h / 2.0, w / 2.0 - 1, w / 2.0 - 19);
        setColour(cr, kInk, 0.8);
        cairo_fill(cr);
        // The gradient ring lies 4 inside the dark one on both edges, at radii 60 to 70 over 56 to
        // 74.
        ringPath(cr, w / 2.0, h / 2.0, w / 2.0 - 5, w / 2.0 - 15);
        setVertical(cr, 0, h, kYellow, kOrange);
        cairo_fill(cr);
    });
    addImage(out, "game/game_img_multilock1.webp", 80, 90, -1, [](cairo_t* cr, int w, int h) {
        glowDisc(cr, w / 2.0, h / 2.0, w / 2.0, kOrange, 0.5);
        drawIcon(cr, Icon::Lock, w / 2.0, h / 2.0, w * 0.95);
    });

    addImage(out, "game/multi_img_gaugebg.webp", 680, 32, -1, [](cairo_t* cr, int w, int h) {
        roundRectPath(cr, 1, 1, w - 2, h - 2, h / 2.0 - 1);
        setColour(cr, kInk, 0.85);
        cairo_fill(cr);
        for (int i = 1; i < 4; ++i) {
            // Quarter marks are placed on the 668-wide gauge images, which fit this track with 6
            // left at each end. Their centres are at 173, 340 and 507; keep the 12 here in step
            // with those widths.
            cairo_rectangle(cr, 6 + (w - 12) * i / 4.0 - 1, 3, 2, h - 6);
        }
        setColour(cr, kWhite, 0.25);
        cairo_fill(cr);
    });
    addImage(out, "game/multi_img_gauge0.webp", 668, 10, -1, [](cairo_t* cr, int w, int h) {
        roundRectPath(cr, 0, 0, w, h, h / 2.0);
        setVertical(cr, 0, h, kSky, kBlue);
        cairo_fill(cr);
    });
    addImage(out, "game/multi_img_gauge1.webp", 668, 10, -1, [](cairo_t* cr, int w, int h) {
        roundRectPath(cr, 0, 0, w, h, h / 2.0);
        setVertical(cr, 0, h, kPink, kRed);
        cairo_fill(cr);
    });
    addImage(out, "game/multi_img_goal.webp", 56, 56, -1, [](cairo_t* cr, int, int h) {
        // A chequered finish flag on a pole.
        cairo_rectangle(cr, 8, 4, 5, h - 8);
        setColour(cr, kInk);
        cairo_fill(cr);
        const double cell = 7;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 6; ++c) {
                // The flag starts at x = 13, where the pole ends. Six cells of 7 take it to 55, so
                // the outline drawn later just fits within the width of 56.
                cairo_rectangle(cr, 13 + c * cell, 6 + r * cell, cell, cell);
                setColour(cr, (r + c) % 2 ? kInk : kWhite);
                cairo_fill(cr);
            }
        cairo_rectangle(cr, 13, 6, 6 * cell, 4 * cell);
        setColour(cr, kInk);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    });
    addImage(out, "game/multi_img_navi0.webp", 24, 16, -1, [](cairo_t* cr, int w, int h) {
        cairo_move_to(cr, 2, 2);
        cairo_line_to(cr, w - 2, 2);
        cairo_line_to(cr, w / 2.0, h - 2);
        cairo_close_path(cr);
        setColour(cr, kInk);
        cairo_set_line_width(cr, 3);
        // Stroking before filling leaves just the outer half of the line, a rim of 1.5. The second
        // marker is the same shape pointing up.
        cairo_stroke_preserve(cr);
        setColour(cr, kSky);
        cairo_fill(cr);
    });
    addImage(out, "game/multi_img_navi1.webp", 24, 16, -1, [](cairo_t* cr, int w, int h) {
        cairo_move_to(cr, 2, h - 2);
        cairo_line_to(cr, w - 2, h - 2);
        cairo_line_to(cr, w / 2.0, 2);
        cairo_close_path(cr);
        setColour(cr, kInk);
        cairo_set_line_width(cr, 3);
        cairo_stroke_preserve(cr);
        setColour(cr, kPink);
        cairo_fill(cr);
    });
    // The plate sits 20 left of the marker with the score 40 left and the name
    // centred 56 right of it: wide enough that "Me" stays on the plate.
    addImage(out, "game/multi_img_navibg.webp", 224, 44, -1, [](cairo_t* cr, int w, int h) {
        roundRectPath(cr, 1, 1, w - 2, h - 2, h / 2.0 - 1);
        setColour(cr, kInk, 0.75);
        // Here the fill comes first, so the outline keeps its full width of 2 on top of the plate.
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 2);
        setColour(cr, kWhite, 0.5);
        cairo_stroke(cr);
    });
}

} // namespace assetgen::ui
