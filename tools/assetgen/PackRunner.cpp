// The manifest records "<version> <path>" for every made file; a file is
// skipped when it and its companions exist and its version matches.
#include "tools/assetgen/PackRunner.h"

#include "tools/assetgen/common/FileUtil.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

namespace assetgen {
namespace {

// Runs job(i) for i in [0, count) on `threads` workers.
template <typename Job> void runParallel(std::size_t count, int threads, Job job) {
    // Workers draw indices from this shared counter. The atomic increment hands out each index
    // once, and a worker stops at the first index not below count. Jobs run concurrently, so they
    // must guard whatever they share.
    std::atomic<std::size_t> next{0};
    // Never more workers than jobs, and at least one: 8 threads with 3 jobs give 3 workers, while
    // 0 jobs give one worker that exits at once.
    const int workers = std::max(1, std::min<int>(threads, static_cast<int>(count)));
    std::vector<std::thread> pool;
    for (int t = 0; t < workers; ++t) {
        pool.emplace_back([&] {
            for (std::size_t i = next++; i < count; i = next++)
                job(i);
        });
    }
    // The workers hold references to next, count and job on this stack frame, so all must finish
    // before returning.
    for (auto& thread : pool)
        thread.join();
}

// A missing manifest yields an empty map, which makes every file count as outdated. Reading stops
// at the first pair that does not parse, names end at whitespace, and a later line for the same
// name wins.
std::map<std::string, int> readManifest(const std::string& path) {
    std::map<std::string, int> entries;
    std::ifstream in(path);
    int version = 0;
    std::string name;
    while (in >> version >> name)
        entries[name] = version;
    return entries;
}

} // namespace

PackRunner::PackRunner(GenConfig config, std::vector<OutputFile> files)
    : m_config(std::move(config)), m_files(std::move(files)) {
    // Path order fixes the order of verify's per-file reports, whatever order the families were
    // added in.
    std::sort(m_files.begin(), m_files.end(), [](const OutputFile& a, const OutputFile& b) { return a.path < b.path; });
}

// The manifest must be sorted by path for the binary search; build copies it out of a std::map,
// which guarantees that. The comparison looks at the path alone, so the 0 is a mere filler.
// Versions must be equal: a recorded 3 against a current 2 also causes a rebuild.
bool PackRunner::upToDate(const OutputFile& file, const std::vector<std::pair<std::string, int>>& manifest) const {
    const auto it = std::lower_bound(manifest.begin(), manifest.end(), std::make_pair(file.path, 0),
                                     [](const auto& a, const auto& b) { return a.first < b.first; });
    if (it == manifest.end() || it->first != file.path || it->second != file.version)
        return false;
    if (!fileExists(fullPath(file.path)))
        return false;
    for (const auto& companion : file.companions)
        if (!fileExists(fullPath(companion)))
            return false;
    return true;
}

bool PackRunner::build(int threads, bool force) {
    const std::string manifestPath = fullPath(kManifestName);
    // With force the old manifest is taken as empty, so upToDate rejects each file.
    std::map<std::string, int> old = force ? std::map<std::string, int>{} : readManifest(manifestPath);
    const std::vector<std::pair<std::string, int>> manifest(old.begin(), old.end());

    std::vector<std::size_t> todo;
    for (std::size_t i = 0; i < m_files.size(); ++i)
        if (!upToDate(m_files[i], manifest))
            todo.push_back(i);

    // One char per file, not vector<bool>, whose packed bits would make writes from different
    // threads collide. Skipped files keep the initial 1 and count as good.
    std::vector<char> ok(m_files.size(), 1);
    std::mutex logMutex;
    runParallel(todo.size(), threads, [&](std::size_t k) {
        const OutputFile& file = m_files[todo[k]];
        const std::string path = fullPath(file.path);
        bool made = false;
        if (makeParentDirs(path) && file.make)
            made = file.make(path);
        if (!made) {
            ok[todo[k]] = 0;
            // Guards only the log; each job writes its own slot in ok.
            std::lock_guard<std::mutex> lock(logMutex);
            std::fprintf(stderr, "ASSETGEN: failed to make %s\n", file.path.c_str());
        }
    });
    // Counts the files attempted, including those that failed.
    m_made = static_cast<int>(todo.size());

    // Keep entries of files we did not touch (other tool versions may have
    // made them); record each made file's version.
    std::map<std::string, int> updated = old;
    bool all = true;
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        if (ok[i])
            updated[m_files[i].path] = m_files[i].version;
        else {
            // Dropping the entry makes the next build try again, even if an older copy is still on
            // disk.
            updated.erase(m_files[i].path);
            all = false;
        }
    }
    std::ostringstream text;
    for (const auto& [name, version] : updated)
        text << version << ' ' << name << '\n';
    // Written after all workers have joined, so an interrupted run leaves the previous manifest
    // and its unrecorded files are made again.
    if (!writeFileAtomic(manifestPath, text.str()))
        all = false;
    return all;
}

// Main paths and companions share one set, so a companion that is also another entry's main file
// counts as a duplicate.
std::vector<std::string> PackRunner::verify(int threads) const {
    std::vector<std::vector<std::string>> problems(m_files.size());
    std::set<std::string> seen;
    std::vector<std::string> duplicates;
    for (const auto& file : m_files) {
        if (!seen.insert(file.path).second)
            duplicates.push_back(file.path + ": listed twice");
        for (const auto& companion : file.companions)
            if (!seen.insert(companion).second)
                duplicates.push_back(companion + ": listed twice");
    }
    // Each job appends only to problems[i], which needs no lock and keeps the final report in file
    // order regardless of thread timing.
    runParallel(m_files.size(), threads, [&](std::size_t i) {
        const OutputFile& file = m_files[i];
        bool present = true;
        for (const auto& companion : file.companions) {
            if (!fileExists(fullPath(companion))) {
                problems[i].push_back(companion + ": missing");
                present = false;
            }
        }
        if (!fileExists(fullPath(file.path))) {
            problems[i].push_back(file.path + ": missing");
            present = false;
        }
        // The content check runs only when the whole group is there, so a verifier can rely on the
        // companions existing.
        if (present && file.verify) {
            std::istringstream lines(file.verify(fullPath(file.path)));
            for (std::string line; std::getline(lines, line);)
                if (!line.empty())
                    problems[i].push_back(file.path + ": " + line);
        }
    });
    std::vector<std::string> lines = duplicates;
    for (auto& list : problems)
        lines.insert(lines.end(), list.begin(), list.end());
    return lines;
}

// A root that cannot be opened gives 0 and 0. An error while walking ends the loop and leaves the
// totals gathered so far.
void PackRunner::measurePack(const std::string& root, std::uint64_t& bytes, std::uint64_t& count) {
    bytes = 0;
    count = 0;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec)) {
            bytes += it->file_size(ec);
            ++count;
        }
    }
}

} // namespace assetgen
