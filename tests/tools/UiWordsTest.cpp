// The interface words: every language's table holds every word, texts are fitted
// to their art or fail the image by name, line breaks follow each script, and
// each script family is drawn with ink inside its box.
#include "tools/assetgen/ui/Languages.h"
#include "tools/assetgen/ui/UiImageDef.h"
#include "tools/assetgen/ui/UiText.h"
#include "tools/assetgen/ui/WordTable.h"

#include "tests/tools/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace assetgen::ui;

// Follows a word from its table to the pixels. The first tests compare the languages' tables with
// the English one and feed small texts to the reader. The next draw captions through renderUiImage
// and writeUiImage, where a text problem met while drawing must come back with the image's path
// and language and keep the file from being written. The last ones look at the wrapped lines and
// at the ink of a drawn word. Problems pass through a list shared between drawing calls, so it is
// emptied before a direct drawText.
TEST(UiWords, EveryLanguageHasEveryWordOfTheEnglishTable) {
    const WordTable& english = WordTable::forLanguage(Lang::English);
    // Stops here if the table is nearly empty, since the loops over its entries would otherwise
    // pass without checking much.
    ASSERT_GT(english.entries().size(), 60u) << "the English table did not load from " << WordTable::wordsDirectory();
    for (int n = 1; n < kLanguageCount; ++n) {
        const WordTable& table = WordTable::forLanguage(languageOf(n));
        const std::string name = languageInfo(languageOf(n)).name;
        // The tables are compared both ways: this loop finds words a language lacks, the next
        // finds keys left over after a word was renamed or dropped in English.
        for (const auto& [key, text] : english.entries())
            EXPECT_NE(table.find(key), nullptr) << name << " lacks '" << key << "'";
        for (const auto& [key, text] : table.entries())
            EXPECT_NE(english.find(key), nullptr) << name << " has '" << key << "', which no image uses";
    }
    // The button the options popup will get.
    ASSERT_NE(english.find("show_missed"), nullptr);
    EXPECT_EQ(*english.find("show_missed"), "Show missed");
}

// Parses from strings in memory, so neither the good nor the bad cases depend on the word files.
TEST(UiWords, TableReaderTakesKeysEscapesAndCommentsAndNamesTheBadLine) {
    WordTable table;
    std::string error;
    // After C++ has read the literal, the table sees a backslash and an n in "lines", which become
    // one line break, and two backslashes in "slash", which become one. Spaces around key and text
    // are dropped: "  go =  GO!  " gives "GO!".
    ASSERT_TRUE(table.parse("# a comment\n\n  go =  GO!  \nlines = one\\ntwo\nslash = a\\\\b\n", error)) << error;
    EXPECT_EQ(*table.find("go"), "GO!");
    EXPECT_EQ(*table.find("lines"), "one\ntwo");
    EXPECT_EQ(*table.find("slash"), "a\\b");
    EXPECT_EQ(table.find("missing"), nullptr);
    const std::uint32_t before = table.fingerprint();
    // The same object is parsed again with one more "!". Keys from the first parse must not count
    // as given twice in the second.
    ASSERT_TRUE(table.parse("# a comment\n\n  go =  GO!!  \nlines = one\\ntwo\nslash = a\\\\b\n", error));
    EXPECT_NE(table.fingerprint(), before) << "a changed word must make its images again";

    const std::pair<const char*, const char*> bad[] = {
        {"go = GO\nno equals sign\n", "line 2"},
        {"= text\n", "line 1"},
        {"go =\n", "line 1: the text of 'go' is empty"},
        {"go = a\\tb\n", "bad escape"},
        {"go = a\ngo = b\n", "line 2: 'go' is given twice"},
    };
    for (const auto& [text, problem] : bad) {
        WordTable broken;
        EXPECT_FALSE(broken.parse(text, error)) << text;
        EXPECT_NE(error.find(problem), std::string::npos) << text << " -> " << error;
    }
}

// A caption of the shared button art, drawn from whatever text the test gives.
UiImageDef captionImage(const std::string& path, const std::string& text, Lang lang, int width) {
    // The text and language are captured by value, because the drawing function runs after
    // captionImage has returned. The box leaves 4 pixels free at each edge: a width of 200 gives
    // the text 192 by 52. The last field carries the language's number, from which the problem
    // message gets its language name.
    return UiImageDef{path,
                      width,
                      60,
                      -1,
                      [text, lang](cairo_t* cr, int w, int h) {
                          TextStyle style;
                          style.lang = lang;
                          style.size = 40;
                          drawText(cr, text, w / 2.0, h / 2.0, w - 8, h - 8, style);
                      },
                      static_cast<int>(lang)};
}

// Each case is drawn twice: renderUiImage gives the problem texts to look at, and writeUiImage
// shows that the same problem decides whether a file appears.
TEST(UiWords, ATextTooLongForItsArtFailsTheImageNamingImageAndLanguage) {
    const ScratchDir scratch("diffaro_ui_words");
    struct Case {
        std::string text;
        Lang lang;
        int width;
        bool fits;
    };
    const Case cases[] = {
        {"OK", Lang::English, 200, true},
        {"SELECT A THEME", Lang::English, 200, true},     // shrinks, still readable
        {"SELECT A THEME", Lang::German, 120, true},      // wraps into two lines
        {"SEHENSWÜRDIGKEITEN", Lang::German, 120, false}, // one word: never cut, never broken
        {"ผลงานชิ้นเอกผลงานชิ้นเอกผลงานชิ้นเอก", Lang::Thai, 60, false},
    };
    for (const Case& c : cases) {
        const std::string path = std::string("test/caption_") + std::to_string(static_cast<int>(c.lang)) + ".webp";
        const UiImageDef def = captionImage(path, c.text, c.lang, c.width);
        std::vector<std::string> problems;
        // Only the problems matter here, so the returned surface is freed at once.
        cairo_surface_destroy(renderUiImage(def, problems));
        const std::string file = (scratch.path() / "caption.webp").string();
        // The cases share one file name. Without the removal, the file of an earlier case that
        // fitted would make a failing one look as if it had written something. Removing a file
        // that isn't there is no error.
        std::filesystem::remove(file);
        EXPECT_EQ(writeUiImage(def, file), c.fits) << c.text;
        EXPECT_EQ(std::filesystem::exists(file), c.fits) << "a failed image leaves no file: " << c.text;
        if (c.fits) {
            // The message after << is evaluated only on failure, so front() is not called on an
            // empty list.
            EXPECT_TRUE(problems.empty()) << problems.front();
            continue;
        }
        // An ASSERT, as problems[0] is read next. Exactly one is expected, so a text that fails
        // must not be reported repeatedly.
        ASSERT_EQ(problems.size(), 1u) << c.text;
        EXPECT_NE(problems[0].find(path + " (" + languageInfo(c.lang).name + ")"), std::string::npos) << problems[0];
        EXPECT_NE(problems[0].find("does not fit its art"), std::string::npos) << problems[0];
    }
}

// Covers a problem found by the text drawing itself and one reported by an image's own drawing
// function; both must arrive in the same list.
TEST(UiWords, AMissingWordOrGlyphIsAProblemOfTheImage) {
    // U+0378 is unassigned: no face has a glyph for it.
    std::vector<std::string> problems;
    cairo_surface_destroy(renderUiImage(captionImage("test/glyph.webp", "A\u0378B", Lang::English, 200), problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("glyph(s) no face covers"), std::string::npos) << problems[0];

    // Emptied so that the single problem counted below comes from the second image.
    problems.clear();
    // Draws nothing and only reports, standing for an image whose word is missing. The 5 at the
    // end is the language number that shows up as "Russian" in the message.
    const UiImageDef missing{"test/missing_5.webp",
                             100,
                             40,
                             -1,
                             [](cairo_t*, int, int) { reportTextProblem("no text for 'nothing' in words/ru.txt"); },
                             5};
    cairo_surface_destroy(renderUiImage(missing, problems));
    ASSERT_EQ(problems.size(), 1u);
    // Compares the whole message, which fixes its form: path, language in brackets, colon, then
    // the reported text.
    EXPECT_EQ(problems[0], "test/missing_5.webp (Russian): no text for 'nothing' in words/ru.txt");
}

// rfind with position 0 can match only at the start of the line, so it works as a prefix test. It
// compares bytes, which suits marks that take several bytes in UTF-8. An empty entry in starts
// would match any line.
bool startsWithAny(const std::string& line, const std::vector<std::string>& starts) {
    for (const std::string& s : starts)
        if (line.rfind(s, 0) == 0)
            return true;
    return false;
}

TEST(UiWords, LinesBreakWhereTheScriptAllows) {
    struct Case {
        Lang lang;
        std::string text;
        double width;
        // Strings rather than chars, because most of these marks are longer than one byte.
        std::vector<std::string> neverFirst; // what may not start a line
    };
    // These vowel signs and tone marks belong to the letter before them, so a line starting with
    // one would tear a syllable apart.
    const std::vector<std::string> thaiMarks = {"ั", "ิ", "ี", "ึ", "ื", "ุ", "ู", "็", "่", "้", "๊", "๋", "์", "ะ", "า", "ำ"};
    const std::vector<Case> cases = {
        // Thai has no spaces: pango finds the word boundaries.
        {Lang::Thai, "ได้คำใบ้ใหม่ทุกห้านาทีและได้เพิ่มอีกหนึ่งอันทุกวัน", 120, thaiMarks},
        // Japanese breaks between characters, never before closing marks or small kana.
        {Lang::Japanese,
         "5分ごとに新しいヒントが1つ届き、毎日さらに1つもらえます。",
         150,
         {"、", "。", "！", "ー", "ょ", "ゃ", "っ"}},
        {Lang::ChineseSimplified, "每5分钟获得1个新提示，每天再多送1个。", 120, {"，", "。", "！"}},
        {Lang::English, "A new hint arrives every 5 minutes", 150, {" "}},
    };
    for (const Case& c : cases) {
        TextStyle style;
        style.lang = c.lang;
        style.size = 28;
        const std::vector<std::string> lines = wrappedLines(c.text, style, c.width);
        // With a single line there would be no break to judge, and the checks below would pass
        // without testing anything.
        EXPECT_GE(lines.size(), 2u) << languageInfo(c.lang).name;
        std::string joined;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            joined += lines[i];
            // The first line is left out, as its start is the start of the text and not a break.
            if (i > 0) {
                EXPECT_FALSE(startsWithAny(lines[i], c.neverFirst)) << languageInfo(c.lang).name << ": " << lines[i];
            }
        }
        // Wrapping only breaks lines: every character stays, in order (the
        // space at a Latin break stays at the end of its line).
        EXPECT_EQ(joined, c.text) << languageInfo(c.lang).name;
        if (c.lang == Lang::Thai) {
            // Each break falls between two words of the sentence.
            const std::vector<std::string> words = {"ได้", "คำ",  "ใบ้", "ใหม่", "ทุก", "ห้า", "นาที", "และ",
                                                    "ได้", "เพิ่ม", "อีก", "หนึ่ง", "อัน", "ทุก", "วัน"};
            // Holds the byte offset at which each word ends. Thai letters take 3 bytes in UTF-8,
            // so the first word of three characters ends at 9 and the next, of two, at 15.
            std::vector<std::size_t> boundaries;
            std::size_t at = 0;
            for (const std::string& word : words)
                boundaries.push_back(at += word.size());
            std::size_t offset = 0;
            // The last line is skipped because it ends with the text, not at a break. Writing i +
            // 1 < size also avoids the wrap-around of size() - 1 for an empty list.
            for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
                offset += lines[i].size();
                EXPECT_NE(std::find(boundaries.begin(), boundaries.end(), offset), boundaries.end())
                    << "Thai line ends inside a word: " << lines[i];
            }
        }
        if (c.lang == Lang::English) {
            for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
                EXPECT_EQ(lines[i].back(), ' ') << "breaks only at spaces: " << lines[i];
            }
        }
    }
}

// Alpha coverage of the canvas inside and outside a box.
struct Ink {
    long inside = 0;
    long outside = 0;
    // The mean position of the ink, inside and outside together; it stays 0 when nothing was
    // drawn.
    double centreX = 0, centreY = 0;
};

// The box is given in canvas pixels by its two corners. The surface must be flushed first, since
// the pixels are read straight from its memory.
Ink inkOf(cairo_surface_t* surface, double x0, double y0, double x1, double y1) {
    Ink ink;
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    // Rows are stepped by the stride in bytes, which may be larger than 4 times the width.
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    double sumX = 0, sumY = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned alpha = data[y * stride + x * 4 + 3]; // ARGB32, little endian
            // Pixels less than half opaque, such as soft letter edges, don't count as ink.
            if (alpha < 128)
                continue;
            // One pixel of tolerance on each side: a box from 100 to 300 accepts columns 99 to
            // 301.
            const bool in = x >= x0 - 1 && x <= x1 + 1 && y >= y0 - 1 && y <= y1 + 1;
            (in ? ink.inside : ink.outside) += 1;
            sumX += x;
            sumY += y;
        }
    const long all = ink.inside + ink.outside;
    // Avoids dividing by zero on a blank canvas.
    if (all > 0) {
        ink.centreX = sumX / all;
        ink.centreY = sumY / all;
    }
    return ink;
}

TEST(UiWords, EachScriptFamilyIsDrawnInsideItsBox) {
    struct Case {
        const char* family;
        Lang lang;
        const char* key; // a word of the language's table
    };
    const Case cases[] = {
        {"Latin", Lang::English, "select_theme"},
        {"Latin with stacked accents", Lang::Vietnamese, "select_theme"},
        {"Cyrillic", Lang::Russian, "select_theme"},
        {"Hangul", Lang::Korean, "select_theme"},
        {"Kana and kanji", Lang::Japanese, "select_theme"},
        {"Han (traditional)", Lang::ChineseTraditional, "select_theme"},
        {"Thai", Lang::Thai, "select_theme"},
        {"Devanagari", Lang::Hindi, "select_theme"},
    };
    // The box sits in the middle of a larger canvas, with 100 pixels free at the sides and 40
    // above and below. Text that leaves the box thus lands on the canvas, where it can be counted,
    // instead of being clipped at its edge.
    constexpr int kW = 400, kH = 140;
    constexpr double kBoxX = 100, kBoxY = 40, kBoxW = 200, kBoxH = 60;
    for (const Case& c : cases) {
        const std::string* text = WordTable::forLanguage(c.lang).find(c.key);
        ASSERT_NE(text, nullptr) << c.family;
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
        cairo_t* cr = cairo_create(surface);
        TextStyle style;
        style.lang = c.lang;
        style.size = 48;
        // Outline and shadow are switched off so that the ink counted is that of the letters
        // alone.
        style.outlineWidth = 0;
        style.shadow = 0;
        // Drops whatever earlier drawing left in the shared list, so the check after drawText sees
        // this word's problems only.
        takeTextProblems();
        EXPECT_TRUE(drawText(cr, *text, kBoxX + kBoxW / 2, kBoxY + kBoxH / 2, kBoxW, kBoxH, style)) << c.family;
        EXPECT_TRUE(takeTextProblems().empty()) << c.family;
        cairo_destroy(cr);
        // Cairo requires a flush before the surface's memory is read directly.
        cairo_surface_flush(surface);
        const Ink ink = inkOf(surface, kBoxX, kBoxY, kBoxX + kBoxW, kBoxY + kBoxH);
        // Freed only after inkOf has read the pixels, which belong to the surface.
        cairo_surface_destroy(surface);
        // Letters, not a stray dot: a tenth of the box at least, all of it inside.
        EXPECT_GT(ink.inside, static_cast<long>(kBoxW * kBoxH / 10)) << c.family;
        EXPECT_EQ(ink.outside, 0) << c.family;
        // The ink's centre may be off by 20 pixels across, so from 180 to 220, and by 12 pixels
        // down, from 58 to 82. The height gets the larger share of its side because accents and
        // descenders move the ink up or down.
        EXPECT_NEAR(ink.centreX, kBoxX + kBoxW / 2, kBoxW * 0.1) << c.family;
        EXPECT_NEAR(ink.centreY, kBoxY + kBoxH / 2, kBoxH * 0.2) << c.family;
    }
}

} // namespace
