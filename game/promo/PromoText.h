// Text helpers shared by the two promotion managers.
#pragma once

#include <string>
#include <vector>

namespace promo {

// Appends the pieces of text between separators, in order. An empty text
// gives none, a trailing separator no empty last piece, two in a row an
// empty piece.
void splitText(std::vector<std::string>& out, const std::string& text, char separator);
// Same length and the same characters ignoring ASCII letter case.
bool equalsIgnoringCase(const std::string& a, const std::string& b);
// text begins with prefix, ignoring ASCII letter case.
bool startsWithIgnoringCase(const std::string& text, const std::string& prefix);
// The first two characters of both are equal ignoring case (codes shorter
// than two characters never match).
bool sameCountry(const std::string& listed, const std::string& country);
// "empty", "all" or empty: the country list is absent.
bool isCountryListPresent(const std::string& list);
// Percent-encodes everything outside the unreserved URL characters.
std::string escapeQueryValue(const std::string& value);

} // namespace promo
