// Line breaking without fonts: a fake measure gives every character a width of 10.
#include "engine/render/TextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// Combining marks take no room, as they sit on their base character.
float fakeWidth(std::string_view line) {
    float width = 0;
    std::u32string chars = TextLayout::decodeUtf8(line);
    for (std::size_t i = 0; i < chars.size(); ++i)
        if (i == 0 || !TextLayout::continuesCluster(chars[i - 1], chars[i]))
            width += 10;
    return width;
}

struct WrapCase {
    const char* name;
    std::string text;
    float width;
    std::vector<std::string> lines;
};

class LabelLayoutWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(LabelLayoutWrap, BreaksIntoExpectedLines) {
    const WrapCase& c = GetParam();
    EXPECT_EQ(TextLayout::wrap(c.text, c.width, fakeWidth), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LabelLayoutWrap,
    ::testing::Values(
        WrapCase{"NoLimitKeepsOneLine", "hello big world", 0, {"hello big world"}},
        WrapCase{"BreaksAtSpacesAndDropsThem", "hello big world", 90, {"hello big", "world"}},
        WrapCase{"ExplicitBreaksAndEmptyLines", "one\n\ntwo\r\nthree\rfour", 0, {"one", "", "two", "three", "four"}},
        WrapCase{"ExplicitBreaksAlsoWrap", "aa bb\ncc dd", 30, {"aa", "bb", "cc", "dd"}},
        WrapCase{"TrailingBreakGivesEmptyLastLine", "abc\n", 0, {"abc", ""}},
        WrapCase{"LongWordIsCutBetweenCharacters", "abcdefgh", 30, {"abc", "def", "gh"}},
        WrapCase{"NarrowerThanOneCharacterStillProgresses", "abc", 5, {"a", "b", "c"}},
        WrapCase{"JapaneseWithoutSpaces", "日本語のテキスト", 30, {"日本語", "のテキ", "スト"}},
        WrapCase{"ClosingPunctuationStaysOnTheLine", "あいう。えお", 30, {"あい", "う。え", "お"}},
        WrapCase{"KoreanBreaksAtSpacesFirst", "안녕 하세요", 40, {"안녕", "하세요"}},
        // Thai has no spaces: cut between clusters, never before a vowel or tone mark.
        WrapCase{"ThaiKeepsMarksWithTheirConsonant", "สวัสดีครับ", 30, {"สวัส", "ดีครั", "บ"}},
        // Trailing vowels (sara a, sara aa) and the repetition mark never start a line.
        WrapCase{"ThaiKeepsTrailingVowelsOnTheLine", "กะทิมาๆ", 20, {"กะทิ", "มาๆ"}},
        WrapCase{"DevanagariKeepsConjunctsTogether", "क्षत्रिय", 20, {"क्षत्रि", "य"}}));

// A fake font choice: face 1 for Hangul, 2 for Thai consonants, 3 for emoji, 0 for the rest.
int fakeFace(char32_t c) {
    if (c >= 0xAC00 && c <= 0xD7AF)
        return 1;
    if (c >= 0x0E00 && c <= 0x0E7F)
        return 2;
    return c >= 0x1F000 ? 3 : 0;
}

struct RunCase {
    const char* name;
    std::string text;
    std::vector<TextLayout::Run> runs;
};

class LabelLayoutRuns : public ::testing::TestWithParam<RunCase> {};

TEST_P(LabelLayoutRuns, SplitsAtFontChangesOnly) {
    const RunCase& c = GetParam();
    EXPECT_EQ(TextLayout::splitRuns(c.text, fakeFace), c.runs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LabelLayoutRuns,
    ::testing::Values(
        RunCase{"Empty", "", {}}, RunCase{"OneFace", "Rival 42", {{0, "Rival 42"}}},
        RunCase{"SpacesStayWithTheRunBefore", "김 สม 🎮", {{1, "김 "}, {2, "สม "}, {3, "🎮"}}},
        RunCase{"LeadingSpacesJoinTheFirstRun", "  김", {{1, "  김"}}}, RunCase{"OnlySpaces", " \t", {{0, " \t"}}},
        // Thai marks are in the Thai range but never start a run of their own, whatever their face.
        RunCase{"MarksStayWithTheirConsonant", "Aกี้", {{0, "A"}, {2, "กี้"}}},
        // The variation selector and the joiner of an emoji sequence stay in the emoji run.
        RunCase{"EmojiSequenceIsOneRun", "a😀\xEF\xB8\x8F\xE2\x80\x8D🎮", {{0, "a"}, {3, "😀\xEF\xB8\x8F\xE2\x80\x8D🎮"}}},
        RunCase{"InvalidBytesBecomeReplacementCharacters", "a\xFF\xED\xA0\x80", {{0, "a\xEF\xBF\xBD\xEF\xBF\xBD"}}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(LabelLayout, InvalidUtf8BecomesReplacementCharacters) {
    std::u32string chars = TextLayout::decodeUtf8("a\xff\xe4\xb8");
    EXPECT_EQ(chars, (std::u32string{U'a', 0xFFFD, 0xFFFD}));
}

TEST(LabelLayout, Utf8RoundTrip) {
    std::string text;
    for (char32_t c : {U'a', U'é', U'한', U'😀'})
        TextLayout::appendUtf8(text, c);
    EXPECT_EQ(text, "aé한😀");
    EXPECT_EQ(TextLayout::decodeUtf8(text), (std::u32string{U'a', U'é', U'한', U'😀'}));
}

TEST(LabelLayout, ScriptTagsFollowTheFirstLetter) {
    EXPECT_STREQ(TextLayout::scriptTagFor("12 hello"), "Latn");
    EXPECT_STREQ(TextLayout::scriptTagFor("Привет"), "Cyrl");
    EXPECT_STREQ(TextLayout::scriptTagFor("नमस्ते"), "Deva");
    EXPECT_STREQ(TextLayout::scriptTagFor("สวัสดี"), "Thai");
    EXPECT_STREQ(TextLayout::scriptTagFor("(한국어)"), "Hang");
    EXPECT_STREQ(TextLayout::scriptTagFor("123 !"), "Zyyy");
}

} // namespace
} // namespace engine
