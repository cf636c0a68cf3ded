// Small file helpers shared by every family of the generator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// Creates the parent folders of path. Returns false on failure.
bool makeParentDirs(const std::string& path);
// Writes the whole file through a temporary name and a rename, so a killed
// run never leaves a half-written file that a later run would skip.
bool writeFileAtomic(const std::string& path, const void* data, std::size_t size);
bool writeFileAtomic(const std::string& path, const std::string& text);
bool readFile(const std::string& path, std::vector<std::uint8_t>& bytes);
bool fileExists(const std::string& path);
std::uint64_t fileSize(const std::string& path);
// At least two digits, as pack file names number things: 7 -> "07".
std::string twoDigits(int n);

} // namespace assetgen
