// Makes one picture and its ten difference patches: composes a scene, then
// searches for single-item changes that pass the fairness rules.
#pragma once

#include "tools/assetgen/pictures/Fairness.h"
#include "tools/assetgen/pictures/ThemeArt.h"

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen::pictures {

enum class ChangeKind { Remove, Add, Recolour, Resize, Turn, Swap, Detail };

struct BuiltPicture {
    RgbaImage picture;                // 600 x 600, opaque
    std::vector<PlacedPatch> patches; // 01..10, boldest first
    std::vector<ChangeKind> changes;  // what each patch does
};

class PictureBuilder {
public:
    explicit PictureBuilder(const ThemeArt& art) : m_art(art) {}

    // Deterministic in (seed, key). Returns false when no fair set was found.
    bool build(std::uint64_t seed, const std::string& key, BuiltPicture& out) const;

private:
    bool tryScene(Rng& rng, BuiltPicture& out) const;

    const ThemeArt& m_art;
};

} // namespace assetgen::pictures
