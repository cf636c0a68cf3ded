// Property-list text for flat dictionaries. Reals are written with up to nine
// significant digits, which round-trips every value the generator uses.
#include "tools/assetgen/ui/PlistWriter.h"

#include "tools/assetgen/common/PlistLite.h"

#include <algorithm>
#include <cstdio>

namespace assetgen::ui {

// Collects pairs of a key and a finished XML element and prints them as one flat dictionary. The
// typed setters format and wrap a value, then pass it to set, which replaces an earlier entry with
// the same key, so the last call wins and keys stay unique. text only reads the entries and can be
// called repeatedly.
void PlistWriter::set(const std::string& key, std::string element) {
    for (auto& entry : m_entries) {
        if (entry.first == key) {
            entry.second = std::move(element);
            return;
        }
    }
    m_entries.emplace_back(key, std::move(element));
}

void PlistWriter::setString(const std::string& key, const std::string& value) {
    set(key, "<string>" + escapeXml(value) + "</string>");
}

void PlistWriter::setInteger(const std::string& key, long long value) {
    set(key, "<integer>" + std::to_string(value) + "</integer>");
}

void PlistWriter::setReal(const std::string& key, double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.9g", value);
    set(key, std::string("<real>") + buffer + "</real>");
}

void PlistWriter::setBool(const std::string& key, bool value) {
    set(key, value ? "<true/>" : "<false/>");
}

std::string PlistWriter::text() const {
    // Sorts a copy, so the output does not depend on the order of the setter calls and the writer
    // stays unchanged.
    auto sorted = m_entries;
    std::sort(sorted.begin(), sorted.end());
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [key, element] : sorted)
        out += "\t<key>" + escapeXml(key) + "</key>\n\t" + element + "\n";
    out += "</dict>\n</plist>\n";
    return out;
}

} // namespace assetgen::ui
