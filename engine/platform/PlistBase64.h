// Base-64 for the <data> element of property lists.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Standard alphabet with "=" padding, on one line.
std::string encodeBase64(const std::vector<std::uint8_t>& bytes);
// Whitespace anywhere is ignored; padding may be left out. Nothing when
// another character appears or the length cannot be a base-64 text.
std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text);

} // namespace engine
