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

// Text of object[key]: strings as they are, numbers and booleans as text,
// fallback when missing or null (or object is not an object).
std::string textMember(const Json::Value& object, const char* key, const std::string& fallback);
// Int of object[key], fallback when missing or null.
int intMember(const Json::Value& object, const char* key, int fallback);

// Shape checks: each named member is missing, null, or of the kind.
bool membersAreText(const Json::Value& object, std::initializer_list<const char*> keys);
bool membersAreInt(const Json::Value& object, std::initializer_list<const char*> keys);
// object[key] is missing, null, or an array of objects each passing check.
template <typename Check>
bool memberIsArrayOf(const Json::Value& object, const char* key, Check check) {
    const Json::Value& member = object[key];
    if (member.isNull()) return true;
    if (!member.isArray()) return false;
    for (Json::ArrayIndex i = 0; i < member.size(); ++i)
        if (!member[i].isObject() || !check(member[i])) return false;
    return true;
}
// A member text (string, number or boolean), usable with textMember.
bool isTextValue(const Json::Value& value);

} // namespace promo
