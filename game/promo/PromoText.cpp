/*
 * Plain string helpers without state: splitting, comparison that ignores case, country matching
 * and query escaping. The prefix and country tests cut their input to length and leave the
 * comparing to equalsIgnoringCase.
 */
#include "game/promo/PromoText.h"

#include <cctype>
#include <cstdio>

namespace promo {

namespace {

// The cast matters: std::tolower is undefined for negative values, which a plain char above 127
// can have.
char lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

} // namespace

// out is not cleared, so several texts can be gathered in one vector. "a,,b," adds "a", "" and
// "b"; the loop ends once start reaches the size.
void splitText(std::vector<std::string>& out, const std::string& text, char separator) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string::npos) {
            out.push_back(text.substr(start));
            return;
        }
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

bool startsWithIgnoringCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && equalsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// Only the first two characters count, so "KR" matches "kr_KR" and "USA" matches "us".
bool sameCountry(const std::string& listed, const std::string& country) {
    if (listed.size() < 2 || country.size() < 2)
        return false;
    return equalsIgnoringCase(listed.substr(0, 2), country.substr(0, 2));
}

// The whole text is compared, so "all,kr" still counts as a present list.
bool isCountryListPresent(const std::string& list) {
    return !list.empty() && !equalsIgnoringCase(list, "empty") && !equalsIgnoringCase(list, "all");
}

std::string escapeQueryValue(const std::string& value) {
    std::string out;
    for (char c : value) {
        auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += c;
        } else {
            // Room for the percent sign, two hex digits and the terminator: a space becomes "%20".
            // Passing the unsigned byte keeps a negative char from printing as more digits.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            out += escaped;
        }
    }
    return out;
}

} // namespace promo
