// Atlas property lists: the worked example of the format, a round trip, and
// the rejections a reader must make.
#include "tools/assetgen/common/Atlas.h"

#include <gtest/gtest.h>

namespace assetgen {
namespace {

// One 80 x 60 patch at (100, 200) of a 600 x 600 source, stored at (2, 2) of the texture. The
// tests below search for these numbers as text, so a change here must be carried into their
// strings.
Atlas exampleAtlas() {
    Atlas atlas;
    atlas.textureFileName = "diffs.webp";
    atlas.width = 256;
    atlas.height = 256;
    AtlasFrame f;
    f.name = "diff_01.webp";
    f.x = 2, f.y = 2, f.w = 80, f.h = 60;
    f.left = 100, f.top = 200;
    f.sourceWidth = 600, f.sourceHeight = 600;
    atlas.frames.push_back(f);
    return atlas;
}

TEST(AtlasTest, WritesTheWorkedExampleOffsetAndColourRect) {
    const std::string text = atlasToPlist(exampleAtlas());
    // The offset runs from the source's centre to the patch's centre with y pointing up: x is 100
    // + 40 - 300 = -160, y is 300 - (200 + 30) = 70.
    EXPECT_NE(text.find("<string>{-160,70}</string>"), std::string::npos) << text;
    EXPECT_NE(text.find("<string>{{100,200},{80,60}}</string>"), std::string::npos);
    // The same size at its place in the texture; the rect above is its place in the source.
    EXPECT_NE(text.find("<string>{{2,2},{80,60}}</string>"), std::string::npos);
    EXPECT_NE(text.find("<key>realTextureFileName</key>\n\t\t<string>diffs.webp</string>"), std::string::npos);
    EXPECT_NE(text.find("<key>textureFileName</key>\n\t\t<string>diffs.webp</string>"), std::string::npos);
    EXPECT_EQ(text.back(), '\n');
}

TEST(AtlasTest, RoundTripKeepsEveryFrameValue) {
    Atlas atlas = exampleAtlas();
    AtlasFrame odd = atlas.frames[0];
    odd.name = "odd.webp";
    // With odd sizes the offset is 5 + 15.5 - 300 = -279.5 and 300 - (9 + 8.5) = 282.5, and the
    // reader must get back exactly 5 and 9.
    odd.w = 31, odd.h = 17, odd.left = 5, odd.top = 9, odd.x = 100, odd.y = 100; // half-unit offsets
    atlas.frames.push_back(odd);
    Atlas back;
    std::string error;
    ASSERT_TRUE(parseAtlas(atlasToPlist(atlas), back, error)) << error;
    EXPECT_EQ(back.textureFileName, "diffs.webp");
    EXPECT_EQ(back.width, 256);
    ASSERT_EQ(back.frames.size(), 2u);
    for (const AtlasFrame& f : back.frames) {
        const AtlasFrame& want = f.name == "odd.webp" ? odd : atlas.frames[0];
        EXPECT_EQ(f.x, want.x);
        EXPECT_EQ(f.y, want.y);
        EXPECT_EQ(f.w, want.w);
        EXPECT_EQ(f.h, want.h);
        EXPECT_EQ(f.left, want.left) << f.name;
        EXPECT_EQ(f.top, want.top) << f.name;
        EXPECT_EQ(f.sourceWidth, 600);
    }
}

TEST(AtlasTest, ReaderRejectsBrokenAtlases) {
    struct Case {
        const char* what;
        std::string from, to;
    };
    // Each case changes one spot of a valid text, so the rejection can only come from that spot.
    const std::string good = atlasToPlist(exampleAtlas());
    // For the geometry cases: 200 + 80 = 280 passes the texture's width of 256; a left of 110
    // contradicts the 100 that the offset gives; an offset of -290 puts the left edge at 300 - 290
    // - 40 = -30.
    const Case cases[] = {
        {"frame outside the texture", "{{2,2},{80,60}}", "{{200,2},{80,60}}"},
        {"colour rect disagreeing with the offset", "{{100,200},{80,60}}", "{{110,200},{80,60}}"},
        {"offset placing the patch outside the source", "{-160,70}", "{-290,70}"},
        {"unknown format", "<integer>2</integer>", "<integer>7</integer>"},
        {"malformed rect", "{{2,2},{80,60}}", "{{2,2},{80}}"},
        {"key without a value", "<key>rotated</key>\n\t\t\t<false/>", "<key>rotated</key>"},
    };
    for (const Case& c : cases) {
        std::string text = good;
        const auto at = text.find(c.from);
        // If the writer's format changes, this stops the test instead of letting an unedited text
        // through.
        ASSERT_NE(at, std::string::npos) << c.what;
        text.replace(at, c.from.size(), c.to);
        Atlas atlas;
        std::string error;
        EXPECT_FALSE(parseAtlas(text, atlas, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(AtlasTest, GeometryStringsIgnoreSpacesAndRejectOtherShapes) {
    double x, y, w, h;
    ASSERT_TRUE(parseRect("{{252, 1},{251, 181}}", x, y, w, h));
    EXPECT_EQ(x, 252);
    EXPECT_EQ(h, 181);
    ASSERT_TRUE(parsePoint("{ -0.5 , 3 }", x, y));
    EXPECT_EQ(x, -0.5);
    // A third number and missing braces are both refused, even though two readable numbers are
    // there.
    EXPECT_FALSE(parsePoint("{1,2,3}", x, y));
    EXPECT_FALSE(parsePoint("1,2", x, y));
    EXPECT_EQ(formatNumber(100), "100");
    EXPECT_EQ(formatNumber(-160.5), "-160.5");
}

} // namespace
} // namespace assetgen
