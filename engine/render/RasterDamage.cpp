// Matching draws between frames: the common start and end are taken as they are; in between,
// draws are paired by content (hash, then full comparison) and the longest run of pairs in
// the same order in both frames is kept. Every other draw's box is damage.
#include "engine/render/RasterDamage.h"

#include <algorithm>

namespace engine {

// Collects damage as marks on a grid of tiles and turns them into rectangles on demand. The grid
// must be sized by reset first; later additions, including those of compare, only mark tiles, so
// they accumulate and overlaps count once. Asking for boxes or area runs build, which rescans the
// grid only if a tile was newly marked since the last scan. Sizes round up to whole tiles: 100
// pixels across take 4 columns, the last of them 4 pixels wide once clipped.
void RasterDamage::reset(int width, int height) {
    m_width = std::max(0, width);
    m_height = std::max(0, height);
    m_columns = (m_width + kTileWidth - 1) / kTileWidth;
    m_rows = (m_height + kTileRows - 1) / kTileRows;
    m_tiles.assign(static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows), 0);
    m_tileCount = 0;
    m_boxes.clear();
    m_area = 0;
    m_built = true;
}

void RasterDamage::addWhole() {
    add(RasterBox{0, 0, m_width, m_height});
}

void RasterDamage::add(const RasterBox& box) {
    int left = std::clamp(box.left, 0, m_width), right = std::clamp(box.right, 0, m_width);
    int top = std::clamp(box.top, 0, m_height), bottom = std::clamp(box.bottom, 0, m_height);
    // Empty, inverted and fully outside boxes end here. Without this, a box with bottom 0 would
    // still mark tile row 0, as (0 - 1) / 16 truncates to 0.
    if (left >= right || top >= bottom)
        return;
    for (int row = top / kTileRows; row <= (bottom - 1) / kTileRows; ++row) {
        std::uint8_t* tiles = &m_tiles[static_cast<std::size_t>(row) * static_cast<std::size_t>(m_columns)];
        // Right and bottom are exclusive, hence the - 1: x from 30 to 33 marks columns 0 and 1,
        // but 30 to 32 only column 0.
        for (int column = left / kTileWidth; column <= (right - 1) / kTileWidth; ++column) {
            if (!tiles[column]) {
                tiles[column] = 1;
                ++m_tileCount;
                m_built = false;
            }
        }
    }
}

void RasterDamage::addAll(const std::vector<RasterCommand>& commands, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i)
        add(commands[i].bounds);
}

void RasterDamage::compare(const std::vector<RasterCommand>& previous, const std::vector<RasterCommand>& current) {
    std::size_t previousCount = previous.size(), currentCount = current.size();
    std::size_t both = std::min(previousCount, currentCount);
    std::size_t start = 0;
    while (start < both && previous[start].drawsLike(current[start]))
        ++start;
    if (start == previousCount && start == currentCount)
        return;
    std::size_t end = 0;
    // The limit keeps the common end from reusing draws of the common start: for A A against A A
    // A, start is 2 and end stays 0, leaving one added A as the middle.
    while (end < both - start && previous[previousCount - 1 - end].drawsLike(current[currentCount - 1 - end]))
        ++end;
    std::size_t previousEnd = previousCount - end, currentEnd = currentCount - end;
    // With one middle empty, draws were only inserted or only removed, so there is nothing to
    // pair.
    if (start == previousEnd || start == currentEnd) {
        addAll(previous, start, previousEnd);
        addAll(current, start, currentEnd);
        return;
    }

    // Pair each draw of the middle of current with an unused, alike draw of previous's middle.
    m_previousByHash.clear();
    for (std::size_t i = start; i < previousEnd; ++i)
        m_previousByHash.emplace_back(previous[i].hash(), static_cast<int>(i));
    // Equal hashes end up in rising index order, so repeated identical draws are paired first to
    // first, which favours keeping their order.
    std::sort(m_previousByHash.begin(), m_previousByHash.end());
    m_previousKept.assign(previousEnd - start, 0);
    m_previousUsed.assign(previousEnd - start, 0);
    m_match.assign(currentEnd - start, -1);
    for (std::size_t i = start; i < currentEnd; ++i) {
        std::uint64_t hash = current[i].hash();
        // Indices are not negative, so the pair (hash, 0) lands on the first entry with this hash.
        auto at = std::lower_bound(m_previousByHash.begin(), m_previousByHash.end(), std::make_pair(hash, 0));
        for (; at != m_previousByHash.end() && at->first == hash; ++at) {
            std::size_t slot = static_cast<std::size_t>(at->second) - start;
            if (!m_previousUsed[slot] && previous[static_cast<std::size_t>(at->second)].drawsLike(current[i])) {
                m_previousUsed[slot] = 1;
                // Holds an index into the whole of previous, while the used and kept flags count
                // from start.
                m_match[i - start] = at->second;
                break;
            }
        }
    }

    // The longest run of pairs whose previous indices rise (patience sorting).
    m_tails.clear();
    m_links.assign(m_match.size(), -1);
    for (std::size_t i = 0; i < m_match.size(); ++i) {
        int value = m_match[i];
        if (value < 0)
            continue;
        // Entry k of m_tails is the position in m_match that ends a run of k + 1 pairs with the
        // lowest previous index found so far. Matches 5, 3, 4 leave positions 1 and 2 there, so 3,
        // 4 is kept and the draw matched to 5 is damage in both frames.
        auto at = std::lower_bound(m_tails.begin(), m_tails.end(), value,
                                   [this](int tail, int v) { return m_match[static_cast<std::size_t>(tail)] < v; });
        m_links[i] = at == m_tails.begin() ? -1 : *(at - 1);
        if (at == m_tails.end())
            m_tails.push_back(static_cast<int>(i));
        else
            *at = static_cast<int>(i);
    }
    m_currentKept.assign(m_match.size(), 0);
    // Only the links give the run itself; the other entries of m_tails may belong to different
    // runs. The walk goes from its last pair back to its first.
    for (int i = m_tails.empty() ? -1 : m_tails.back(); i >= 0; i = m_links[static_cast<std::size_t>(i)]) {
        m_currentKept[static_cast<std::size_t>(i)] = 1;
        m_previousKept[static_cast<std::size_t>(m_match[static_cast<std::size_t>(i)]) - start] = 1;
    }
    for (std::size_t i = start; i < currentEnd; ++i)
        if (!m_currentKept[i - start])
            add(current[i].bounds);
    for (std::size_t i = start; i < previousEnd; ++i)
        if (!m_previousKept[i - start])
            add(previous[i].bounds);
}

const std::vector<RasterBox>& RasterDamage::boxes() {
    build();
    return m_boxes;
}

long long RasterDamage::area() {
    build();
    return m_area;
}

void RasterDamage::build() {
    if (m_built)
        return;
    m_built = true;
    m_boxes.clear();
    m_area = 0;
    // Runs of damaged tiles per tile row; a run exactly below a box that reached the row above
    // extends that box downwards.
    for (int row = 0; row < m_rows; ++row) {
        // The last tile row may stick out below the target, so it is cut: at height 40 the third
        // row spans 32 to 40.
        int top = row * kTileRows, bottom = std::min(m_height, top + kTileRows);
        const std::uint8_t* tiles = &m_tiles[static_cast<std::size_t>(row) * static_cast<std::size_t>(m_columns)];
        for (int column = 0; column < m_columns;) {
            if (!tiles[column]) {
                ++column;
                continue;
            }
            int first = column;
            while (column < m_columns && tiles[column])
                ++column;
            int left = first * kTileWidth, right = std::min(m_width, column * kTileWidth);
            // Counted per run before any merging, so extending a box needs no correction here.
            m_area += static_cast<long long>(right - left) * (bottom - top);
            // Searched from the back, where the newest boxes are. Both sides must match exactly,
            // which keeps the result rectangular and disjoint; extending changes only the bottom,
            // so the list stays sorted by top.
            auto above = std::find_if(m_boxes.rbegin(), m_boxes.rend(), [&](const RasterBox& box) {
                return box.bottom == top && box.left == left && box.right == right;
            });
            if (above != m_boxes.rend())
                above->bottom = bottom;
            else
                m_boxes.push_back(RasterBox{left, top, right, bottom});
        }
    }
}

} // namespace engine
