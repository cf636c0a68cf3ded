// Buttons, banners and backdrops built from the drawing helpers.
#include "tools/assetgen/ui/Widgets.h"

#include "tools/assetgen/common/Rng.h"

#include <algorithm>
#include <cmath>

namespace assetgen::ui {

// Paints whole widgets back to front on a canvas of w by h: the glossy body first, then the icon,
// then the lettering through drawText. Nearly all measures are shares of the canvas, with small
// floors so that outlines and lips stay visible on little buttons. captionButton measures its
// caption with fitScale before anything is placed, because the answer decides whether the icon is
// drawn and where the text box begins. The backdrop takes all its random values from one generator
// in sequence, so an extra draw changes everything painted after it.
void captionButton(cairo_t* cr, int w, int h, Rgb base, const std::string& caption, Lang lang, bool withIcon,
                   Icon icon) {
    const double radius = h * 0.42;
    glossyBox(cr, 2, 2, w - 4, h - 4, radius, base, std::max(3.0, h * 0.05));
    const double lip = std::max(3.0, h * 0.08);
    // Icon and text are centred on the face above the lip, not on the full height. For h = 92 the
    // lip is 7.36 and midY is 43.32, a little above the middle at 46.
    const double midY = (h - lip) / 2.0 + 1;
    const double right = w - h * 0.3;
    TextStyle style;
    style.lang = lang;
    style.size = h * 0.48;
    style.outlineWidth = std::max(2.0, h * 0.06);
    style.shadow = std::max(1.5, h * 0.03);
    const double iconSize = h * 0.56;
    // Reserves room for the icon and a gap. On a 340 x 92 button the text starts at 80.52 and ends
    // at 312.4, which leaves about 232 for it.
    double textLeft = h * 0.25 + iconSize + 6;
    // A caption too long to stand beside the icon readably takes the icon's place.
    if (withIcon && fitScale(cr, caption, right - textLeft, h * 0.7, style) < kMinTextScale)
        withIcon = false;
    // Without an icon the left margin equals the right one, so the caption is centred on the
    // button: on 340 x 92 the box runs from 27.6 to 312.4, its middle at 170.
    if (withIcon)
        drawIcon(cr, icon, h * 0.2 + iconSize / 2 + 4, midY, iconSize);
    else
        textLeft = h * 0.3;
    drawText(cr, caption, (textLeft + right) / 2, midY, right - textLeft, h * 0.7, style);
}

void iconButton(cairo_t* cr, int w, int h, Rgb base, Icon icon) {
    const double r = std::min(w, h) / 2.0 - 2;
    glossyCircle(cr, w / 2.0, h / 2.0, r, base, std::max(3.0, r * 0.09));
    drawIcon(cr, icon, w / 2.0, h / 2.0, r * 1.15);
}

void squareIconButton(cairo_t* cr, int w, int h, Rgb base, Icon icon) {
    const double s = std::min(w, h) - 4.0;
    glossyBox(cr, (w - s) / 2, (h - s) / 2, s, s, s * 0.26, base, std::max(3.0, s * 0.06));
    drawIcon(cr, icon, w / 2.0, h / 2.0 - s * 0.04, s * 0.62);
}

void bannerText(cairo_t* cr, int w, int h, const std::string& text, Rgb top, Rgb bottom, Lang lang, double outline) {
    TextStyle style;
    style.lang = lang;
    style.size = h * 0.8;
    style.weight = 900;
    style.display = true;
    style.top = top;
    style.bottom = bottom;
    style.outlineWidth = outline;
    // The shadow follows the outline, and both take room from the text: outline 7 gives a shadow
    // of 4.9 and so a pad of 11.9 on each side.
    style.shadow = outline * 0.7;
    drawText(cr, text, w / 2.0, h / 2.0, w - 4, h - 4, style);
}

void starryBackdrop(cairo_t* cr, int w, int h, Rgb top, Rgb bottom, unsigned seed) {
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, w, h);
    setVertical(cr, 0, h, top, bottom);
    cairo_fill(cr);
    Rng rng(seed);
    // Large soft light spots.
    for (int i = 0; i < 14; ++i) {
        const double x = rng.uniform(0, w), y = rng.uniform(0, h);
        const double r = rng.uniform(0.08, 0.22) * w;
        const Rgb c = (i % 3 == 0) ? palette::kSky : (i % 3 == 1) ? palette::kPurple : palette::kCyan;
        glowDisc(cr, x, y, r, c, rng.uniform(0.10, 0.22));
    }
    // Diagonal light rays from the top.
    for (int i = 0; i < 6; ++i) {
        // The rays lean right by 0.35 * h on their way down, so some begin left of the canvas to
        // reach its lower left part as well.
        const double x = rng.uniform(-0.2, 1.0) * w;
        const double width = rng.uniform(0.04, 0.1) * w;
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x + width, 0);
        cairo_line_to(cr, x + width + 0.35 * h, h);
        cairo_line_to(cr, x + 0.35 * h, h);
        cairo_close_path(cr);
        setGloss(cr, 0, h, 0.07, 0.0);
        cairo_fill(cr);
    }
    // Bokeh rings and small sparkles.
    for (int i = 0; i < 40; ++i) {
        const double x = rng.uniform(0, w), y = rng.uniform(0, h);
        const double r = rng.uniform(4, 26);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        setColour(cr, palette::kWhite, rng.uniform(0.03, 0.09));
        cairo_fill(cr);
    }
    for (int i = 0; i < 34; ++i)
        glint(cr, rng.uniform(0, w), rng.uniform(0, h), rng.uniform(3, 11), rng.uniform(0.3, 0.8));
    cairo_restore(cr);
}

} // namespace assetgen::ui
