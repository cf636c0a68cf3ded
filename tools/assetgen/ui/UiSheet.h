// A review sheet of the interface images as written in a pack, in three pages:
// screens and in-game, menus and results, flags; and one page per language with
// every image that holds words, for a reviewer of that language.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

// Writes pngPath (page 1) and the pages beside it with "-2" and "-3" before
// the extension. Returns the files written; empty on failure.
std::vector<std::string> writeUiSheet(const std::string& packDir, const std::string& pngPath);
// Every word image of language 0..15 on one page, as the game shows it.
bool writeUiLanguageSheet(const std::string& packDir, const std::string& pngPath, int language);

} // namespace assetgen
