/*
 * Turns a Message into a one-line JSON object and back, builds and reads the per-client topics,
 * and brings ids, names, nations and broker addresses into a checked form. encode leaves out empty
 * and zero fields, and decode gives a missing or wrongly typed field that same empty or zero
 * value, so the two agree without null checks. decode checks size and structure but not meaning:
 * names, nations and ids come out as sent, and cleanName, cleanNation and isClientId are separate
 * steps for the caller. The JSON writer, the reader and the random device are kept per thread, so
 * calls from several threads share no mutable state.
 */
#include "server/match/MatchProtocol.h"

#include <json/json.h>

#include <cstdlib>
#include <memory>
#include <random>

namespace match {

namespace {

void putText(Json::Value& object, const char* key, const std::string& value) {
    if (!value.empty())
        object[key] = value;
}

std::string text(const Json::Value& object, const char* key) {
    // The const reference matters: on a const object, a missing key yields a null value instead of
    // being inserted. The object must already be known to be a JSON object, because jsoncpp
    // rejects a key lookup on other types such as arrays.
    const Json::Value& value = object[key];
    return value.isString() ? value.asString() : std::string();
}

// An int field in -1000..1000, else 0 (never a valid total).
int smallInt(const Json::Value& object, const char* key) {
    const Json::Value& value = object[key];
    if (!value.isInt())
        return 0;
    int number = value.asInt();
    return number >= -1000 && number <= 1000 ? number : 0;
}

// Length of the UTF-8 sequence starting with lead, 0 when lead cannot start one.
std::size_t sequenceLength(unsigned char lead) {
    // Bytes 0x80..0xBF only continue a sequence, 0xC0 and 0xC1 could only start an overlong form,
    // and 0xF5 upwards would pass U+10FFFF; they all fall through to 0.
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

} // namespace

std::string encode(const Message& message) {
    Json::Value object(Json::objectValue);
    object["op"] = message.op;
    putText(object, "room", message.room);
    putText(object, "session", message.session);
    putText(object, "name", message.name);
    putText(object, "nation", message.nation);
    putText(object, "handle", message.handle);
    putText(object, "invite", message.invite);
    putText(object, "reason", message.reason);
    putText(object, "player", message.player);
    putText(object, "secret", message.secret);
    if (message.total != 0)
        object["total"] = message.total;
    if (message.version != 0)
        object["v"] = message.version;
    if (message.seed != 0)
        object["seed"] = Json::UInt(message.seed);
    // These two ops carry their list even when it is empty, so the payload says outright that
    // there are no entries.
    if (!message.entries.empty() || message.op == "players" || message.op == "invitations") {
        Json::Value list(Json::arrayValue);
        for (const Message::Entry& entry : message.entries) {
            Json::Value item(Json::objectValue);
            item["handle"] = entry.handle;
            item["name"] = entry.name;
            item["nation"] = entry.nation;
            list.append(item);
        }
        object["list"] = list;
    }
    // Built once per thread: making a writer or a reader costs more than a message.
    static thread_local const Json::StreamWriterBuilder builder = [] {
        Json::StreamWriterBuilder made;
        made["indentation"] = "";
        return made;
    }();
    return Json::writeString(builder, object);
}

std::optional<Message> decode(const std::string& payload, std::size_t maxBytes) {
    // Checked before parsing, so an oversized payload costs no JSON work.
    if (payload.empty() || payload.size() > maxBytes)
        return std::nullopt;
    static thread_local const std::unique_ptr<Json::CharReader> reader = [] {
        Json::CharReaderBuilder builder;
        builder["collectComments"] = false;
        builder["allowComments"] = false;
        // A message with a list nests three deep (object, array, entry), so 8 leaves room while
        // bounding the parser's recursion.
        builder["stackLimit"] = 8;
        return std::unique_ptr<Json::CharReader>(builder.newCharReader());
    }();
    Json::Value object;
    std::string errors;
    // The reader throws on some malformed input (nesting past the stack limit): a client must not end matchd.
    try {
        if (!reader->parse(payload.data(), payload.data() + payload.size(), &object, &errors))
            return std::nullopt;
    } catch (const Json::Exception&) {
        return std::nullopt;
    }
    // The order matters: looking up "op" in a top-level array or number would throw, and this line
    // is outside the try.
    if (!object.isObject() || !object["op"].isString())
        return std::nullopt;
    Message message;
    message.op = object["op"].asString();
    message.room = text(object, "room");
    message.session = text(object, "session");
    message.name = text(object, "name");
    message.nation = text(object, "nation");
    message.handle = text(object, "handle");
    message.invite = text(object, "invite");
    message.reason = text(object, "reason");
    message.player = text(object, "player");
    message.secret = text(object, "secret");
    message.total = smallInt(object, "total");
    message.version = smallInt(object, "v");
    // A negative, fractional, too large or non-numeric seed leaves the default 0, which means no
    // seed.
    if (const Json::Value& seed = object["seed"]; seed.isUInt())
        message.seed = seed.asUInt();
    const Json::Value& list = object["list"];
    if (list.isArray()) {
        for (const Json::Value& item : list) {
            // text needs an object, so other items are skipped and the rest of the list is still
            // read.
            if (!item.isObject())
                continue;
            message.entries.push_back({text(item, "handle"), text(item, "name"), text(item, "nation")});
        }
    }
    return message;
}

std::string upTopic(const std::string& clientId) {
    return kUpPrefix + clientId;
}
std::string heartbeatTopic(int shard) {
    static const char kDigits[] = "0123456789abcdef";
    // The mask keeps the index inside the 16 digits whatever the shard: 16 wraps to 0.
    return kHeartbeatPrefix + std::string(1, kDigits[shard & 15]);
}

std::string heartbeatTopic(const std::string& clientId) {
    char first = clientId.empty() ? '0' : clientId[0];
    // The digit becomes its value, so an id starting with 'c' gives 12 and heartbeatTopic(int)
    // turns that back into 'c'. An empty id or another first character lands on shard 0.
    int shard = first >= 'a' && first <= 'f' ? first - 'a' + 10 : first >= '0' && first <= '9' ? first - '0' : 0;
    return heartbeatTopic(shard);
}

std::string downTopic(const std::string& clientId) {
    return kDownPrefix + clientId;
}

std::string clientOfUpTopic(const std::string& topic) {
    const std::string prefix = kUpPrefix;
    if (topic.compare(0, prefix.size(), prefix) != 0)
        return {};
    std::string id = topic.substr(prefix.size());
    // The rest of the topic must be a whole client id, so further topic levels or a short id also
    // give an empty result.
    return isClientId(id) ? id : std::string();
}

bool isClientId(const std::string& text) {
    if (text.size() != 32)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

std::string randomHex(int bits) {
    static thread_local std::random_device device;
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (int done = 0; done < bits; done += 32) {
        std::uint32_t word = device();
        // Each 32-bit word yields up to eight digits, lowest nibble first. For 128 bits that is
        // four words and 32 digits, the length isClientId demands; a count that is not a multiple
        // of 4 rounds up, so 6 bits give two digits.
        for (int nibble = 0; nibble < 8 && done + nibble * 4 < bits; ++nibble)
            out += kDigits[(word >> (nibble * 4)) & 15];
    }
    return out;
}

std::string cleanName(const std::string& name, const std::string& fallback) {
    std::string out;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < name.size() && characters < kMaxNameCharacters;) {
        auto lead = static_cast<unsigned char>(name[i]);
        std::size_t length = sequenceLength(lead);
        // The length test comes before the loop below reads the continuation bytes, so a sequence
        // cut off at the end of the name is not read past.
        bool valid = length > 0 && i + length <= name.size();
        for (std::size_t k = 1; valid && k < length; ++k)
            valid = (static_cast<unsigned char>(name[i + k]) & 0xC0) == 0x80;
        if (!valid) {
            // Moving on by one byte rather than the claimed length keeps a good character that
            // follows a broken lead byte.
            ++i; // a stray byte: dropped
            continue;
        }
        // The shift strips the length marker from the lead byte: for two bytes the mask is 0x1F,
        // so C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
        std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k)
            code = (code << 6) | (static_cast<unsigned char>(name[i + k]) & 0x3F);
        // Two-byte overlong forms need no test here, since sequenceLength already refuses their
        // lead bytes.
        bool overlong = (length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF));
        bool surrogate = code >= 0xD800 && code <= 0xDFFF;
        bool control = code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x2028 || code == 0x2029;
        if (!overlong && !surrogate && !control) {
            out.append(name, i, length);
            // Counts code points, not bytes, so a full name can take up to 128 bytes. Dropped
            // characters do not count, but blanks trimmed below do.
            ++characters;
        }
        i += length;
    }
    // Leading and trailing blanks would make names look alike.
    std::size_t first = out.find_first_not_of(' ');
    // Also the case for an empty name or one whose characters were all dropped. The fallback is
    // returned as given, without cleaning.
    if (first == std::string::npos)
        return fallback;
    std::size_t last = out.find_last_not_of(' ');
    return out.substr(first, last - first + 1);
}

bool parseHostPort(const std::string& text, std::string& host, int& port) {
    // The last colon splits the text, so the colons inside a bracketed IPv6 host stay with it:
    // "[::1]:1883" gives "::1" and 1883.
    std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size())
        return false;
    std::string digits = text.substr(colon + 1);
    // At most five digits keeps atoi within int range, and the digit test refuses signs and blanks
    // that atoi would accept.
    if (digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    int value = std::atoi(digits.c_str());
    if (value < 1 || value > 65535)
        return false;
    // host and port are written only after the checks have passed, so a false return leaves the
    // caller's values as they were.
    host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    port = value;
    return true;
}

std::string cleanNation(const std::string& nation) {
    if (nation.size() != 2)
        return "zz";
    for (char c : nation)
        if (c < 'a' || c > 'z')
            return "zz";
    return nation;
}

} // namespace match
