// Ties go to the lowest picture, then the lowest patch, so the report is the
// same whichever thread checked which atlas first.
#include "tools/assetgen/pictures/WeakestPatches.h"

#include <cstdio>
#include <tuple>

namespace assetgen::pictures {

// The theme indexes a fixed-size array, so a number outside it is dropped before anything is
// touched.
void WeakestPatches::record(int theme, int picture, const std::vector<PatchMeasure>& measures) {
    if (theme < 0 || theme >= kThemeCount)
        return;
    const std::lock_guard lock(m_mutex);
    auto& row = m_weakest[static_cast<std::size_t>(theme)];
    for (std::size_t i = 0; i < measures.size(); ++i) {
        // Patches count from 1, leaving 0 for "nothing recorded".
        const int patch = static_cast<int>(i) + 1;
        for (std::size_t v = 0; v < row.size(); ++v) {
            Weakest& w = row[v];
            const double fraction = measures[i].seenFraction[v];
            // Compares fraction, then picture, then patch: at equal fractions, picture 3 patch 8
            // beats picture 12 patch 1.
            if (std::tie(fraction, picture, patch) < std::tie(w.fraction, w.picture, w.patch))
                w = {fraction, picture, patch};
        }
    }
}

std::vector<std::string> WeakestPatches::lines() const {
    const std::lock_guard lock(m_mutex);
    std::vector<std::string> out;
    for (int theme = 0; theme < kThemeCount; ++theme) {
        const auto& row = m_weakest[static_cast<std::size_t>(theme)];
        // Picture 0 marks an untouched row, so real pictures must be numbered from 1. Looking at
        // the first vision is enough, as record fills them all together.
        if (row[0].picture == 0)
            continue;
        std::string line = std::string(themeWord(theme)) + ": weakest patch";
        for (std::size_t v = 0; v < row.size(); ++v) {
            // snprintf cuts off a part that is too long for the buffer.
            char part[96];
            std::snprintf(part, sizeof part, "%s %s %.1f %% (%s_%d #%02d)", v ? "," : "",
                          visionName(static_cast<Vision>(v)), row[v].fraction * 100, themeWord(theme), row[v].picture,
                          row[v].patch);
            line += part;
        }
        out.push_back(line);
    }
    return out;
}

} // namespace assetgen::pictures
