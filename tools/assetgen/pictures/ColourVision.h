// How a picture looks to players whose colour vision differs: the three
// dichromacies (protanopia, deuteranopia, tritanopia at full severity) and
// plain lightness, each a 3 x 3 matrix on linear RGB.
#pragma once

#include "tools/assetgen/common/ImageIo.h"

#include <array>
#include <cstdint>
#include <string>

namespace assetgen::pictures {

enum class Vision { Normal, Protan, Deutan, Tritan, Lightness };
constexpr int kVisionCount = 5;

const char* visionName(Vision vision); // "normal", "protan", "deutan", "tritan", "lightness"
// Parses a name of visionName; false for anything else.
bool parseVision(const std::string& name, Vision& vision);

using Rgb8 = std::array<std::uint8_t, 3>;

// The sRGB colour a viewer with that vision would match to `colour`.
Rgb8 seenAs(Vision vision, const Rgb8& colour);
// The whole image as that viewer sees it (alpha kept).
RgbaImage seenAs(Vision vision, const RgbaImage& image);

} // namespace assetgen::pictures
