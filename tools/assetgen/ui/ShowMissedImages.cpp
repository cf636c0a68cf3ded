// The "Show missed" option: its two buttons in each language variant, and the
// ring time over puts around each difference the player did not find.
#include "tools/assetgen/ui/UiImageDef.h"
#include "tools/assetgen/ui/Widgets.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace assetgen::ui {
namespace {

using namespace palette;

// Dashes rather than the found rings' solid band, in yellow rather than their
// red or blue, so a missed difference never reads as a find or as a hint.
void drawMissedRing(cairo_t* cr, int w, int h) {
    const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) / 2.0;
    const double outer = r - 2, inner = r - 11;
    constexpr int kDashes = 10;
    const double step = 2 * M_PI / kDashes;
    for (int i = 0; i < kDashes; ++i) {
        const double a0 = i * step - M_PI / 2, a1 = a0 + step * 0.62;
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, outer, a0, a1);
        cairo_arc_negative(cr, cx, cy, inner, a1, a0);
        cairo_close_path(cr);
    }
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColour(cr, kInk);
    cairo_set_line_width(cr, 3);
    cairo_stroke_preserve(cr);
    setColour(cr, kYellow);
    cairo_fill(cr);
}

} // namespace

void addShowMissedButtons(std::vector<UiImageDef>& out) {
    struct Look {
        const char* base;
        Rgb color;
        Icon icon;
    };
    const Look looks[] = {
        {"mainmenu/option_btn_missedon", kGreen, Icon::Magnifier},
        {"mainmenu/option_btn_missedoff", kGray, Icon::MagnifierOff},
    };
    // English, Korean, Japanese: the language variants the game picks from.
    const char* const words[] = {"SHOW MISSED", "놓친 곳 보기", "見逃しを表示"};
    for (const Look& look : looks) {
        for (int n = 0; n < 3; ++n) {
            const std::string word = words[n];
            const Look item = look;
            addImage(out, languageVariant(item.base, n), 340, 92, -1, [item, word, n](cairo_t* cr, int w, int h) {
                captionButton(cr, w, h, item.color, word, static_cast<Lang>(n), true, item.icon);
            });
        }
    }
}

void addMissedMark(std::vector<UiImageDef>& out) {
    addImage(out, "game/game_img_mark_missed.webp", 90, 90, -1, drawMissedRing);
}

} // namespace assetgen::ui
