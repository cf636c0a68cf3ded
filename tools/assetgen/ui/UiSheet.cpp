// Images are read back from the pack (so the sheet shows what the game will
// load), scaled to fit a tile and laid out in rows with their names.
#include "tools/assetgen/ui/UiSheet.h"

#include "tools/assetgen/common/ImageIo.h"
#include "tools/assetgen/ui/UiImageDef.h"
#include "tools/assetgen/ui/UiText.h"
#include "tools/assetgen/ui/WordImages.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace assetgen {
namespace {

// Builds contact sheets from the images of a finished pack. Both public functions read each image
// into a Tile and pass the tiles to writePage, which places them in rows from left to right and
// saves one PNG. The general sheet sorts images into three pages by folder, while the language
// sheet puts one language's word images on a single page under a heading. An image that cannot be
// read ends the whole run with a failure.
constexpr int kPageWidth = 2400;

struct Tile {
    std::string name;
    RgbaImage image;
    double scale = 1;
    int x = 0, y = 0, w = 0, h = 0; // tile box on the page
};

// Squares are counted from the box's own corner, so each tile starts with a light one: the square
// at (12, 0) sums to 1 and is dark, the one at (12, 12) sums to 2 and is light. The clip cuts off
// squares that would stick out when the box is not a multiple of 12.
void checker(cairo_t* cr, int x, int y, int w, int h) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    for (int yy = y; yy < y + h; yy += 12)
        for (int xx = x; xx < x + w; xx += 12) {
            const bool dark = ((xx - x) / 12 + (yy - y) / 12) % 2;
            cairo_rectangle(cr, xx, yy, 12, 12);
            cairo_set_source_rgb(cr, dark ? 0.36 : 0.42, dark ? 0.38 : 0.44, dark ? 0.44 : 0.5);
            cairo_fill(cr);
        }
    cairo_restore(cr);
}

// Works in two passes, because the surface needs its height before anything can be drawn: the
// first places every tile, the second paints. The input is copied since placing fills in the scale
// and box of each tile.
bool writePage(const std::vector<Tile>& input, int maxTile, bool labels, const std::string& path,
               const std::string& heading = "") {
    std::vector<Tile> tiles = input;
    const int gap = 14, label = labels ? 22 : 14, top = heading.empty() ? 0 : 40;
    int x = gap, y = gap + top, rowHeight = 0;
    for (Tile& t : tiles) {
        // Images are only ever shrunk. With maxTile 300, a 1200 x 600 image gets scale 0.25 and a
        // 300 x 150 box, while a 100 x 50 one keeps its size.
        t.scale = std::min(1.0, static_cast<double>(maxTile) / std::max(t.image.width, t.image.height));
        // A very thin image could otherwise round down to nothing: 2 pixels at scale 0.25 is 0.5,
        // which truncates to 0.
        t.w = std::max(1, static_cast<int>(t.image.width * t.scale));
        t.h = std::max(1, static_cast<int>(t.image.height * t.scale));
        // Leaves room for the name under narrow images. The drawing pass computes the same width
        // again to centre the name, so both formulas must change together.
        const int boxW = std::max(t.w, labels ? 120 : 48);
        // With boxes 300 wide, x runs 14, 328, 642 up to 1898 for the seventh; an eighth at 2212
        // would end past 2400 and starts a new row.
        if (x + boxW + gap > kPageWidth) {
            x = gap;
            y += rowHeight + label + gap;
            rowHeight = 0;
        }
        t.x = x;
        t.y = y;
        x += boxW + gap;
        rowHeight = std::max(rowHeight, t.h);
    }
    // The last row is not yet counted in y, so its height and label are added here.
    const int height = y + rowHeight + label + gap;
    cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPageWidth, height);
    cairo_t* cr = cairo_create(page);
    cairo_set_source_rgb(cr, 0.16, 0.17, 0.2);
    cairo_paint(cr);
    if (!heading.empty()) {
        ui::TextStyle style;
        style.size = 26;
        style.weight = 700;
        style.outlineWidth = 0;
        style.shadow = 0;
        style.top = style.bottom = hex(0xffffff);
        ui::drawText(cr, heading, kPageWidth / 2.0, gap + top / 2.0, kPageWidth - 2 * gap, top, style);
    }
    for (const Tile& t : tiles) {
        checker(cr, t.x, t.y, t.w, t.h);
        cairo_surface_t* img = surfaceFromImage(t.image);
        cairo_save(cr);
        cairo_translate(cr, t.x, t.y);
        cairo_scale(cr, t.scale, t.scale);
        cairo_set_source_surface(cr, img, 0, 0);
        // The filter belongs to the current source pattern, so it has to be set after the source
        // surface.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(img);
        ui::TextStyle style;
        style.size = labels ? 14 : 11;
        style.weight = 500;
        style.outlineWidth = 0;
        style.shadow = 0;
        style.top = style.bottom = hex(0xd0d6e6);
        const int boxW = std::max(t.w, labels ? 120 : 48);
        // The name is centred on the box, not on the image, which sits at the box's left edge. The
        // width limit reaches 6 units beyond each side, leaving 2 units between the limits of
        // neighbours.
        ui::drawText(cr, t.name, t.x + boxW / 2.0, t.y + t.h + label / 2.0, boxW + gap - 2, label, style);
    }
    cairo_destroy(cr);
    const bool ok = writePng(page, path);
    cairo_surface_destroy(page);
    return ok;
}

bool readTile(const std::string& packDir, const std::string& path, Tile& tile) {
    const std::string full = packDir + "/" + path;
    const bool png = path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0;
    if (!(png ? readPng(full, tile.image) : readWebp(full, tile.image))) {
        std::fprintf(stderr, "ASSETGEN: sheet: cannot read %s\n", full.c_str());
        return false;
    }
    // A path without a slash keeps its full name, since npos + 1 wraps to 0.
    tile.name = path.substr(path.rfind('/') + 1);
    return true;
}

// Page 1 keeps the given path; for "out/ui.png" page 2 becomes "out/ui-2.png".
std::string pagePath(const std::string& base, int page) {
    if (page == 1)
        return base;
    const std::filesystem::path p(base);
    return (p.parent_path() / (p.stem().string() + "-" + std::to_string(page) + p.extension().string())).string();
}

} // namespace

// All images are read before the first page is written, so an unreadable one leaves no new pages.
// If a later page fails to write, the result is empty although earlier pages are already on disk.
std::vector<std::string> writeUiSheet(const std::string& packDir, const std::string& pngPath) {
    std::vector<Tile> pages[3];
    for (const ui::UiImageDef& def : ui::allUiImages()) {
        // The language pages show the word images of the other languages.
        if (def.language > 0)
            continue;
        Tile tile;
        if (!readTile(packDir, def.path, tile))
            return {};
        const std::string folder = def.path.substr(0, def.path.find('/'));
        if (folder == "flag") {
            // Flags go by their bare code, "zz" for "zz.webp", to suit their narrow boxes.
            tile.name = tile.name.substr(0, tile.name.find('.'));
            pages[2].push_back(std::move(tile));
        } else if (folder == "mainmenu" || folder == "result" || folder == "selecttheme") {
            pages[1].push_back(std::move(tile));
        } else {
            // Any folder not named above lands on the first page, so a new folder shows up without
            // a change here.
            pages[0].push_back(std::move(tile));
        }
    }
    std::vector<std::string> written;
    for (int p = 0; p < 3; ++p) {
        const std::string path = pagePath(pngPath, p + 1);
        // The flag page passes false for labels, which makes the names smaller and the boxes
        // narrower but still draws the names.
        if (!writePage(pages[p], p == 2 ? 48 : 300, p != 2, path))
            return {};
        written.push_back(path);
    }
    return written;
}

bool writeUiLanguageSheet(const std::string& packDir, const std::string& pngPath, int language) {
    const ui::Lang lang = ui::languageOf(language);
    std::vector<Tile> tiles;
    for (const ui::WordImage& image : ui::wordImageTable()) {
        Tile tile;
        if (!readTile(packDir, ui::wordImagePath(image, lang), tile))
            return false;
        tiles.push_back(std::move(tile));
    }
    // A non-empty heading also makes writePage reserve 40 units above the first row.
    const std::string heading = "Language " + std::to_string(language) + ": " + ui::languageInfo(lang).name +
                                " (words/" + ui::languageInfo(lang).code + ".txt)";
    return writePage(tiles, 300, true, pngPath, heading);
}

} // namespace assetgen
