// The browser build's FontResolver: a page has no fontconfig and no installed fonts, so the
// faces are the ones bundled with the content pack, listed in "fonts/fonts.txt" one a line as
// "FILE [LANGUAGE]" (the language hint a face is made for, as languageHintFor names it). For a
// text, the faces of its language come first, then the others in the list's order; the first
// face that holds every character wins, as on the desktop, and a character no face of the
// text holds comes from the first face that does.
#include "engine/base/InstanceSlot.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/FontResolver.h"
#include "engine/render/TextLayout.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <sstream>

namespace engine {

namespace {

// Asks FreeType which characters each listed face holds, and picks a face path for a text or a
// single character. resolve takes a language hint and the distinct characters from the text, gets
// the faces in that language's order from sortedFor and lets mostCovering choose; fallbackFace
// steps in when that yields no path. faceWithChar walks the same order for one character. The face
// list and the FreeType library are set up on first use and outlive the instance, while the opened
// faces and the cached answers go with it.
InstanceSlot<FontResolver> g_instance;

constexpr std::size_t kMaxResolvedTexts = 4096;
const char* const kFontList = "fonts/fonts.txt";

std::string lowercase(std::string text) {
    // tolower is undefined for negative values, so bytes above 0x7F must arrive as unsigned char.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool isFontFileName(const std::string& name) {
    std::string lower = lowercase(name);
    // The size test comes first because size() - 4 would wrap around for a shorter name; a bare
    // ".ttf" does not count as a file name.
    for (const char* suffix : {".ttf", ".otf", ".ttc", ".otc"})
        if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, suffix) == 0)
            return true;
    return false;
}

FT_Library freetype() {
    // Started once per process. A failure is remembered as null and not tried again, so callers
    // must test the result.
    static FT_Library library = [] {
        FT_Library made = nullptr;
        if (FT_Init_FreeType(&made) != 0) {
            ENGINE_LOG_ERROR("FONT: cannot start FreeType");
            return static_cast<FT_Library>(nullptr);
        }
        return made;
    }();
    return library;
}

struct ListedFace {
    std::string path;
    std::string language;
};

// The bundled faces in the list's order; logged once when the list is missing or empty.
const std::vector<ListedFace>& listedFaces() {
    // Read on the first call and kept for the life of the process, so the content pack must be
    // reachable by then; even an empty result is final.
    static const std::vector<ListedFace> faces = [] {
        std::vector<ListedFace> listed;
        FileUtils* files = FileUtils::getInstance();
        std::vector<std::uint8_t> bytes;
        if (!files->readDataFromFile(kFontList, bytes)) {
            ENGINE_LOG_ERROR("FONT: no %s in the content pack; labels stay empty", kFontList);
            return listed;
        }
        std::istringstream lines(std::string(bytes.begin(), bytes.end()));
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream words(line);
            ListedFace face;
            // Extraction fails on a blank line, and a leading # marks a comment. Words split at
            // whitespace, so a file name cannot contain a space, and a trailing carriage return is
            // dropped.
            if (!(words >> face.path) || face.path[0] == '#')
                continue;
            words >> face.language;
            // Kept apart from face.path so that the warning below can still show the name as
            // listed.
            std::string path = files->fullPathForFilename("fonts/" + face.path);
            if (path.empty()) {
                ENGINE_LOG_WARN("FONT: %s lists fonts/%s, which is missing", kFontList, face.path.c_str());
                continue;
            }
            face.path = path;
            listed.push_back(std::move(face));
        }
        if (listed.empty())
            ENGINE_LOG_ERROR("FONT: %s names no usable face; labels stay empty", kFontList);
        return listed;
    }();
    return faces;
}

} // namespace

// One language's face order with its open FreeType faces. Entry has no destructor of its own, so
// entries can move within the vector without closing a face.
struct FontResolver::SortedFonts {
    struct Entry {
        FontFace face;
        FT_Face glyphs = nullptr; // owned: answers which characters the face holds
    };
    std::vector<Entry> entries;
    SortedFonts() = default;
    // A copy would close the same FreeType faces a second time.
    SortedFonts(const SortedFonts&) = delete;
    SortedFonts& operator=(const SortedFonts&) = delete;
    ~SortedFonts() {
        for (Entry& entry : entries)
            if (entry.glyphs)
                FT_Done_Face(entry.glyphs);
    }
    // Glyph index 0 is FreeType's answer for a character the face lacks. An entry without an open
    // face holds nothing.
    static bool holds(const Entry& entry, char32_t c) {
        return entry.glyphs && FT_Get_Char_Index(entry.glyphs, c) != 0;
    }
};

FontResolver* FontResolver::getInstance() {
    return g_instance.get([] { return new FontResolver(); });
}

FontResolver* FontResolver::peekInstance() {
    return g_instance.peek();
}

void FontResolver::destroyInstance() {
    // Closes the faces of every cached order; references from sortedFor end here. The next
    // instance opens the faces again but reuses the list already read.
    delete g_instance.take();
}

// Defined here because destroying the sorted lists needs the complete SortedFonts type.
FontResolver::~FontResolver() = default;

// fontName does not change the order: every name is drawn in the bundled faces.
const FontResolver::SortedFonts& FontResolver::sortedFor(const std::string&, const std::string& language) {
    auto found = m_sorted.find(language);
    if (found != m_sorted.end())
        return *found->second;
    auto sorted = std::make_unique<SortedFonts>();
    // A copy, since the partition reorders it and the shared list must keep its own order.
    std::vector<ListedFace> order = listedFaces();
    // The partition is stable: a list A, B (ja), C (zh-cn), D (ja) becomes B, D, A, C for "ja".
    // The hint must match exactly, and an empty language leaves the list as it is.
    std::stable_partition(order.begin(), order.end(), [&language](const ListedFace& face) {
        return !language.empty() && face.language == language;
    });
    for (const ListedFace& listed : order) {
        SortedFonts::Entry entry;
        // The family is the bare file name: "/a/fonts/Sans.ttf" gives "Sans.ttf".
        entry.face = FontFace{listed.path, 0, listed.path.substr(listed.path.find_last_of('/') + 1)};
        // Without FreeType the entry stays, with no glyphs: it matches no character, but its path
        // can still serve as the fallback. A face FreeType cannot open is dropped.
        if (freetype() && FT_New_Face(freetype(), listed.path.c_str(), 0, &entry.glyphs) != 0) {
            ENGINE_LOG_WARN("FONT: cannot read %s", listed.path.c_str());
            entry.glyphs = nullptr;
            continue;
        }
        sorted->entries.push_back(std::move(entry));
    }
    return *m_sorted.emplace(language, std::move(sorted)).first->second;
}

FontFace FontResolver::fallbackFace() {
    if (m_fallbackSearched)
        return m_fallback;
    // Set before the search, so an empty result is remembered too.
    m_fallbackSearched = true;
    // No language means plain list order, so the fallback is the first listed face that was kept.
    const SortedFonts& all = sortedFor("", "");
    if (!all.entries.empty())
        m_fallback = all.entries.front().face;
    return m_fallback;
}

std::string FontResolver::familyFor(const std::string& fontName) const {
    // Only shapes the cache key of faceWithChar here, since sortedFor ignores the name; all font
    // file names share one key.
    return isFontFileName(fontName) ? "sans-serif" : fontName;
}

FontFace FontResolver::faceWithChar(const std::string& fontName, const std::string& language, char32_t c) {
    std::string key = familyFor(fontName) + "|" + language + "|";
    TextLayout::appendUtf8(key, c);
    auto cached = m_charFaces.find(key);
    if (cached != m_charFaces.end())
        return cached->second;
    // Stays as constructed when no face holds the character, and that miss is cached as well.
    FontFace chosen;
    for (const auto& entry : sortedFor(fontName, language).entries) {
        if (SortedFonts::holds(entry, c)) {
            chosen = entry.face;
            break;
        }
    }
    // A full cache is emptied rather than trimmed. Faces are returned by value, so callers keep
    // theirs.
    if (m_charFaces.size() >= kMaxResolvedTexts)
        m_charFaces.clear();
    m_charFaces.emplace(std::move(key), chosen);
    return chosen;
}

// A font file that can be found is used as it is, without checking that it covers the text. Any
// other name goes through the bundled faces.
FontFace FontResolver::resolve(const std::string& fontName, std::string_view text) {
    if (isFontFileName(fontName)) {
        std::string path = FileUtils::getInstance()->fullPathForFilename(fontName);
        if (!path.empty())
            return FontFace{path, 0, fontName};
        if (std::find(m_warnedNames.begin(), m_warnedNames.end(), fontName) == m_warnedNames.end()) {
            m_warnedNames.push_back(fontName);
            ENGINE_LOG_WARN("FONT: cannot find font file %s; using a bundled face", fontName.c_str());
        }
    }
    // Sorted and without duplicates, so "abba" and "ab" share the key "|ab" and one cache entry.
    const std::u32string chars = choosingCharacters(text);

    std::string language = languageHintFor(text);
    // The font name is left out of the key because it does not affect the order sortedFor gives.
    std::string key = language + "|";
    for (char32_t c : chars)
        TextLayout::appendUtf8(key, c);
    auto cached = m_resolved.find(key);
    if (cached != m_resolved.end())
        return cached->second;

    const FontFace* best = mostCovering(sortedFor(fontName, language).entries, chars,
                                        [](const auto& entry, char32_t c) { return SortedFonts::holds(entry, c); });
    FontFace chosen = best ? *best : FontFace{};
    // Covers both no choice at all and a choice without a file.
    if (chosen.path.empty())
        chosen = fallbackFace();
    if (m_resolved.size() >= kMaxResolvedTexts)
        m_resolved.clear();
    m_resolved.emplace(std::move(key), chosen);
    return chosen;
}

} // namespace engine
