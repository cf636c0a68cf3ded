/*
 * Turns list text into a JSON object and reads single members from it with a fallback, so one
 * mistyped value does not stop the reading of the rest. parseObject comes first and fills the root
 * that the member readers then take. Those readers fetch through memberOf, which gives a null
 * value for anything absent, so absent and null share one branch. Apart from the size refusal, the
 * code works on complete values in memory and keeps no state between calls.
 */
#include "game/promo/PromoJson.h"

#include "engine/base/Log.h"

#include <json/reader.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace promo {

// root is assigned only after both the parse and the object check succeed, so a refused list
// leaves the caller's value as it was.
bool parseObject(const std::string& text, Json::Value& root, const char* tag) {
    if (text.size() > kMaxListBytes) {
        ENGINE_LOG_WARN("%s: list of %zu bytes is larger than %zu, ignored", tag, text.size(), kMaxListBytes);
        return false;
    }
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    builder["stackLimit"] = 32;
    builder["failIfExtra"] = true;
    // A repeated key is accepted, and JsonCpp then keeps the last value given for it.
    builder["rejectDupKeys"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value parsed;
    std::string errors;
    bool ok = false;
    // The reader reports depth and syntax errors by its return value; the
    // catch is a last guard so that no list can end the game.
    try {
        ok = reader->parse(text.data(), text.data() + text.size(), &parsed, &errors);
    } catch (const std::exception& error) {
        errors = error.what();
        ok = false;
    }
    if (!ok) {
        // The reader's message can span several lines; the log gets just the first, or the whole
        // text when it has no line break.
        std::string firstLine = errors.substr(0, errors.find('\n'));
        ENGINE_LOG_WARN("%s: list is not valid JSON (%s), ignored", tag, firstLine.c_str());
        return false;
    }
    if (!parsed.isObject()) {
        ENGINE_LOG_WARN("%s: list is not a JSON object, ignored", tag);
        return false;
    }
    root = std::move(parsed);
    return true;
}

namespace {

// The member itself, or null when it is missing, null or object is no object.
const Json::Value& memberOf(const Json::Value& object, const char* key) {
    // Static because a reference to it is returned and must outlive the call.
    static const Json::Value missing;
    // JsonCpp's find raises an error on a value such as an array or a text, so these are turned
    // away first.
    if (!object.isObject())
        return missing;
    const Json::Value* member = object.find(key, key + std::strlen(key));
    return member ? *member : missing;
}

void logWrongKind(const char* tag, const char* key, const char* wanted) {
    ENGINE_LOG_WARN("%s: member \"%s\" is not %s, read as missing", tag, key, wanted);
}

} // namespace

std::string textMember(const Json::Value& object, const char* key, const std::string& fallback, const char* tag) {
    const Json::Value& member = memberOf(object, key);
    if (member.isNull())
        return fallback;
    if (member.isString())
        return member.asString();
    if (member.isBool())
        return member.asBool() ? "true" : "false";
    // Whole numbers come before the double branch because JsonCpp's isDouble holds for integers
    // too. 3.0 counts as an integer and gives "3", 9223372036854775808 is one past the signed
    // range and takes the unsigned branch, and 5.5 falls through to asString.
    if (member.isInt64())
        return std::to_string(member.asInt64());
    if (member.isUInt64())
        return std::to_string(member.asUInt64());
    if (member.isDouble())
        return member.asString();
    logWrongKind(tag, key, "a text");
    return fallback;
}

int intMember(const Json::Value& object, const char* key, int fallback, const char* tag) {
    const Json::Value& member = memberOf(object, key);
    if (member.isNull())
        return fallback;
    if (!member.isNumeric() || member.isBool()) {
        logWrongKind(tag, key, "a number");
        return fallback;
    }
    if (member.isInt())
        return member.asInt();
    // Truncating before the range test lets 2147483647.5 through as 2147483647, while 3000000000
    // gives the fallback. The test must precede the cast, since casting an out-of-range double to
    // int is undefined.
    double value = std::trunc(member.asDouble());
    if (!(value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())) {
        logWrongKind(tag, key, "a count in range");
        return fallback;
    }
    return static_cast<int>(value);
}

// The result refers into object or to a static null, so object must stay alive and unchanged while
// the caller walks the array.
const Json::Value& arrayMember(const Json::Value& object, const char* key, const char* tag) {
    static const Json::Value none;
    const Json::Value& member = memberOf(object, key);
    if (member.isNull() || member.isArray())
        return member;
    logWrongKind(tag, key, "an array");
    return none;
}

} // namespace promo
