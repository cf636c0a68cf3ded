/*
 * Counts, for each vision, the pixels whose seen colour moves by at least the threshold in one
 * channel. add() turns both colours into their seen versions through viewsOf(), which remembers
 * the last colour on each side, and weakestCount() then reports the vision that shows the change
 * least.
 */
#include "tools/assetgen/pictures/SeenChangeCounter.h"

#include <algorithm>
#include <cstdlib>

namespace assetgen::pictures {

const SeenChangeCounter::Views& SeenChangeCounter::viewsOf(Memo& memo, const Rgb8& colour) {
    if (!memo.valid || memo.colour != colour) {
        memo.colour = colour;
        for (int v = 0; v < kVisionCount; ++v)
            memo.seen[static_cast<std::size_t>(v)] = seenAs(static_cast<Vision>(v), colour);
        memo.valid = true;
    }
    return memo.seen;
}

void SeenChangeCounter::add(const Rgb8& before, const Rgb8& after) {
    if (before == after)
        return; // unchanged in every vision
    // Each side needs its own memo: viewsOf() returns a reference into it, so with a shared one
    // the second call would overwrite the first result.
    const Views& a = viewsOf(m_before, before);
    const Views& b = viewsOf(m_after, after);
    for (std::size_t v = 0; v < a.size(); ++v) {
        const int moved =
            std::max({std::abs(a[v][0] - b[v][0]), std::abs(a[v][1] - b[v][1]), std::abs(a[v][2] - b[v][2])});
        if (moved >= m_strongDiff)
            ++m_counts[v];
    }
}

int SeenChangeCounter::weakestCount() const {
    return *std::min_element(m_counts.begin(), m_counts.end());
}

} // namespace assetgen::pictures
