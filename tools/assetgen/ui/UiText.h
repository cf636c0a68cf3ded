// Captions drawn with pango: bold game lettering with an outline, a gradient
// fill and a drop shadow, fitted to the box it is given.
#pragma once

#include "tools/assetgen/ui/Languages.h"
#include "tools/assetgen/ui/UiDraw.h"

#include <string>
#include <vector>

namespace assetgen::ui {

// Below this share of its size a caption no longer reads as the art's
// lettering: it is wrapped instead, and fails when it cannot be.
inline constexpr double kMinTextScale = 0.4;

struct TextStyle {
    Lang lang = Lang::English;
    double size = 40;          // pixel size before fitting
    int weight = 800;          // pango weight
    Rgb top = palette::kWhite; // fill gradient
    Rgb bottom = palette::kWhite;
    Rgb outline = palette::kInk;
    double outlineWidth = 6;  // 0: none
    double shadow = 3;        // offset of the dark drop shadow; 0: none
    bool display = false;     // the wider display face for Latin titles
    double letterSpacing = 0; // pixels
    bool preferLines = false; // a box for lines of text: wrap whenever that is larger than shrinking
};

// Draws text centred on (cx, cy) inside maxWidth x maxHeight (outline
// included). Lines are separated by '\n'. The text shrinks to fit; below
// kMinTextScale (or sooner, with preferLines) it is wrapped at the line breaks
// pango finds for its script (spaces, Thai word boundaries, between CJK
// characters, never inside a word), at the largest size that fits; it is never cut. A
// text that still does not fit, or has glyphs no face covers, is drawn at the
// size that fits and reported (see takeTextProblems); false then.
bool drawText(cairo_t* cr, const std::string& text, double cx, double cy, double maxWidth, double maxHeight,
              const TextStyle& style);

// The share of its size at which the text, unwrapped, fits maxWidth x maxHeight (at most 1).
double fitScale(cairo_t* cr, const std::string& text, double maxWidth, double maxHeight, const TextStyle& style);

// The width and height the text takes at the style's size (ink extents).
void measureText(cairo_t* cr, const std::string& text, const TextStyle& style, double& width, double& height);

// The lines pango makes of text when it wraps at widthPixels (style's size).
std::vector<std::string> wrappedLines(const std::string& text, const TextStyle& style, double widthPixels);

// Problems of the texts drawn on this thread since the last call, in order.
std::vector<std::string> takeTextProblems();
// Adds one (a missing word, say) to the list of this thread.
void reportTextProblem(const std::string& problem);

} // namespace assetgen::ui
