// One language's interface words, read from its data file "words/<code>.txt":
// "key = text" lines, "\n" for a line break, "#" comment lines.
#pragma once

#include "tools/assetgen/ui/Languages.h"

#include <cstdint>
#include <map>
#include <string>

namespace assetgen::ui {

class WordTable {
public:
    // Reads the text of a table; false with the problem (line number and what is wrong).
    bool parse(const std::string& text, std::string& error);
    bool load(const std::string& path, std::string& error);

    // Null when the key is missing.
    const std::string* find(const std::string& key) const;
    const std::map<std::string, std::string>& entries() const { return m_entries; }
    // Changes whenever any text changes: the version of the images drawn from it.
    std::uint32_t fingerprint() const { return m_fingerprint; }

    // The tables of the generator's words folder, read once; a table that cannot be
    // read is empty (its problem logged once), so every image drawn from it fails.
    static const WordTable& forLanguage(Lang lang);
    static std::string wordsDirectory();

private:
    std::map<std::string, std::string> m_entries;
    std::uint32_t m_fingerprint = 0;
};

} // namespace assetgen::ui
