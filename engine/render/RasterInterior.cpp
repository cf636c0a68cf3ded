// Rows are scanned outwards from the middle texel, so a picture is read at most once; the best
// band of rows is then chosen by area. Done once per picture and kept by the rasteriser.
#include "engine/render/RasterInterior.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::raster {

RasterBox opaqueInterior(const RasterImage& image, const RasterBox& texels) {
    RasterBox box{std::max(0, texels.left), std::max(0, texels.top), std::min(image.width, texels.right),
                  std::min(image.height, texels.bottom)};
    if (!image.pixels || box.left >= box.right || box.top >= box.bottom)
        return RasterBox{};
    auto opaque = [&](int x, int y) {
        return image.pixels[static_cast<std::ptrdiff_t>(y) * image.pitch + x * 4 + 3] == 255;
    };
    const int middleX = (box.left + box.right) / 2, middleY = (box.top + box.bottom) / 2;
    if (!opaque(middleX, middleY))
        return RasterBox{};
    // The opaque run through the middle column on each row, for the rows where it is opaque.
    int first = middleY, last = middleY;
    while (first > box.top && opaque(middleX, first - 1))
        --first;
    while (last + 1 < box.bottom && opaque(middleX, last + 1))
        ++last;
    std::vector<int> lefts(static_cast<std::size_t>(last - first + 1)), rights(lefts.size());
    for (int y = first; y <= last; ++y) {
        int left = middleX, right = middleX + 1;
        while (left > box.left && opaque(left - 1, y))
            --left;
        while (right < box.right && opaque(right, y))
            ++right;
        lefts[static_cast<std::size_t>(y - first)] = left;
        rights[static_cast<std::size_t>(y - first)] = right;
    }
    RasterBox best{};
    long long bestArea = 0;
    int topLeft = box.left, topRight = box.right;
    for (int top = middleY; top >= first; --top) {
        topLeft = std::max(topLeft, lefts[static_cast<std::size_t>(top - first)]);
        topRight = std::min(topRight, rights[static_cast<std::size_t>(top - first)]);
        int left = topLeft, right = topRight;
        for (int bottom = middleY; bottom <= last; ++bottom) {
            left = std::max(left, lefts[static_cast<std::size_t>(bottom - first)]);
            right = std::min(right, rights[static_cast<std::size_t>(bottom - first)]);
            long long area = static_cast<long long>(right - left) * (bottom + 1 - top);
            if (area > bestArea) {
                bestArea = area;
                best = RasterBox{left, top, right, bottom + 1};
            }
        }
    }
    return best;
}

RasterBox visibleBounds(const RasterImage& image, const RasterBox& texels) {
    RasterBox box{std::max(0, texels.left), std::max(0, texels.top), std::min(image.width, texels.right),
                  std::min(image.height, texels.bottom)};
    RasterBox bounds{box.right, box.bottom, box.left, box.top};
    for (int y = box.top; image.pixels && y < box.bottom; ++y) {
        const std::uint8_t* row = image.pixels + static_cast<std::ptrdiff_t>(y) * image.pitch;
        for (int x = box.left; x < box.right; ++x)
            if (row[x * 4 + 3] != 0) {
                bounds.left = std::min(bounds.left, x);
                bounds.right = std::max(bounds.right, x + 1);
                bounds.top = std::min(bounds.top, y);
                bounds.bottom = y + 1;
            }
    }
    if (bounds.left >= bounds.right || bounds.top >= bounds.bottom)
        return RasterBox{};
    return bounds;
}

namespace {

// The target pixels of an upright, unflipped copy of source onto destination whose samples fall
// inside texels (inward) or may reach them (outward). Two texels of margin: one for a bilinear
// neighbour, one for fixed-point rounding; then a pixel for the pixel-centre rule.
RasterBox mapped(const RasterBox& texels, const RasterRect& source, const RasterRect& destination, bool inward) {
    if (source.w <= 0 || source.h <= 0 || destination.w <= 0 || destination.h <= 0)
        return RasterBox{};
    const int margin = inward ? 1 : -1;
    auto side = [&](double first, double end, double sourceStart, double sourceSize, double at, double size, int& from,
                    int& to) {
        double scale = size / sourceSize;
        double low = at + (first + 2 * margin - sourceStart) * scale;
        double high = at + (end - 2 * margin - sourceStart) * scale;
        from = static_cast<int>(inward ? std::ceil(low) : std::floor(low)) + margin;
        to = static_cast<int>(inward ? std::floor(high) : std::ceil(high)) - margin;
    };
    RasterBox pixels;
    side(texels.left, texels.right, source.x, source.w, destination.x, destination.w, pixels.left, pixels.right);
    side(texels.top, texels.bottom, source.y, source.h, destination.y, destination.h, pixels.top, pixels.bottom);
    if (pixels.left >= pixels.right || pixels.top >= pixels.bottom)
        return RasterBox{};
    return pixels;
}

} // namespace

RasterBox pixelsSampling(const RasterBox& interior, const RasterRect& source, const RasterRect& destination) {
    return mapped(interior, source, destination, true);
}

RasterBox pixelsReaching(const RasterBox& visible, const RasterRect& source, const RasterRect& destination) {
    return mapped(visible, source, destination, false);
}

} // namespace engine::raster
