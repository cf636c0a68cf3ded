// Shelf packing: sort by height, fill rows left to right.
#include "tools/assetgen/common/ShelfPacker.h"

#include <algorithm>
#include <numeric>

namespace assetgen {

// Places rectangles on shelves, tallest first, by sorting indices so the caller's vector keeps its
// order. Equal heights stay in input order.
int packShelves(std::vector<PackRect>& rects, int width, int padding) {
    std::vector<std::size_t> order(rects.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return rects[a].h > rects[b].h; });
    int x = padding, y = padding, shelfHeight = 0;
    for (std::size_t index : order) {
        PackRect& r = rects[index];
        // The second test stops a rectangle wider than the texture from opening a new shelf when
        // already at the left edge.
        if (x + r.w + padding > width && x > padding) {
            y += shelfHeight + padding;
            x = padding;
            shelfHeight = 0;
        }
        r.x = x;
        r.y = y;
        x += r.w + padding;
        shelfHeight = std::max(shelfHeight, r.h);
    }
    const int height = y + shelfHeight + padding;
    // For example, 61 becomes 64 and 64 stays 64.
    return (height + 3) / 4 * 4;
}

} // namespace assetgen
