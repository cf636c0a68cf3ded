// Main menu, options and side bar images: the title's shine frames, the
// button rows and the art of the title, the mode buttons and the captions.
#include "tools/assetgen/ui/UiImageDef.h"
#include "tools/assetgen/ui/Widgets.h"
#include "tools/assetgen/ui/WordArt.h"

#include <cmath>
#include <string_view>

namespace assetgen::ui {
using namespace palette;

// Paints from back to front: glow, name, glints, ribbon tails, ribbon band, tag line. Nearly all
// measures are shares of w and h, but outlines, tail lengths and glint sizes are fixed, so they
// weigh more in a smaller image.
void drawTitle(cairo_t* cr, int w, int h, const std::string& name, const std::string& tagLine, Lang lang) {
    cairo_save(cr);
    cairo_translate(cr, w / 2.0, h * 0.45);
    // Squashes the round glow into an ellipse: the radius 0.48w becomes 0.4h vertically. At 540 x
    // 300 the factor is 120 / 259.2, about 0.46. The restore after it keeps the name from being
    // squashed too.
    cairo_scale(cr, 1, 0.4 * h / (0.48 * w));
    glowDisc(cr, 0, 0, w * 0.48, kSky, 0.35);
    cairo_restore(cr);
    TextStyle style;
    style.lang = lang;
    style.size = h * 0.5;
    style.weight = 900;
    style.display = true;
    style.top = hex(0xfff7c2);
    style.bottom = kOrange;
    style.outlineWidth = 10;
    style.shadow = 8;
    drawText(cr, name, w / 2.0, h * 0.4, w - 20, h * 0.66, style);
    glint(cr, w * 0.12, h * 0.16, 16, 0.9);
    glint(cr, w * 0.9, h * 0.58, 11, 0.8);
    // Ribbon with the tag line.
    const double ry = h * 0.74, rh = h * 0.2, rx = w * 0.1, rw = w * 0.8;
    // The two tails mirror each other through dir. Each starts 10 inside the band and reaches 46
    // outwards, so 36 shows beyond the band's end, with a notch cut back to 30. They are drawn
    // first so that the band covers the joint. Their lower edge is at 0.74h + 1.2 * 0.2h = 0.98h,
    // just inside the image.
    for (int side = 0; side < 2; ++side) {
        const double x0 = side ? rx + rw - 10 : rx + 10;
        const double dir = side ? 1 : -1;
        cairo_move_to(cr, x0, ry + rh * 0.2);
        cairo_line_to(cr, x0 + dir * 46, ry + rh * 0.2);
        cairo_line_to(cr, x0 + dir * 30, ry + rh * 0.7);
        cairo_line_to(cr, x0 + dir * 46, ry + rh * 1.2);
        cairo_line_to(cr, x0, ry + rh * 1.2);
        cairo_close_path(cr);
        setColour(cr, kInk);
        cairo_set_line_width(cr, 5);
        // Preserving the path lets the fill reuse it. The fill then hides the inner half of the
        // stroke, leaving 2.5 of the 5 visible as outline.
        cairo_stroke_preserve(cr);
        setColour(cr, darker(kPink, 0.3));
        cairo_fill(cr);
    }
    roundRectPath(cr, rx, ry, rw, rh, 8);
    setColour(cr, kInk);
    cairo_set_line_width(cr, 5);
    cairo_stroke_preserve(cr);
    setVertical(cr, ry, rh, lighter(kPink, 0.2), darker(kPink, 0.1));
    cairo_fill(cr);
    TextStyle tag;
    tag.lang = lang;
    tag.size = rh * 0.62;
    tag.outlineWidth = 3;
    tag.shadow = 2;
    // Latin and Cyrillic tags spread a little, CJK ones more; Thai and
    // Devanagari letters join, so they are never spread.
    const LanguageInfo& info = languageInfo(lang);
    // Compares the text of the face names, not their pointers. Russian shares the English face and
    // gets a spacing of 2, Korean gets 4 and Thai 0.
    const bool latin = std::string_view(info.family) == languageInfo(Lang::English).family;
    tag.letterSpacing = !info.letterSpaced ? 0 : latin ? 2 : 4;
    drawText(cr, tagLine, w / 2.0, ry + rh / 2, rw - 30, rh - 6, tag);
}

namespace {

// Shine frame f of 5: a soft diagonal band crossing the title with a glint.
void drawTitleShine(cairo_t* cr, int w, int h, int frame) {
    // Five frames make four steps, so the divisor must stay one less than the frame count in
    // addMenuImages. The band's centre runs from 0.12w to 0.88w; frame 2 of a 540 wide image has t
    // = 0.5 and x = 270.
    const double t = frame / 4.0;
    const double x = w * (0.12 + 0.76 * t);
    // The band fades out towards the title's edges (an elliptical mask).
    cairo_push_group(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(x - 60, 0, x + 60, 0);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 1, 1, 0.5);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    cairo_set_source(cr, p);
    cairo_move_to(cr, x - 60 + h * 0.3, 0);
    cairo_line_to(cr, x + 60 + h * 0.3, 0);
    cairo_line_to(cr, x + 60 - h * 0.3, h);
    cairo_line_to(cr, x - 60 - h * 0.3, h);
    cairo_close_path(cr);
    cairo_fill(cr);
    // The context holds its own reference to a source pattern, so this only gives up ours; without
    // it the pattern would leak.
    cairo_pattern_destroy(p);
    // The finished band becomes the source, which cairo_mask below paints through the ellipse.
    // Drawn straight onto the image, the band could no longer be faded on its own.
    cairo_pop_group_to_source(cr);
    cairo_pattern_t* mask = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    // A mask uses only alpha, so the black of these stops never shows.
    cairo_pattern_add_color_stop_rgba(mask, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(mask, 0.6, 0, 0, 0, 0.8);
    cairo_pattern_add_color_stop_rgba(mask, 1, 0, 0, 0, 0);
    cairo_matrix_t m;
    // A pattern matrix maps image points to pattern points, hence the reciprocals and the negative
    // offsets. The translation takes effect before the scale. At 540 x 300 the centre is (270,
    // 120) and the radii are 248.4 and 90, so the point (518.4, 120) lands on (1, 0), where the
    // mask is fully transparent.
    cairo_matrix_init_scale(&m, 1.0 / (0.46 * w), 1.0 / (0.3 * h));
    cairo_matrix_translate(&m, -w / 2.0, -0.4 * h);
    cairo_pattern_set_matrix(mask, &m);
    cairo_mask(cr, mask);
    cairo_pattern_destroy(mask);
    // The glint swells from 18 in the first frame to 34 in the middle one and shrinks back to 18
    // in the last, while it sinks from 0.2h to 0.55h.
    const double glintSize = 18 + 16 * std::sin(t * M_PI);
    glint(cr, x, h * (0.2 + 0.35 * t), glintSize, 0.95);
}

} // namespace

void drawModeButton(cairo_t* cr, int w, int h, Rgb base, Icon icon, const std::string& title,
                    const std::string& subtitle, Lang lang) {
    glossyBox(cr, 2, 2, w - 4, h - 4, 34, base, 5);
    // The disc ends at 0.42h + 0.3h = 0.72h, clear of the text column that starts at 0.8h. The
    // icon's square has an edge of 0.375h, so its corners lie about 0.27h from the centre and stay
    // inside the disc.
    const double r = h * 0.3;
    glossyCircle(cr, h * 0.42, h * 0.45, r, darker(base, 0.25), 4);
    drawIcon(cr, icon, h * 0.42, h * 0.45, r * 1.25);
    TextStyle style;
    style.lang = lang;
    style.size = h * 0.3;
    style.weight = 900;
    style.display = true;
    style.outlineWidth = 5;
    style.shadow = 3;
    // The text column is what the disc leaves free, so the button must be wider than 0.8h + 16 or
    // no width remains.
    const double left = h * 0.8, right = w - 16;
    drawText(cr, title, (left + right) / 2, h * 0.38, right - left, h * 0.36, style);
    // The title's style is reused: language and display face carry over, and whatever should
    // differ has to be reset here. Equal top and bottom colours make the subtitle a flat tint of
    // the button.
    style.size = h * 0.15;
    style.weight = 700;
    style.outlineWidth = 3;
    style.shadow = 1;
    style.top = style.bottom = lighter(base, 0.75);
    drawText(cr, subtitle, (left + right) / 2, h * 0.64, right - left, h * 0.2, style);
}

// Draws the words alone, with no plate behind them.
void drawCaption(cairo_t* cr, int w, int h, const std::string& text, Lang lang) {
    TextStyle style;
    style.lang = lang;
    style.size = h * 0.62;
    style.outlineWidth = 4;
    style.shadow = 1.5;
    drawText(cr, text, w / 2.0, h / 2.0, w - 2, h - 2, style);
}

void addMenuImages(std::vector<UiImageDef>& out) {
    for (int f = 0; f < 5; ++f) {
        // The frame number is captured by value, so each image keeps its own after the loop has
        // moved on.
        addImage(out, "mainmenu/mainmenu_img_titleeffect" + std::to_string(f) + ".webp", 540, 300, -1,
                 [f](cairo_t* cr, int w, int h) { drawTitleShine(cr, w, h, f); });
    }
    addImage(out, "mainmenu/mainmenu_btn_achieve.webp", 90, 90, -1,
             [](cairo_t* cr, int w, int h) { squareIconButton(cr, w, h, kGreen, Icon::Trophy); });
    addImage(out, "mainmenu/mainmenu_btn_leader.webp", 90, 90, -1,
             [](cairo_t* cr, int w, int h) { squareIconButton(cr, w, h, kBlue, Icon::Podium); });
    addImage(out, "mainmenu/mainmenu_btn_option.webp", 90, 90, -1,
             [](cairo_t* cr, int w, int h) { squareIconButton(cr, w, h, hex(0x6b7a99), Icon::Gear); });

    struct Small {
        const char* path;
        Rgb color;
        Icon icon;
    };
    const Small bottom[] = {
        {"mainmenu/mainmenu_btn_share.webp", hex(0x1fb5a8), Icon::Share},
        {"mainmenu/mainmeu_btn_youtube_720x1280.webp", kRed, Icon::VideoPlay},
        {"mainmenu/mainmenu_btn_facebook.webp", hex(0x3b5bdb), Icon::Facebook},
        {"mainmenu/mainmenu_btn_review.webp", kGold, Icon::Star},
        {"mainmenu/mainmenu_btn_control.webp", kGreen, Icon::Gamepad},
    };
    for (const auto& b : bottom) {
        // The lambda holds a copy of the row because the local table is gone once this function
        // returns. The path pointer in the copy stays valid, as it points to a string literal.
        const Small item = b;
        addImage(out, item.path, 64, 64, -1,
                 [item](cairo_t* cr, int w, int h) { squareIconButton(cr, w, h, item.color, item.icon); });
    }
    addImage(out, "mainmenu/mainmenu_ui_bottom.webp", 1280, 110, 85, [](cairo_t* cr, int w, int h) {
        cairo_rectangle(cr, 0, 8, w, h - 8);
        setVertical(cr, 8, h - 8, hex(0x1b2466), hex(0x0c1033), 0.85);
        cairo_fill(cr);
        // The bright line runs from 6 to 10 and so straddles the top edge of the bar at 8, hiding
        // the seam.
        cairo_rectangle(cr, 0, 6, w, 4);
        setColour(cr, kSky, 0.9);
        cairo_fill(cr);
        glowDisc(cr, w * 0.7, 8, 260, kSky, 0.3);
    });

    addImage(out, "mainmenu/mainmenu_img_hint.webp", 140, 140, -1, [](cairo_t* cr, int w, int h) {
        glowDisc(cr, w / 2.0, h / 2.0, w / 2.0, kYellow, 0.8);
        drawIcon(cr, Icon::Bulb, w / 2.0, h / 2.0, w * 0.72);
    });
    addImage(out, "mainmenu/mainmenu_img_hintring.webp", 220, 220, -1, [](cairo_t* cr, int w, int h) {
        const double cx = w / 2.0, cy = h / 2.0;
        ringPath(cr, cx, cy, w / 2.0 - 2, w / 2.0 - 22);
        setRadial(cr, cx, cy, w / 2.0, kWhite, 1, kYellow, 1);
        cairo_fill(cr);
        // The ticks are 22.5 degrees apart. At 220 wide they run from radius 90 to 106 inside a
        // ring of 88 to 108, leaving 2 at either end. Each begins with its own move, so one stroke
        // draws them all without joining them.
        for (int i = 0; i < 16; ++i) {
            const double a = i * M_PI / 8;
            cairo_move_to(cr, cx + (w / 2.0 - 20) * std::cos(a), cy + (w / 2.0 - 20) * std::sin(a));
            cairo_line_to(cr, cx + (w / 2.0 - 4) * std::cos(a), cy + (w / 2.0 - 4) * std::sin(a));
        }
        cairo_set_line_width(cr, 4);
        setColour(cr, kOrange);
        cairo_stroke(cr);
    });
    // A name, the same in every language.
    addImage(out, "mainmenu/option_btn_facebook.webp", 340, 92, -1, [](cairo_t* cr, int w, int h) {
        captionButton(cr, w, h, hex(0x3b5bdb), "FACEBOOK", Lang::English, true, Icon::Facebook);
    });

    const Small side[] = {
        {"mainmenu/slidebar_btn_multi.webp", kPurple, Icon::Swords},
        {"mainmenu/slidebar_btn_achieve.webp", kGreen, Icon::Trophy},
        {"mainmenu/slidebar_btn_leader.webp", kBlue, Icon::Podium},
        {"mainmenu/slidebar_btn_friends.webp", kOrange, Icon::People},
        {"mainmenu/slidebar_btn_invite.webp", kPink, Icon::Envelope},
        {"mainmenu/slidebar_btn_sign.webp", kGreen, Icon::Person},
        {"mainmenu/slidebar_btn_signout.webp", kGray, Icon::PersonOut},
    };
    for (const auto& s : side) {
        const Small item = s;
        addImage(out, item.path, 130, 130, -1,
                 [item](cairo_t* cr, int w, int h) { iconButton(cr, w, h, item.color, item.icon); });
    }
}

} // namespace assetgen::ui
