// Checks of images whose geometry the game relies on beyond their size: the
// digit strip's cells and the popup panel's nine-patch.
#pragma once

#include "tools/assetgen/common/ImageIo.h"

#include <string>

namespace assetgen::ui {

constexpr int kDigitCellWidth = 57;
constexpr int kDigitCellHeight = 86;
constexpr int kNinePatchSize = 48;
constexpr int kNinePatchCorner = 18;

// "" when the strip holds ten cells of 57 x 86, each with its own glyph that
// stays inside its cell.
std::string checkDigitStrip(const RgbaImage& image);
// "" when the panel is 48 x 48 with a uniform stretchable centre (the 12 x 12
// square inside the 18-unit corners) and rounded, transparent outer corners.
std::string checkNinePatch(const RgbaImage& image);

} // namespace assetgen::ui
