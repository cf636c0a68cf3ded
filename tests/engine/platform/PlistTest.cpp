/*
 * Checks the property list writer and reader against each other and against exact text. Round
 * trips prove that nothing is lost, while literal expectations fix the form of the output and the
 * leniency of the input, since a matching error on both sides would survive a round trip. Failure
 * is reported through the result, an empty string from the writer and an empty optional from the
 * reader, with the reason in the log. The base64 coding behind data elements is tested directly at
 * the end.
 */
#include "engine/platform/Plist.h"
#include "engine/platform/PlistBase64.h"
#include "tests/engine/platform/PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using engine::parsePlist;
using engine::PlistParseOptions;
using engine::serializePlist;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

// Wraps one root element in the XML header and plist element, so a case needs to spell out only
// its body.
std::string document(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}

// One dictionary with each kind of value and the awkward cases of each: both 64-bit limits, an
// empty key, empty text and data, and a four-byte UTF-8 character. The carriage entry needs care
// in the writer: the reader turns a raw carriage return into a newline, so it survives only if
// written in another form.
Value everyType() {
    ValueMap inner{{"deep", Value(ValueVector{Value(1), Value(ValueMap{})})}};
    return Value(ValueMap{
        {"string", Value("plain")},
        {"korean", Value("다른 그림 찾기")},
        {"japanese", Value("間違い探し、ゲーム")},
        {"emoji", Value("\xF0\x9F\x8E\xA8")},
        {"escaped", Value("a < b && c > d \"quoted\" 'single'")},
        {"spaces", Value("  two leading, tab\tand newline\n")},
        {"carriage", Value("line\r\nnext\rlast")},
        {"empty", Value("")},
        {"", Value("empty key")},
        {"integer", Value(std::int64_t{-42})},
        {"biggest", Value(std::numeric_limits<std::int64_t>::max())},
        {"smallest", Value(std::numeric_limits<std::int64_t>::min())},
        {"real", Value(0.1)},
        {"negativeReal", Value(-1234.5)},
        {"tinyReal", Value(1e-7)},
        {"true", Value(true)},
        {"false", Value(false)},
        {"date", Value(Value::DateText{"2024-03-01T12:00:00Z"})},
        {"data", Value(Value::Bytes{0, 1, 2, 0xfe, 0xff, '<', '&'})},
        {"emptyData", Value(Value::Bytes{})},
        {"array", Value(ValueVector{Value("x"), Value(2), Value(false), Value(ValueVector{})})},
        {"dict", Value(std::move(inner))},
    });
}

} // namespace

TEST(Plist, EveryTypeSurvivesWriteThenRead) {
    Value original = everyType();
    std::string text = serializePlist(original);
    // The writer returns an empty string on failure, so this separates a refused write from a
    // failed read.
    ASSERT_FALSE(text.empty());
    // Strict mode refuses unknown elements, so the writer may emit only what the reader knows.
    std::optional<Value> read = parsePlist(text, PlistParseOptions{.strict = true});
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, original);
    // A second pass gives the same bytes: the output is deterministic.
    EXPECT_EQ(serializePlist(*read), text);
}

// The root need not be a dictionary: an array, a string and an integer each stand alone inside the
// plist element.
TEST(Plist, ArrayAndScalarRootsRoundTrip) {
    for (const Value& root : {Value(ValueVector{Value("a"), Value(1.5)}), Value("alone"), Value(7)}) {
        std::optional<Value> read = parsePlist(serializePlist(root));
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, root);
    }
}

// Compares the whole output, so each tab and newline counts. The root sits at column zero and each
// level inside it adds one tab. Keys are escaped like strings, empty containers take the short
// form, and 350.0 loses its fraction but stays a real through its element name.
TEST(Plist, WriterUsesTabsEmptyFormsAndEscapes) {
    Value root(ValueMap{{"a&b", Value("<x>")},
                        {"list", Value(ValueVector{Value(true), Value(ValueMap{})})},
                        {"n", Value(350.0)},
                        {"none", Value(ValueVector{})}});
    EXPECT_EQ(serializePlist(root), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                    "<plist version=\"1.0\">\n"
                                    "<dict>\n"
                                    "\t<key>a&amp;b</key>\n"
                                    "\t<string>&lt;x&gt;</string>\n"
                                    "\t<key>list</key>\n"
                                    "\t<array>\n"
                                    "\t\t<true/>\n"
                                    "\t\t<dict/>\n"
                                    "\t</array>\n"
                                    "\t<key>n</key>\n"
                                    "\t<real>350</real>\n"
                                    "\t<key>none</key>\n"
                                    "\t<array/>\n"
                                    "</dict>\n"
                                    "</plist>\n");
}

// Each text is the shortest that reads back as the same double, in plain digits. So 1e-7 becomes
// 0.0000001, and 0.1 + 0.2 needs all 17 digits because it differs from 0.3.
TEST(Plist, RealsAreWrittenShortestWithoutExponent) {
    struct Case {
        double value;
        const char* text;
    };
    for (const Case& c : {Case{0.5, "0.5"}, Case{-1.0, "-1"}, Case{1e-7, "0.0000001"},
                          Case{1e21, "1000000000000000000000"}, Case{0.1 + 0.2, "0.30000000000000004"}}) {
        std::string text = serializePlist(Value(c.value));
        // Searching with both tags around the number rules out extra digits on either side.
        EXPECT_NE(text.find(std::string("<real>") + c.text + "</real>"), std::string::npos) << text;
    }
}

// XML 1.0 has no way to write most control characters, not even as a reference, so the writer
// gives up on the whole document instead of dropping the character. Keys are checked as well as
// values, and a null value gives an empty result too.
TEST(Plist, WriterRefusesControlCharactersXmlCannotCarry) {
    platformtest::LogCapture log;
    EXPECT_EQ(serializePlist(Value(ValueMap{{"bell", Value("ring\x07")}})), "");
    EXPECT_EQ(serializePlist(Value(ValueMap{{std::string("k\x01"), Value(1)}})), "");
    EXPECT_TRUE(log.contains("PLIST: text holds control character 0x07"));
    EXPECT_EQ(serializePlist(Value()), "");
}

TEST(Plist, ReaderDecodesEntitiesReferencesAndCdata) {
    std::optional<Value> read =
        parsePlist(document("<dict><key>a</key><string>&lt;&gt;&amp;&quot;&apos; &#65;&#x48;&#xAC00;</string>"
                            "<key>b</key><string><![CDATA[<raw> & text]]></string>"
                            "<key>c</key><string>x\r\ny\rz</string></dict>"));
    ASSERT_TRUE(read.has_value());
    const ValueMap& map = read->asValueMap();
    // The references are decimal 65 for A, hexadecimal 48 for H, and AC00, a Korean syllable that
    // takes three bytes in UTF-8.
    EXPECT_EQ(map.at("a").asString(), "<>&\"' AH\xEA\xB0\x80");
    EXPECT_EQ(map.at("b").asString(), "<raw> & text");
    // A carriage return with its newline counts as one line break, and a lone one becomes a
    // newline, as XML requires.
    EXPECT_EQ(map.at("c").asString(), "x\ny\nz");
}

// The comment between the key and its value must not break their pairing, and the spaces around 5
// must not spoil the number.
TEST(Plist, ReaderSkipsTheByteOrderMarkDoctypeCommentsAndInstructions) {
    std::string text = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!DOCTYPE plist SYSTEM \"plist.dtd\">\n"
                       "<!-- made by a tool --><plist version=\"1.0\"><?tool hint?>"
                       "<dict><!-- c --><key>k</key><!-- between --><integer> 5 </integer></dict></plist>";
    std::optional<Value> read = parsePlist(text);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->asValueMap().at("k"), Value(5));
}

TEST(Plist, NumbersFollowTheLenientRules) {
    struct Case {
        const char* element;
        Value expected;
    };
    // An empty number reads as zero and hexadecimal may carry a sign, so -0x10 is -16. The lowest
    // 64-bit integer has a magnitude one above the highest, so its digits cannot be read as a
    // positive signed number and negated afterwards. In the data case, AAEC gives bytes 0, 1, 2
    // and /w== gives 255.
    const Case cases[] = {
        {"<integer>12</integer>", Value(12)},
        {"<integer>+7</integer>", Value(7)},
        {"<integer>-0x10</integer>", Value(-16)},
        {"<integer>0x0001</integer>", Value(1)},
        {"<integer></integer>", Value(0)},
        {"<integer>-9223372036854775808</integer>", Value(std::numeric_limits<std::int64_t>::min())},
        {"<real/>", Value(0.0)},
        {"<real>.5</real>", Value(0.5)},
        {"<real>-2.5e3</real>", Value(-2500.0)},
        {"<real>1E2</real>", Value(100.0)},
        {"<real>+infinity</real>", Value(std::numeric_limits<double>::infinity())},
        {"<real>-infinity</real>", Value(-std::numeric_limits<double>::infinity())},
        {"<real>inf</real>", Value(std::numeric_limits<double>::infinity())},
        {"<true></true>", Value(true)},
        {"<date> 2020-01-02T03:04:05Z </date>", Value(Value::DateText{"2020-01-02T03:04:05Z"})},
        {"<data> AAEC\n  /w== </data>", Value(Value::Bytes{0, 1, 2, 0xff})},
    };
    for (const Case& c : cases) {
        std::optional<Value> read = parsePlist(document(c.element));
        ASSERT_TRUE(read.has_value()) << c.element;
        EXPECT_EQ(*read, c.expected) << c.element;
    }
    // NaN is not equal to itself, so it cannot go in the table, which compares with ==.
    std::optional<Value> nan = parsePlist(document("<real>nan</real>"));
    ASSERT_TRUE(nan.has_value());
    EXPECT_TRUE(std::isnan(nan->asDouble()));
}

TEST(Plist, MalformedOrTruncatedDocumentsGiveNothing) {
    const std::string full = document("<dict><key>a</key><string>1</string><key>b</key><string>2</string></dict>");
    // Each entry breaks one rule of the format, and the reader must return nothing, not the part
    // it had read up to that point. These run with the default options, so leniency towards
    // unknown elements does not extend to broken structure.
    const char* cases[] = {
        "",
        "   \n",
        "not xml at all",
        "<plist><dict><key>a</key><string>1</string></dict>",        // unclosed plist
        "<plist><dict><key>a</key><string>1</strin></dict></plist>", // mismatched tag
        "<plist></plist>",                                           // no root value
        "<plist><string>a</string><string>b</string></plist>",       // two root values
        "<plist><dict><key>a</key></dict></plist>",                  // key without value
        "<plist><dict><string>a</string></dict></plist>",            // value without key
        "<plist><dict><key>a</key><key>b</key><true/></dict></plist>",
        "<plist><dict>stray<key>a</key><true/></dict></plist>", // text between elements
        "<plist><array><key>a</key></array></plist>",
        "<plist><string>a<b/></string></plist>", // element inside a leaf
        "<plist><integer>12abc</integer></plist>",
        "<plist><integer>9223372036854775808</integer></plist>", // out of range
        "<plist><real>1.2.3</real></plist>",
        "<plist><real>1e999</real></plist>",
        "<plist><data>A</data></plist>",
        "<plist><data>AA=A</data></plist>",
        "<plist><data>AB$C</data></plist>",
        "<dict><key>a</key><true/></dict>", // no plist element
        "<plist><true/></plist><plist><true/></plist>",
        "<plist><true/></plist>trailing",
        "bplist00\x01\x02",
        "{ a = b; }",
        "  ( a, b )",
        "<!DOCTYPE plist [<!ENTITY boom \"boom\">]><plist><string>&boom;</string></plist>",
    };
    // Captures both loops, since the two messages checked at the end come from entries in the
    // table.
    platformtest::LogCapture log;
    for (const char* text : cases)
        EXPECT_FALSE(parsePlist(std::string(text)).has_value()) << text;
    // Every cut of a valid file is refused; none yields part of the dictionary.
    for (std::size_t cut = 0; cut + 1 < full.size(); ++cut) {
        // The longest cut drops the final newline and the > before it. Dropping the newline alone
        // would leave a complete document, so the loop stops short of that.
        std::optional<Value> read = parsePlist(full.substr(0, cut));
        EXPECT_FALSE(read.has_value()) << full.substr(0, cut);
    }
    EXPECT_TRUE(log.contains("PLIST: binary property lists are not supported"));
    EXPECT_TRUE(log.contains("PLIST: brace-style text property lists are not supported"));
}

// The unknown widget takes its key a and its nested content with it, so no key is left without a
// value. The gadget stands where a key is expected and must not shift the pairing of c, while
// thing vanishes from the array without leaving a gap.
TEST(Plist, UnknownElementsAreSkippedWithTheirKey) {
    std::string text = document("<dict><key>a</key><widget><b>x</b></widget><key>b</key><string>kept</string>"
                                "<gadget/><key>c</key><array><thing/><integer>3</integer></array></dict>");
    platformtest::LogCapture log;
    std::optional<Value> read = parsePlist(text);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, Value(ValueMap{{"b", Value("kept")}, {"c", Value(ValueVector{Value(3)})}}));
    EXPECT_TRUE(log.contains("PLIST: skipping unknown element <widget>"));
    // The same text is refused as a whole in strict mode.
    EXPECT_FALSE(parsePlist(text, PlistParseOptions{.strict = true}).has_value());
}

// A repeated key is tolerated, with a log line that names it, instead of failing the document.
TEST(Plist, DuplicateKeysKeepTheLastValue) {
    platformtest::LogCapture log;
    std::optional<Value> read =
        parsePlist(document("<dict><key>a</key><string>1</string><key>a</key><string>2</string></dict>"));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->asValueMap().at("a").asString(), "2");
    EXPECT_TRUE(log.contains("duplicate key \"a\""));
}

// Spaces in a key are part of the key, so " k " is not the same as "k". A string of three spaces
// keeps them, although the same characters between elements mean nothing.
TEST(Plist, WhitespaceIsKeptInStringsAndIgnoredBetweenElements) {
    std::optional<Value> read = parsePlist(document("<dict>\n\t<key> k </key>\n\t<string>   </string>\n"
                                                    "\t<key>e</key>\n\t<string/>\n</dict>"));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, Value(ValueMap{{" k ", Value("   ")}, {"e", Value("")}}));
}

// The tags are balanced, so depth is the only reason to refuse. A reader that recursed once per
// level without a limit could exhaust the stack on 100000 levels and crash.
TEST(Plist, HostileNestingIsRefused) {
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<array>";
    for (int i = 0; i < 100000; ++i)
        deep += "</array>";
    EXPECT_FALSE(parsePlist(document(deep)).has_value());
}

TEST(PlistBase64, EncodesAndDecodesEveryPaddingLength) {
    struct Case {
        engine::Value::Bytes bytes;
        const char* text;
    };
    // One leftover byte needs two padding signs, two need one, and three need none. The last case
    // produces both symbols outside letters and digits: its bits split into 62, 63, 63, 62,
    // written +//+.
    const Case cases[] = {{{}, ""},
                          {{'f'}, "Zg=="},
                          {{'f', 'o'}, "Zm8="},
                          {{'f', 'o', 'o'}, "Zm9v"},
                          {{'f', 'o', 'o', 'b'}, "Zm9vYg=="},
                          {{0xfb, 0xff, 0xfe}, "+//+"}};
    for (const Case& c : cases) {
        EXPECT_EQ(engine::encodeBase64(c.bytes), c.text);
        // Empty text decodes to an empty byte list, which differs from the empty optional that
        // marks an error.
        EXPECT_EQ(engine::decodeBase64(c.text), c.bytes) << c.text;
    }
    // Padding may be left out and whitespace may appear anywhere.
    EXPECT_EQ(engine::decodeBase64("Zm9v\n Yg"), (engine::Value::Bytes{'f', 'o', 'o', 'b'}));
    // Five characters leave one over after a full group of four. It carries only six bits, too few
    // for a byte, with or without padding after it. Characters after the padding are refused as
    // well.
    EXPECT_FALSE(engine::decodeBase64("Zm9vY").has_value());
    EXPECT_FALSE(engine::decodeBase64("Zg==Zg==").has_value());
    EXPECT_FALSE(engine::decodeBase64("Z===").has_value());
}
