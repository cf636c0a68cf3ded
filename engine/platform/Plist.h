// XML property-list reader and writer.
#pragma once

#include "engine/base/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct PlistParseOptions {
    // Strict mode turns unknown elements into errors (tools and tests).
    bool strict = false;
};

// The root value, or nothing (with a "PLIST: ..." log line) when the text is
// malformed, truncated, binary or old brace-style. Never a partial tree.
std::optional<Value> parsePlist(std::string_view bytes, PlistParseOptions options = {});
std::optional<Value> parsePlist(const std::vector<std::uint8_t>& bytes, PlistParseOptions options = {});

// The XML text of value as a property-list document; "" (with a log line)
// when a string holds characters XML cannot carry (C0 controls other than
// tab, LF, CR) or the value is null.
std::string serializePlist(const Value& value);

} // namespace engine
