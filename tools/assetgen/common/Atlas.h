// The common atlas format (format 2): writing an atlas property list and
// reading one back for the checks.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace assetgen {

// One frame, all values in pixels. The trimmed image lies at (x, y) in the
// atlas (y-down), size w x h, unrotated; it came from (left, top) of a
// sourceWidth x sourceHeight untrimmed image (y-down).
struct AtlasFrame {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;
    int left = 0, top = 0;
    int sourceWidth = 0, sourceHeight = 0;
    bool rotated = false;

    // Offset from the untrimmed centre to the trimmed centre, y-up.
    double offsetX() const { return left + w / 2.0 - sourceWidth / 2.0; }
    double offsetY() const { return sourceHeight / 2.0 - (top + h / 2.0); }
};

struct Atlas {
    std::string textureFileName; // relative to the plist's folder
    int width = 0, height = 0;   // texture size
    std::vector<AtlasFrame> frames;
};

// Property-list text of the atlas: sorted keys, tabs, LF, final newline.
std::string atlasToPlist(const Atlas& atlas);
bool writeAtlas(const Atlas& atlas, const std::string& path);

// Parses an atlas written by any format-2 exporter (and our own). On failure
// returns false with a one-line reason in error.
bool parseAtlas(const std::string& text, Atlas& atlas, std::string& error);
bool readAtlas(const std::string& path, Atlas& atlas, std::string& error);

// Geometry strings: "{x,y}", "{w,h}", "{{x,y},{w,h}}"; whitespace is ignored.
std::string formatNumber(double value);
bool parsePoint(const std::string& text, double& x, double& y);
bool parseRect(const std::string& text, double& x, double& y, double& w, double& h);

} // namespace assetgen
