// Counts the pixels a change moves strongly, in each vision of ColourVision:
// a difference must stay findable for players who see colours differently.
#pragma once

#include "tools/assetgen/pictures/ColourVision.h"

#include <array>

namespace assetgen::pictures {

class SeenChangeCounter {
public:
    // A pixel counts in a vision when some channel of its seen colour moves
    // by strongDiff or more.
    explicit SeenChangeCounter(int strongDiff) : m_strongDiff(strongDiff) {}

    void add(const Rgb8& before, const Rgb8& after);
    int count(Vision vision) const { return m_counts[static_cast<std::size_t>(vision)]; }
    // The smallest count over every vision.
    int weakestCount() const;

private:
    using Views = std::array<Rgb8, kVisionCount>;
    // The last colour looked up on each side: pictures are mostly flat areas,
    // so most pixels repeat their neighbour.
    struct Memo {
        Rgb8 colour{};
        Views seen{};
        bool valid = false;
    };
    static const Views& viewsOf(Memo& memo, const Rgb8& colour);

    int m_strongDiff;
    std::array<int, kVisionCount> m_counts{};
    Memo m_before, m_after;
};

} // namespace assetgen::pictures
