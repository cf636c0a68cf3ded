// A small strict reader of XML property lists, enough for the generator to
// check what it wrote (and what other exporters write in format 2).
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace assetgen {

struct PlistNode {
    // User-provided: clang 14 with libstdc++ rejects the implicit one of a type held in its own pairs.
    PlistNode() {}
    enum class Kind { Dict, Array, String, Integer, Real, True, False, Data, Date };
    Kind kind = Kind::String;
    std::string text;                                       // leaf content, entities decoded
    std::vector<std::pair<std::string, PlistNode>> entries; // dict, in file order
    std::vector<PlistNode> items;                           // array

    const PlistNode* find(const std::string& key) const; // last one wins, as readers do
};

// Parses the document; on failure returns false and a one-line reason.
bool parsePlist(const std::string& text, PlistNode& root, std::string& error);
// Reads and parses a file whose root must be a dictionary: "" or the problem, naming the file.
std::string readPlistDictionary(const std::string& fullPath, PlistNode& root);

// Escapes &, < and > for element content, as the writers of the pack need.
std::string escapeXml(const std::string& text);

} // namespace assetgen
