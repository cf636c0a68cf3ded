// Composite pieces of the interface look: captioned buttons, icon buttons,
// banner texts and the starry backdrop, sized to the canvas they are given.
#pragma once

#include "tools/assetgen/ui/Icons.h"
#include "tools/assetgen/ui/UiText.h"

#include <string>

namespace assetgen::ui {

// One button of a row drawn from a table: its image, colour, icon and caption.
struct ButtonDef {
    const char* path;
    Rgb color;
    Icon icon;
    const char* caption;
};

// A wide glossy button filling the canvas, with an optional icon on the left.
void captionButton(cairo_t* cr, int w, int h, Rgb base, const std::string& caption, Lang lang, bool withIcon,
                   Icon icon);
// A round glossy button with an icon, filling the canvas.
void iconButton(cairo_t* cr, int w, int h, Rgb base, Icon icon);
// A rounded-square glossy button with an icon (bottom-row and top-row buttons).
void squareIconButton(cairo_t* cr, int w, int h, Rgb base, Icon icon);
// Big game lettering filling the canvas: warm gradient, thick outline.
void bannerText(cairo_t* cr, int w, int h, const std::string& text, Rgb top, Rgb bottom, Lang lang = Lang::English,
                double outline = 7);
// The deep blue backdrop with soft light spots and sparkles (seeded).
void starryBackdrop(cairo_t* cr, int w, int h, Rgb top, Rgb bottom, unsigned seed);

} // namespace assetgen::ui
