// Maps a requested font name and the characters of a text to an installed font file (fontconfig).
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One face inside a font file (collections such as .ttc hold several).
struct FontFace {
    std::string path;
    int index = 0;
    std::string family;
    bool operator==(const FontFace&) const = default;
};

class FontResolver {
public:
    static FontResolver* getInstance();
    // The resolver if one exists, without creating one.
    static FontResolver* peekInstance();
    static void destroyInstance();

    // The face to draw text in: a font file name (".ttf", ".otf", ".ttc") found through FileUtils
    // is used as it is; otherwise the installed faces are sorted by fontconfig's closeness to
    // fontName and the first one holding every visible character of text wins (the one holding
    // the most when none holds all); emoji count only in a text of nothing else. Unknown names
    // resolve to the default sans face, logged once.
    // An empty path means no usable font is installed at all (logged once).
    FontFace resolve(const std::string& fontName, std::string_view text);

    // The fallback for one character the text's face lacks: the first face in fontconfig's order
    // for fontName and language (languageHintFor the whole text) that holds c. An empty path when
    // no installed face does. Cached per character, so the answer never changes in a run.
    FontFace faceWithChar(const std::string& fontName, const std::string& language, char32_t c);

    // The fontconfig language hint ("ko", "ja", "zh-cn", "th", "hi") for the script text is
    // mostly written in, or "" for scripts that need none. Kana decide Japanese over Chinese.
    static std::string languageHintFor(std::string_view text);

    FontResolver(const FontResolver&) = delete;
    FontResolver& operator=(const FontResolver&) = delete;
    ~FontResolver();

private:
    // The distinct characters, sorted, that choose a text's face. Pictographs do not choose the
    // face of a text that has letters too: a name with an emoji keeps the face its letters get
    // everywhere else, and the emoji come from a fallback face.
    static std::u32string choosingCharacters(std::string_view text);

    struct SortedFonts; // fontconfig's sorted face list with each face's character set

    // The first of entries (in their order of closeness) whose face holds every character of
    // chars, else the one holding the most; null when there are none. holds(entry, c) answers
    // for one character. Both the fontconfig and the bundled resolver choose this way.
    template <class Entries, class Holds>
    static const FontFace* mostCovering(const Entries& entries, const std::u32string& chars, Holds holds) {
        const FontFace* chosen = nullptr;
        std::size_t bestCovered = 0;
        for (const auto& entry : entries) {
            std::size_t covered = 0;
            for (char32_t c : chars)
                covered += holds(entry, c) ? 1 : 0;
            if (!chosen || chosen->path.empty() || covered > bestCovered) {
                chosen = &entry.face;
                bestCovered = covered;
            }
            if (covered == chars.size())
                break;
        }
        return chosen;
    }

    FontResolver() = default;
    const SortedFonts& sortedFor(const std::string& fontName, const std::string& language);
    FontFace fallbackFace();
    std::string familyFor(const std::string& fontName) const;

    std::map<std::string, std::unique_ptr<SortedFonts>> m_sorted; // by name + "|" + language
    std::map<std::string, FontFace> m_resolved;                   // by name + "|" + distinct characters
    std::map<std::string, FontFace> m_charFaces;                  // by family + "|" + language + "|" + character
    std::vector<std::string> m_warnedNames;
    FontFace m_fallback;
    bool m_fallbackSearched = false;
    bool m_fontconfigReady = false;
};

} // namespace engine
