// The eight picture themes in theme order, with their file-name words.
#pragma once

#include "tools/assetgen/pictures/ThemeArt.h"

#include <string>

namespace assetgen::pictures {

constexpr int kThemeCount = 8;
constexpr int kPicturesPerTheme = 40;

const char* themeWord(int theme); // "animal" ... "water"
const ThemeArt& themeArt(int theme);

} // namespace assetgen::pictures
