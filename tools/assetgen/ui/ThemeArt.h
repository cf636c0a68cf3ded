// The eight themes' colours and glyphs, shared by the theme cards and
// the result icons so a theme looks the same wherever it appears.
#pragma once

#include "tools/assetgen/ui/UiDraw.h"

namespace assetgen::ui {

constexpr int kUiThemeCount = 8;

Rgb themeColor(int theme);
// A small illustration of the theme in a square of edge `size` centred on (cx, cy).
void drawThemeGlyph(cairo_t* cr, int theme, double cx, double cy, double size);

} // namespace assetgen::ui
