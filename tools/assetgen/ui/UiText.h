// Captions drawn with pango: bold game lettering with an outline, a gradient
// fill and a drop shadow, shrunk to fit the box it is given.
#pragma once

#include "tools/assetgen/ui/UiDraw.h"

#include <string>

namespace assetgen::ui {

// Caption languages of the "<base>_<n>" images: 0 English, 1 Korean, 2 Japanese.
enum class Lang { English = 0, Korean = 1, Japanese = 2 };

struct TextStyle {
    Lang lang = Lang::English;
    double size = 40;          // pixel size before fitting
    int weight = 800;          // pango weight
    Rgb top = palette::kWhite; // fill gradient
    Rgb bottom = palette::kWhite;
    Rgb outline = palette::kInk;
    double outlineWidth = 6;  // 0: none
    double shadow = 3;        // offset of the dark drop shadow; 0: none
    bool display = false;     // the wider display face for Latin titles
    double letterSpacing = 0; // pixels
};

// Draws text centred on (cx, cy), scaled down to fit maxWidth x maxHeight
// (outline included). Lines are separated by '\n'.
void drawText(cairo_t* cr, const std::string& text, double cx, double cy, double maxWidth, double maxHeight,
              const TextStyle& style);

// The width and height the text takes at the style's size (ink extents).
void measureText(cairo_t* cr, const std::string& text, const TextStyle& style, double& width, double& height);

} // namespace assetgen::ui
