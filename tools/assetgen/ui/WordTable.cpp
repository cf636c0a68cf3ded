// The tables live in the source tree (DIFFARO_ASSETGEN_WORDS_DIR) so that
// translators edit text files, never code.
#include "tools/assetgen/ui/WordTable.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

namespace assetgen::ui {
namespace {

// Turns text files of "key = text" lines into one lookup table per language. load reads a file and
// hands its contents to parse, which trims, splits and unescapes each line, stops at the first
// mistake and finally computes a fingerprint over all entries. forLanguage loads every language on
// its first use and then serves the same shared tables, so later edits of the files are not seen
// by a running program.
std::string trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// "\n" is a line break, "\\" a backslash; any other escape is a mistake.
bool unescape(const std::string& in, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '\\') {
            out += in[i];
            continue;
        }
        if (i + 1 >= in.size())
            return false;
        // Steps past the letter after the backslash as well, so the second of two backslashes does
        // not begin a new escape.
        const char next = in[++i];
        if (next == 'n')
            out += '\n';
        else if (next == '\\')
            out += '\\';
        else
            return false;
    }
    return true;
}

std::uint32_t fnv1a(std::uint32_t hash, const std::string& text) {
    for (unsigned char c : text) {
        hash ^= c;
        // The product wraps at 32 bits, which unsigned arithmetic defines and the hash relies on.
        hash *= 16777619u;
    }
    return hash;
}

} // namespace

// On failure the entries read so far remain and the fingerprint is not updated, so the table
// should not be used then.
bool WordTable::parse(const std::string& text, std::string& error) {
    m_entries.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string content = trim(line);
        if (content.empty() || content[0] == '#')
            continue;
        // Only the first '=' separates, so a text may contain more: "a = b = c" gives key "a" and
        // text "b = c".
        const auto eq = content.find('=');
        const std::string key = eq == std::string::npos ? "" : trim(content.substr(0, eq));
        if (key.empty()) {
            error = "line " + std::to_string(number) + ": expected 'key = text'";
            return false;
        }
        std::string value;
        // Trimming comes before unescaping, so a line break written as \n at the end of a text is
        // kept.
        if (!unescape(trim(content.substr(eq + 1)), value) || value.empty()) {
            error = "line " + std::to_string(number) + ": the text of '" + key + "' is empty or has a bad escape";
            return false;
        }
        // emplace leaves an existing key alone and says so, which exposes a repeated key.
        if (!m_entries.emplace(key, value).second) {
            error = "line " + std::to_string(number) + ": '" + key + "' is given twice";
            return false;
        }
    }
    std::uint32_t hash = 2166136261u;
    for (const auto& [key, value] : m_entries)
        hash = fnv1a(fnv1a(hash, key), value);
    m_fingerprint = hash;
    return true;
}

bool WordTable::load(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (!parse(text.str(), error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// The pointer leads into the table itself and holds only until the next parse.
const std::string* WordTable::find(const std::string& key) const {
    const auto it = m_entries.find(key);
    return it == m_entries.end() ? nullptr : &it->second;
}

std::string WordTable::wordsDirectory() {
    return DIFFARO_ASSETGEN_WORDS_DIR;
}

const WordTable& WordTable::forLanguage(Lang lang) {
    static std::array<WordTable, kLanguageCount> tables;
    static std::once_flag loaded;
    std::call_once(loaded, [] {
        for (int n = 0; n < kLanguageCount; ++n) {
            const std::string path = wordsDirectory() + "/" + languageInfo(languageOf(n)).code + ".txt";
            std::string error;
            if (!tables[n].load(path, error)) {
                // Drops the lines read before the mistake, so a broken file counts as empty. The
                // other languages still load, and each lookup in this one reports its missing key.
                tables[n] = WordTable();
                std::fprintf(stderr, "ASSETGEN: words: %s\n", error.c_str());
            }
        }
    });
    return tables[static_cast<int>(languageOf(static_cast<int>(lang)))];
}

} // namespace assetgen::ui
