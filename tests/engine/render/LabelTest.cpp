// System-font labels drawn offscreen: real glyphs for every script, wrapping, alignment, colour.
#include "RenderTestFixture.h"
#include "tests/support/GlyphCheck.h"

#include "engine/render/FontCache.h"
#include "engine/render/FontResolver.h"
#include "engine/render/Label.h"
#include "engine/render/TextLayout.h"
#include "engine/render/Texture.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace engine::testing {
namespace {

// Draws labels offscreen and judges them by the pixels read back, along with the sizes, faces and
// text runs the labels report. In the drawing tests a label usually goes through place() into the
// scene, render() draws a frame, and inkIn() counts the bright pixels of the captured frame and
// finds their bounds. Those bounds are in design space with y up, while the captured rows run from
// the top down. FontResolver and FontCache are shared singletons, so tests that need a fresh
// choice or a fresh log line destroy them first.
struct Ink {
    int count = 0;
    // The bounds start reversed, so the first pixel found sets all four. Without ink they stay
    // that way, and checks such as minX >= 100 and maxX <= 500 pass on nothing; a test must also
    // check count or a bound that empty ink fails.
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1; // design space, y up
    float centreX() const { return (minX + maxX) / 2.0f; }
    float centreY() const { return (minY + maxY) / 2.0f; }
};

class LabelTest : public RenderTest {
protected:
    // Pixels brighter than the black background inside a design rectangle.
    Ink inkIn(const Rect& area) {
        SDL_Surface* frame = m_renderer->captureSurface();
        Ink ink;
        // The function returns a value, so it cannot use a fatal ASSERT; it records the failure
        // and hands back empty ink.
        if (!frame) {
            ADD_FAILURE() << "no capture";
            return ink;
        }
        // The upper edges are left out and fractions are cut off: an area from 100 to 150.5 is
        // scanned from pixel 100 to 149.
        for (int y = static_cast<int>(area.getMinY()); y < static_cast<int>(area.getMaxY()); ++y) {
            // Turns a design y into a surface row, taking one pixel per design unit. In a frame
            // 720 rows high, y 0 is row 719 and y 719 is row 0.
            const int row = frame->h - 1 - y;
            if (row < 0 || row >= frame->h)
                continue;
            // Rows are found by pitch, in bytes, because a surface row may be padded beyond its w
            // * 4 bytes of pixels.
            const auto* pixels = static_cast<const std::uint8_t*>(frame->pixels) + row * frame->pitch;
            for (int x = static_cast<int>(area.getMinX()); x < static_cast<int>(area.getMaxX()); ++x) {
                if (x < 0 || x >= frame->w)
                    continue;
                const std::uint8_t* p = pixels + x * 4;
                // The strongest channel decides, so pure red or blue text counts as readily as
                // white. Faint antialiased edges below 60 are not ink.
                if (std::max({p[0], p[1], p[2]}) < 60)
                    continue;
                ++ink.count;
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y);
                ink.maxY = std::max(ink.maxY, y);
            }
        }
        // The captured surface belongs to the caller, so it is released here once the scan is
        // done.
        SDL_FreeSurface(frame);
        return ink;
    }

    // A label with its bottom-left corner at origin, added to the scene.
    Label* place(Label* label, Vec2 origin) {
        // The anchor is the point of the label that lands on its position. With the bottom-left
        // corner there, the box runs from origin to origin plus the content size, which is the
        // area the tests pass to inkIn().
        label->setAnchorPoint(Vec2(0, 0));
        label->setPosition(origin);
        m_scene->addChild(label);
        return label;
    }

    static std::string faceName(const FontFace& face) { return face.family + " (" + face.path + ")"; }
};

struct ScriptCase {
    const char* name;
    const char* text;
    const char* familyPart; // the face chosen must carry this in its family name
};

// LabelTest is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second testing::Test base.
class LabelScripts : public LabelTest, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(LabelScripts, DrawsRealGlyphsInItsBox) {
    const ScriptCase& c = GetParam();
    Label* label = place(Label::createWithSystemFont(c.text, "Helvetica", 32), Vec2(100, 300));
    ASSERT_NE(label, nullptr);

    const FontFace& face = label->getFontFace();
    // The family is matched by substring: "CJK" accepts any regional CJK family, while "CJK KR"
    // accepts only the Korean one.
    EXPECT_NE(face.family.find(c.familyPart), std::string::npos) << faceName(face);
    TTF_Font* font = FontCache::getInstance()->font(face, 32);
    ASSERT_NE(font, nullptr);
    // Asks the font file itself about each code point, because a missing glyph can still leave ink
    // as a placeholder box and so pass the pixel checks below.
    for (char32_t ch : TextLayout::decodeUtf8(c.text)) {
        if (!TextLayout::needsGlyph(ch))
            continue;
        EXPECT_TRUE(TTF_GlyphIsProvided32(font, ch))
            << "U+" << std::hex << static_cast<unsigned>(ch) << " missing in " << faceName(face);
    }

    const Size size = label->getContentSize();
    EXPECT_GT(size.width, 32);
    EXPECT_GT(size.height, 20);
    // Adding the label to the scene draws nothing yet; inkIn() needs a rendered frame to capture.
    render();
    Ink ink = inkIn(Rect(Vec2(100, 300), size));
    EXPECT_GT(ink.count, 100) << "text of " << c.name << " left no ink";
    // Nothing is drawn outside the label's box.
    EXPECT_EQ(inkIn(Rect(0, 0, 1280, 720)).count, ink.count);
}

// The last argument names each test after its case, so case names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Texts, LabelScripts,
                         ::testing::Values(ScriptCase{"Korean", "안녕하세요 게임", "CJK KR"},
                                           ScriptCase{"Japanese", "こんにちは、世界", "CJK JP"},
                                           ScriptCase{"ChineseSimplified", "简体中文游戏", "CJK"},
                                           ScriptCase{"ChineseTraditional", "繁體中文遊戲", "CJK"},
                                           ScriptCase{"Thai", "สวัสดีครับ", "Thai"},
                                           ScriptCase{"Hindi", "नमस्ते दुनिया", "Devanagari"},
                                           ScriptCase{"Russian", "Привет, мир", "Sans"},
                                           ScriptCase{"Vietnamese", "Xin chào thế giới", "Sans"}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

struct FallbackCase {
    const char* name;
    const char* text;
    std::size_t faces; // how many faces the text needs: its own face and the fallbacks
};

class LabelFallback : public LabelTest, public ::testing::WithParamInterface<FallbackCase> {};

// Player names arrive in any script: what the label's face lacks is drawn from a face that has it.
TEST_P(LabelFallback, EveryCharacterComesFromAFaceWithItsGlyph) {
    const FallbackCase& c = GetParam();
    Label* label = place(Label::createWithSystemFont(c.text, "Helvetica", 30), Vec2(100, 300));
    ASSERT_NE(label, nullptr);
    // Spaces and repeated scripts add no face: KoreanThaiEmoji expects 3, one each for the Hangul,
    // the Thai and the emoji.
    EXPECT_EQ(label->getFontFaces().size(), c.faces);
    for (const std::string& problem : testsupport::charactersWithoutGlyph(*label))
        ADD_FAILURE() << problem;

    // The runs hold the whole text, invalid bytes read as U+FFFD.
    std::string drawn;
    for (const TextLayout::Run& run : label->getRuns())
        drawn += run.text;
    // The expected text goes through the same decoding, since the raw bytes would not match:
    // "x\xED\xA0\x80y" becomes x, one U+FFFD and y.
    std::string expected;
    for (char32_t ch : TextLayout::decodeUtf8(c.text))
        TextLayout::appendUtf8(expected, ch);
    EXPECT_EQ(drawn, expected);

    // Measured as drawn: the ink fills the box the layout gave and never leaves it.
    const Size size = label->getContentSize();
    render();
    const Ink ink = inkIn(Rect(Vec2(100, 300), size));
    EXPECT_GT(ink.count, 100);
    EXPECT_EQ(inkIn(Rect(0, 0, 1280, 720)).count, ink.count);
    // The label starts at x = 100, so this is how far the ink reaches into the box. A box 200 wide
    // needs ink beyond x = 260, which fails if the text was measured much wider than it is drawn.
    EXPECT_GT(ink.maxX - 100, size.width * 0.8f);
}

// The literals with an invalid byte are split because a hex escape takes in every hex digit after
// it: "\xFFcd" would be read as one escape. InvalidByteInThai expects 3 faces, as U+FFFD needs one
// besides the Thai and emoji faces.
INSTANTIATE_TEST_SUITE_P(Texts, LabelFallback,
                         ::testing::Values(FallbackCase{"Latin", "Rival 42", 1}, FallbackCase{"Korean", "김민준", 1},
                                           FallbackCase{"Thai", "สมชาย", 1}, FallbackCase{"Japanese", "山田たろう", 1},
                                           FallbackCase{"Emoji", "🎮😀", 1}, FallbackCase{"LatinAndEmoji", "Kim 🎮", 2},
                                           FallbackCase{"KoreanAndEmoji", "김민준 🎮", 2},
                                           FallbackCase{"KoreanThaiEmoji", "김민준 สมชาย 🎮", 3},
                                           FallbackCase{"ThaiAndJapanese", "สมชาย 山田", 2},
                                           FallbackCase{"InvalidByte",
                                                        "ab\xFF"
                                                        "cd",
                                                        1},
                                           FallbackCase{"UnpairedSurrogate", "x\xED\xA0\x80y", 1},
                                           FallbackCase{"InvalidByteInThai",
                                                        "สม\xC3"
                                                        "ชาย 🎮",
                                                        3}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(LabelTest, LettersKeepTheirFaceBesideEmoji) {
    for (const char* letters : {"Ana", "김민준", "สมชาย"}) {
        // The letters alone give the reference face, kept as a copy. Adding emoji must bring in a
        // fallback without changing that main face.
        const FontFace face = Label::createWithSystemFont(letters, "Helvetica", 30)->getFontFace();
        Label* withEmoji = Label::createWithSystemFont(std::string(letters) + " 🎮😀", "Helvetica", 30);
        EXPECT_EQ(withEmoji->getFontFace(), face) << letters;
        EXPECT_GE(withEmoji->getFontFaces().size(), 2u) << letters;
    }
}

TEST_F(LabelTest, FallbackChoiceIsTheSameEveryTime) {
    const std::string name = "김민준 สมชาย 🎮";
    Label* first = Label::createWithSystemFont(name, "Helvetica", 30);
    std::vector<FontFace> faces = first->getFontFaces();
    // The surface is borrowed from the first label's texture, so it is not freed here, and that
    // label's text must stay unchanged until the comparison is over.
    SDL_Surface* pixels = first->getTexture()->getSurface();
    ASSERT_NE(pixels, nullptr);

    // A fresh resolver and font cache (another run of the game) choose and draw the same.
    FontResolver::destroyInstance();
    FontCache::destroyInstance();
    Label* again = Label::createWithSystemFont(name, "Helvetica", 30);
    EXPECT_EQ(again->getFontFaces(), faces);
    SDL_Surface* pixelsAgain = again->getTexture()->getSurface();
    ASSERT_NE(pixelsAgain, nullptr);
    // Equal sizes come first and are fatal, because the loop below uses the first surface's width
    // and height to read both.
    ASSERT_EQ(std::make_pair(pixels->w, pixels->h), std::make_pair(pixelsAgain->w, pixelsAgain->h));
    // Compares row by row, only the w * 4 bytes of pixels in each, as padding at the end of a row
    // may differ.
    for (int y = 0; y < pixels->h; ++y)
        ASSERT_EQ(std::memcmp(static_cast<const Uint8*>(pixels->pixels) + y * pixels->pitch,
                              static_cast<const Uint8*>(pixelsAgain->pixels) + y * pixelsAgain->pitch,
                              static_cast<std::size_t>(pixels->w) * 4),
                  0)
            << "row " << y;
}

TEST_F(LabelTest, FallbackRunsWrapTabAndAlign) {
    // A wrapped mixed text: every line's runs still have their glyphs, and the lines fit the width.
    Label* wrapped = place(Label::createWithSystemFont("Kim 🎮 สมชาย 김민준 🎮🎮 สวัสดีครับ", "Helvetica", 28, Size(180, 0),
                                                       TextHAlignment::Right),
                           Vec2(100, 200));
    EXPECT_GE(wrapped->getStringNumLines(), 2);
    for (const std::string& problem : testsupport::charactersWithoutGlyph(*wrapped))
        ADD_FAILURE() << problem;
    render();
    Ink ink = inkIn(Rect(0, 0, 1280, 720));
    // The box runs from x = 100 to 100 + 180 = 280. Ink past 280 would mean that a line was broken
    // using widths smaller than those drawn.
    EXPECT_GE(ink.minX, 100);
    EXPECT_LE(ink.maxX, 280);
    EXPECT_GT(ink.maxX, 270); // right aligned with the measured widths of every run

    // A tab stop comes from the label's own face, whichever face drew the text before it.
    Label* tabbed = Label::createWithSystemFont("김민준 🎮\tX", "Helvetica", 20);
    ASSERT_EQ(tabbed->getFontFaces().size(), 2u);
    TTF_Font* own = FontCache::getInstance()->font(tabbed->getFontFace(), 20);
    int space = 0, x = 0, height = 0;
    ASSERT_EQ(TTF_SizeUTF8(own, " ", &space, &height), 0);
    ASSERT_EQ(TTF_SizeUTF8(own, "X", &x, &height), 0);
    // Solves width = stops * 4 * space + x for the number of stops. With a space of 5, an X of 12
    // and a width of 92, that is (92 - 12) / 20 = 4. Stops taken from another face's space would
    // generally leave a fraction.
    const float stops = (tabbed->getContentSize().width - static_cast<float>(x)) / static_cast<float>(4 * space);
    EXPECT_GE(stops, 1.0f);
    EXPECT_NEAR(stops, std::round(stops), 0.05f);
}

TEST_F(LabelTest, FontNamesResolveToInstalledFiles) {
    FontResolver::destroyInstance(); // so the "not installed" line is logged in this test
    for (const char* name : {"Helvetica", "Arial", "Marker Felt"}) {
        FontFace face = FontResolver::getInstance()->resolve(name, "Score 123");
        EXPECT_TRUE(std::filesystem::is_regular_file(face.path)) << name << " -> " << face.path;
    }
    // The phone's face names are drawn in the face of the generated pictures (the package
    // depends on it), never in a metric clone that happens to be installed; Korean in its CJK
    // sibling.
    for (const char* name : {"Helvetica", "Arial", "helvetica"})
        EXPECT_EQ(FontResolver::getInstance()->resolve(name, "Quit the game?").family, "Noto Sans") << name;
    EXPECT_NE(FontResolver::getInstance()->resolve("Helvetica", "게임을 종료할까요?").family.find("Noto Sans CJK"),
              std::string::npos);
    // The loop above already resolved this name once. Asking again with another text must not log
    // again, so the count of 1 shows both that the line appears and that it is not repeated.
    FontResolver::getInstance()->resolve("Marker Felt", "again");
    EXPECT_EQ(std::count_if(m_logLines.begin(), m_logLines.end(),
                            [](const std::string& line) { return line.find("\"Marker Felt\"") != std::string::npos; }),
              1);
}

TEST_F(LabelTest, MissingFontFileFallsBackToAnInstalledSansFont) {
    Label* label = place(Label::createWithSystemFont("Hello", "fonts/missing.ttf", 30), Vec2(100, 100));
    ASSERT_NE(label, nullptr);
    // The label must report the face it really uses, not the missing path it was asked for.
    EXPECT_TRUE(std::filesystem::is_regular_file(label->getFontFace().path));
    EXPECT_TRUE(logged("missing.ttf"));
    render();
    EXPECT_GT(inkIn(Rect(Vec2(100, 100), label->getContentSize())).count, 50);
}

TEST_F(LabelTest, WrapsAtItsWidthAndGrowsInHeight) {
    const std::string text = "The quick brown fox jumps over the lazy dog and keeps on running";
    Label* single = Label::createWithSystemFont("Ag", "Arial", 22);
    // A height of 0 sets no limit: only the width is fixed, and the height follows the number of
    // lines.
    Label* wrapped = place(Label::createWithSystemFont(text, "Arial", 22, Size(200, 0)), Vec2(50, 100));
    ASSERT_GE(wrapped->getStringNumLines(), 3);
    EXPECT_EQ(wrapped->getContentSize().width, 200);
    // Every line adds the height of a one-line label: 3 lines of 27 make 81.
    EXPECT_FLOAT_EQ(wrapped->getContentSize().height,
                    single->getContentSize().height * static_cast<float>(wrapped->getStringNumLines()));

    render();
    Ink ink = inkIn(Rect(0, 0, 1280, 720));
    EXPECT_GE(ink.minX, 50);
    EXPECT_LE(ink.maxX, 250);
    // Ink taller than two lines shows that at least three lines were drawn, not merely counted.
    EXPECT_GT(ink.maxY - ink.minY, 2 * single->getContentSize().height);
}

TEST_F(LabelTest, TextsWithoutSpacesWrapToo) {
    for (const char* text : {"日本語のテキストはスペースなしで折り返します", "ภาษาไทยไม่มีการเว้นวรรคระหว่างคำในประโยค"}) {
        Label* label = Label::createWithSystemFont(text, "Helvetica", 24, Size(150, 0));
        EXPECT_GE(label->getStringNumLines(), 2) << text;
        // The same text without a width limit is the control: it stays on one line, so the extra
        // lines above come from wrapping.
        Label* unlimited = Label::createWithSystemFont(text, "Helvetica", 24);
        EXPECT_EQ(unlimited->getStringNumLines(), 1);
        EXPECT_GT(label->getContentSize().height, unlimited->getContentSize().height);
    }
}

TEST_F(LabelTest, ExplicitLineBreaksAndTabs) {
    Label* lines = Label::createWithSystemFont("one\ntwo\nthree", "Helvetica", 20);
    EXPECT_EQ(lines->getStringNumLines(), 3);

    const float space = Label::createWithSystemFont(" ", "Helvetica", 20)->getContentSize().width;
    const float x = Label::createWithSystemFont("X", "Helvetica", 20)->getContentSize().width;
    // With a space width of 0 the expected width would shrink to that of X alone, and a label that
    // ignored its tab would pass.
    ASSERT_GT(space, 0);
    // "a" is narrower than a tab stop, so "a<tab>X" puts X at the first stop like "<tab>X".
    for (const char* text : {"\tX", "a\tX"})
        EXPECT_NEAR(Label::createWithSystemFont(text, "Helvetica", 20)->getContentSize().width, 4 * space + x, 1.0)
            << text;
}

struct AlignCase {
    const char* name;
    TextHAlignment h;
    TextVAlignment v;
};

class LabelAlignment : public LabelTest, public ::testing::WithParamInterface<AlignCase> {};

// The box is 400 x 200 with its bottom-left at (100, 100).
TEST_P(LabelAlignment, MovesInkInsideTheBox) {
    const AlignCase& c = GetParam();
    place(Label::createWithSystemFont("HHHH", "Helvetica", 30, Size(400, 200), c.h, c.v), Vec2(100, 100));
    render();
    Ink ink = inkIn(Rect(0, 0, 1280, 720));
    // Must come before the box checks, which empty ink would pass.
    ASSERT_GT(ink.count, 100);
    EXPECT_GE(ink.minX, 100);
    EXPECT_LE(ink.maxX, 500);
    // The box spans x 100 to 500, so left and right allow 15 pixels for the letters' side
    // bearings, and the centre is (100 + 500) / 2 = 300.
    switch (c.h) {
    case TextHAlignment::Left:
        EXPECT_LT(ink.minX, 115);
        break;
    case TextHAlignment::Center:
        EXPECT_NEAR(ink.centreX(), 300, 6);
        break;
    case TextHAlignment::Right:
        EXPECT_GT(ink.maxX, 485);
        break;
    }
    // With y up, the top edge is 300 and the bottom 100. The limits are looser than for x because
    // a line is taller than its capitals: there is room above the H, and below its baseline for
    // descenders.
    switch (c.v) {
    case TextVAlignment::Top:
        EXPECT_GT(ink.maxY, 270);
        break;
    case TextVAlignment::Center:
        EXPECT_NEAR(ink.centreY(), 200, 8);
        break;
    case TextVAlignment::Bottom:
        EXPECT_LT(ink.minY, 130);
        break;
    }
}

// Five of the nine combinations, enough for each horizontal and each vertical value to appear at
// least once.
INSTANTIATE_TEST_SUITE_P(Cases, LabelAlignment,
                         ::testing::Values(AlignCase{"LeftTop", TextHAlignment::Left, TextVAlignment::Top},
                                           AlignCase{"CenterCenter", TextHAlignment::Center, TextVAlignment::Center},
                                           AlignCase{"RightBottom", TextHAlignment::Right, TextVAlignment::Bottom},
                                           AlignCase{"RightTop", TextHAlignment::Right, TextVAlignment::Top},
                                           AlignCase{"LeftBottom", TextHAlignment::Left, TextVAlignment::Bottom}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(LabelTest, ContentSizeFollowsTextOrDimensions) {
    Label* label = Label::createWithSystemFont("abc", "Helvetica", 24);
    // A copy, since the label is resized below and the later sizes are compared with this one.
    const Size small = label->getContentSize();
    label->setString("abcabcabc");
    // Three times the text should be about three times as wide; 2.5 leaves room for bearings and
    // rounding. A width of 40 must grow past 100.
    EXPECT_GT(label->getContentSize().width, 2.5f * small.width);
    EXPECT_EQ(label->getContentSize().height, small.height);

    label->setSystemFontSize(48);
    EXPECT_GT(label->getContentSize().height, 1.6f * small.height);

    label->setDimensions(300, 80);
    EXPECT_EQ(label->getContentSize(), Size(300, 80));
    // Zero dimensions lift the fixed box, and the size follows the text again.
    label->setDimensions(0, 0);
    EXPECT_LT(label->getContentSize().width, 300);

    // An empty text leaves the label with no texture at all, so code that calls getTexture() has
    // to expect null.
    label->setString("");
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
    EXPECT_EQ(label->getTexture(), nullptr);
    EXPECT_EQ(label->getStringNumLines(), 0);
}

TEST_F(LabelTest, ChangingTheTextRendersAgain) {
    Label* label = place(Label::createWithSystemFont("i", "Helvetica", 40), Vec2(100, 100));
    render();
    const int before = inkIn(Rect(0, 0, 1280, 720)).count;
    // The label has already been drawn once, so this fails if the next frame reuses the old
    // glyphs.
    label->setString("WWWWWW");
    render();
    Ink after = inkIn(Rect(0, 0, 1280, 720));
    EXPECT_GT(after.count, 4 * before);
    // Textures have whole pixels while the content width may be fractional: 120.3 needs 121
    // pixels, so that the last column is not cut off.
    EXPECT_EQ(label->getTexture()->getPixelsWide(), static_cast<int>(std::ceil(label->getContentSize().width)));
}

TEST_F(LabelTest, GlyphsTakeTextColourNodeColourAndOpacity) {
    Label* label = place(Label::createWithSystemFont("HHH", "Helvetica", 40), Vec2(100, 100));
    const Rect box(Vec2(100, 100), label->getContentSize());
    // Edge pixels are blended with the black background, so the brightest pixel is the one that
    // shows the glyph's full colour. The box must lie inside the frame, as this scan does not
    // check its bounds.
    auto brightest = [&]() {
        SDL_Surface* frame = m_renderer->captureSurface();
        Color4B best{0, 0, 0, 0};
        for (int y = static_cast<int>(box.getMinY()); y < static_cast<int>(box.getMaxY()); ++y)
            for (int x = static_cast<int>(box.getMinX()); x < static_cast<int>(box.getMaxX()); ++x) {
                const auto* p =
                    static_cast<const std::uint8_t*>(frame->pixels) + (frame->h - 1 - y) * frame->pitch + x * 4;
                if (p[0] + p[1] + p[2] > best.r + best.g + best.b)
                    best = Color4B{p[0], p[1], p[2], p[3]};
            }
        SDL_FreeSurface(frame);
        return best;
    };

    label->setTextColor(Color4B{255, 0, 0, 255});
    render();
    EXPECT_TRUE(sameColor(brightest(), kRed, 20)) << describe(brightest());

    // The text goes back to white first, so that only the node colour can account for the blue.
    label->setTextColor(Color4B{255, 255, 255, 255});
    label->setColor(Color3B{0, 0, 255});
    render();
    EXPECT_TRUE(sameColor(brightest(), kBlue, 20)) << describe(brightest());

    label->setOpacity(0);
    render();
    EXPECT_EQ(inkIn(box).count, 0);
}

// The outline rings the glyphs in its own colour, fades with the node, and leaves the glyphs
// themselves in the text colour.
TEST_F(LabelTest, OutlineRingsTheGlyphs) {
    Label* label = place(Label::createWithSystemFont("I", "Helvetica", 60), Vec2(200, 200));
    render();
    // The area leaves 50 pixels free to the left of the label and below it, so the outline added
    // later is not cut off by the scan.
    const Ink plain = inkIn(Rect(150, 150, 200, 200));
    ASSERT_GT(plain.count, 50);
    // The stem's left edge on the middle row.
    const int middleY = static_cast<int>(plain.centreY());
    int stem = plain.minX;
    while (stem < plain.maxX && m_renderer->readPixel(stem, middleY).r < 200)
        ++stem;
    ASSERT_LT(stem, plain.maxX);

    label->setOutline(Color4B{0, 255, 0, 255}, 3);
    render();
    const Ink outlined = inkIn(Rect(150, 150, 200, 200));
    // The outline grows outwards by its width while the glyph stays in place: a left edge at 210
    // moves to 207.
    EXPECT_EQ(outlined.minX, plain.minX - 3);
    EXPECT_EQ(outlined.maxY, plain.maxY + 3);
    // Two pixels left of the solid stem falls within the 3-pixel ring, and one pixel right of its
    // edge is inside the glyph, which must stay white.
    const Color4B ring = m_renderer->readPixel(stem - 2, middleY);
    EXPECT_TRUE(sameColor(ring, Color4B{0, 255, 0, 255}, 30)) << describe(ring);
    const Color4B glyph = m_renderer->readPixel(stem + 1, middleY);
    EXPECT_TRUE(sameColor(glyph, Color4B{255, 255, 255, 255}, 30)) << describe(glyph);

    label->setOpacity(0);
    render();
    EXPECT_EQ(inkIn(Rect(150, 150, 200, 200)).count, 0) << "a faded label leaves no outline behind";
}

} // namespace
} // namespace engine::testing
