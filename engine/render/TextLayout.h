// Text shaping helpers that need no font: UTF-8 decoding, line breaking, script detection.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class TextLayout {
public:
    // Width in pixels of one line of text (tabs included), supplied by the font owner.
    using Measure = std::function<float(std::string_view line)>;
    // The font (an index the caller defines) that draws a character needing a glyph.
    using FaceOf = std::function<int(char32_t c)>;

    // A stretch of text drawn in one font, re-encoded so invalid bytes read U+FFFD.
    struct Run {
        int face = 0;
        std::string text;
        bool operator==(const Run&) const = default;
    };

    // Invalid or truncated sequences become U+FFFD, so a bad string still shows something.
    static std::u32string decodeUtf8(std::string_view text);
    static void appendUtf8(std::string& out, char32_t codepoint);

    // Splits text at line breaks ("\n", "\r\n", "\r") and, when maxWidth > 0, wraps each
    // paragraph greedily: at spaces and around CJK characters first, and between character
    // clusters when one word is wider than the line (Thai, long runs of any script).
    // A wrapped line loses the spaces it was broken at; explicit empty lines are kept.
    static std::vector<std::string> wrap(std::string_view text, float maxWidth, const Measure& measure);

    // Cuts text into runs of one font each. faceOf is asked only for characters that need a
    // glyph and start a cluster: marks, joiners and spaces stay in the run of the character before
    // them (leading ones in the first run), so a font change never splits a cluster. A text
    // without any glyph is one run of face 0.
    static std::vector<Run> splitRuns(std::string_view text, const FaceOf& faceOf);

    // True when c belongs to the cluster of the character before it (combining marks, joiners,
    // the consonant after a Devanagari virama), so no line may break between them.
    static bool continuesCluster(char32_t previous, char32_t c);
    // Visible characters need a glyph; spaces, controls and zero-width formatting do not.
    static bool needsGlyph(char32_t c);

    // The ISO 15924 tag of the first character with a script of its own ("Latn", "Hang",
    // "Thai", "Deva", ...), "Zyyy" when the text has only digits, punctuation or spaces.
    static const char* scriptTagFor(std::string_view text);
};

} // namespace engine
