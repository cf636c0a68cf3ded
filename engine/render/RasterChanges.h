// Internal to the software rasteriser: the pixels of a paint's boxes as they were before it, to
// tell after it which boxes came out unchanged (a gauge moved by less than a pixel).
#pragma once

#include "engine/render/SoftwareRasterizer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct SDL_Surface;

namespace engine {

class RasterChanges {
public:
    // Boxes of more pixels than this in all are not kept: each of them then counts as changed.
    static constexpr long long kMostPixels = 1280 * 720 / 16;

    // Keeps the pixels of target (ARGB8888 or XRGB8888) under boxes, which must lie inside it.
    void keep(const SDL_Surface* target, const std::vector<RasterBox>& boxes);
    // After the paint: whether any pixel of the index-th kept box differs from before.
    bool changed(const SDL_Surface* target, std::size_t index) const;

private:
    std::vector<RasterBox> m_boxes;
    std::vector<std::size_t> m_offsets; // where each box's rows start in m_pixels
    std::vector<std::uint32_t> m_pixels;
    bool m_kept = false;
};

} // namespace engine
