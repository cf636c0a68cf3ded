// Careful JSON reading for lists that come from the network: size and depth
// limits, and typed member access that never throws.
#pragma once

#include <json/value.h>

#include <initializer_list>
#include <string>

namespace promo {

// Lists larger than this are refused before parsing.
constexpr std::size_t kMaxListBytes = 1024 * 1024;

// Parses text (comments allowed, nesting at most 32 deep, nothing after the
// value). False, with one "tag: ..." log line, when it is not a JSON object.
bool parseObject(const std::string& text, Json::Value& root, const char* tag);

// Members are read leniently: a member of the wrong kind reads as missing,
// with one "tag: ..." log line, so one mistyped value never costs the rest.

// Text of object[key]: strings as they are, numbers and booleans as text;
// fallback when missing or null (or object is not an object).
std::string textMember(const Json::Value& object, const char* key, const std::string& fallback, const char* tag);
// Count of object[key]: a number with a fraction is truncated toward zero;
// fallback when missing, null, not a number or outside the int range.
int intMember(const Json::Value& object, const char* key, int fallback, const char* tag);
// object[key] when it is an array; null (no elements) when missing or of another kind.
const Json::Value& arrayMember(const Json::Value& object, const char* key, const char* tag);

} // namespace promo
