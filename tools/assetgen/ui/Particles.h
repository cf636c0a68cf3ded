// The six particle effects of the game in the common particle format, and
// their textures (written as interface images by addParticleTextures).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace assetgen::ui {

struct ParticleDef {
    std::string path; // "effect/effect_plist_hint.plist"
    std::string configName;
    std::string texture;                  // file beside the plist
    std::map<std::string, double> values; // keys of the format; absent ones are written as 0
};

std::vector<ParticleDef> allParticles();

// The property list of the effect: every key of the format, sorted.
std::string particlePlistText(const ParticleDef& def);
// "" when the file holds a readable effect whose texture lies beside it.
std::string verifyParticleFile(const std::string& fullPath);

} // namespace assetgen::ui
