// The 16 languages of the game, in the order of its language index, with the
// faces their interface words are drawn in.
#pragma once

namespace assetgen::ui {

// Language index of the game: the "<base>_<n>" suffix of per-language images.
enum class Lang {
    English = 0,
    Korean = 1,
    Japanese = 2,
    ChineseTraditional = 3,
    Spanish = 4,
    Russian = 5,
    Portuguese = 6,
    German = 7,
    French = 8,
    ChineseSimplified = 9,
    Italian = 10,
    Thai = 11,
    Indonesian = 12,
    Vietnamese = 13,
    Hindi = 14,
    Turkish = 15,
};
inline constexpr int kLanguageCount = 16;

struct LanguageInfo {
    const char* code;          // file name of its word table: "words/<code>.txt"
    const char* name;          // in English, for messages and sheets
    const char* family;        // the face of its script
    const char* displayFamily; // the wider face of titles (the script face where there is none)
    bool letterSpaced;         // spacing letters apart keeps the script whole (not Thai or Devanagari)
};

const LanguageInfo& languageInfo(Lang lang);
// Lang of an index 0..15; English for anything else.
Lang languageOf(int index);

} // namespace assetgen::ui
