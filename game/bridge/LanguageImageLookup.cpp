// Packs made before every language had its pictures hold only the _0/_1/_2
// files, so the language's own file is a preference, never a requirement.
#include "game/bridge/LanguageImageLookup.h"

#include <utility>

namespace {

constexpr int kLanguageCount = 16;
constexpr int kKorean = 1;
constexpr int kJapanese = 2;

std::string numbered(const std::string& stem, int n) {
    return stem + "_" + std::to_string(n) + ".webp";
}

} // namespace

LanguageImageLookup::LanguageImageLookup(std::function<bool(const std::string&)> exists)
    : m_exists(std::move(exists)) {}

// Only 1 and 2 map to themselves; negative or unknown codes become 0, so the result always names
// one of the _0/_1/_2 files.
int LanguageImageLookup::originalVariant(int language) {
    return language == kKorean || language == kJapanese ? language : 0;
}

// Remembers misses as well as hits, so a file added later goes unseen by this object. An empty
// m_exists counts as absent.
bool LanguageImageLookup::exists(const std::string& file) {
    auto it = m_known.find(file);
    if (it == m_known.end())
        it = m_known.emplace(file, m_exists && m_exists(file)).first;
    return it->second;
}

std::string LanguageImageLookup::variantFile(const std::string& base, int language) {
    const int fallback = originalVariant(language);
    // Language 5 tries "_5" and falls back to "_0"; language 1 is its own fallback and skips the
    // lookup. The fallback is returned unchecked.
    if (language != fallback && language > 0 && language < kLanguageCount && exists(numbered(base, language)))
        return numbered(base, language);
    return numbered(base, fallback);
}

std::string LanguageImageLookup::plainFile(const std::string& name, int language) {
    if (language <= 0 || language >= kLanguageCount)
        return name;
    const std::size_t dot = name.rfind('.');
    const std::size_t slash = name.rfind('/');
    // A dot before the last slash belongs to a folder, as in "a.b/c", so there is no extension to
    // cut.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return name;
    const std::string own = numbered(name.substr(0, dot), language);
    return exists(own) ? own : name;
}
