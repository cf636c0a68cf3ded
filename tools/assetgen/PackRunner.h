// Builds and checks a content pack from the list of output files: skips what
// is up to date, makes the rest on a thread pool, verifies on request.
#pragma once

#include "tools/assetgen/Generator.h"

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

class PackRunner {
public:
    PackRunner(GenConfig config, std::vector<OutputFile> files);

    // Makes every missing or outdated file (all when force). Returns false if
    // any make failed; each failure is logged on its own line.
    bool build(int threads, bool force);
    // Returns one line per problem; empty when the pack is complete and sound.
    std::vector<std::string> verify(int threads) const;

    int madeCount() const { return m_made; }
    std::size_t fileCount() const { return m_files.size(); }
    // Total bytes and count of every file under the pack root.
    static void measurePack(const std::string& root, std::uint64_t& bytes, std::uint64_t& count);

    static constexpr const char* kManifestName = ".assetgen-manifest";

private:
    bool upToDate(const OutputFile& file, const std::vector<std::pair<std::string, int>>& manifest) const;
    std::string fullPath(const std::string& path) const { return m_config.outDir + "/" + path; }

    GenConfig m_config;
    std::vector<OutputFile> m_files;
    int m_made = 0;
};

} // namespace assetgen
