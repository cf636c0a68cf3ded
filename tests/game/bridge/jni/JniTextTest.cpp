// Our own UTF-8 <-> UTF-16 conversion: what JNI's modified UTF-8 gets wrong
// (NULs, characters outside the basic plane) and invalid input from outside.
#include "game/bridge/jni/JniText.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

// GoogleTest takes only ASCII letters, digits and underscores in the name of a parameterised case,
// so the other characters become underscores: "beyond U+10FFFF" turns into "beyond_U_10FFFF".
// Names must also be unique within a suite, so two labels may not differ in punctuation alone.
std::string caseName(std::string what) {
    // The cast below matters because isalnum is undefined for negative values, which a plain char
    // can hold.
    for (char& c : what)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return what;
}

// Both texts are string objects with a length of their own, so a NUL can sit inside them. Such a
// case must pass the length, as in ("a\0b", 3), or the text would end at the NUL.
struct Utf8Case {
    const char* what;
    std::string utf8;
    std::u16string utf16;
};

class Utf8ToUtf16 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8ToUtf16, ConvertsOrReplaces) {
    EXPECT_EQ(jni::utf16FromUtf8(GetParam().utf8), GetParam().utf16) << GetParam().what;
}

// A cut-off but so far valid sequence gives one U+FFFD (E2 82), while bytes that can't form a
// valid sequence give one each (C0 AF gives two). Split literals keep a following letter out of
// the hex escape: "\xFFb" would read b as a digit.
INSTANTIATE_TEST_SUITE_P(Texts, Utf8ToUtf16,
                         ::testing::Values(Utf8Case{"ascii", "abc", u"abc"},
                                           Utf8Case{"embedded NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
                                           Utf8Case{"Korean", "\xED\x95\x9C", u"\xD55C"},
                                           Utf8Case{"emoji as a surrogate pair", "\xF0\x9F\x8E\xAE", u"\xD83C\xDFAE"},
                                           Utf8Case{"Thai", "\xE0\xB8\xAA", u"\x0E2A"},
                                           Utf8Case{"stray byte",
                                                    "a\xFF"
                                                    "b",
                                                    u"a\xFFFD"
                                                    "b"},
                                           Utf8Case{"cut-off sequence at the end", "a\xE0\xB8", u"a\xFFFD"},
                                           Utf8Case{"cut-off sequence before ascii",
                                                    "\xE2\x82"
                                                    "a",
                                                    u"\xFFFD"
                                                    "a"},
                                           Utf8Case{"overlong slash", "\xC0\xAF", u"\xFFFD\xFFFD"},
                                           Utf8Case{"encoded surrogate", "\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD"},
                                           Utf8Case{"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},
                                           Utf8Case{"lone continuation", "\x80", u"\xFFFD"}),
                         [](const auto& test) { return caseName(test.param.what); });

struct Utf16Case {
    const char* what;
    std::u16string utf16;
    std::string utf8;
};

class Utf16ToUtf8 : public ::testing::TestWithParam<Utf16Case> {};

TEST_P(Utf16ToUtf8, ConvertsOrReplaces) {
    EXPECT_EQ(jni::utf8FromUtf16(GetParam().utf16), GetParam().utf8) << GetParam().what;
}

// A surrogate without its partner becomes EF BF BD, the UTF-8 form of U+FFFD, and the unit after
// it is still read afresh. In D83C D83C DFAE the first is replaced and the second pairs with DFAE
// to U+1F3AE, which is F0 9F 8E AE.
INSTANTIATE_TEST_SUITE_P(
    Texts, Utf16ToUtf8,
    ::testing::Values(Utf16Case{"embedded NUL", std::u16string(u"k\0r", 3), std::string("k\0r", 3)},
                      Utf16Case{"surrogate pair", u"\xD83C\xDFAE", "\xF0\x9F\x8E\xAE"},
                      Utf16Case{"two-byte and three-byte", u"\x00E9\xD55C", "\xC3\xA9\xED\x95\x9C"},
                      Utf16Case{"lone high surrogate",
                                u"\xD83C"
                                "a",
                                "\xEF\xBF\xBD"
                                "a"},
                      Utf16Case{"lone low surrogate at the end", u"a\xDFAE", "a\xEF\xBF\xBD"},
                      Utf16Case{"high surrogate before another high", u"\xD83C\xD83C\xDFAE",
                                "\xEF\xBF\xBD\xF0\x9F\x8E\xAE"}),
    [](const auto& test) { return caseName(test.param.what); });

} // namespace
