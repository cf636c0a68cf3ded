// The fairness rules of difference patches, shared by the generator (on exact
// pixels) and --verify (on decoded, lossy pixels).
#pragma once

#include "tools/assetgen/common/ImageIo.h"
#include "tools/assetgen/pictures/ColourVision.h"

#include <array>

#include <string>
#include <vector>

namespace assetgen::pictures {

struct FairnessLimits {
    // A pixel differs when some channel moves this much, and enough of the
    // rect inset by 2 must differ: in normal sight and equally in every
    // other vision (see ColourVision.h), so no player is left a difference
    // they cannot see.
    int strongDiff = 40;
    double minStrongFraction = 0.15;
    double minArea = 0.0015; // of the picture, per patch rect
    double maxArea = 0.03;
    int minGap = 10; // rects must be more than this apart on some axis
    // The 2-unit border must equal the picture. Exact pixels allow 0; lossy
    // textures get a small tolerance for coding noise.
    double borderMeanTolerance = 0; // mean of the max channel difference
    int borderPixelTolerance = 0;   // no border pixel may differ more
};

// Limits for decoded lossy textures: coding noise on both copies, well
// below what a player notices and below the strong threshold.
FairnessLimits lossyLimits();

struct PlacedPatch {
    RgbaImage pixels;      // the trimmed patch, w x h
    int left = 0, top = 0; // its place in the picture, y-down
};

struct PatchMeasure {
    int strongPixels = 0; // inside the inset rect, normal sight
    double strongFraction = 0;
    std::array<double, kVisionCount> seenFraction{}; // strongFraction in each vision
    double areaFraction = 0;
    double borderMeanDiff = 0;
    int borderMaxDiff = 0;
};

PatchMeasure measurePatch(const RgbaImage& picture, const PlacedPatch& patch, int strongDiff);

// Problems of one patch, empty when it is fair. `label` starts each line.
std::vector<std::string> checkPatch(const RgbaImage& picture, const PlacedPatch& patch, const FairnessLimits& limits,
                                    const std::string& label);
// The near rule of the board: true unless separated by more than gap on an axis.
bool rectsNear(int ax, int ay, int aw, int ah, int bx, int by, int bw, int bh, int gap);
// Whole set in patch order 01..10: every patch, pairwise gaps, and the
// boldness order (01-03 bolder than 08-10). Each patch's measure goes to
// `measures` when given.
std::vector<std::string> checkPatchSet(const RgbaImage& picture, const std::vector<PlacedPatch>& patches,
                                       const FairnessLimits& limits, std::vector<PatchMeasure>* measures = nullptr);

} // namespace assetgen::pictures
