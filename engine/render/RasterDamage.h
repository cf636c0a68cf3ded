// Internal to the software rasteriser: the pixels a frame must paint again. A frame's draws are
// compared with the last frame's; where the draws over a pixel are the same, in the same order,
// the pixel is the same, so only the boxes of draws found in one frame alone are damage: what a
// changed node covered before (the area it leaves) and what it covers now.
#pragma once

#include "engine/render/RasterCommand.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class RasterDamage {
public:
    // Damage is kept on a grid of tiles: a bounded number of disjoint rectangles, a little
    // larger than the changed draws.
    static constexpr int kTileWidth = 32;
    static constexpr int kTileRows = 16;

    // An undamaged target of width x height pixels.
    void reset(int width, int height);
    void addWhole();
    void add(const RasterBox& box);
    // Adds the boxes of the draws of previous and current that are not in both, in the same order.
    void compare(const std::vector<RasterCommand>& previous, const std::vector<RasterCommand>& current);

    bool isEmpty() const { return m_tileCount == 0; }
    bool isWhole() const { return m_tileCount == m_columns * m_rows; }
    // Disjoint rectangles covering the damage, top to bottom; valid until the next change.
    const std::vector<RasterBox>& boxes();
    // Pixels inside boxes().
    long long area();

private:
    void addAll(const std::vector<RasterCommand>& commands, std::size_t from, std::size_t to);
    void build();

    int m_width = 0;
    int m_height = 0;
    int m_columns = 0;
    int m_rows = 0;
    int m_tileCount = 0;
    bool m_built = true;
    long long m_area = 0;
    std::vector<std::uint8_t> m_tiles;
    std::vector<RasterBox> m_boxes;
    // Scratch for compare, kept so that frames allocate nothing once warmed up.
    std::vector<std::pair<std::uint64_t, int>> m_previousByHash;
    std::vector<std::uint8_t> m_previousUsed;
    std::vector<std::uint8_t> m_previousKept;
    std::vector<int> m_match;
    std::vector<int> m_tails;
    std::vector<int> m_links;
    std::vector<std::uint8_t> m_currentKept;
};

} // namespace engine
