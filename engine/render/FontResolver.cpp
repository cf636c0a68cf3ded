// Font choice per text: fontconfig sorts the faces by the requested name, the character sets decide.
#include "engine/render/FontResolver.h"

#include "engine/base/InstanceSlot.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextLayout.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <sys/stat.h>

namespace engine {

namespace {

// Turns a requested font name and a text into a font file and face index, using fontconfig's order
// and the faces' character sets. resolve settles the family first, then looks in its cache, and
// only on a miss asks sortedFor for the faces and mostCovering for the choice; fallbackFace is the
// last resort. faceWithChar searches the same kind of list for one character. Sorted lists are
// kept per family and language, and the answers per family, language and characters, so fontconfig
// is asked once for each pair.
InstanceSlot<FontResolver> g_instance;

// Caps the per-text cache; interface texts repeat, so it rarely fills.
constexpr std::size_t kMaxResolvedTexts = 4096;

std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool endsWith(const std::string& text, const std::string& suffix) {
    // The size test must come first, or the subtraction would wrap around for a text shorter than
    // the suffix.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool isFontFileName(const std::string& name) {
    std::string lower = lowercase(name);
    return endsWith(lower, ".ttf") || endsWith(lower, ".otf") || endsWith(lower, ".ttc") || endsWith(lower, ".otc");
}

bool fileExists(const std::string& path) {
    struct stat info {};
    // stat follows symbolic links, so a link to a font file counts, while a directory does not.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Returns a copy of the property's first value, because fontconfig's string belongs to the pattern
// and dies with it. A missing property gives an empty string.
std::string patternString(FcPattern* pattern, const char* object) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value)
        return {};
    return reinterpret_cast<const char*>(value);
}

// The phone's system faces the game's labels name. Here they are drawn in the face the
// generated pictures use (fonts-noto-core), not in whichever metric clone fontconfig offers
// for the name: one look for the drawn and the pictured words.
constexpr std::pair<const char*, const char*> kSystemFaces[] = {
    {"helvetica", "Noto Sans"},
    {"arial", "Noto Sans"},
    {"sans-serif", "Noto Sans"},
};

} // namespace

// Keeps fontconfig's result set alive beside the entries, since their charset pointers lead into
// its patterns.
struct FontResolver::SortedFonts {
    struct Entry {
        FontFace face;
        FcCharSet* charset = nullptr; // owned by the pattern in set
    };
    FcFontSet* set = nullptr;
    std::vector<Entry> entries;
    ~SortedFonts() {
        if (set)
            FcFontSetDestroy(set);
    }
};

FontResolver* FontResolver::getInstance() {
    return g_instance.get([] { return new FontResolver(); });
}

FontResolver* FontResolver::peekInstance() {
    return g_instance.peek();
}

void FontResolver::destroyInstance() {
    // Frees the font sets along with the instance, so no reference from sortedFor may be used
    // afterwards.
    delete g_instance.take();
}

// Defined here because destroying the sorted lists needs the complete SortedFonts type.
FontResolver::~FontResolver() = default;

// Takes the family as given, without the mapping of familyFor; callers that want it apply it
// first. The result is held by pointer, so the reference survives later additions to the map.
const FontResolver::SortedFonts& FontResolver::sortedFor(const std::string& fontName, const std::string& language) {
    std::string key = fontName + "|" + language;
    auto found = m_sorted.find(key);
    if (found != m_sorted.end())
        return *found->second;

    auto sorted = std::make_unique<SortedFonts>();
    // A failed start is tried again at the next uncached pair, but the empty list made meanwhile
    // stays cached for its own pair.
    if (!m_fontconfigReady)
        m_fontconfigReady = FcInit() == FcTrue;
    if (m_fontconfigReady) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(fontName.c_str()));
        if (!language.empty())
            FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(language.c_str()));
        // Asks for outline faces, but this only influences the order; the loop below still has to
        // reject the others.
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        // Both substitutions must follow the added properties and precede the sort: the first
        // applies the configuration's rules, such as aliases, and the second fills in what is
        // still unset.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        // FcFalse turns trimming off. Trimming drops faces that add no characters beyond the
        // earlier ones, yet such a face may be the one that holds a whole text by itself.
        sorted->set = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
        FcPatternDestroy(pattern);
    }
    if (sorted->set) {
        for (int i = 0; i < sorted->set->nfont; ++i) {
            FcPattern* font = sorted->set->fonts[i];
            SortedFonts::Entry entry;
            entry.face.path = patternString(font, FC_FILE);
            entry.face.family = patternString(font, FC_FAMILY);
            // Starts as false, so a face that does not state the property is skipped.
            FcBool scalable = FcFalse;
            FcPatternGetBool(font, FC_SCALABLE, 0, &scalable);
            // Colour faces (bitmap emoji) come in one fixed strike and carry their own colours;
            // labels draw scaled coverage, so such a face would draw oversized white blots.
            FcBool colour = FcFalse;
            FcPatternGetBool(font, FC_COLOR, 0, &colour);
            // The suffix test also leaves out other formats fontconfig may list, such as Type 1
            // files.
            if (entry.face.path.empty() || !scalable || colour || !isFontFileName(entry.face.path))
                continue;
            int index = 0;
            // A collection file (.ttc) holds several faces under one path, and the index tells
            // them apart; it stays 0 when not given.
            FcPatternGetInteger(font, FC_INDEX, 0, &index);
            entry.face.index = index;
            // Borrowed, not copied. When the pattern has none, the pointer stays null and the
            // entry matches no character.
            FcPatternGetCharSet(font, FC_CHARSET, 0, &entry.charset);
            sorted->entries.push_back(std::move(entry));
        }
    }
    return *m_sorted.emplace(key, std::move(sorted)).first->second;
}

FontFace FontResolver::fallbackFace() {
    if (m_fallbackSearched)
        return m_fallback;
    // Set before the search, so it runs once per instance whatever it finds.
    m_fallbackSearched = true;
    // Passed straight to sortedFor, so fontconfig's own idea of sans-serif applies here and not
    // the mapped system face.
    const SortedFonts& sans = sortedFor("sans-serif", "");
    if (!sans.entries.empty()) {
        m_fallback = sans.entries.front().face;
    } else {
        // fontconfig found nothing (no configuration): try the files our package list installs.
        static const char* const kKnownFiles[] = {
            "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
            "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
            "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
        };
        // The first file that exists wins; if none does, the path stays empty.
        for (const char* file : kKnownFiles) {
            if (fileExists(file)) {
                m_fallback = FontFace{file, 0, "sans"};
                break;
            }
        }
    }
    if (m_fallback.path.empty())
        ENGINE_LOG_ERROR("FONT: no usable font is installed; labels stay empty");
    else
        ENGINE_LOG_WARN("FONT: fontconfig gave no faces; falling back to %s", m_fallback.path.c_str());
    return m_fallback;
}

// Matches without regard to case: "Arial" and "HELVETICA" both give "Noto Sans", and so does
// "Title.ttf" by way of "sans-serif". A name not in the table comes back unchanged, with its own
// capitals.
std::string FontResolver::familyFor(const std::string& fontName) const {
    std::string name = isFontFileName(fontName) ? "sans-serif" : fontName;
    std::string lower = lowercase(name);
    for (const auto& [asked, face] : kSystemFaces)
        if (lower == asked)
            return face;
    return name;
}

FontFace FontResolver::faceWithChar(const std::string& fontName, const std::string& language, char32_t c) {
    // Mapped before the key is built, so names that lead to the same face share their cache
    // entries.
    const std::string family = familyFor(fontName);
    std::string key = family + "|" + language + "|";
    TextLayout::appendUtf8(key, c);
    auto cached = m_charFaces.find(key);
    if (cached != m_charFaces.end())
        return cached->second;

    FontFace chosen;
    // The first face in fontconfig's order that holds the character wins, so the closest match to
    // the family is preferred.
    for (const auto& entry : sortedFor(family, language).entries) {
        if (entry.charset && FcCharSetHasChar(entry.charset, c)) {
            chosen = entry.face;
            break;
        }
    }
    if (m_charFaces.size() >= kMaxResolvedTexts)
        m_charFaces.clear();
    // A character that no face holds is cached too, as an empty face, which spares a second walk
    // through the list.
    m_charFaces.emplace(std::move(key), chosen);
    return chosen;
}

FontFace FontResolver::resolve(const std::string& fontName, std::string_view text) {
    std::string family = fontName;
    if (isFontFileName(fontName)) {
        std::string path = FileUtils::getInstance()->fullPathForFilename(fontName);
        // The file is taken without checking its characters; only a file that cannot be found goes
        // on to fontconfig.
        if (!path.empty())
            return FontFace{path, 0, fontName};
        // Warns once per name, although resolve may be called with it many times.
        if (std::find(m_warnedNames.begin(), m_warnedNames.end(), fontName) == m_warnedNames.end()) {
            m_warnedNames.push_back(fontName);
            ENGINE_LOG_WARN("FONT: cannot find font file %s; using an installed sans font", fontName.c_str());
        }
        family = "sans-serif";
    }
    // The system faces the labels name are drawn in our art's face, whatever metric clone
    // fontconfig would offer for the name.
    family = familyFor(family);

    const std::u32string chars = choosingCharacters(text);

    std::string language = languageHintFor(text);
    // For "Arial" and the text "abba" the key is "Noto Sans||ab": no language hint, and each
    // character once. The family belongs in it because it changes the order of the faces.
    std::string key = family + "|" + language + "|";
    for (char32_t c : chars)
        TextLayout::appendUtf8(key, c);
    auto cached = m_resolved.find(key);
    if (cached != m_resolved.end())
        return cached->second;

    // A generic name stands for a kind of face, so the front face having another name would not
    // mean that something is missing.
    const bool generic = family == "sans-serif" || family == "sans" || family == "serif" || family == "monospace";
    if (!generic && std::find(m_warnedNames.begin(), m_warnedNames.end(), family) == m_warnedNames.end()) {
        // Noted before the check, so an installed family is also checked only once.
        m_warnedNames.push_back(family);
        // Sorted without a language, so that the text's hint has no say in which face is compared
        // with the name.
        const SortedFonts& plain = sortedFor(family, "");
        if (!plain.entries.empty() && lowercase(plain.entries.front().face.family) != lowercase(family))
            ENGINE_LOG_INFO("FONT: \"%s\" is not installed; using %s", family.c_str(),
                            plain.entries.front().face.family.c_str());
    }
    const FontFace* best = mostCovering(sortedFor(family, language).entries, chars, [](const auto& entry, char32_t c) {
        return entry.charset && FcCharSetHasChar(entry.charset, c);
    });
    FontFace chosen = best ? *best : FontFace{};
    // Reached when nothing was chosen or the choice has no file. The fallback is then cached under
    // this key like any other answer.
    if (chosen.path.empty())
        chosen = fallbackFace();

    // Empties the whole cache at the cap and starts again with this text; faces already returned
    // are copies and stay valid.
    if (m_resolved.size() >= kMaxResolvedTexts)
        m_resolved.clear();
    m_resolved.emplace(std::move(key), chosen);
    return chosen;
}

} // namespace engine
