// Rendering, writing and checking of interface images, and the flag group.
#include "tools/assetgen/ui/UiImageDef.h"

#include "tools/assetgen/common/ImageIo.h"
#include "tools/assetgen/ui/FlagArt.h"
#include "tools/assetgen/ui/UiText.h"

#include <cstdio>

namespace assetgen::ui {
namespace {

// Gathers the images of every group into one list, renders them and checks the written files.
// Writing goes through the render overload that collects text problems, and a single problem keeps
// the file from being written. Checking decodes the file again and compares it with the same
// definition. The path's extension picks the format on both sides, so the encoder and decoder
// always agree.
bool isPng(const std::string& path) {
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0;
}

} // namespace

// Adds "zz" to the country codes as one more flag. Each draw callback copies its code, since the
// loop's reference ends long before the image is drawn.
void addFlagImages(std::vector<UiImageDef>& out) {
    std::vector<std::string> codes = isoCountryCodes();
    codes.push_back("zz");
    for (const std::string& code : codes) {
        out.push_back({"flag/" + code + ".webp", kFlagWidth, kFlagHeight, -1,
                       [code](cairo_t* cr, int w, int h) { drawFlag(cr, code, w, h); }});
    }
}

std::vector<UiImageDef> allUiImages() {
    std::vector<UiImageDef> list;
    addGlobalImages(list);
    addGameImages(list);
    addMenuImages(list);
    addResultImages(list);
    addThemeImages(list);
    addFlagImages(list);
    addParticleTextures(list);
    addMissedMark(list);
    addWordImages(list);
    return list;
}

cairo_surface_t* renderUiImage(const UiImageDef& def) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, def.width, def.height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
    def.draw(cr, def.width, def.height);
    cairo_destroy(cr);
    // Completes pending drawing so that callers may read the surface's pixels directly.
    cairo_surface_flush(surface);
    return surface;
}

// The order matters: empty the problem list, render, then take what the render left. Without the
// first call, leftovers of another image would be reported under this one's name.
cairo_surface_t* renderUiImage(const UiImageDef& def, std::vector<std::string>& problems) {
    takeTextProblems(); // what an earlier image on this thread left
    cairo_surface_t* surface = renderUiImage(def);
    // languageOf is reached only for an index of 0 or more; an image without words is named by its
    // path alone.
    const std::string where =
        def.language < 0 ? def.path : def.path + " (" + languageInfo(languageOf(def.language)).name + ")";
    for (const std::string& problem : takeTextProblems())
        problems.push_back(where + ": " + problem);
    return surface;
}

bool writeUiImage(const UiImageDef& def, const std::string& fullPath) {
    std::vector<std::string> problems;
    cairo_surface_t* surface = renderUiImage(def, problems);
    // Cairo hands back a surface in an error state instead of a null pointer when it cannot create
    // one, so the status is what tells.
    bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    if (!ok)
        std::fprintf(stderr, "ASSETGEN: cannot draw %s\n", def.path.c_str());
    for (const std::string& problem : problems)
        std::fprintf(stderr, "ASSETGEN: %s\n", problem.c_str());
    // Text problems count as failure even though the surface itself is fine, so the encoder is not
    // called.
    ok = ok && problems.empty();
    if (ok)
        ok =
            isPng(def.path) ? writePng(surface, fullPath) : writeWebp(surface, def.quality, fullPath, def.nearLossless);
    cairo_surface_destroy(surface);
    return ok;
}

std::string verifyUiImage(const UiImageDef& def, const std::string& fullPath) {
    RgbaImage image;
    const bool decoded = isPng(def.path) ? readPng(fullPath, image) : readWebp(fullPath, image);
    if (!decoded)
        return fullPath + ": does not decode";
    if (image.width != def.width || image.height != def.height) {
        return fullPath + ": is " + std::to_string(image.width) + "x" + std::to_string(image.height) + ", expected " +
               std::to_string(def.width) + "x" + std::to_string(def.height);
    }
    bool visible = false;
    // Looks at the alpha bytes only, at 3, 7, 11 and so on, and stops at the first that is not
    // zero.
    for (std::size_t i = 3; i < image.pixels.size() && !visible; i += 4)
        visible = image.pixels[i] > 0;
    if (!visible)
        return fullPath + ": is fully transparent";
    return "";
}

} // namespace assetgen::ui
