// The fairness rules on hand-made pictures: what must pass and what must not.
#include "tools/assetgen/pictures/Fairness.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace assetgen::pictures {
namespace {

RgbaImage solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    RgbaImage image;
    image.width = w;
    image.height = h;
    image.pixels.resize(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        image.pixels[i] = r;
        image.pixels[i + 1] = g;
        image.pixels[i + 2] = b;
        image.pixels[i + 3] = 255;
    }
    return image;
}

// A 40 x 40 patch at (left, top) of a grey picture: a 2-unit grey border
// around a dark red block covering `redFraction` of the inset (darker than
// the grey, so it shows in every colour vision too).
PlacedPatch patchAt(int left, int top, double redFraction = 1.0, int size = 40) {
    PlacedPatch patch{solid(size, size, 128, 128, 128), left, top};
    const int inset = size - 4;
    const int redRows = static_cast<int>(inset * redFraction);
    for (int y = 0; y < redRows; ++y)
        for (int x = 0; x < inset; ++x) {
            std::uint8_t* p = patch.pixels.at(x + 2, y + 2);
            p[0] = 140;
            p[1] = 20;
            p[2] = 40;
        }
    return patch;
}

const RgbaImage kPicture = solid(600, 600, 128, 128, 128);

TEST(FairnessTest, AcceptsAFairPatch) {
    EXPECT_TRUE(checkPatch(kPicture, patchAt(100, 100), FairnessLimits{}, "p").empty());
    EXPECT_TRUE(checkPatch(kPicture, patchAt(100, 100, 0.2), FairnessLimits{}, "p").empty());
}

TEST(FairnessTest, RejectsUnfairPatches) {
    struct Case {
        const char* what;
        PlacedPatch patch;
    };
    PlacedPatch seam = patchAt(100, 100);
    seam.pixels.at(0, 20)[2] = 200; // one border pixel changed
    PlacedPatch faint = patchAt(100, 100);
    for (int y = 2; y < 38; ++y)
        for (int x = 2; x < 38; ++x) {
            std::uint8_t* p = faint.pixels.at(x, y);
            p[0] = 160, p[1] = 128; // 32 levels: below the strong threshold
        }
    const Case cases[] = {
        {"too few changed pixels", patchAt(100, 100, 0.1)},
        {"changes too faint", faint},
        {"visible seam", seam},
        {"too large", patchAt(100, 100, 1.0, 110)},
        {"too small", patchAt(100, 100, 1.0, 20)},
        {"outside the picture", patchAt(580, 100)},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(checkPatch(kPicture, c.patch, FairnessLimits{}, "p").empty()) << c.what;
}

TEST(FairnessTest, LossyLimitsTolerateCodingNoiseButNotAChangedBorder) {
    PlacedPatch noisy = patchAt(100, 100);
    for (int x = 0; x < 40; x += 3)
        noisy.pixels.at(x, 0)[1] = 140; // 12 levels of noise
    EXPECT_TRUE(checkPatch(kPicture, noisy, lossyLimits(), "p").empty());
    EXPECT_FALSE(checkPatch(kPicture, noisy, FairnessLimits{}, "p").empty());
    PlacedPatch seam = patchAt(100, 100);
    seam.pixels.at(1, 10)[0] = 200;
    EXPECT_FALSE(checkPatch(kPicture, seam, lossyLimits(), "p").empty());
}

// One colour swapped for another over the whole inset of a patch on a
// picture of the first colour: which visions still see the difference.
TEST(FairnessTest, ASwapMustStayVisibleInEveryColourVision) {
    struct Case {
        const char* what;
        Rgb8 before, after;
        std::vector<Vision> lost; // visions in which the change is too faint
    };
    const Case cases[] = {
        {"red to green of equal lightness",
         {168, 97, 67},
         {18, 145, 59},
         {Vision::Protan, Vision::Deutan, Vision::Lightness}},
        {"the same swap with a lightness step", {168, 97, 67}, {60, 200, 90}, {}},
        {"bright red to dark green", {240, 25, 50}, {5, 90, 40}, {Vision::Protan}},
        {"pink to a lighter green", {250, 30, 120}, {30, 210, 140}, {Vision::Deutan}},
        {"green to blue", {30, 145, 5}, {25, 30, 250}, {Vision::Tritan}},
        {"grey to grey, one step",
         {120, 120, 120},
         {150, 150, 150},
         {Vision::Normal, Vision::Protan, Vision::Deutan, Vision::Tritan, Vision::Lightness}},
    };
    for (const Case& c : cases) {
        const RgbaImage picture = solid(60, 60, c.before[0], c.before[1], c.before[2]);
        PlacedPatch patch{solid(40, 40, c.before[0], c.before[1], c.before[2]), 10, 10};
        for (int y = 2; y < 38; ++y)
            for (int x = 2; x < 38; ++x)
                std::copy(c.after.begin(), c.after.end(), patch.pixels.at(x, y));
        FairnessLimits limits;
        limits.maxArea = 1; // the picture is only a small fixture
        const PatchMeasure m = measurePatch(picture, patch, limits.strongDiff);
        std::string problems;
        for (const auto& line : checkPatch(picture, patch, limits, "p"))
            problems += line + "\n";
        for (int v = 0; v < kVisionCount; ++v) {
            const auto vision = static_cast<Vision>(v);
            const bool lost = std::find(c.lost.begin(), c.lost.end(), vision) != c.lost.end();
            EXPECT_EQ(m.seenFraction[static_cast<std::size_t>(v)], lost ? 0.0 : 1.0)
                << c.what << ", " << visionName(vision);
            if (v > 0) {
                EXPECT_EQ(problems.find(std::string("in ") + visionName(vision) + " vision") != std::string::npos, lost)
                    << c.what << ": " << problems;
            }
        }
        EXPECT_EQ(problems.empty(), c.lost.empty()) << c.what << ": " << problems;
    }
}

TEST(FairnessTest, NearRuleCountsAGapOfExactlyTenAsNear) {
    EXPECT_TRUE(rectsNear(0, 0, 40, 40, 50, 0, 40, 40, 10));   // gap 10
    EXPECT_FALSE(rectsNear(0, 0, 40, 40, 51, 0, 40, 40, 10));  // gap 11
    EXPECT_TRUE(rectsNear(0, 0, 40, 40, 20, 20, 40, 40, 10));  // overlap
    EXPECT_FALSE(rectsNear(0, 0, 40, 40, 45, 60, 40, 40, 10)); // apart on y
}

std::vector<PlacedPatch> tenSpreadPatches() {
    std::vector<PlacedPatch> patches;
    for (int i = 0; i < 10; ++i)
        patches.push_back(patchAt(20 + (i % 5) * 110, 50 + (i / 5) * 200, 1.0 - i * 0.07));
    return patches;
}

TEST(FairnessTest, SetChecksSpacingAndBoldnessOrder) {
    EXPECT_TRUE(checkPatchSet(kPicture, tenSpreadPatches(), FairnessLimits{}).empty());

    auto crowded = tenSpreadPatches();
    crowded[4].left = crowded[3].left + 45; // 5 units from its neighbour
    EXPECT_FALSE(checkPatchSet(kPicture, crowded, FairnessLimits{}).empty());

    auto reversed = tenSpreadPatches();
    std::swap(reversed[0].pixels, reversed[9].pixels); // subtlest now first
    EXPECT_FALSE(checkPatchSet(kPicture, reversed, FairnessLimits{}).empty());
}

} // namespace
} // namespace assetgen::pictures
