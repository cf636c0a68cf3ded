// File helpers; writes go through a temporary name and rename.
#include "tools/assetgen/common/FileUtil.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

namespace assetgen {

// Wraps file access so that filesystem errors come back as return values instead of exceptions.
// Writing creates the parent folders, fills a temporary file beside the target and renames it into
// place, so readers see either the old content or the complete new one. A path without a folder
// part needs no directory and counts as success.
bool makeParentDirs(const std::string& path) {
    std::error_code ec;
    const auto parent = std::filesystem::path(path).parent_path();
    if (parent.empty())
        return true;
    std::filesystem::create_directories(parent, ec);
    return !ec;
}

bool writeFileAtomic(const std::string& path, const void* data, std::size_t size) {
    if (!makeParentDirs(path)) {
        std::fprintf(stderr, "ASSETGEN: cannot create folder for %s\n", path.c_str());
        return false;
    }
    // Staying in the target's folder keeps the rename within one filesystem, and the thread id
    // separates workers of the same process.
    const std::string temp = path + ".tmp" + std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()));
    {
        // The enclosing block closes the stream before the rename, which Windows needs.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        // One check covers a failed open, write or flush, since the stream keeps its error state.
        if (!out.flush()) {
            std::fprintf(stderr, "ASSETGEN: cannot write %s\n", temp.c_str());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::fprintf(stderr, "ASSETGEN: cannot rename %s: %s\n", temp.c_str(), ec.message().c_str());
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

bool writeFileAtomic(const std::string& path, const std::string& text) {
    return writeFileAtomic(path, text.data(), text.size());
}

// An empty file is a success with no bytes.
bool readFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    if (size < 0)
        return false;
    in.seekg(0, std::ios::beg);
    bytes.resize(static_cast<std::size_t>(size));
    return static_cast<bool>(in.read(reinterpret_cast<char*>(bytes.data()), size));
}

// A folder, or a path that cannot be queried, counts as not existing.
bool fileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// Returns 0 on error too, so it cannot tell a missing file from an empty one.
std::uint64_t fileSize(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : static_cast<std::uint64_t>(size);
}

std::string twoDigits(int n) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", n);
    return buffer;
}

} // namespace assetgen
