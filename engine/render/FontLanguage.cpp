// What the fontconfig resolver and the bundled one read off a text alike: its language hint
// and the characters that choose its face.
#include "engine/render/FontResolver.h"

#include "engine/render/TextLayout.h"

#include <algorithm>

namespace engine {

namespace {
bool inRange(char32_t c, char32_t low, char32_t high) {
    return c >= low && c <= high;
}

// The emoji and pictograph blocks above the basic plane.
bool isPictograph(char32_t c) {
    return inRange(c, 0x1F000, 0x1FAFF);
}
} // namespace

std::u32string FontResolver::choosingCharacters(std::string_view text) {
    std::u32string chars, pictographs;
    for (char32_t c : TextLayout::decodeUtf8(text))
        if (TextLayout::needsGlyph(c))
            (isPictograph(c) ? pictographs : chars).push_back(c);
    if (chars.empty())
        chars = std::move(pictographs);
    std::sort(chars.begin(), chars.end());
    chars.erase(std::unique(chars.begin(), chars.end()), chars.end());
    return chars;
}

std::string FontResolver::languageHintFor(std::string_view text) {
    bool hangul = false, kana = false, han = false, thai = false, devanagari = false;
    for (char32_t c : TextLayout::decodeUtf8(text)) {
        hangul |= inRange(c, 0xAC00, 0xD7AF) || inRange(c, 0x1100, 0x11FF) || inRange(c, 0x3130, 0x318F);
        kana |= inRange(c, 0x3040, 0x30FF) || inRange(c, 0x31F0, 0x31FF);
        han |= inRange(c, 0x4E00, 0x9FFF) || inRange(c, 0x3400, 0x4DBF) || inRange(c, 0xF900, 0xFAFF);
        thai |= inRange(c, 0x0E00, 0x0E7F);
        devanagari |= inRange(c, 0x0900, 0x097F);
    }
    if (hangul)
        return "ko";
    if (kana)
        return "ja";
    if (han)
        return "zh-cn";
    if (thai)
        return "th";
    if (devanagari)
        return "hi";
    return "";
}

} // namespace engine
