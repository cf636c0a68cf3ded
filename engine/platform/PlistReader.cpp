// XML property lists: pugixml builds the tree, the value rules are ours.
#include "engine/platform/Plist.h"

#include "engine/base/Log.h"
#include "engine/base/NumberText.h"
#include "engine/platform/PlistBase64.h"

#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace engine {

namespace {

// Deeper documents are refused rather than risking the stack on hostile input.
constexpr int kMaxDepth = 256;

// Exactly the four characters XML counts as white space; no locale is involved, and a vertical tab
// or a no-break space is treated as text.
bool isXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Returns a view into the caller's buffer, not a copy, so it must not outlive that text. Text of
// nothing but white space gives an empty view.
std::string_view trim(std::string_view text) {
    while (!text.empty() && isXmlSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isXmlSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

bool isBlank(std::string_view text) {
    return trim(text).empty();
}

// Folds only A to Z; other bytes, UTF-8 sequences included, must match exactly.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
        if (x != y)
            return false;
    }
    return true;
}

// Reads an optional sign, then decimal or 0x digits, into an unsigned magnitude and applies the
// sign last. Empty or blank text counts as 0; anything outside the 64-bit signed range gives
// nothing.
std::optional<std::int64_t> parseInteger(std::string_view text) {
    text = trim(text);
    if (text.empty())
        return std::int64_t{0};
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // The sign is already gone, so "-0x10" gives -16. A bare "0x" is too short for this branch,
    // stays decimal and fails below because parsing stops at the x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty())
        return std::nullopt;
    std::uint64_t magnitude = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    // from_chars stops quietly at the first character it cannot use, so the end check is what
    // refuses "12abc". A second sign fails too, as an unsigned target takes none.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (negative) {
        if (magnitude > kMax + 1)
            return std::nullopt;
        // The smallest value has the magnitude 9223372036854775808, one more than int64_t can
        // hold, so it is returned directly; casting and negating would not work for it.
        return magnitude == kMax + 1 ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
    }
    if (magnitude > kMax)
        return std::nullopt;
    return static_cast<std::int64_t>(magnitude);
}

// Same outline as parseInteger: blank text is 0, the sign is taken off first and applied at the
// end.
std::optional<double> parseReal(std::string_view text) {
    text = trim(text);
    if (text.empty())
        return 0.0;
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Refuses a second sign here, so "--5" cannot come out as 5 if the number parser accepts a
    // minus of its own.
    if (text.empty() || text.front() == '+' || text.front() == '-')
        return std::nullopt;
    // These words are the only way to get an infinity or a NaN, since the parsed result below must
    // be finite. The sign of a NaN is dropped.
    if (equalsIgnoringCase(text, "inf") || equalsIgnoringCase(text, "infinity")) {
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    if (equalsIgnoringCase(text, "nan"))
        return std::numeric_limits<double>::quiet_NaN();
    double value = 0;
    auto [end, error] = NumberText::fromChars(text.data(), text.data() + text.size(), value);
    // Overflow to infinity is reported as out of range; a finite text that big is damage.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

// Walks the parsed tree recursively and builds the Value. Every read method returns an empty
// optional on failure, and its caller must return at once, which is how a half-built dict or array
// is thrown away.
class Reader {
public:
    explicit Reader(PlistParseOptions options) : m_options(options) {}

    // The parser runs with parse_fragment, which tolerates top-level text and a missing document
    // element, so those rules are enforced here.
    std::optional<Value> readDocument(const pugi::xml_document& document) {
        pugi::xml_node plist;
        for (pugi::xml_node node : document.children()) {
            if (node.type() == pugi::node_doctype) {
                // Entity declarations could expand without bound; none of our files has them.
                if (std::string_view(node.value()).find("<!ENTITY") != std::string_view::npos) {
                    return fail("the document type declares entities");
                }
            } else if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
                // White space is kept as nodes by the parse flags, so the line breaks around
                // <plist> arrive here and have to be let through.
                if (!isBlank(node.value()))
                    return fail("text outside the document element");
            } else if (node.type() == pugi::node_element) {
                if (plist)
                    return fail("more than one document element");
                plist = node;
            }
        }
        if (!plist || std::string_view(plist.name()) != "plist")
            return fail("the document element is not <plist>");

        std::optional<Value> root;
        for (pugi::xml_node child : plist.children()) {
            if (!checkFiller(child))
                return std::nullopt;
            if (child.type() != pugi::node_element)
                continue;
            if (!isValueElement(child.name())) {
                // In lax mode the loop goes on, so a <plist> holding only unknown elements ends at
                // "no root value".
                if (!skipUnknown(child))
                    return std::nullopt;
                continue;
            }
            if (root)
                return fail("more than one root value");
            // The root has depth 1 and each container adds one, so a value at depth 256 is still
            // read and one at 257 is refused.
            root = readValue(child, 1);
            if (!root)
                return std::nullopt;
        }
        if (!root)
            return fail("no root value");
        return root;
    }

private:
    // Returns the empty optional so that callers can log and leave in one statement. Only the
    // first reason is logged per Reader.
    std::optional<Value> fail(const std::string& why) {
        if (!m_failed)
            ENGINE_LOG_ERROR("PLIST: malformed property list: %s", why.c_str());
        m_failed = true;
        return std::nullopt;
    }

    // Keep in step with readValue: its last branch takes every remaining name for <data>, so a
    // name added only here would be decoded as base-64. <key> is left out on purpose, as it is no
    // value and readDict handles it itself.
    static bool isValueElement(std::string_view name) {
        return name == "dict" || name == "array" || name == "string" || name == "integer" || name == "real" ||
               name == "true" || name == "false" || name == "data" || name == "date";
    }

    // Between elements only whitespace, comments and processing instructions may appear.
    bool checkFiller(pugi::xml_node node) {
        if ((node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) && !isBlank(node.value())) {
            fail(std::string("text \"") + std::string(trim(node.value()).substr(0, 40)) + "\" inside <" +
                 node.parent().name() + ">");
            return false;
        }
        return true;
    }

    // True means carry on without the element, whose children are never visited; false means
    // strict mode has already reported the failure.
    bool skipUnknown(pugi::xml_node node) {
        if (m_options.strict) {
            fail(std::string("unknown element <") + node.name() + ">");
            return false;
        }
        ENGINE_LOG_WARN("PLIST: skipping unknown element <%s>", node.name());
        return true;
    }

    // Text of a leaf element; child elements make it malformed.
    std::optional<std::string> leafText(pugi::xml_node node) {
        // Text may come in several nodes, so the pieces are joined: a<![CDATA[b]]>c gives "abc".
        // An empty element gives an empty string, which is not the same as the empty optional of a
        // failure.
        std::string text;
        for (pugi::xml_node child : node.children()) {
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
                text += child.value();
            } else if (child.type() == pugi::node_element) {
                fail(std::string("element <") + child.name() + "> inside <" + node.name() + ">");
                return std::nullopt;
            }
        }
        return text;
    }

    std::optional<Value> readValue(pugi::xml_node node, int depth) {
        // Checked before descending, because readDict and readArray call back into this method and
        // each level uses stack.
        if (depth > kMaxDepth)
            return fail("nested too deeply");
        std::string_view name = node.name();
        if (name == "dict")
            return readDict(node, depth);
        if (name == "array")
            return readArray(node, depth);
        if (name == "true")
            return Value(true);
        if (name == "false")
            return Value(false);

        std::optional<std::string> text = leafText(node);
        if (!text)
            return std::nullopt;
        // Strings keep their surrounding white space, while numbers and dates are trimmed.
        if (name == "string")
            return Value(std::move(*text));
        if (name == "integer") {
            if (auto number = parseInteger(*text))
                return Value(*number);
            return fail("bad integer \"" + text->substr(0, 40) + "\"");
        }
        if (name == "real") {
            if (auto number = parseReal(*text))
                return Value(*number);
            return fail("bad real \"" + text->substr(0, 40) + "\"");
        }
        // The date stays text; its format is not checked here.
        if (name == "date")
            return Value(Value::DateText{std::string(trim(*text))});
        // Only <data> is left, given that callers test isValueElement first.
        if (auto bytes = decodeBase64(*text))
            return Value(std::move(*bytes));
        return fail("bad base-64 in <data>");
    }

    // pendingKey holds the state: set by <key>, used up by the next value. Two keys in a row, a
    // value without a key and a key at the very end are all errors.
    std::optional<Value> readDict(pugi::xml_node node, int depth) {
        ValueMap map;
        std::optional<std::string> pendingKey;
        for (pugi::xml_node child : node.children()) {
            if (!checkFiller(child))
                return std::nullopt;
            if (child.type() != pugi::node_element)
                continue;
            std::string_view name = child.name();
            if (name == "key") {
                if (pendingKey)
                    return fail("key \"" + *pendingKey + "\" has no value");
                pendingKey = leafText(child);
                if (!pendingKey)
                    return std::nullopt;
            } else if (isValueElement(name)) {
                if (!pendingKey)
                    return fail(std::string("<") + child.name() + "> in a dict without a key");
                std::optional<Value> value = readValue(child, depth + 1);
                if (!value)
                    return std::nullopt;
                // The key may have been moved from by now, so the warning reads it back from the
                // map entry.
                auto [it, inserted] = map.insert_or_assign(std::move(*pendingKey), std::move(*value));
                if (!inserted)
                    ENGINE_LOG_WARN("PLIST: duplicate key \"%s\", the last one wins", it->first.c_str());
                // Moving the string out leaves the optional engaged; without this reset the next
                // <key> would be reported as following a key with no value.
                pendingKey.reset();
            } else {
                if (!skipUnknown(child))
                    return std::nullopt;
                // An unknown value takes its key with it.
                pendingKey.reset();
            }
        }
        if (pendingKey)
            return fail("key \"" + *pendingKey + "\" has no value");
        return Value(std::move(map));
    }

    // Items keep document order. A skipped unknown element leaves no gap, so those after it move
    // down one index.
    std::optional<Value> readArray(pugi::xml_node node, int depth) {
        ValueVector items;
        for (pugi::xml_node child : node.children()) {
            if (!checkFiller(child))
                return std::nullopt;
            if (child.type() != pugi::node_element)
                continue;
            if (!isValueElement(child.name())) {
                // Tested before skipUnknown, which in lax mode would pass over a stray <key> with
                // just a warning.
                if (child.name() == std::string_view("key"))
                    return fail("<key> inside an array");
                if (!skipUnknown(child))
                    return std::nullopt;
                continue;
            }
            std::optional<Value> value = readValue(child, depth + 1);
            if (!value)
                return std::nullopt;
            items.push_back(std::move(*value));
        }
        return Value(std::move(items));
    }

    PlistParseOptions m_options;
    // Never reset, so a Reader serves one document; a second one would fail without a log line.
    bool m_failed = false;
};

} // namespace

std::optional<Value> parsePlist(std::string_view bytes, PlistParseOptions options) {
    // The UTF-8 byte order mark goes first, or the format checks below would miss the real start
    // of the text.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    if (bytes.substr(0, 8) == "bplist00") {
        ENGINE_LOG_ERROR("PLIST: binary property lists are not supported");
        return std::nullopt;
    }
    // The trimmed view is only for looking at the first character; the parser gets the untrimmed
    // bytes.
    std::string_view start = trim(bytes);
    if (!start.empty() && (start.front() == '{' || start.front() == '(')) {
        ENGINE_LOG_ERROR("PLIST: brace-style text property lists are not supported");
        return std::nullopt;
    }

    // Whitespace-only text is kept so that <string> </string> stays " ".
    const unsigned flags = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol | pugi::parse_ws_pcdata |
                           pugi::parse_doctype | pugi::parse_fragment;
    pugi::xml_document document;
    // The encoding is fixed to UTF-8 rather than detected. The node texts belong to document, and
    // Reader copies them into the Value, so the result can outlive it.
    pugi::xml_parse_result result = document.load_buffer(bytes.data(), bytes.size(), flags, pugi::encoding_utf8);
    if (!result) {
        // The offset counts from after a removed byte order mark, so in such a file the real
        // position is 3 bytes further on.
        ENGINE_LOG_ERROR("PLIST: malformed property list: %s at byte %td", result.description(), result.offset);
        return std::nullopt;
    }
    return Reader(options).readDocument(document);
}

// Views the vector's bytes without copying them; the vector only has to live until the call
// returns.
std::optional<Value> parsePlist(const std::vector<std::uint8_t>& bytes, PlistParseOptions options) {
    return parsePlist(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), options);
}

} // namespace engine
