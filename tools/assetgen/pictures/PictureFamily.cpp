// The picture family: 320 atlases, each made and checked on its own.
#include "tools/assetgen/pictures/PictureFamily.h"

#include "tools/assetgen/pictures/PictureAtlas.h"
#include "tools/assetgen/pictures/Themes.h"

#include <cstdio>

namespace assetgen {

// Queues one OutputFile per theme and number, with two callbacks that do the work when they are
// run. Making builds a scene, writes its atlas and checks the written result, trying up to four
// scenes. Verifying repeats that check later and can pass the measurements to a shared report.
// This overload asks for no report by passing null.
void addPictureFiles(std::vector<OutputFile>& files, const GenConfig& config) {
    addPictureFiles(files, config, nullptr);
}

void addPictureFiles(std::vector<OutputFile>& files, const GenConfig& config, pictures::WeakestPatches* weakest) {
    for (int theme = 0; theme < pictures::kThemeCount; ++theme) {
        const std::string word = pictures::themeWord(theme);
        for (int n = 1; n <= pictures::kPicturesPerTheme; ++n) {
            OutputFile file;
            file.path = pictures::atlasPath(word, n);
            file.companions = {pictures::texturePath(word, n)};
            file.version = 3; // 3: every patch also stands out in the colour-vision views
            const std::uint64_t seed = config.seed;
            const std::string key = file.path;
            // Captured by value, since the loop variables are gone by the time the callback runs.
            file.make = [seed, theme, word, n, key](const std::string& fullPath) {
                // Lossy coding is checked on the written files; a rare miss
                // gets a fresh scene rather than a weaker rule.
                std::string problems;
                for (int round = 0; round < 4; ++round) {
                    pictures::BuiltPicture built;
                    // build is deterministic in its key, so a retry needs a new one: round 0 uses
                    // the plain path, round 2 appends "/2".
                    const std::string roundKey = round ? key + "/" + std::to_string(round) : key;
                    if (!pictures::PictureBuilder(pictures::themeArt(theme)).build(seed, roundKey, built))
                        continue;
                    // A failed write ends the job at once; only an unfair scene or a failed check
                    // earns another round.
                    if (!pictures::writePictureAtlas(built, word, n, fullPath))
                        return false;
                    problems = pictures::verifyPictureAtlas(fullPath, word, n);
                    if (problems.empty())
                        return true;
                }
                std::fprintf(stderr, "ASSETGEN: no fair set of differences found for %s %s\n", key.c_str(),
                             problems.c_str());
                return false;
            };
            file.verify = [word, n, theme, weakest](const std::string& fullPath) {
                std::vector<pictures::PatchMeasure> measures;
                std::string problems = pictures::verifyPictureAtlas(fullPath, word, n, &measures);
                // Only a full set of ten measurements is recorded, even if problems were reported.
                if (weakest && measures.size() == 10)
                    weakest->record(theme, n, measures);
                return problems;
            };
            files.push_back(std::move(file));
        }
    }
}

} // namespace assetgen
