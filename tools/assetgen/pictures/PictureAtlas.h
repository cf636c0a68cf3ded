// One picture atlas on disk: "picture/<word>_<n>.plist" and its texture
// "<word>_<n>.webp" holding the picture frame and its ten patch frames.
#pragma once

#include "tools/assetgen/pictures/PictureBuilder.h"

#include <string>
#include <vector>

namespace assetgen::pictures {

std::string pictureFrameName(const std::string& word, int number);          // "food07.webp"
std::string patchFrameName(const std::string& word, int number, int patch); // "food07_01.webp"
std::string atlasPath(const std::string& word, int number);                 // "picture/food_7.plist"
std::string texturePath(const std::string& word, int number);               // "picture/food_7.webp"

constexpr float kPictureQuality = 88;

// Packs and writes texture then plist (the plist last: it marks completion).
bool writePictureAtlas(const BuiltPicture& built, const std::string& word, int number, const std::string& plistPath);

// Reads the atlas and cuts the picture and the patches out of the texture.
// Problems (missing frames, bad geometry, undecodable texture) are appended.
bool loadPictureAtlas(const std::string& plistPath, const std::string& word, int number, RgbaImage& picture,
                      std::vector<PlacedPatch>& patches, std::vector<std::string>& problems);

// Every check of --verify for one atlas; "" when sound, else lines. The
// measures of patches 01..10 go to `measures` when given and readable.
std::string verifyPictureAtlas(const std::string& plistPath, const std::string& word, int number,
                               std::vector<PatchMeasure>* measures = nullptr);

} // namespace assetgen::pictures
