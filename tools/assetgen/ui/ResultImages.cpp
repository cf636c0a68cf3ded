// Result popup images: the black and blue panels (and their master looks),
// the progress bar with theme icons, the crown, and the art of badges and buttons.
#include "tools/assetgen/ui/ThemeArt.h"
#include "tools/assetgen/ui/UiImageDef.h"
#include "tools/assetgen/ui/Widgets.h"
#include "tools/assetgen/ui/WordArt.h"

#include <cmath>

namespace assetgen::ui {
namespace {

using namespace palette;

// The full-screen back panel: the buttons stand on its right, the title and
// the share button on its left, the blue panel covers its middle.
void drawBackPanel(cairo_t* cr, int w, int h, Rgb top, Rgb bottom, Rgb accent) {
    cairo_rectangle(cr, 0, 0, w, h);
    setVertical(cr, 0, h, top, bottom, 0.94);
    cairo_fill(cr);
    // Eighteen wedges of 10 degrees start every 20 degrees, leaving equal gaps. The radius w
    // passes the corners: half the diagonal of 1280 x 720 is about 734. All go into one path
    // filled once, so they share a single faint tint.
    for (int i = 0; i < 18; ++i) {
        const double a = i * M_PI / 9;
        cairo_move_to(cr, w / 2.0, h / 2.0);
        cairo_arc(cr, w / 2.0, h / 2.0, w, a, a + M_PI / 18);
        cairo_close_path(cr);
    }
    setColour(cr, kWhite, 0.03);
    cairo_fill(cr);
    // Both lines are 4 high and stand 16 from their edge: at 720 the lower one covers 700 to 704.
    for (double y : {16.0, h - 20.0}) {
        cairo_rectangle(cr, 0, y, w, 4);
        setColour(cr, accent, 0.8);
        cairo_fill(cr);
    }
}

void drawFrontPanel(cairo_t* cr, int w, int h, Rgb top, Rgb bottom, Rgb rim) {
    // The panel is built from stacked rounded boxes, each covering the middle of the last. Insets
    // of 2, 8 and 16 leave an ink edge 6 wide and a rim 8 wide. The corner radii shrink with the
    // insets to keep the bands looking even, so change them together.
    roundRectPath(cr, 2, 2, w - 4, h - 4, 40);
    setColour(cr, kInk);
    cairo_fill(cr);
    roundRectPath(cr, 8, 8, w - 16, h - 16, 34);
    setColour(cr, rim);
    cairo_fill(cr);
    roundRectPath(cr, 16, 16, w - 32, h - 32, 28);
    setVertical(cr, 16, h - 32, top, bottom);
    cairo_fill(cr);
    roundRectPath(cr, 40, 40, w - 80, h - 80, 22);
    setColour(cr, kWhite, 0.07);
    cairo_fill(cr);
    roundRectPath(cr, 24, 22, w - 48, h * 0.16, 24);
    setGloss(cr, 22, 22 + h * 0.16, 0.3, 0.0);
    cairo_fill(cr);
}

} // namespace

void drawTallButton(cairo_t* cr, int w, int h, Rgb base, Icon icon, const std::string& caption, Lang lang) {
    glossyBox(cr, 2, 2, w - 4, h - 4, 30, base, 5);
    // The icon spans 0.17h to 0.59h, which leaves the lower part of the button to the caption
    // centred at 0.74h.
    drawIcon(cr, icon, w / 2.0, h * 0.38, h * 0.42);
    TextStyle style;
    style.lang = lang;
    style.size = h * 0.2;
    style.weight = 900;
    style.outlineWidth = 4;
    style.shadow = 2;
    drawText(cr, caption, w / 2.0, h * 0.74, w - 24, h * 0.24, style);
}

void drawBadge(cairo_t* cr, int w, int h, Rgb base, const std::string& text, Lang lang) {
    // A radius of 0.45h nearly makes a pill: at 80 high it is 36, against 38 for half the box.
    glossyBox(cr, 2, 2, w - 4, h - 4, h * 0.45, base, 4);
    TextStyle style;
    style.lang = lang;
    style.size = h * 0.55;
    style.weight = 900;
    style.display = true;
    style.outlineWidth = 4;
    style.shadow = 2;
    drawText(cr, text, w / 2.0, h * 0.46, w - 16, h * 0.72, style);
}

void addResultImages(std::vector<UiImageDef>& out) {
    // Each master panel shares its drawing function with the plain one and differs only in
    // colours, so a change of shape reaches both.
    addImage(out, "result/result_img_blackbg.webp", 1280, 720, 80,
             [](cairo_t* cr, int w, int h) { drawBackPanel(cr, w, h, hex(0x161c45), hex(0x070918), kSky); });
    addImage(out, "result/result_img_masterbg0.webp", 1280, 720, 80,
             [](cairo_t* cr, int w, int h) { drawBackPanel(cr, w, h, hex(0x3a1250), hex(0x12051c), kGold); });
    addImage(out, "result/result_img_bluebg.webp", 800, 560, 86,
             [](cairo_t* cr, int w, int h) { drawFrontPanel(cr, w, h, hex(0x3f83f0), hex(0x2238a8), kSky); });
    addImage(out, "result/result_img_masterbg1.webp", 800, 560, 86,
             [](cairo_t* cr, int w, int h) { drawFrontPanel(cr, w, h, hex(0x8d45d0), hex(0x43157a), kGold); });
    // 400 wide: its left end clears the theme icon at 0.17 of the panel, so the first 2.5 % of
    // fill (one stage) shows.
    addImage(out, "result/result_img_gauge0.webp", 400, 52, -1, [](cairo_t* cr, int w, int h) {
        roundRectPath(cr, 1, 1, w - 2, h - 2, h / 2.0 - 1);
        setColour(cr, kInk);
        cairo_fill(cr);
        // The track measures 388 x 40 and its radius of 20 gives fully round ends. The fill of
        // gauge1, 386 x 38, leaves 1 of track visible around it when centred.
        roundRectPath(cr, 6, 6, w - 12, h - 12, h / 2.0 - 6);
        setVertical(cr, 6, h - 12, hex(0x0c1236), hex(0x26306a));
        cairo_fill(cr);
    });
    // The fill is exactly the track of gauge0 (centred on it, 7 in from each edge), so the bar's
    // first percent already shows colour rather than the fill's transparent margin.
    addImage(out, "result/result_img_gauge1.webp", 386, 38, -1, [](cairo_t* cr, int w, int h) {
        roundRectPath(cr, 0, 0, w, h, h / 2.0);
        setVertical(cr, 0, h, kYellow, kOrange);
        cairo_fill(cr);
        cairo_save(cr);
        // The fill above consumed the path, so it is built again for the clip, which keeps stripes
        // and highlight inside the round ends.
        roundRectPath(cr, 0, 0, w, h, h / 2.0);
        cairo_clip(cr);
        // Stripes 14 wide repeat every 28 and lean left by the full height on their way down. The
        // loop therefore runs beyond w: the last one starts at x = 408 and its foot covers 370 to
        // 384, without which the lower right end would stay bare.
        for (int x = -40; x < w + 40; x += 28) {
            cairo_move_to(cr, x, 0);
            cairo_line_to(cr, x + 14, 0);
            cairo_line_to(cr, x + 14 - h, h);
            cairo_line_to(cr, x - h, h);
            cairo_close_path(cr);
        }
        setColour(cr, kWhite, 0.18);
        cairo_fill(cr);
        roundRectPath(cr, 7, 3, w - 14, (h - 6) * 0.35, 6);
        setColour(cr, kWhite, 0.45);
        cairo_fill(cr);
        cairo_restore(cr);
    });
    for (int t = 0; t < kUiThemeCount; ++t) {
        // The same t names the file and picks both the disc's tint and the glyph, so the three
        // cannot drift apart.
        addImage(out, "result/result_img_icon" + std::to_string(t) + ".webp", 100, 100, -1,
                 [t](cairo_t* cr, int w, int h) {
                     glossyCircle(cr, w / 2.0, h / 2.0, w / 2.0 - 2, lighter(themeColor(t), 0.55), 4);
                     drawThemeGlyph(cr, t, w / 2.0, h / 2.0, w * 0.66);
                 });
    }
    addImage(out, "result/result_img_crown.webp", 180, 130, -1, [](cairo_t* cr, int w, int h) {
        glowDisc(cr, w / 2.0, h / 2.0, w * 0.5, kYellow, 0.6);
        cairo_save(cr);
        cairo_translate(cr, w / 2.0, h * 0.52);
        // Fits a 110 x 90 drawing to the image. At 180 x 130 the factors are about 1.64 and 1.44,
        // so the outline and the round jewels come out slightly wider than high.
        cairo_scale(cr, w / 110.0, h / 90.0);
        cairo_move_to(cr, -38, 26);
        cairo_line_to(cr, -44, -20);
        cairo_line_to(cr, -18, 2);
        cairo_line_to(cr, 0, -34);
        cairo_line_to(cr, 18, 2);
        cairo_line_to(cr, 44, -20);
        cairo_line_to(cr, 38, 26);
        cairo_close_path(cr);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_width(cr, 7);
        setColour(cr, kInk);
        cairo_stroke_preserve(cr);
        // The gradient starts at the middle point, -34, and its length of 60 ends it at the base,
        // 26.
        setVertical(cr, -34, 60, hex(0xfff1a0), kGold);
        cairo_fill(cr);
        const Rgb jewels[] = {kRed, kBlue, kGreen};
        for (int i = 0; i < 3; ++i) {
            cairo_arc(cr, -22 + i * 22, 14, 6, 0, 2 * M_PI);
            setColour(cr, jewels[i]);
            cairo_fill(cr);
        }
        for (double x : {-44.0, 0.0, 44.0}) {
            // Each ball is centred 2 above the point it sits on: -36 over the middle one at -34,
            // -22 over the outer ones at -20.
            cairo_arc(cr, x, x == 0 ? -36 : -22, 6, 0, 2 * M_PI);
            setColour(cr, kWhite);
            cairo_fill(cr);
        }
        // Ends the crown's scaled space, so that the glint below is placed in image units.
        cairo_restore(cr);
        glint(cr, w * 0.78, h * 0.2, 14, 1);
    });
    addImage(out, "result/result_img_1p.webp", 150, 80, -1,
             [](cairo_t* cr, int w, int h) { drawBadge(cr, w, h, kBlue, "1P", Lang::English); });
    addImage(out, "result/result_img_2p.webp", 150, 80, -1,
             [](cairo_t* cr, int w, int h) { drawBadge(cr, w, h, kPink, "2P", Lang::English); });
}

} // namespace assetgen::ui
