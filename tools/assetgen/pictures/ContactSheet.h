// A review sheet: for two pictures of each theme, the picture with its ten
// patch rectangles outlined and the copy with all ten patches applied.
#pragma once

#include <string>

namespace assetgen {

// Reads the atlases from packDir; writes a PNG. Returns false on failure.
bool writePictureContactSheet(const std::string& packDir, const std::string& pngPath);

}  // namespace assetgen
