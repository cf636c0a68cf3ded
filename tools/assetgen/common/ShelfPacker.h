// Packs rectangles into one texture, row by row (tallest first), for atlases.
#pragma once

#include <vector>

namespace assetgen {

struct PackRect {
    int w = 0, h = 0; // size to place (padding is added by the packer)
    int x = 0, y = 0; // placed position, y-down
};

// Places every rect inside a texture `width` wide, `padding` pixels apart and
// from the edges; returns the texture height used (rounded up to a multiple
// of 4). The result depends only on the input order and sizes.
int packShelves(std::vector<PackRect>& rects, int width, int padding);

} // namespace assetgen
