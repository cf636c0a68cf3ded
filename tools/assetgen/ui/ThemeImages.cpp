// Theme selection images: the circular progress gauge and its socket, and the
// art of the theme cards (their titles are words: WordImages.cpp).
#include "tools/assetgen/ui/ThemeArt.h"
#include "tools/assetgen/ui/UiImageDef.h"
#include "tools/assetgen/ui/Widgets.h"
#include "tools/assetgen/ui/WordArt.h"

#include <cmath>

namespace assetgen::ui {
using namespace palette;

// The gauge is placed 0.19 card widths right of the card's centre, so the
// card keeps its left part for the theme's glyph and leaves a socket there.
void drawThemeCard(cairo_t* cr, int w, int h, int theme, bool master, const std::string& title, Lang lang) {
    const Rgb base = master ? kViolet : themeColor(theme);
    const Rgb rim = master ? kGold : palette::kWhite;
    roundRectPath(cr, 2, 2, w - 4, h - 4, 26);
    setColour(cr, kInk);
    cairo_fill(cr);
    roundRectPath(cr, 6, 6, w - 12, h - 12, 22);
    setColour(cr, rim);
    cairo_fill(cr);
    roundRectPath(cr, 10, 10, w - 20, h - 20, 18);
    setVertical(cr, 10, h - 20, lighter(base, master ? 0.15 : 0.45), darker(base, master ? 0.35 : 0.1));
    cairo_fill(cr);
    // Soft rays behind the glyph.
    cairo_save(cr);
    roundRectPath(cr, 10, 10, w - 20, h - 20, 18);
    cairo_clip(cr);
    // The glyph stays left of the gauge's socket (0.19 w right of the centre).
    const double gx = w * 0.245, gy = h * 0.42;
    for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6;
        cairo_move_to(cr, gx, gy);
        cairo_arc(cr, gx, gy, w, a, a + M_PI / 12);
        cairo_close_path(cr);
    }
    setColour(cr, kWhite, 0.1);
    cairo_fill(cr);
    glowDisc(cr, gx, gy, h * 0.4, kWhite, master ? 0.25 : 0.4);
    cairo_restore(cr);
    drawThemeGlyph(cr, theme, gx, gy, h * 0.46);
    // Socket for the gauge.
    const double sx = w / 2.0 + 0.19 * w, sy = h / 2.0;
    cairo_arc(cr, sx, sy, 64, 0, 2 * M_PI);
    setColour(cr, kInk, 0.35);
    cairo_fill(cr);
    // Title band.
    const double by = h - 52;
    roundRectPath(cr, 16, by, w - 32, 36, 14);
    setColour(cr, master ? hex(0x2a0f45) : darker(base, 0.35), 0.9);
    cairo_fill(cr);
    TextStyle style;
    style.lang = lang;
    style.size = 24;
    style.weight = 900;
    style.outlineWidth = 3;
    style.shadow = 1.5;
    style.top = master ? hex(0xfff3b0) : kWhite;
    style.bottom = master ? kGold : kWhite;
    drawText(cr, title, w / 2.0, by + 18, w - 48, 32, style);
    if (master) {
        cairo_save(cr);
        cairo_translate(cr, 34, 30);
        cairo_rotate(cr, -0.3);
        cairo_move_to(cr, -20, 12);
        cairo_line_to(cr, -24, -12);
        cairo_line_to(cr, -10, 0);
        cairo_line_to(cr, 0, -18);
        cairo_line_to(cr, 10, 0);
        cairo_line_to(cr, 24, -12);
        cairo_line_to(cr, 20, 12);
        cairo_close_path(cr);
        cairo_set_line_width(cr, 5);
        setColour(cr, kInk);
        cairo_stroke_preserve(cr);
        setColour(cr, kGold);
        cairo_fill(cr);
        cairo_restore(cr);
        for (int i = 0; i < 5; ++i)
            glint(cr, 30 + i * 47.0, 20 + (i % 2) * 14.0, 6, 0.8);
    }
}

void addThemeImages(std::vector<UiImageDef>& out) {
    addImage(out, "selecttheme/selecttheme_img_gaugebg.webp", 124, 124, -1, [](cairo_t* cr, int w, int h) {
        const double c = w / 2.0;
        cairo_arc(cr, c, h / 2.0, c - 1, 0, 2 * M_PI);
        setColour(cr, kInk);
        cairo_fill(cr);
        ringPath(cr, c, h / 2.0, c - 7, c - 21);
        setColour(cr, hex(0x3a4275));
        cairo_fill(cr);
        cairo_arc(cr, c, h / 2.0, c - 23, 0, 2 * M_PI);
        setRadial(cr, c, h / 2.0 - 10, c, hex(0x2b3470), 1, hex(0x121735), 1);
        cairo_fill(cr);
    });
    addImage(out, "selecttheme/selecttheme_img_gauge.webp", 124, 124, -1, [](cairo_t* cr, int w, int h) {
        const double c = w / 2.0;
        ringPath(cr, c, h / 2.0, c - 6, c - 22);
        setVertical(cr, 0, h, kYellow, kLime);
        cairo_fill(cr);
        ringPath(cr, c, h / 2.0, c - 6, c - 11);
        setColour(cr, kWhite, 0.35);
        cairo_fill(cr);
    });
}

} // namespace assetgen::ui
