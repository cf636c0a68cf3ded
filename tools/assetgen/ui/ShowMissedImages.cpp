// The ring time over puts around each difference the player did not find (the
// option's worded buttons are rows of the word table).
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

void addMissedMark(std::vector<UiImageDef>& out) {
    addImage(out, "game/game_img_mark_missed.webp", 90, 90, -1, drawMissedRing);
}

} // namespace assetgen::ui
