// One interface image of the pack: its path, its size and how to draw it. The
// groups below append their images; the family turns each into an output file.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

namespace assetgen::ui {

struct UiImageDef {
    std::string path; // pack path; ".png" files are written as PNG, the rest as WebP
    int width = 0;
    int height = 0;
    float quality = -1; // WebP: < 0 lossless, else lossy quality
    std::function<void(cairo_t* cr, int width, int height)> draw;
    int language = -1;      // the language index of its words, -1 for an image without words
    int nearLossless = 100; // lossless WebP: below 100 libwebp may nudge pixels for a smaller file
};

// Appends one image to a group's list.
inline void addImage(std::vector<UiImageDef>& out, std::string path, int width, int height, float quality,
                     std::function<void(cairo_t*, int, int)> draw) {
    out.push_back(UiImageDef{std::move(path), width, height, quality, std::move(draw)});
}

void addGlobalImages(std::vector<UiImageDef>& out);
void addGameImages(std::vector<UiImageDef>& out);
void addMenuImages(std::vector<UiImageDef>& out);
void addResultImages(std::vector<UiImageDef>& out);
void addThemeImages(std::vector<UiImageDef>& out);
void addFlagImages(std::vector<UiImageDef>& out);
void addParticleTextures(std::vector<UiImageDef>& out);
// The ring time over draws around each difference the player missed.
void addMissedMark(std::vector<UiImageDef>& out);
// Every image that holds words, in every language (WordImages.cpp).
void addWordImages(std::vector<UiImageDef>& out);

// Every image of every group, in a fixed order.
std::vector<UiImageDef> allUiImages();

// Renders the def into a new ARGB32 surface (caller destroys it).
cairo_surface_t* renderUiImage(const UiImageDef& def);
// As renderUiImage, and the problems of its texts, each naming the image and its language.
cairo_surface_t* renderUiImage(const UiImageDef& def, std::vector<std::string>& problems);
// False (problems logged) when it cannot be drawn, its texts do not fit or it cannot be written.
bool writeUiImage(const UiImageDef& def, const std::string& fullPath);
// "" when the file decodes to the def's size, else the problem.
std::string verifyUiImage(const UiImageDef& def, const std::string& fullPath);

// The language suffix of per-language images: "<base>_<n>.webp".
inline std::string languageVariant(const std::string& base, int n) {
    return base + "_" + std::to_string(n) + ".webp";
}

} // namespace assetgen::ui
