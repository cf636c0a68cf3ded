// Faces: Noto Sans covers Latin (Vietnamese too) and Cyrillic; the other
// scripts have a Noto face of their own (fonts-noto-core, fonts-noto-cjk).
#include "tools/assetgen/ui/Languages.h"

namespace assetgen::ui {
namespace {

// The title compares a row's face with the English one to pick its letter spacing, so each row
// using this constant, Russian included, is spaced as Latin there.
constexpr const char* kLatin = "Noto Sans";
constexpr const char* kLatinDisplay = "Noto Sans Display";

// Rows are found by position, so they must follow the values of Lang: Lang::Thai is 11 and reads
// the twelfth row. A row too many fails to compile, but a row too few leaves null strings at the
// end.
const LanguageInfo kLanguages[kLanguageCount] = {
    {"en", "English", kLatin, kLatinDisplay, true},
    {"ko", "Korean", "Noto Sans CJK KR", "Noto Sans CJK KR", true},
    {"ja", "Japanese", "Noto Sans CJK JP", "Noto Sans CJK JP", true},
    {"zh-Hant", "Chinese (traditional)", "Noto Sans CJK TC", "Noto Sans CJK TC", true},
    {"es", "Spanish", kLatin, kLatinDisplay, true},
    {"ru", "Russian", kLatin, kLatinDisplay, true},
    {"pt", "Portuguese", kLatin, kLatinDisplay, true},
    {"de", "German", kLatin, kLatinDisplay, true},
    {"fr", "French", kLatin, kLatinDisplay, true},
    {"zh-Hans", "Chinese (simplified)", "Noto Sans CJK SC", "Noto Sans CJK SC", true},
    {"it", "Italian", kLatin, kLatinDisplay, true},
    {"th", "Thai", "Noto Sans Thai", "Noto Sans Thai", false},
    {"id", "Indonesian", kLatin, kLatinDisplay, true},
    {"vi", "Vietnamese", kLatin, kLatinDisplay, true},
    {"hi", "Hindi", "Noto Sans Devanagari", "Noto Sans Devanagari", false},
    {"tr", "Turkish", kLatin, kLatinDisplay, true},
};

} // namespace

const LanguageInfo& languageInfo(Lang lang) {
    // The detour through languageOf keeps a Lang cast from a bad number, say 16, from reading past
    // the table.
    return kLanguages[static_cast<int>(languageOf(static_cast<int>(lang)))];
}

Lang languageOf(int index) {
    return index >= 0 && index < kLanguageCount ? static_cast<Lang>(index) : Lang::English;
}

} // namespace assetgen::ui
