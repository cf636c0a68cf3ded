// Recursive-descent property-list reader. Skips the declaration, DOCTYPE,
// comments and processing instructions; never resolves entities beyond the
// five predefined ones and character references.
#include "tools/assetgen/common/PlistLite.h"

#include "tools/assetgen/common/FileUtil.h"

#include <cctype>
#include <cstdint>

namespace assetgen {

// Turns property-list text into a tree of nodes, and escapes text for writing it back. The file
// helper loads the bytes and hands them to parsePlist, which resets the root and runs one Reader
// over the text. The Reader moves a single cursor forward, and its value method calls itself for
// the children of dictionaries and arrays. Failures travel up as false with a message, while
// lookups on the finished tree go through find.
const PlistNode* PlistNode::find(const std::string& key) const {
    // The scan runs on after a match so that a repeated key yields its last value. The result is
    // null when the key is absent, and otherwise points into entries, so it is good only while
    // that vector is unchanged.
    const PlistNode* found = nullptr;
    for (const auto& [k, v] : entries)
        if (k == key)
            found = &v;
    return found;
}

namespace {

// One Reader serves one parse: the cursor starts at 0 and is not rewound. It keeps a reference to
// the text, which must outlive it.
class Reader {
public:
    explicit Reader(const std::string& text) : m_text(text) {}

    // Accepts one plist element holding exactly one value, with comments and whitespace allowed
    // around each part. On failure the root may already be partly filled.
    bool document(PlistNode& root, std::string& error) {
        // A UTF-8 byte order mark is not whitespace to skipMisc, so it is stepped over here.
        if (m_text.compare(0, 3, "\xEF\xBB\xBF") == 0)
            m_pos = 3;
        if (!skipMisc())
            return fail(error, "unterminated markup");
        std::string name;
        bool empty = false;
        // A self-closed plist is refused because it has no room for a root value.
        if (!openTag(name, empty) || name != "plist" || empty)
            return fail(error, "no <plist> element");
        if (!skipMisc())
            return fail(error, "unterminated markup");
        if (!value(root))
            return fail(error, m_error);
        if (!skipMisc())
            return fail(error, "unterminated markup");
        if (!closeTag("plist"))
            return fail(error, "expected </plist> after the root value");
        // The result can be ignored: an unterminated comment leaves the cursor at its start, so
        // the end-of-text test below reports it.
        skipMisc();
        if (m_pos != m_text.size())
            return fail(error, "text after </plist>");
        return true;
    }

private:
    // The byte offset is where the cursor stopped, which can lie after the element that caused the
    // failure.
    bool fail(std::string& error, const std::string& what) {
        error = what + " (at byte " + std::to_string(m_pos) + ")";
        return false;
    }

    void skipSpace() {
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
    }

    // Whitespace, comments, declarations and processing instructions.
    bool skipMisc() {
        for (;;) {
            skipSpace();
            // Comments must be tested before the general declaration case, since they share its
            // first two characters but may contain a '>' before their real end.
            if (m_text.compare(m_pos, 4, "<!--") == 0) {
                const auto end = m_text.find("-->", m_pos + 4);
                if (end == std::string::npos)
                    return false;
                m_pos = end + 3;
            } else if (m_text.compare(m_pos, 2, "<?") == 0 || m_text.compare(m_pos, 2, "<!") == 0) {
                const auto end = m_text.find('>', m_pos);
                if (end == std::string::npos)
                    return false;
                m_pos = end + 1;
            } else {
                return true;
            }
        }
    }

    // Reads an opening tag and drops its attributes, so a plist tag with a version attribute
    // yields the name "plist". A closing tag is refused with the cursor left in place.
    bool openTag(std::string& name, bool& empty) {
        if (m_pos >= m_text.size() || m_text[m_pos] != '<' || m_text.compare(m_pos, 2, "</") == 0)
            return false;
        const auto end = m_text.find('>', m_pos);
        if (end == std::string::npos)
            return false;
        std::string inner = m_text.substr(m_pos + 1, end - m_pos - 1);
        m_pos = end + 1;
        // For a self-closed true element the inner text is "true/"; the slash sets empty and is
        // removed before the name is cut out.
        empty = !inner.empty() && inner.back() == '/';
        if (empty)
            inner.pop_back();
        const auto space = inner.find_first_of(" \t\r\n");
        name = inner.substr(0, space);
        return !name.empty();
    }

    // A mismatch leaves the cursor where it was, which lets the container loops probe for their
    // end before trying to read another child.
    bool closeTag(const std::string& name) {
        const std::string tag = "</" + name + ">";
        if (m_text.compare(m_pos, tag.size(), tag) != 0)
            return false;
        m_pos += tag.size();
        return true;
    }

    // Consumes the leaf's content together with its closing tag, then decodes the content as a
    // separate string.
    bool textUntilClose(const std::string& name, std::string& out) {
        const std::string tag = "</" + name + ">";
        const auto end = m_text.find(tag, m_pos);
        if (end == std::string::npos)
            return error("unterminated <" + name + ">");
        const std::string raw = m_text.substr(m_pos, end - m_pos);
        m_pos = end + tag.size();
        return decode(raw, out);
    }

    // Turns raw leaf content into plain text. Child elements are refused; CDATA sections are the
    // one form of markup accepted.
    bool decode(const std::string& raw, std::string& out) {
        out.clear();
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '<') {
                if (raw.compare(i, 9, "<![CDATA[") != 0)
                    return error("markup inside a leaf element");
                const auto end = raw.find("]]>", i);
                if (end == std::string::npos)
                    return error("unterminated CDATA");
                out += raw.substr(i + 9, end - i - 9);
                // Stops on the last character of the terminator because the loop's own increment
                // takes the final step. The entity case below relies on the same increment.
                i = end + 2;
            } else if (raw[i] == '&') {
                const auto semi = raw.find(';', i);
                if (semi == std::string::npos)
                    return error("bad entity");
                const std::string entity = raw.substr(i + 1, semi - i - 1);
                if (entity == "lt")
                    out += '<';
                else if (entity == "gt")
                    out += '>';
                else if (entity == "amp")
                    out += '&';
                else if (entity == "quot")
                    out += '"';
                else if (entity == "apos")
                    out += '\'';
                else if (!entity.empty() && entity[0] == '#')
                    appendCodePoint(entity, out);
                else
                    return error("unknown entity &" + entity + ";");
                i = semi;
            } else if (raw[i] == '\r') {
                // Both CR LF and a lone CR become one LF, the line-end rule of XML.
                out += '\n';
                if (i + 1 < raw.size() && raw[i + 1] == '\n')
                    ++i;
            } else {
                out += raw[i];
            }
        }
        return true;
    }

    // Takes the reference with its leading '#' and appends it as UTF-8. For example "#xE9" is read
    // as hexadecimal 0xE9, falls in the two-byte range and gives the bytes C3 A9; "#65" is decimal
    // and gives a single 'A'.
    static void appendCodePoint(const std::string& entity, std::string& out) {
        const bool hex = entity.size() > 1 && (entity[1] == 'x' || entity[1] == 'X');
        const unsigned long cp = std::stoul(entity.substr(hex ? 2 : 1), nullptr, hex ? 16 : 10);
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // Keeps the first message only, so the innermost cause survives while outer levels return
    // through their own error calls. The constant false lets callers report and return in one
    // statement.
    bool error(const std::string& what) {
        if (m_error.empty())
            m_error = what;
        return false;
    }

    // Reads one element into a node that should be fresh, since children are appended to whatever
    // it already holds. Callers skip whitespace and comments first, because openTag expects the
    // cursor on the '<'.
    bool value(PlistNode& node) {
        std::string name;
        bool empty = false;
        if (!openTag(name, empty))
            return error("expected a value element");
        using K = PlistNode::Kind;
        if (name == "dict") {
            node.kind = K::Dict;
            if (empty)
                return true;
            for (;;) {
                if (!skipMisc())
                    return error("unterminated markup");
                // The end must be tested before the next key, because openTag would fail on a
                // closing tag.
                if (closeTag("dict"))
                    return true;
                std::string keyName;
                bool keyEmpty = false;
                if (!openTag(keyName, keyEmpty) || keyName != "key")
                    return error("dict value without a key");
                std::string key;
                // An empty key element is accepted and leaves the key as an empty string.
                if (!keyEmpty && !textUntilClose("key", key))
                    return false;
                if (!skipMisc())
                    return error("unterminated markup");
                PlistNode child;
                if (!value(child))
                    return error("key '" + key + "' without a value");
                // Repeated keys are all stored in file order; choosing between them is left to
                // find.
                node.entries.emplace_back(std::move(key), std::move(child));
            }
        }
        if (name == "array") {
            node.kind = K::Array;
            if (empty)
                return true;
            for (;;) {
                if (!skipMisc())
                    return error("unterminated markup");
                if (closeTag("array"))
                    return true;
                PlistNode child;
                if (!value(child))
                    return false;
                node.items.push_back(std::move(child));
            }
        }
        if (name == "true" || name == "false") {
            node.kind = name == "true" ? K::True : K::False;
            // Both the self-closed form and an opening tag followed at once by its closing tag are
            // accepted; even a space between the two is an error.
            return empty || closeTag(name) || error("bad <" + name + ">");
        }
        static const std::pair<const char*, K> leaves[] = {
            {"string", K::String}, {"integer", K::Integer}, {"real", K::Real}, {"data", K::Data}, {"date", K::Date}};
        for (const auto& [leaf, kind] : leaves) {
            if (name == leaf) {
                node.kind = kind;
                // The content of numbers, dates and data stays as text; only the kind tells them
                // apart from strings.
                return empty || textUntilClose(name, node.text);
            }
        }
        return error("unknown element <" + name + ">");
    }

    const std::string& m_text;
    std::size_t m_pos = 0;
    std::string m_error;
};

} // namespace

bool parsePlist(const std::string& text, PlistNode& root, std::string& error) {
    root = PlistNode{};
    Reader reader(text);
    return reader.document(root, error);
}

// Reading, parsing and the root type are checked in that order, and the first problem is returned.
// An empty string means success.
std::string readPlistDictionary(const std::string& fullPath, PlistNode& root) {
    std::vector<std::uint8_t> bytes;
    if (!readFile(fullPath, bytes))
        return "cannot read " + fullPath;
    std::string error;
    if (!parsePlist(std::string(bytes.begin(), bytes.end()), root, error))
        return fullPath + ": " + error;
    if (root.kind != PlistNode::Kind::Dict)
        return fullPath + ": root is not a dictionary";
    return "";
}

std::string escapeXml(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // Working character by character means the ampersands of the inserted entities are not escaped
    // again. Quotes pass unchanged.
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

} // namespace assetgen
