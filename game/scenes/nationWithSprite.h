// The language variant of a button image: "<base>_<n>.webp" where n is the
// language index when the pack has that file, else 1 for Korean, 2 for Japanese
// and 0 for every other language.
#pragma once

#include "engine/render/Sprite.h"

#include <string>

// The file name of the variant, for the current language of the bridge.
std::string nationWithFileName(const std::string& base);
// The sprite of that file (an empty sprite when the file is missing).
engine::Sprite* nationWithSprite(const std::string& base);
