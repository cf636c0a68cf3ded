// Atlas reading: format versions, geometry strings, texture lookup, malformed files, removal.
#include "RenderTestFixture.h"

#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"

namespace engine::testing {
namespace {

// Builds small plist atlases as text, loads them through the shared SpriteFrameCache and checks
// the frames, log lines and pixels that result. plist() wraps a frames part and a metadata part,
// which frameV2(), frameV3() and metadata() supply; the image has to be written before the load,
// because an atlas without a texture is refused. Several tests reuse one frame geometry, so
// expectWorkedExample() can judge different formats by the same numbers. The cache is a singleton,
// so the exact frame counts hold only if it starts out empty in each test.
class SpriteFrameCacheTest : public RenderTest {
protected:
    SpriteFrameCache* cache() { return SpriteFrameCache::getInstance(); }

    static std::string plist(const std::string& frames, const std::string& metadata) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
               "<key>frames</key><dict>" +
               frames + "</dict>\n<key>metadata</key><dict>" + metadata + "</dict>\n</dict>\n</plist>\n";
    }
    // Both texture keys get the same name, so the second cannot rescue a load when the first
    // fails. The default size agrees with the image from writeAtlasImage(); another value brings
    // the size warning.
    static std::string metadata(int format, const std::string& texture, const std::string& size = "{256,256}") {
        return "<key>format</key><integer>" + std::to_string(format) + "</integer><key>size</key><string>" + size +
               "</string><key>textureFileName</key><string>" + texture +
               "</string><key>realTextureFileName</key><string>" + texture + "</string>";
    }
    // The worked example's frame in format 2.
    static std::string frameV2(const std::string& name, const std::string& rect = "{{2,2},{80,60}}",
                               const std::string& offset = "{-160,70}", bool rotated = false) {
        return "<key>" + name + "</key><dict><key>frame</key><string>" + rect + "</string><key>offset</key><string>" +
               offset + "</string><key>rotated</key>" + (rotated ? "<true/>" : "<false/>") +
               "<key>sourceColorRect</key><string>{{100,200},{80,60}}</string>"
               "<key>sourceSize</key><string>{600,600}</string></dict>";
    }
    // Carries the same geometry as frameV2() under the format 3 keys. The aliases text is pasted
    // in as raw XML, so it has to be whole string elements; left empty it gives an empty array.
    static std::string frameV3(const std::string& name, const std::string& aliases = "") {
        return "<key>" + name + "</key><dict><key>aliases</key><array>" + aliases +
               "</array><key>spriteOffset</key><string>{-160,70}</string>"
               "<key>spriteSize</key><string>{80,60}</string><key>spriteSourceSize</key><string>{600,600}</string>"
               "<key>textureRect</key><string>{{2,2},{80,60}}</string><key>textureRotated</key><false/></dict>";
    }
    void writeAtlasImage(const std::string& name) { writeSolidImage(name, 256, 256, kGreen); }

    // ASSERT_NE returns from this helper alone, so a null frame is reported and the calling test
    // runs on.
    void expectWorkedExample(SpriteFrame* frame) {
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getRect(), Rect(2, 2, 80, 60));
        EXPECT_EQ(frame->getOffset(), Vec2(-160, 70));
        EXPECT_EQ(frame->getOriginalSize(), Size(600, 600));
        EXPECT_FALSE(frame->isRotated());
        // The box is the patch within the untrimmed picture, measured from its bottom-left. The
        // offset runs between the two centres: x = (600 - 80) / 2 - 160 = 100 and y = (600 - 60) /
        // 2 + 70 = 340.
        EXPECT_EQ(frame->getTrimmedBox(), Rect(100, 340, 80, 60));
    }
};

TEST_F(SpriteFrameCacheTest, ReadsFormatTwoAndThree) {
    writeAtlasImage("diffs.png");
    writeText("v2.plist", plist(frameV2("diff_01.png"), metadata(2, "diffs.png")));
    writeText("v3.plist", plist(frameV3("diff_02.png", "<string>alias_02.png</string>"), metadata(3, "diffs.png")));
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("v2.plist"));
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("v3.plist"));
    expectWorkedExample(cache()->getSpriteFrameByName("diff_01.png"));
    expectWorkedExample(cache()->getSpriteFrameByName("diff_02.png"));
    // An alias is a second name for the same object, so the pointers are compared, not just the
    // values.
    EXPECT_EQ(cache()->getSpriteFrameByName("alias_02.png"), cache()->getSpriteFrameByName("diff_02.png"));
    EXPECT_EQ(cache()->getSpriteFrameByName("diff_01.png")->getTexture(),
              TextureCache::getInstance()->addImage("diffs.png"));
}

TEST_F(SpriteFrameCacheTest, GuessesTheFormatWhenMetadataLacksIt) {
    writeAtlasImage("diffs.png");
    // Leaves out size as well as format, so the contents of the three files can be told apart only
    // by the keys inside their frames: frame, textureRect, or plain x and y.
    std::string noFormat = "<key>textureFileName</key><string>diffs.png</string>";
    writeText("v2.plist", plist(frameV2("a.png"), noFormat));
    writeText("v3.plist", plist(frameV3("b.png"), noFormat));
    writeText("v0.plist", plist("<key>c.png</key><dict><key>x</key><integer>2</integer><key>y</key><integer>2</integer>"
                                "<key>width</key><integer>80</integer><key>height</key><integer>60</integer>"
                                "<key>offsetX</key><real>-160</real><key>offsetY</key><real>70</real>"
                                "<key>originalWidth</key><integer>600</integer>"
                                "<key>originalHeight</key><integer>600</integer></dict>",
                                noFormat));
    for (const char* file : {"v2.plist", "v3.plist", "v0.plist"})
        EXPECT_TRUE(cache()->addSpriteFramesWithFile(file));
    for (const char* name : {"a.png", "b.png", "c.png"}) {
        SCOPED_TRACE(name);
        expectWorkedExample(cache()->getSpriteFrameByName(name));
    }
}

TEST_F(SpriteFrameCacheTest, GeometryStringsMayCarrySpacesAndFractions) {
    writeAtlasImage("diffs.png");
    // Spaces are tried on both sides of braces and commas, and the second frame adds a leading
    // plus sign. The fractions are halves, which a float holds exactly, so the offsets can be
    // compared with EXPECT_EQ.
    writeText("spaces.plist", plist(frameV2("a.png", "{ {2, 2}, {80, 60} }", "{ -159.5 , 70.5 }") +
                                        frameV2("b.png", "{{2,2},{80,60}}", "{+1,-0.5}"),
                                    metadata(2, "diffs.png")));
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("spaces.plist"));
    SpriteFrame* a = cache()->getSpriteFrameByName("a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getRect(), Rect(2, 2, 80, 60));
    EXPECT_EQ(a->getOffset(), Vec2(-159.5f, 70.5f));
    ASSERT_NE(cache()->getSpriteFrameByName("b.png"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrameByName("b.png")->getOffset(), Vec2(1, -0.5f));
}

TEST_F(SpriteFrameCacheTest, TextureIsFoundRelativeToTheAtlasFolder) {
    writeAtlasImage("pictures/animal.png");
    // The metadata says animal.png with no folder. No such image is written at the top level, so
    // the load succeeds only if the name is joined to the folder of the atlas.
    writeText("pictures/animal.plist", plist(frameV2("a.png"), metadata(2, "animal.png")));
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("pictures/animal.plist"));
    SpriteFrame* frame = cache()->getSpriteFrameByName("a.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getTexture()->getPath(), path("pictures/animal.png"));
}

TEST_F(SpriteFrameCacheTest, TextureFallsBackToRealNameThenAtlasName) {
    writeAtlasImage("real.png");
    // No one.png exists, so the atlas name cannot rescue this load and only realTextureFileName
    // leads to an image.
    writeText("one.plist", plist(frameV2("a.png"), "<key>format</key><integer>2</integer>"
                                                   "<key>textureFileName</key><string>gone.png</string>"
                                                   "<key>realTextureFileName</key><string>real.png</string>"));
    writeAtlasImage("two.png");
    // Here both keys say gone.png, which leaves the atlas's own name with its extension exchanged:
    // two.plist leads to two.png.
    writeText("two.plist", plist(frameV2("b.png"), metadata(2, "gone.png")));
    EXPECT_TRUE(cache()->addSpriteFramesWithFile("one.plist"));
    EXPECT_TRUE(cache()->addSpriteFramesWithFile("two.plist"));
    ASSERT_TRUE(cache()->isFrameCached("a.png"));
    ASSERT_TRUE(cache()->isFrameCached("b.png"));
    EXPECT_EQ(cache()->getSpriteFrameByName("a.png")->getTexture()->getPath(), path("real.png"));
    EXPECT_EQ(cache()->getSpriteFrameByName("b.png")->getTexture()->getPath(), path("two.png"));
}

// Loading is all or nothing. Several cases put a valid frame beside the broken one, so a count of
// 0 shows that the valid one was turned away too.
TEST_F(SpriteFrameCacheTest, MalformedAtlasAddsNothing) {
    writeAtlasImage("diffs.png");
    struct Case {
        const char* what;
        std::string text;
        const char* logFragment;
    };
    const std::string good = frameV2("good.png");
    // A rect needs four numbers and nothing after the last brace, and its size may not be
    // negative, though offsets may. In the last case the fallback taken from the atlas name would
    // be bad.png, which is not written as an image either.
    const Case cases[] = {
        {"not a property list", "garbage <<<", "not a readable property list"},
        {"no frames",
         "<plist version=\"1.0\"><dict><key>metadata</key><dict>" + metadata(2, "diffs.png") + "</dict></dict></plist>",
         "has no frames dictionary"},
        {"frames not a dict", "<plist version=\"1.0\"><dict><key>frames</key><array/></dict></plist>",
         "has no frames dictionary"},
        {"bad rect", plist(good + frameV2("bad.png", "{{2,2},{80}}"), metadata(2, "diffs.png")), "malformed keys"},
        {"rect with junk", plist(good + frameV2("bad.png", "{{2,2},{80,60}}x"), metadata(2, "diffs.png")),
         "malformed keys"},
        {"bad offset", plist(good + frameV2("bad.png", "{{2,2},{80,60}}", "{a,b}"), metadata(2, "diffs.png")),
         "malformed keys"},
        {"negative size", plist(good + frameV2("bad.png", "{{2,2},{-80,60}}"), metadata(2, "diffs.png")),
         "malformed keys"},
        {"frame not a dict",
         plist(good + "<key>bad.png</key><string>{{2,2},{80,60}}</string>", metadata(2, "diffs.png")),
         "is not a dictionary"},
        {"unknown format", plist(good, metadata(7, "diffs.png")), "unsupported format"},
        {"no texture", plist(good, metadata(2, "nowhere.png")), "its texture cannot be loaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, a line logged by an earlier case with the same fragment would satisfy the
        // check below.
        m_logLines.clear();
        writeText("bad.plist", c.text);
        EXPECT_FALSE(cache()->addSpriteFramesWithFile("bad.plist"));
        EXPECT_EQ(cache()->getSpriteFrameCount(), 0u);
        EXPECT_FALSE(cache()->isSpriteFramesWithFileLoaded("bad.plist"));
        EXPECT_TRUE(logged(c.logFragment));
    }
    EXPECT_FALSE(cache()->addSpriteFramesWithFile("missing.plist"));
    EXPECT_TRUE(logged("ATLAS: cannot find missing.plist"));
}

TEST_F(SpriteFrameCacheTest, DuplicateNamesKeepTheFirstFrame) {
    writeAtlasImage("diffs.png");
    writeText("first.plist", plist(frameV2("same.png"), metadata(2, "diffs.png")));
    // The two rects for same.png differ, so the rect read back tells which file's frame was kept.
    // A duplicate is logged and skipped, and the load still returns true and adds other.png.
    writeText("second.plist",
              plist(frameV2("same.png", "{{100,100},{80,60}}") + frameV2("other.png"), metadata(2, "diffs.png")));
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("first.plist"));
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("second.plist"));
    EXPECT_EQ(cache()->getSpriteFrameByName("same.png")->getRect(), Rect(2, 2, 80, 60));
    EXPECT_TRUE(logged("frame same.png is already cached"));

    // Removing the second file must not take the first file's frame with it.
    cache()->removeSpriteFramesFromFile("second.plist");
    // same.png belongs to first.plist, because the second load skipped it; removal goes by what a
    // file added, not by the names it contains.
    EXPECT_TRUE(cache()->isFrameCached("same.png"));
    EXPECT_FALSE(cache()->isFrameCached("other.png"));
}

TEST_F(SpriteFrameCacheTest, RemovesOnlyTheFramesAFileAdded) {
    writeAtlasImage("diffs.png");
    writeText("one.plist", plist(frameV2("one_a.png") + frameV2("one_b.png"), metadata(2, "diffs.png")));
    writeText("two.plist", plist(frameV3("two_a.png", "<string>two_alias.png</string>"), metadata(3, "diffs.png")));
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("one.plist"));
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("two.plist"));
    // An alias counts as an entry of its own: two frames from one.plist plus two_a.png and
    // two_alias.png make 4.
    EXPECT_EQ(cache()->getSpriteFrameCount(), 4u);
    EXPECT_TRUE(cache()->isSpriteFramesWithFileLoaded("two.plist"));

    cache()->removeSpriteFramesFromFile("two.plist");
    EXPECT_FALSE(cache()->isFrameCached("two_a.png"));
    EXPECT_FALSE(cache()->isFrameCached("two_alias.png"));
    EXPECT_TRUE(cache()->isFrameCached("one_a.png"));
    EXPECT_TRUE(cache()->isFrameCached("one_b.png"));
    EXPECT_FALSE(cache()->isSpriteFramesWithFileLoaded("two.plist"));

    // A removed file can be loaded again.
    EXPECT_TRUE(cache()->addSpriteFramesWithFile("two.plist"));
    EXPECT_TRUE(cache()->isFrameCached("two_a.png"));
}

TEST_F(SpriteFrameCacheTest, SpritesKeepTheirFrameAfterRemoval) {
    writeAtlasImage("diffs.png");
    writeText("one.plist", plist(frameV2("a.png"), metadata(2, "diffs.png")));
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("one.plist"));
    Sprite* sprite = Sprite::createWithSpriteFrameName("a.png");
    ASSERT_NE(sprite, nullptr);
    // The cache gives up the frame first and then its texture, before anything has been drawn, so
    // the sprite itself has to hold on to both.
    cache()->removeSpriteFramesFromFile("one.plist");
    TextureCache::getInstance()->removeAllTextures();
    sprite->setPosition(640, 360);
    m_scene->addChild(sprite);
    render();
    // The patch of the worked example, centred anchor: box (340..940, 60..660), patch at (440, 400).
    expectPixels({{480, 430}}, kGreen, "the sprite still draws its frame");
}

TEST_F(SpriteFrameCacheTest, WarnsAboutFramesThatBreakTheAtlasRules) {
    writeAtlasImage("diffs.png");
    // outside.png ends at 200 + 80 = 280, beyond 256. rotated_out.png takes 60 x 80 in the image
    // because it is turned, so it ends at 180 + 80 = 260; unturned it would end at 240 and fit.
    // unfit.png starts at (600 - 80) / 2 + 400 = 660 in a picture 600 wide. offgrid.png has a
    // quarter in its offset, which is finer than the half-pixel steps of the grid.
    writeText("odd.plist", plist(frameV2("outside.png", "{{200,200},{80,60}}") +
                                     frameV2("rotated_out.png", "{{2,180},{80,60}}", "{-160,70}", true) +
                                     frameV2("unfit.png", "{{2,2},{80,60}}", "{400,0}") +
                                     frameV2("offgrid.png", "{{2,2},{80,60}}", "{-160.25,70}"),
                                 metadata(2, "diffs.png", "{128,128}")));
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("odd.plist"));
    EXPECT_EQ(cache()->getSpriteFrameCount(), 4u) << "warnings do not drop frames";
    EXPECT_TRUE(logged("declares size 128x128 but its image is 256x256"));
    EXPECT_TRUE(logged("frame outside.png lies outside its texture"));
    EXPECT_TRUE(logged("frame rotated_out.png lies outside its texture"));
    EXPECT_TRUE(logged("frame unfit.png does not fit its untrimmed size"));
    EXPECT_TRUE(logged("frame offgrid.png has an offset off the half-pixel grid"));
    EXPECT_FALSE(logged("frame diff"));
}

TEST_F(SpriteFrameCacheTest, HugeNumbersAreClampedAndLogged) {
    writeAtlasImage("diffs.png");
    // Each number is clamped by itself to the range -16384 to 16384, so 1e30 and 3e38 both become
    // 16384 while 2, 60 and 70 stay as they are. 3e38 is still below the largest float, so the
    // input is huge but not infinite.
    writeText("huge.plist", plist(frameV2("wide.png", "{{1e30,2},{3e38,60}}", "{-1e20,70}"), metadata(2, "diffs.png")));
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("huge.plist"));
    SpriteFrame* frame = cache()->getSpriteFrameByName("wide.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getRect(), Rect(16384, 2, 16384, 60));
    EXPECT_EQ(frame->getOffset(), Vec2(-16384, 70));
    EXPECT_TRUE(logged("ATLAS: huge.plist: frame wide.png has numbers beyond +-16384; clamped"));
    // Drawing it must not turn the numbers into out-of-range integers.
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    m_scene->addChild(sprite);
    // No pixel is compared: the point is that the frame gets through the whole draw.
    render();
}

} // namespace
} // namespace engine::testing
