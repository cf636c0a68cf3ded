// Which file of a picture that holds words a language shows: the language's
// own "<stem>_<n>.webp" when the pack has it, else the file the original
// naming rule gives (1 Korean, 2 Japanese, 0 every other language).
#pragma once

#include <functional>
#include <string>
#include <unordered_map>

class LanguageImageLookup {
public:
    // exists answers whether the pack holds a file; each answer is asked once.
    explicit LanguageImageLookup(std::function<bool(const std::string&)> exists);

    // A picture that always came per language, named by its base ("global/global_btn_yes").
    std::string variantFile(const std::string& base, int language);
    // Any other picture, by its file name ("result/result_text_clear.webp"): the
    // language's "<stem>_<n>.webp" when present, else the name itself (English).
    std::string plainFile(const std::string& name, int language);

    // The variant index of the original rule.
    static int originalVariant(int language);

private:
    bool exists(const std::string& file);

    std::function<bool(const std::string&)> m_exists;
    std::unordered_map<std::string, bool> m_known;
};
