// Draws from the files on disk (not from memory), so the sheet shows what
// the game will load.
#include "tools/assetgen/pictures/ContactSheet.h"

#include "tools/assetgen/pictures/PictureAtlas.h"
#include "tools/assetgen/pictures/Themes.h"

#include <algorithm>
#include <cstdio>

namespace assetgen {
namespace {

// Halves each picture as it is drawn, so one 600 pixels wide fills a kCell of 300 exactly. A
// larger one would run into its neighbour, because painting is not clipped to the cell.
constexpr double kScale = 0.5;
constexpr int kCell = 300; // picture size on the sheet
constexpr int kGap = 10;
constexpr int kLabel = 24;
// Picture numbers shown for each theme, one per sheet column, so the array needs as many entries
// as `columns` below.
const int kSamples[] = {1, 23};

void paintImage(cairo_t* cr, const RgbaImage& image, double x, double y) {
    cairo_surface_t* surface = surfaceFromImage(image);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, kScale, kScale);
    cairo_set_source_surface(cr, surface, 0, 0);
    // The filter belongs to the pattern that cairo_set_source_surface has just created, so it can
    // only be set after that call.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
}

} // namespace

// Each theme gets one row and each sample one column holding a pair of pictures. An atlas that
// fails to load leaves its place blank and makes the result false, but the other pairs are still
// drawn.
bool writePictureContactSheet(const std::string& packDir, const std::string& pngPath, pictures::Vision vision) {
    const int pairWidth = 2 * kCell + kGap;
    const int columns = 2;
    // Each pair has a margin of 2 * kGap on both sides: 2 * 610 + 3 * 20 = 1280 pixels, with the
    // pairs starting at x = 20 and x = 650.
    const int width = columns * pairWidth + (columns + 1) * kGap * 2;
    const int height = pictures::kThemeCount * (kCell + kLabel + kGap) + kGap;
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.16, 0.17, 0.2);
    cairo_paint(cr);
    bool ok = true;
    for (int theme = 0; theme < pictures::kThemeCount; ++theme) {
        const std::string word = pictures::themeWord(theme);
        for (int column = 0; column < columns; ++column) {
            const int number = kSamples[column];
            const double x = kGap * 2 + column * (pairWidth + kGap * 2);
            const double y = kGap + theme * (kCell + kLabel + kGap);
            RgbaImage picture;
            std::vector<pictures::PlacedPatch> patches;
            std::vector<std::string> problems;
            const std::string plist = packDir + "/" + pictures::atlasPath(word, number);
            if (!pictures::loadPictureAtlas(plist, word, number, picture, patches, problems)) {
                std::fprintf(stderr, "ASSETGEN: contact sheet cannot load %s: %s\n", plist.c_str(),
                             problems.empty() ? "" : problems.front().c_str());
                ok = false;
                continue;
            }
            // Patches go onto a copy because the left picture must stay unpatched. All four
            // channels are replaced without blending, and where patches overlap the later one
            // wins. The copy is not clipped, so patch rectangles must lie inside the picture.
            RgbaImage patched = picture;
            for (const auto& patch : patches)
                for (int v = 0; v < patch.pixels.height; ++v)
                    for (int u = 0; u < patch.pixels.width; ++u)
                        std::copy_n(patch.pixels.at(u, v), 4, patched.at(patch.left + u, patch.top + v));
            // The vision filter is applied to the pixels before painting, so outlines, numbers and
            // titles keep their own colours in every vision.
            paintImage(cr, pictures::seenAs(vision, picture), x, y + kLabel);
            paintImage(cr, pictures::seenAs(vision, patched), x + kCell + kGap, y + kLabel);
            cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
            cairo_set_font_size(cr, 10);
            for (std::size_t i = 0; i < patches.size(); ++i) {
                const auto& patch = patches[i];
                // Used as the green channel: patches 1 to 3 come out yellow, 4 to 7 orange and the
                // rest red.
                const double bold = i < 3 ? 1.0 : i < 7 ? 0.6 : 0.25;
                cairo_set_source_rgb(cr, 1.0, bold, 0.1);
                cairo_set_line_width(cr, 1.5);
                cairo_rectangle(cr, x + patch.left * kScale, y + kLabel + patch.top * kScale,
                                patch.pixels.width * kScale, patch.pixels.height * kScale);
                cairo_stroke(cr);
                char label[24];
                std::snprintf(label, sizeof label, "%zu", i + 1);
                cairo_move_to(cr, x + patch.left * kScale + 2, y + kLabel + patch.top * kScale + 10);
                cairo_show_text(cr, label);
            }
            cairo_set_source_rgb(cr, 0.92, 0.92, 0.95);
            cairo_set_font_size(cr, 15);
            cairo_move_to(cr, x, y + kLabel - 7);
            const std::string title =
                pictures::atlasPath(word, number) +
                (vision == pictures::Vision::Normal
                     ? "   (left: patch rects, right: all patched)"
                     : std::string("   ") + pictures::visionName(vision) + " vision (left: rects, right: patched)");
            cairo_show_text(cr, title.c_str());
        }
    }
    cairo_destroy(cr);
    // writePng stands first so that an incomplete sheet is still written after a load failure.
    ok = writePng(sheet, pngPath) && ok;
    cairo_surface_destroy(sheet);
    if (ok)
        std::printf("assetgen: contact sheet written to %s\n", pngPath.c_str());
    return ok;
}

} // namespace assetgen
