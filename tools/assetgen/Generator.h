// The seam between the generator's main and the families of files it makes.
// Each family appends the files it owns; main decides which to build, runs
// them on a thread pool and checks them on --verify.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace assetgen {

struct GenConfig {
    std::string outDir;     // pack root
    std::uint64_t seed = 1; // global seed; every file mixes in its own path (see common/Rng.h)
};

struct OutputFile {
    std::string path; // relative to the pack root, '/' separated
    // Other files that make() writes next to `path` (an atlas texture, say).
    // They are required files too; `path` must be written last so that its
    // presence means the whole group is complete.
    std::vector<std::string> companions;
    // Bump when the family's output changes; a file that exists with the same
    // version recorded in the pack manifest is not made again.
    int version = 1;
    // Writes the file (and its companions). fullPath = outDir + "/" + path.
    // Must depend only on the seed and the path, never on timing or thread.
    std::function<bool(const std::string& fullPath)> make;
    // Checks an existing file; returns "" when fine, else the problems, one
    // per line ('\n' between them). May be empty: then only presence is checked.
    std::function<std::string(const std::string& fullPath)> verify;
};

// Families. Each lives in its own folder and is linked into the one tool.
void addPictureFiles(std::vector<OutputFile>& files, const GenConfig& config);
void addUiFiles(std::vector<OutputFile>& files, const GenConfig& config);

} // namespace assetgen
