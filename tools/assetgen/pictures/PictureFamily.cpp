// The picture family: 320 atlases, each made and checked on its own.
#include "tools/assetgen/Generator.h"
#include "tools/assetgen/pictures/PictureAtlas.h"
#include "tools/assetgen/pictures/Themes.h"

#include <cstdio>

namespace assetgen {

void addPictureFiles(std::vector<OutputFile>& files, const GenConfig& config) {
    for (int theme = 0; theme < pictures::kThemeCount; ++theme) {
        const std::string word = pictures::themeWord(theme);
        for (int n = 1; n <= pictures::kPicturesPerTheme; ++n) {
            OutputFile file;
            file.path = pictures::atlasPath(word, n);
            file.companions = {pictures::texturePath(word, n)};
            file.version = 2;
            const std::uint64_t seed = config.seed;
            const std::string key = file.path;
            file.make = [seed, theme, word, n, key](const std::string& fullPath) {
                // Lossy coding is checked on the written files; a rare miss
                // gets a fresh scene rather than a weaker rule.
                std::string problems;
                for (int round = 0; round < 4; ++round) {
                    pictures::BuiltPicture built;
                    const std::string roundKey = round ? key + "/" + std::to_string(round) : key;
                    if (!pictures::PictureBuilder(pictures::themeArt(theme)).build(seed, roundKey, built)) continue;
                    if (!pictures::writePictureAtlas(built, word, n, fullPath)) return false;
                    problems = pictures::verifyPictureAtlas(fullPath, word, n);
                    if (problems.empty()) return true;
                }
                std::fprintf(stderr, "ASSETGEN: no fair set of differences found for %s %s\n", key.c_str(),
                             problems.c_str());
                return false;
            };
            file.verify = [word, n](const std::string& fullPath) {
                return pictures::verifyPictureAtlas(fullPath, word, n);
            };
            files.push_back(std::move(file));
        }
    }
}

}  // namespace assetgen
