// Shared images: backgrounds, the popup panel, common buttons, the digit
// strip with its separators, the intro logo and tick boxes, the more-games icon.
#include "tools/assetgen/ui/UiImageDef.h"
#include "tools/assetgen/ui/Widgets.h"

#include <cmath>

namespace assetgen::ui {
namespace {

using namespace palette;

// Digit lettering shared by the strip and its separators, so they match.
TextStyle digitStyle() {
    TextStyle style;
    style.size = 80;
    style.weight = 900;
    style.display = true;
    style.top = hex(0xfffbe6);
    style.bottom = kYellow;
    style.outlineWidth = 5;
    style.shadow = 3;
    return style;
}

// The display face's digits are narrow for a 57-unit cell; drawn wider they
// fill it, so numbers read as one word instead of spaced-out figures.
constexpr double kDigitStretch = 1.22;

void drawDigitText(cairo_t* cr, const std::string& text, double cx, double cy, double maxWidth, double maxHeight,
                   const TextStyle& style) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, kDigitStretch, 1);
    drawText(cr, text, 0, 0, maxWidth / kDigitStretch, maxHeight, style);
    cairo_restore(cr);
}

void drawPopupPanel(cairo_t* cr, int w, int h) {
    // Nine-patch source: the 18-unit corners hold the whole rim, so the
    // stretched middle is a flat colour and scales without streaks.
    roundRectPath(cr, 1, 1, w - 2, h - 2, 16);
    setColour(cr, kInk);
    cairo_fill(cr);
    roundRectPath(cr, 3, 3, w - 6, h - 6, 14);
    setColour(cr, kSky);
    cairo_fill(cr);
    roundRectPath(cr, 6, 6, w - 12, h - 12, 11);
    setColour(cr, hex(0x1e2a63));
    cairo_fill(cr);
    roundRectPath(cr, 7, 7, w - 14, 9, 5);
    setColour(cr, kWhite, 0.10);
    cairo_fill(cr);
}

void drawLogo(cairo_t* cr, int w, int h) {
    // Two overlapping cards, one a shade off from the other: the game's idea.
    const double s = h * 0.62, y = (h - s) / 2 - 6;
    cairo_save(cr);
    cairo_translate(cr, 24 + s * 0.5, y + s * 0.5);
    cairo_rotate(cr, -0.12);
    glossyBox(cr, -s * 0.5, -s * 0.5, s * 0.8, s * 0.8, 18, kBlue, 5);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, 24 + s * 0.85, y + s * 0.75);
    cairo_rotate(cr, 0.1);
    glossyBox(cr, -s * 0.4, -s * 0.4, s * 0.8, s * 0.8, 18, kOrange, 5);
    drawIcon(cr, Icon::Magnifier, 0, -4, s * 0.55);
    cairo_restore(cr);
    TextStyle style;
    style.size = h * 0.34;
    style.weight = 900;
    style.display = true;
    style.top = hex(0x2a3b8f);
    style.bottom = kInk;
    style.outlineWidth = 0;
    style.shadow = 0;
    const double left = 24 + s * 1.35;
    drawText(cr, "Diffaro", (left + w - 10) / 2, h * 0.42, w - left - 10, h * 0.5, style);
    style.size = h * 0.11;
    style.weight = 700;
    style.top = style.bottom = kGray;
    style.letterSpacing = 6;
    drawText(cr, "PUZZLE STUDIO", (left + w - 10) / 2, h * 0.74, w - left - 10, h * 0.2, style);
}

} // namespace

void addGlobalImages(std::vector<UiImageDef>& out) {
    addImage(out, "global/global_img_mainbg.webp", 1280, 720, 82,
             [](cairo_t* cr, int w, int h) { starryBackdrop(cr, w, h, hex(0x3a58d6), hex(0x1d1f6b), 11); });
    addImage(out, "global/master_bg_masterbg.webp", 1280, 720, 82, [](cairo_t* cr, int w, int h) {
        starryBackdrop(cr, w, h, hex(0x5a1f7a), hex(0x1a0b33), 23);
        // A golden rim marks the master level.
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_rectangle(cr, 14, 14, w - 28, h - 28);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        setColour(cr, kGold, 0.55);
        cairo_fill(cr);
    });
    addImage(out, "global/global_popup_bg.webp", 48, 48, -1, drawPopupPanel);
    addImage(out, "global/global_btn_back.webp", 90, 90, -1,
             [](cairo_t* cr, int w, int h) { iconButton(cr, w, h, kOrange, Icon::Back); });
    addImage(out, "global/global_btn_close.webp", 76, 76, -1,
             [](cairo_t* cr, int w, int h) { iconButton(cr, w, h, kRed, Icon::Close); });
    addImage(out, "global/cross_close.webp", 64, 64, -1,
             [](cairo_t* cr, int w, int h) { iconButton(cr, w, h, hex(0x555d75), Icon::Close); });

    addImage(out, "global/global_text_num.webp", 570, 86, -1, [](cairo_t* cr, int, int h) {
        for (int d = 0; d < 10; ++d)
            drawDigitText(cr, std::to_string(d), 57 * d + 28.5, h / 2.0, 53, 84, digitStyle());
    });
    addImage(out, "global/global_text_colon.webp", 57, 86, -1,
             [](cairo_t* cr, int w, int h) { drawText(cr, ":", w / 2.0, h / 2.0, 56, 84, digitStyle()); });
    // The theme card draws the sign at 0.4 inside a label scaled 0.5, so it is
    // made at twice the digit cell's height to stand beside the digits at about
    // four fifths of their size, with outline and shadow thickened to match.
    // Its width also lifts the card's master text (0.34 sign widths above the
    // gauge's centre) clear of the number.
    addImage(out, "global/global_text_percent.webp", 136, 172, -1, [](cairo_t* cr, int w, int h) {
        TextStyle style = digitStyle();
        style.size = 150;
        style.outlineWidth = 11;
        style.shadow = 7;
        drawText(cr, "%", w / 2.0, h / 2.0, w - 4, h - 4, style);
    });
    // The comma hangs a quarter of its height below the digits' baseline, so
    // its dot sits low in the image (see the comma label's layout).
    addImage(out, "global/global_text_comma.webp", 36, 86, -1,
             [](cairo_t* cr, int w, int) { drawText(cr, ",", w / 2.0, 64, 34, 40, digitStyle()); });

    addImage(out, "intro/intro_img_ci.png", 480, 220, -1, drawLogo);
    addImage(out, "intro/notice_check_00.webp", 56, 56, -1, [](cairo_t* cr, int w, int h) {
        roundRectPath(cr, 3, 3, w - 6, h - 6, 10);
        setColour(cr, kWhite);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 4);
        setColour(cr, kGray);
        cairo_stroke(cr);
    });
    addImage(out, "intro/notice_check_01.webp", 64, 56, -1, [](cairo_t* cr, int w, int h) {
        cairo_move_to(cr, w * 0.14, h * 0.52);
        cairo_line_to(cr, w * 0.4, h * 0.8);
        cairo_line_to(cr, w * 0.88, h * 0.16);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_width(cr, 14);
        setColour(cr, kInk);
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, 8);
        setColour(cr, kGreen);
        cairo_stroke(cr);
    });

    addImage(out, "more/more_720x1280.webp", 64, 64, -1,
             [](cairo_t* cr, int w, int h) { squareIconButton(cr, w, h, kPurple, Icon::Grid); });
}

} // namespace assetgen::ui
