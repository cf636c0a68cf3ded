// A review sheet of the interface images as written in a pack, in three pages:
// screens and in-game, menus and results, flags.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

// Writes pngPath (page 1) and the pages beside it with "-2" and "-3" before
// the extension. Returns the files written; empty on failure.
std::vector<std::string> writeUiSheet(const std::string& packDir, const std::string& pngPath);

} // namespace assetgen
