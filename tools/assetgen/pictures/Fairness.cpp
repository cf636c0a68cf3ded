// Measures a patch against its picture: strong-change density inside (in
// every vision), the seam ring outside, area, spacing and boldness order.
#include "tools/assetgen/pictures/Fairness.h"

#include "tools/assetgen/pictures/SeenChangeCounter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace assetgen::pictures {

// Judges whether a changed patch is a fair difference from the picture it covers, and words each
// broken rule as a line of text. Size and position are checked first, then the pixels are reduced
// to a PatchMeasure, and its numbers are held against FairnessLimits; an empty list means the
// patch passed. The set check runs that path for each patch, then adds the rules that compare
// patches. The lossy limits start from the exact ones and loosen only the border, where 39 stays
// one below the strong threshold of 40.
FairnessLimits lossyLimits() {
    FairnessLimits limits;
    limits.borderMeanTolerance = 8;
    limits.borderPixelTolerance = 39;
    return limits;
}

namespace {

// The bytes become int before the subtraction, so a darker channel cannot wrap round. (200,100,50)
// against (190,130,50) gives 10, 30 and 0, hence 30.
int maxChannelDiff(const std::uint8_t* a, const std::uint8_t* b) {
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

// Both values reach snprintf as doubles, so a pattern may hold floating conversions only, even for
// counts; an unused b is ignored. Text past 159 characters is cut off.
std::string format(const char* pattern, double a, double b = 0) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, pattern, a, b);
    return buffer;
}

} // namespace

PatchMeasure measurePatch(const RgbaImage& picture, const PlacedPatch& patch, int strongDiff) {
    PatchMeasure m;
    const int w = patch.pixels.width, h = patch.pixels.height;
    long borderSum = 0, borderCount = 0, insetCount = 0;
    SeenChangeCounter seen(strongDiff);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int px = patch.left + x, py = patch.top + y;
            // Pixels hanging over the picture edge have no counterpart and enter neither count, so
            // a direct call with such a patch still reads inside the picture.
            if (px < 0 || py < 0 || px >= picture.width || py >= picture.height)
                continue;
            const std::uint8_t* after = patch.pixels.at(x, y);
            const std::uint8_t* before = picture.at(px, py);
            // A 20 x 10 patch has 16 x 6 = 96 inset pixels and 104 border ones; a 5 x 5 patch
            // keeps a single inset pixel.
            const bool border = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
            if (border) {
                const int d = maxChannelDiff(after, before);
                borderSum += d;
                ++borderCount;
                m.borderMaxDiff = std::max(m.borderMaxDiff, d);
            } else {
                ++insetCount;
                seen.add({before[0], before[1], before[2]}, {after[0], after[1], after[2]});
            }
        }
    }
    m.strongPixels = seen.count(Vision::Normal);
    // Divides by the inset pixels, not by the whole rect. With no inset the fraction is 0, which
    // fails any positive minimum.
    for (int v = 0; v < kVisionCount; ++v)
        m.seenFraction[static_cast<std::size_t>(v)] =
            insetCount ? static_cast<double>(seen.count(static_cast<Vision>(v))) / insetCount : 0;
    m.strongFraction = m.seenFraction[static_cast<std::size_t>(Vision::Normal)];
    m.borderMeanDiff = borderCount ? static_cast<double>(borderSum) / borderCount : 0;
    // Uses the full patch rect, border included. In a 600 x 600 picture the default limits allow
    // 540 to 10800 pixels.
    m.areaFraction = picture.width && picture.height
                         ? static_cast<double>(w) * h / (static_cast<double>(picture.width) * picture.height)
                         : 0;
    return m;
}

namespace {

// The rules on a measured patch.
std::vector<std::string> judgePatch(const PatchMeasure& m, const FairnessLimits& limits, const std::string& label) {
    std::vector<std::string> problems;
    if (m.areaFraction < limits.minArea || m.areaFraction > limits.maxArea)
        problems.push_back(
            label +
            format(": covers %.2f %% of the picture (allowed %.2f", m.areaFraction * 100, limits.minArea * 100) +
            format("..%.2f %%)", limits.maxArea * 100));
    // Every vision must reach the minimum alone; a good score in one does not make up for another.
    // The vision numbered 0 is reported without a name.
    for (int v = 0; v < kVisionCount; ++v) {
        const double fraction = m.seenFraction[static_cast<std::size_t>(v)];
        const std::string seen = v ? std::string(" in ") + visionName(static_cast<Vision>(v)) + " vision" : "";
        if (fraction < limits.minStrongFraction)
            problems.push_back(label + seen +
                               format(": only %.1f %% of the inset pixels differ (need %.0f %%)", fraction * 100,
                                      limits.minStrongFraction * 100));
    }
    if (m.borderMeanDiff > limits.borderMeanTolerance || m.borderMaxDiff > limits.borderPixelTolerance)
        problems.push_back(label + format(": 2-unit border differs from the picture (mean %.1f, max %.0f)",
                                          m.borderMeanDiff, m.borderMaxDiff));
    return problems;
}

// Measures the patch into m and judges it; a patch that cannot be inset or
// does not lie inside the picture is not measured.
std::vector<std::string> measureAndJudge(const RgbaImage& picture, const PlacedPatch& patch,
                                         const FairnessLimits& limits, const std::string& label, PatchMeasure& m) {
    const int w = patch.pixels.width, h = patch.pixels.height;
    if (w < 5 || h < 5)
        return {label + ": patch too small to inset by 2"};
    if (patch.left < 0 || patch.top < 0 || patch.left + w > picture.width || patch.top + h > picture.height)
        return {label + ": patch rect lies outside the picture"};
    m = measurePatch(picture, patch, limits.strongDiff);
    return judgePatch(m, limits, label);
}

} // namespace

std::vector<std::string> checkPatch(const RgbaImage& picture, const PlacedPatch& patch, const FairnessLimits& limits,
                                    const std::string& label) {
    PatchMeasure m;
    return measureAndJudge(picture, patch, limits, label, m);
}

bool rectsNear(int ax, int ay, int aw, int ah, int bx, int by, int bw, int bh, int gap) {
    // The comparison is strict: with gap 10, a rect covering 0 to 20 is near one starting at 30
    // and clear of one starting at 31.
    if (ax + aw + gap < bx || bx + bw + gap < ax)
        return false;
    if (ay + ah + gap < by || by + bh + gap < ay)
        return false;
    return true;
}

std::vector<std::string> checkPatchSet(const RgbaImage& picture, const std::vector<PlacedPatch>& patches,
                                       const FairnessLimits& limits, std::vector<PatchMeasure>* measures) {
    std::vector<std::string> problems;
    std::vector<int> strong;
    if (measures)
        measures->clear();
    for (std::size_t i = 0; i < patches.size(); ++i) {
        char label[32];
        std::snprintf(label, sizeof label, "patch %02zu", i + 1);
        PatchMeasure m;
        const auto list = measureAndJudge(picture, patches[i], limits, label, m);
        problems.insert(problems.end(), list.begin(), list.end());
        // Runs for unmeasured patches too: m then holds zeros, so strong and measures stay in step
        // with the patch numbers.
        strong.push_back(m.strongPixels);
        if (measures)
            measures->push_back(m);
    }
    for (std::size_t i = 0; i < patches.size(); ++i) {
        for (std::size_t j = i + 1; j < patches.size(); ++j) {
            const PlacedPatch& a = patches[i];
            const PlacedPatch& b = patches[j];
            if (rectsNear(a.left, a.top, a.pixels.width, a.pixels.height, b.left, b.top, b.pixels.width,
                          b.pixels.height, limits.minGap))
                problems.push_back(
                    format("patches %02.0f and %02.0f overlap or lie within 10 units", i + 1.0, j + 1.0));
        }
    }
    // The rule names fixed places, so it needs exactly ten patches; this also keeps the +3 and -3
    // iterators in range. The weakest of the first three must beat the strongest of the last
    // three, and a tie fails: 900 against 900 is reported.
    if (patches.size() == 10) {
        const int boldest = *std::min_element(strong.begin(), strong.begin() + 3);
        const int subtlest = *std::max_element(strong.end() - 3, strong.end());
        if (boldest <= subtlest)
            problems.push_back(format("patches 01-03 (least %.0f changed pixels) are not bolder than 08-10 (most %.0f)",
                                      boldest, subtlest));
    }
    return problems;
}

} // namespace assetgen::pictures
