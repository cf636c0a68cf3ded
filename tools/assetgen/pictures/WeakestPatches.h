// The least visible patch of each theme in each vision: gathered while
// --verify checks the atlases (on any thread), printed once it is done.
#pragma once

#include "tools/assetgen/pictures/Fairness.h"
#include "tools/assetgen/pictures/Themes.h"

#include <array>
#include <mutex>
#include <string>
#include <vector>

namespace assetgen::pictures {

class WeakestPatches {
public:
    // Records the measures of one atlas's patches 01..10. Thread-safe.
    void record(int theme, int picture, const std::vector<PatchMeasure>& measures);
    // One line per theme that was recorded, in theme order, e.g.
    // "animal: weakest patch normal 25.1 % (animal_12 #08), protan ...".
    std::vector<std::string> lines() const;

private:
    struct Weakest {
        double fraction = 2; // above any real fraction until something is recorded
        int picture = 0, patch = 0;
    };
    mutable std::mutex m_mutex;
    std::array<std::array<Weakest, kVisionCount>, kThemeCount> m_weakest{};
};

} // namespace assetgen::pictures
