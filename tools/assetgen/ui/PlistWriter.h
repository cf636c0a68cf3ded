// Writes flat property-list dictionaries (strings, integers, reals, booleans)
// in the layout our readers and the particle writer rules expect.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace assetgen::ui {

class PlistWriter {
public:
    void setString(const std::string& key, const std::string& value);
    void setInteger(const std::string& key, long long value);
    void setReal(const std::string& key, double value);
    void setBool(const std::string& key, bool value);

    // The document with keys sorted; tabs, LF line ends, a final newline.
    std::string text() const;

private:
    void set(const std::string& key, std::string element);
    std::vector<std::pair<std::string, std::string>> m_entries; // key, value element
};

} // namespace assetgen::ui
