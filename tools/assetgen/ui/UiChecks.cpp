// A glyph touching its cell's edge would bleed into the neighbouring digit
// when the label cuts the strip, so the edge columns must stay clear.
#include "tools/assetgen/ui/UiChecks.h"

#include <cstdlib>

namespace assetgen::ui {

// Measures the decoded pixels of two images and describes what is wrong with them, or returns an
// empty string for a pass. The digit check gathers a line for each problem it finds in a cell,
// while the nine-patch check stops at its first. Both compare the size first, because the pixel
// loops rely on it.
std::string checkDigitStrip(const RgbaImage& image) {
    if (image.width != 10 * kDigitCellWidth || image.height != kDigitCellHeight) {
        return "digit strip is " + std::to_string(image.width) + "x" + std::to_string(image.height) +
               ", expected ten cells of 57x86 (570x86)";
    }
    std::string problems;
    for (int d = 0; d < 10; ++d) {
        int ink = 0, edge = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = d * kDigitCellWidth; x < (d + 1) * kDigitCellWidth; ++x) {
                const int alpha = image.at(x, y)[3];
                if (alpha > 128)
                    ++ink;
                // For digit 3 the cell covers columns 171 to 227, and just those two count as
                // border. Alpha up to 16 passes there, so faint antialiasing is tolerated; the top
                // and bottom rows are not tested.
                const bool border = x == d * kDigitCellWidth || x == (d + 1) * kDigitCellWidth - 1;
                if (border && alpha > 16)
                    ++edge;
            }
        }
        // A cell has 4902 pixels, so about 4 percent of them must be more than half opaque.
        if (ink < 200)
            problems += (problems.empty() ? "" : "\n") + std::string("digit cell ") + std::to_string(d) + " is empty";
        if (edge > 0)
            problems +=
                (problems.empty() ? "" : "\n") + std::string("digit ") + std::to_string(d) + " touches its cell edge";
    }
    return problems;
}

std::string checkNinePatch(const RgbaImage& image) {
    if (image.width != kNinePatchSize || image.height != kNinePatchSize)
        return "nine-patch panel is " + std::to_string(image.width) + "x" + std::to_string(image.height) +
               ", expected 48x48";
    const std::uint8_t* ref = image.at(kNinePatchCorner, kNinePatchCorner);
    for (int y = kNinePatchCorner; y < kNinePatchSize - kNinePatchCorner; ++y) {
        for (int x = kNinePatchCorner; x < kNinePatchSize - kNinePatchCorner; ++x) {
            const std::uint8_t* p = image.at(x, y);
            for (int c = 0; c < 4; ++c)
                if (std::abs(p[c] - ref[c]) > 2)
                    return "nine-patch centre is not uniform, so it would stretch unevenly";
        }
    }
    // The loop has tied the rest of the centre to within 2 of this pixel, so its alpha is at least
    // 253 once this passes.
    if (ref[3] != 255)
        return "nine-patch centre is not opaque";
    const int corners[4][2] = {
        {0, 0}, {kNinePatchSize - 1, 0}, {0, kNinePatchSize - 1}, {kNinePatchSize - 1, kNinePatchSize - 1}};
    for (const auto& c : corners)
        if (image.at(c[0], c[1])[3] > 64)
            return "nine-patch outer corners are not rounded";
    return "";
}

} // namespace assetgen::ui
