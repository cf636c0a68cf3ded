#include "game/promo/PromoJson.h"

#include "engine/base/Log.h"

#include <json/reader.h>

#include <memory>

namespace promo {

bool parseObject(const std::string& text, Json::Value& root, const char* tag) {
    if (text.size() > kMaxListBytes) {
        ENGINE_LOG_WARN("%s: list of %zu bytes is larger than %zu, ignored", tag, text.size(), kMaxListBytes);
        return false;
    }
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    builder["stackLimit"] = 32;
    builder["failIfExtra"] = true;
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

bool isTextValue(const Json::Value& value) {
    return value.isString() || value.isBool() || value.isIntegral() || value.isDouble();
}

std::string textMember(const Json::Value& object, const char* key, const std::string& fallback) {
    if (!object.isObject()) return fallback;
    const Json::Value& member = object[key];
    if (member.isNull() || !isTextValue(member)) return fallback;
    if (member.isString()) return member.asString();
    if (member.isBool()) return member.asBool() ? "true" : "false";
    if (member.isInt64()) return std::to_string(member.asInt64());
    if (member.isUInt64()) return std::to_string(member.asUInt64());
    return member.asString();
}

int intMember(const Json::Value& object, const char* key, int fallback) {
    if (!object.isObject()) return fallback;
    const Json::Value& member = object[key];
    return member.isInt() ? member.asInt() : fallback;
}

bool membersAreText(const Json::Value& object, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const Json::Value& member = object[key];
        if (!member.isNull() && !isTextValue(member)) return false;
    }
    return true;
}

bool membersAreInt(const Json::Value& object, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const Json::Value& member = object[key];
        if (!member.isNull() && !member.isInt()) return false;
    }
    return true;
}

} // namespace promo
