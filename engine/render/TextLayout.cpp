// Line breaking without a dictionary: good enough for short interface texts in 16 languages.
#include "engine/render/TextLayout.h"

namespace engine {

namespace {

bool inRange(char32_t c, char32_t low, char32_t high) {
    return c >= low && c <= high;
}

// Includes the ideographic space U+3000, so a wrapped line drops it at the break just like an
// ASCII space.
bool isSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000;
}

// Characters that attach to the one before them. continuesCluster asks this first, so a range
// added here affects line breaks, cluster cuts and font runs alike. The non-joiner U+200C binds
// only backwards, while the joiner U+200D also holds on to the character after it through the last
// rule in continuesCluster.
bool isCombiningMark(char32_t c) {
    return inRange(c, 0x0300, 0x036F) || inRange(c, 0x0483, 0x0489) ||
           // Devanagari signs and dependent vowels
           inRange(c, 0x0900, 0x0903) || inRange(c, 0x093A, 0x093C) || inRange(c, 0x093E, 0x094F) ||
           inRange(c, 0x0951, 0x0957) || inRange(c, 0x0962, 0x0963) ||
           // Thai vowels and tone marks above and below the consonant
           c == 0x0E31 || inRange(c, 0x0E34, 0x0E3A) || inRange(c, 0x0E47, 0x0E4E) ||
           // Hangul medial and final jamo, kana voicing marks
           inRange(c, 0x1160, 0x11FF) || inRange(c, 0x3099, 0x309A) || inRange(c, 0x1AB0, 0x1AFF) ||
           inRange(c, 0x1DC0, 0x1DFF) || inRange(c, 0x20D0, 0x20FF) || inRange(c, 0xFE00, 0xFE0F) ||
           inRange(c, 0xFE20, 0xFE2F) || c == 0x200C || c == 0x200D;
}

// Ideographs and kana may break on either side (no spaces in Chinese and Japanese text). Korean
// separates words with spaces, so Hangul breaks there like Latin text does.
bool breaksAround(char32_t c) {
    return inRange(c, 0x2E80, 0x2FFF) || inRange(c, 0x3040, 0x30FF) || inRange(c, 0x3100, 0x31FF) ||
           inRange(c, 0x3400, 0x4DBF) || inRange(c, 0x4E00, 0x9FFF) || inRange(c, 0xF900, 0xFAFF) ||
           inRange(c, 0xFF00, 0xFFEF) || inRange(c, 0x20000, 0x2FFFF);
}

// Closing punctuation and small kana must not start a line; opening brackets must not end one.
bool noBreakBefore(char32_t c) {
    static constexpr char32_t kChars[] = {
        U'、', U'。', U'，', U'．', U'」', U'』', U'）', U'】', U'〉', U'》', U'！', U'？', U'：', U'；', U'ー',
        U'ぁ', U'ぃ', U'ぅ', U'ぇ', U'ぉ', U'っ', U'ゃ', U'ゅ', U'ょ', U'ァ', U'ィ', U'ゥ', U'ェ', U'ォ', U'ッ',
        U'ャ', U'ュ', U'ョ', U'…',  U'·',  U'!',  U'?',  U',',  U'.',  U':',  U';',  U')',  U']',  U'}',  U'%'};
    for (char32_t k : kChars)
        if (c == k)
            return true;
    return false;
}

bool noBreakAfter(char32_t c) {
    static constexpr char32_t kChars[] = {U'「', U'『', U'（', U'【', U'〈', U'《', U'(', U'[', U'{'};
    for (char32_t k : kChars)
        if (c == k)
            return true;
    return false;
}

// Ties character indexes to byte positions: offsets has one entry more than chars, so character i
// covers the bytes from offsets[i] up to offsets[i + 1], the last character included.
struct Decoded {
    std::u32string chars;
    std::vector<std::size_t> offsets; // byte offset of each character, plus the end
};

Decoded decodeWithOffsets(std::string_view text) {
    Decoded out;
    std::size_t i = 0;
    while (i < text.size()) {
        out.offsets.push_back(i);
        auto byte = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the sequence length. 0 marks a byte that cannot start a
        // sequence, such as a stray continuation byte; it is consumed alone and becomes U+FFFD.
        int length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
        char32_t c = 0xFFFD;
        if (length == 1) {
            c = byte;
        } else if (length > 1) {
            // A sequence cut short by the end or a non-continuation byte is one bad character.
            c = byte & (0x7F >> length);
            // Each continuation byte adds six bits. For E2 82 AC the lead byte leaves 2, the next
            // byte makes 0x82 and the last makes 0x20AC.
            int taken = 1;
            while (taken < length && i + static_cast<std::size_t>(taken) < text.size()) {
                auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(taken)]);
                if ((next & 0xC0) != 0x80)
                    break;
                c = (c << 6) | (next & 0x3F);
                ++taken;
            }
            if (taken < length || c > 0x10FFFF || inRange(c, 0xD800, 0xDFFF))
                c = 0xFFFD;
            // Steps over only the bytes that belonged to the sequence. In E2 82 41 the first two
            // become one U+FFFD, and 41 is then read again as 'A' instead of being lost.
            length = taken;
        } else {
            length = 1;
        }
        out.chars.push_back(c);
        i += static_cast<std::size_t>(length);
    }
    out.offsets.push_back(text.size());
    return out;
}

// Appends at least one line, even for an empty paragraph. Breaks are chosen on decoded characters,
// but lines are cut from the original bytes, so invalid bytes pass through unchanged here.
void wrapParagraph(std::string_view text, float maxWidth, const TextLayout::Measure& measure,
                   std::vector<std::string>& lines) {
    if (maxWidth <= 0 || text.empty()) {
        lines.emplace_back(text);
        return;
    }
    Decoded d = decodeWithOffsets(text);
    const std::size_t n = d.chars.size();
    // Trailing spaces are trimmed before measuring as well as before storing, so a word still fits
    // when only the space after it would pass the limit.
    auto slice = [&](std::size_t from, std::size_t to) {
        while (to > from && isSpace(d.chars[to - 1]))
            --to;
        return text.substr(d.offsets[from], d.offsets[to] - d.offsets[from]);
    };
    // Needs i >= 1 because it looks at the character before i; both scans below begin at start +
    // 1.
    auto clusterBoundary = [&](std::size_t i) {
        return i >= n || !TextLayout::continuesCluster(d.chars[i - 1], d.chars[i]);
    };
    // Tells whether a line may end just before character i. After a run of spaces the break lies
    // before the next visible character: in "ab  cd" that is index 4, not 2 or 3. The space rule
    // comes before the punctuation rules, so punctuation that follows a space may still start a
    // line.
    auto wordBoundary = [&](std::size_t i) {
        if (i >= n)
            return true;
        if (!clusterBoundary(i))
            return false;
        char32_t previous = d.chars[i - 1], c = d.chars[i];
        if (isSpace(previous) && !isSpace(c))
            return true;
        if (isSpace(c) || noBreakBefore(c) || noBreakAfter(previous))
            return false;
        return breaksAround(previous) || breaksAround(c);
    };

    std::size_t start = 0;
    while (start < n) {
        // 0 means that no break has been found; a real one is always greater than start.
        std::size_t best = 0;
        for (std::size_t i = start + 1; i <= n; ++i) {
            if (!wordBoundary(i))
                continue;
            // Stopping at the first break that is too wide relies on the width not shrinking as
            // the slice grows. With room for "ab" only, "ab cd" accepts index 3, rejects index 5,
            // stores "ab" and goes on from 'c'.
            if (measure(slice(start, i)) > maxWidth)
                break;
            best = i;
        }
        if (best == 0) {
            // One word wider than the line: cut it between clusters, at least one cluster per line.
            for (std::size_t i = start + 1; i <= n; ++i) {
                if (!clusterBoundary(i))
                    continue;
                // The first cluster is accepted without being measured. Otherwise a limit narrower
                // than one cluster would leave best at 0, and the outer loop would never advance.
                if (best != 0 && measure(slice(start, i)) > maxWidth)
                    break;
                best = i;
            }
        }
        lines.emplace_back(slice(start, best));
        start = best;
        // Matters after a cut between clusters, which can leave a space next in line. A word break
        // already lies past its spaces.
        while (start < n && isSpace(d.chars[start]))
            ++start;
    }
}

} // namespace

std::u32string TextLayout::decodeUtf8(std::string_view text) {
    return decodeWithOffsets(text).chars;
}

// Picks the shortest encoding for the value. U+20AC takes the three-byte branch: 0xE0 | 2, 0x80 |
// 2 and 0x80 | 0x2C give E2 82 AC.
void TextLayout::appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The result is never empty: the text after the last break is always wrapped too, so "a\n" gives
// "a" and an empty line, and an empty text gives one empty line.
std::vector<std::string> TextLayout::wrap(std::string_view text, float maxWidth, const Measure& measure) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            wrapParagraph(text.substr(start), maxWidth, measure, lines);
            break;
        }
        wrapParagraph(text.substr(start, end - start), maxWidth, measure, lines);
        start = end + 1;
        // Takes "\r\n" as one break; without this step it would produce an extra empty line.
        if (text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
    return lines;
}

std::vector<TextLayout::Run> TextLayout::splitRuns(std::string_view text, const FaceOf& faceOf) {
    std::vector<Run> runs;
    std::string pending; // glyph-less characters before the first one that picks a font
    char32_t previous = 0;
    for (char32_t c : decodeUtf8(text)) {
        // previous is 0 at the start of the text, so a leading mark that needs a glyph has no
        // cluster to join and picks a font itself.
        const bool startsGlyph = needsGlyph(c) && !(previous != 0 && continuesCluster(previous, c));
        previous = c;
        if (startsGlyph) {
            const int face = faceOf(c);
            // A new run takes over the characters that waited for a font. With face 0 for 'a' and
            // face 1 for 'あ', the text " aあ" becomes the runs " a" and "あ".
            if (runs.empty() || runs.back().face != face)
                runs.push_back(Run{face, std::move(pending)});
            // A moved-from string has an unspecified value, so it is emptied explicitly; text left
            // here would come back as an extra run at the end.
            pending.clear();
            appendUtf8(runs.back().text, c);
        } else {
            appendUtf8(runs.empty() ? pending : runs.back().text, c);
        }
    }
    // Characters wait here only while there are no runs, so this is reached with text left only
    // when nothing picked a font. An empty text yields no runs.
    if (!pending.empty())
        runs.push_back(Run{0, std::move(pending)});
    return runs;
}

// Looks at one pair at a time, and longer clusters follow from chaining. In U+0915 U+094D U+0937
// the virama joins as a mark and the second consonant joins through the virama, so all three stay
// together.
bool TextLayout::continuesCluster(char32_t previous, char32_t c) {
    if (isCombiningMark(c))
        return true;
    if (previous == 0x094D && inRange(c, 0x0915, 0x0939))
        return true; // virama joins a conjunct
    // These vowels are written before their consonant, so whatever follows one is kept with it.
    if (inRange(previous, 0x0E40, 0x0E44))
        return true; // Thai leading vowel
    if (c == 0x0E30 || c == 0x0E32 || c == 0x0E33 || c == 0x0E45 || c == 0x0E46)
        return true;           // Thai trailing vowel, repetition mark
    return previous == 0x200D; // zero-width joiner
}

bool TextLayout::needsGlyph(char32_t c) {
    if (c < 0x21 || inRange(c, 0x7F, 0xA0))
        return false;
    return !(inRange(c, 0x2000, 0x200F) || inRange(c, 0x2028, 0x202F) || c == 0x3000 || c == 0xFEFF ||
             inRange(c, 0xFE00, 0xFE0F));
}

// The first character that matches a range decides, whatever follows: "12 가 A" gives "Hang", and
// Japanese text that opens with an ideograph gives "Hani" even if kana come next. The result is a
// string literal, so callers must not free it.
const char* TextLayout::scriptTagFor(std::string_view text) {
    for (char32_t c : decodeUtf8(text)) {
        if (inRange(c, 'A', 'Z') || inRange(c, 'a', 'z') || inRange(c, 0xC0, 0x24F) || inRange(c, 0x1E00, 0x1EFF))
            return "Latn";
        if (inRange(c, 0x0370, 0x03FF))
            return "Grek";
        if (inRange(c, 0x0400, 0x052F))
            return "Cyrl";
        if (inRange(c, 0x0590, 0x05FF))
            return "Hebr";
        if (inRange(c, 0x0600, 0x06FF))
            return "Arab";
        if (inRange(c, 0x0900, 0x097F))
            return "Deva";
        if (inRange(c, 0x0E00, 0x0E7F))
            return "Thai";
        if (inRange(c, 0x1100, 0x11FF) || inRange(c, 0x3130, 0x318F) || inRange(c, 0xAC00, 0xD7AF))
            return "Hang";
        if (inRange(c, 0x3040, 0x309F))
            return "Hira";
        if (inRange(c, 0x30A0, 0x30FF))
            return "Kana";
        if (inRange(c, 0x3400, 0x4DBF) || inRange(c, 0x4E00, 0x9FFF) || inRange(c, 0xF900, 0xFAFF))
            return "Hani";
    }
    return "Zyyy";
}

} // namespace engine
