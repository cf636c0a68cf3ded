/*
 * Copies the pixels under a list of boxes into one flat array, row by row without the surface's
 * padding, then compares the surface with that copy. keep runs before the paint and changed after
 * it, with indexes following the order of the boxes given to keep. Without a copy to compare,
 * changed answers true.
 */
#include "engine/render/RasterChanges.h"

#include <SDL.h>

#include <cstring>

namespace engine {

namespace {

// pitch counts bytes, so the row offset is applied before the cast; x counts whole pixels.
const std::uint32_t* rowOf(const SDL_Surface* target, int y, int x) {
    return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(target->pixels) +
                                                  static_cast<std::ptrdiff_t>(y) * target->pitch) +
           x;
}

} // namespace

void RasterChanges::keep(const SDL_Surface* target, const std::vector<RasterBox>& boxes) {
    m_boxes = boxes;
    m_offsets.clear();
    m_pixels.clear();
    long long area = 0;
    for (const RasterBox& box : boxes)
        area += static_cast<long long>(box.right - box.left) * (box.bottom - box.top);
    // The limit is 57600 pixels summed over all boxes: a single 240 x 240 box just fits.
    m_kept = target && area <= kMostPixels;
    if (!m_kept)
        return;
    for (const RasterBox& box : boxes) {
        m_offsets.push_back(m_pixels.size());
        for (int y = box.top; y < box.bottom; ++y) {
            const std::uint32_t* row = rowOf(target, y, box.left);
            m_pixels.insert(m_pixels.end(), row, row + (box.right - box.left));
        }
    }
}

bool RasterChanges::changed(const SDL_Surface* target, std::size_t index) const {
    if (!m_kept || !target || index >= m_boxes.size())
        return true;
    const RasterBox& box = m_boxes[index];
    std::size_t width = static_cast<std::size_t>(box.right - box.left);
    const std::uint32_t* before = m_pixels.data() + m_offsets[index];
    for (int y = box.top; y < box.bottom; ++y, before += width)
        if (std::memcmp(rowOf(target, y, box.left), before, width * sizeof(std::uint32_t)) != 0)
            return true;
    return false;
}

} // namespace engine
