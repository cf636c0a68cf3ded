// The table of every interface image that holds words: which words it shows,
// how its per-language files are named and how it is drawn.
#pragma once

#include "tools/assetgen/ui/Languages.h"
#include "tools/assetgen/ui/UiDraw.h"
#include "tools/assetgen/ui/WordTable.h"

#include <functional>
#include <string>
#include <vector>

namespace assetgen::ui {

// The words of one language as an image's art asks for them.
struct Words {
    Lang lang = Lang::English;
    const WordTable* table = nullptr;
    // The text of key; a missing one is reported as a text problem of the image.
    std::string operator()(const std::string& key) const;
};

enum class WordNaming {
    // English keeps "<base><englishExtension>"; language n > 0 is "<base>_<n>.webp".
    Plain,
    // Every language, English too, is "<base>_<n>.webp" (the title, the dialog
    // buttons and the side bar captions, which always came per language).
    Variant,
};

struct WordImage {
    std::string base; // pack path without its extension
    WordNaming naming = WordNaming::Plain;
    std::string englishExtension = ".webp";
    int width = 0;
    int height = 0;
    float quality = -1; // WebP: < 0 lossless, else lossy quality
    std::function<void(cairo_t* cr, int width, int height, const Words& words)> draw;
};

const std::vector<WordImage>& wordImageTable();
// The pack path of the image's file for lang.
std::string wordImagePath(const WordImage& image, Lang lang);

} // namespace assetgen::ui
