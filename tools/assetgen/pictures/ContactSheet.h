// A review sheet: for two pictures of each theme, the picture with its ten
// patch rectangles outlined and the copy with all ten patches applied, in
// normal sight or as one of the other visions sees them.
#pragma once

#include "tools/assetgen/pictures/ColourVision.h"

#include <string>

namespace assetgen {

// Reads the atlases from packDir; writes a PNG. Returns false on failure.
bool writePictureContactSheet(const std::string& packDir, const std::string& pngPath,
                              pictures::Vision vision = pictures::Vision::Normal);

} // namespace assetgen
