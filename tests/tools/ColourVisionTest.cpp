// The colour-vision views against colours worked out by hand from the
// published matrices (sRGB decoded, matrix, clamped, encoded, rounded).
#include "tools/assetgen/pictures/ColourVision.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace assetgen::pictures {
namespace {

// The channels are promoted to int before the subtraction, so 10 - 200 is -190 and abs() gives 190
// instead of a wrapped value.
int largestChannelGap(const Rgb8& a, const Rgb8& b) {
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

TEST(ColourVisionTest, PrimariesLookAsThePublishedMatricesPredict) {
    struct Case {
        Vision vision;
        Rgb8 colour, seen;
    };
    // One row by hand: red has 0.2126 of white's linear light, which sRGB encodes as about 0.498,
    // and 0.498 x 255 rounds to the 127 of the Lightness row.
    const Case cases[] = {
        {Vision::Protan, {255, 0, 0}, {109, 95, 0}}, // red turns a dark olive
        {Vision::Protan, {0, 255, 0}, {255, 229, 0}},
        {Vision::Protan, {0, 0, 255}, {0, 89, 255}},
        {Vision::Deutan, {255, 0, 0}, {163, 144, 0}},
        {Vision::Deutan, {0, 255, 0}, {239, 214, 58}},
        {Vision::Deutan, {0, 0, 255}, {0, 61, 251}},
        {Vision::Tritan, {255, 0, 0}, {255, 0, 15}},
        {Vision::Tritan, {0, 255, 0}, {0, 247, 217}},
        {Vision::Tritan, {0, 0, 255}, {0, 107, 150}}, // blue turns teal
        {Vision::Lightness, {255, 0, 0}, {127, 127, 127}},
        {Vision::Lightness, {0, 255, 0}, {220, 220, 220}},
        {Vision::Lightness, {0, 0, 255}, {76, 76, 76}},
        {Vision::Normal, {12, 200, 99}, {12, 200, 99}},
    };
    for (const Case& c : cases) {
        const Rgb8 seen = seenAs(c.vision, c.colour);
        // One level of slack covers rounding in the hand-worked values.
        EXPECT_LE(largestChannelGap(seen, c.seen), 1)
            << visionName(c.vision) << " of " << int(c.colour[0]) << "," << int(c.colour[1]) << "," << int(c.colour[2])
            << " gave " << int(seen[0]) << "," << int(seen[1]) << "," << int(seen[2]);
    }
}

TEST(ColourVisionTest, GreysStayGreyInEveryVision) {
    // The loop casts each index to a Vision, so the enumerators must run from 0 to kVisionCount -
    // 1 without gaps. Of the levels, 0 and 1 lie on the straight part of the sRGB curve near
    // black, 30 and up on its power part, and 255 at the clamp.
    for (int v = 0; v < kVisionCount; ++v)
        for (const int level : {0, 1, 30, 128, 200, 254, 255}) {
            const Rgb8 grey{static_cast<std::uint8_t>(level), static_cast<std::uint8_t>(level),
                            static_cast<std::uint8_t>(level)};
            EXPECT_LE(largestChannelGap(seenAs(static_cast<Vision>(v), grey), grey), 1)
                << visionName(static_cast<Vision>(v)) << " grey " << level;
        }
}

// Pairs on a dichromat's confusion line: far apart in normal sight, the
// same colour to that viewer.
TEST(ColourVisionTest, DichromatsConfuseColoursOnTheirConfusionLines) {
    struct Case {
        Vision vision;
        Rgb8 a, b;
    };
    const Case cases[] = {
        {Vision::Protan, {198, 112, 89}, {52, 134, 89}},
        {Vision::Deutan, {176, 90, 68}, {0, 148, 58}},
    };
    for (const Case& c : cases) {
        // Shows that the pair really differs in normal sight: red is 198 - 52 = 146 apart in the
        // first pair and 176 - 0 = 176 in the second.
        EXPECT_GE(largestChannelGap(c.a, c.b), 140) << visionName(c.vision);
        // Colours rounded to whole levels lie only nearly on the confusion line, hence 3 levels of
        // slack.
        EXPECT_LE(largestChannelGap(seenAs(c.vision, c.a), seenAs(c.vision, c.b)), 3) << visionName(c.vision);
        // A control: a view that flattened all colours would pass the check above but fail here.
        EXPECT_GE(largestChannelGap(seenAs(Vision::Tritan, c.a), seenAs(Vision::Tritan, c.b)), 100)
            << "a red-green pair stays apart for tritanopes";
    }
}

TEST(ColourVisionTest, ImagesKeepAlphaAndNamesRoundTrip) {
    RgbaImage image;
    image.width = 2;
    image.height = 1;
    // An opaque red pixel and a blue one with alpha 40. Bytes 3 and 7 are the alphas; byte 4 is
    // the second pixel's red, which becomes the 76 of blue in the Lightness row.
    image.pixels = {255, 0, 0, 255, 0, 0, 255, 40};
    const RgbaImage seen = seenAs(Vision::Lightness, image);
    EXPECT_EQ(seen.pixels[3], 255);
    EXPECT_EQ(seen.pixels[7], 40);
    EXPECT_NEAR(seen.pixels[4], 76, 1);

    for (int v = 0; v < kVisionCount; ++v) {
        Vision parsed = Vision::Normal;
        ASSERT_TRUE(parseVision(visionName(static_cast<Vision>(v)), parsed));
        EXPECT_EQ(parsed, static_cast<Vision>(v));
    }
    // Starts at a value other than the default Normal, so a failed parse that wrote to its output
    // would show.
    Vision untouched = Vision::Tritan;
    EXPECT_FALSE(parseVision("deuteranope", untouched));
    EXPECT_FALSE(parseVision("", untouched));
    EXPECT_EQ(untouched, Vision::Tritan);
}

} // namespace
} // namespace assetgen::pictures
