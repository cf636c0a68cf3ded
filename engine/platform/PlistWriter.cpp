// Writes values as XML property lists: tab indentation, keys in map order.
#include "engine/base/Log.h"
#include "engine/base/NumberText.h"
#include "engine/platform/Plist.h"
#include "engine/platform/PlistBase64.h"

#include <charconv>
#include <cmath>
#include <string>

namespace engine {

namespace {

// Turns a Value tree into XML property list text by walking it recursively and appending to one
// string buffer. serializePlist puts the header into that buffer, hands the root to write() and
// adds the closing tag at the end. write() picks the form by type: containers call it again one
// level deeper, while text and numbers pass through leaf(), which escapes them. A false from any
// level ends the whole walk and leaves half-written text in the buffer, which serializePlist then
// drops in favour of an empty string.
class Writer {
public:
    // Both containers skip null items before they call this, so the Null case is reached only when
    // the root itself is null.
    bool write(const Value& value, int depth) {
        switch (value.getType()) {
        case Value::Type::Null:
            ENGINE_LOG_ERROR("PLIST: cannot write an empty value");
            return false;
        case Value::Type::String:
            return leaf("string", value.asString(), depth);
        case Value::Type::Integer:
            return leaf("integer", std::to_string(value.asInt64()), depth);
        case Value::Type::Real:
            return leaf("real", formatReal(value.asDouble()), depth);
        case Value::Type::Boolean:
            indent(depth);
            m_out += value.asBool() ? "<true/>\n" : "<false/>\n";
            return true;
        case Value::Type::Date:
            return leaf("date", value.asDate().text, depth);
        case Value::Type::Data:
            return leaf("data", encodeBase64(value.asBytes()), depth);
        case Value::Type::Array:
            return writeArray(value.asValueVector(), depth);
        case Value::Type::Dictionary:
            return writeDict(value.asValueMap(), depth);
        }
        return false;
    }

    std::string& text() { return m_out; }

private:
    bool writeArray(const ValueVector& items, int depth) {
        indent(depth);
        if (items.empty()) {
            m_out += "<array/>\n";
            return true;
        }
        m_out += "<array>\n";
        for (const Value& item : items) {
            // Leaving an item out moves the later ones up: 1, null, 3 is written as two integers,
            // and 3 reads back at index 1.
            if (item.isNull()) {
                ENGINE_LOG_WARN("PLIST: leaving out an empty array item");
                continue;
            }
            if (!write(item, depth + 1))
                return false;
        }
        indent(depth);
        m_out += "</array>\n";
        return true;
    }

    bool writeDict(const ValueMap& map, int depth) {
        indent(depth);
        if (map.empty()) {
            m_out += "<dict/>\n";
            return true;
        }
        m_out += "<dict>\n";
        for (const auto& [key, item] : map) {
            if (item.isNull()) {
                ENGINE_LOG_WARN("PLIST: leaving out key \"%s\" with an empty value", key.c_str());
                continue;
            }
            // The null test has to come before this line, or a key would be written with no value
            // after it. Keys are escaped like any other text, so a control character in a key also
            // fails the write.
            if (!leaf("key", key, depth + 1))
                return false;
            if (!write(item, depth + 1))
                return false;
        }
        indent(depth);
        m_out += "</dict>\n";
        return true;
    }

    bool leaf(const char* element, const std::string& text, int depth) {
        // Only the opening tag is indented. Tabs or line breaks inside the element would become
        // part of its text.
        indent(depth);
        m_out += '<';
        m_out += element;
        m_out += '>';
        if (!escape(text))
            return false;
        m_out += "</";
        m_out += element;
        m_out += ">\n";
        return true;
    }

    // XML 1.0 cannot carry other C0 controls at all, so such text is refused
    // rather than written into a file no reader accepts.
    bool escape(const std::string& text) {
        for (char c : text) {
            switch (c) {
            case '&':
                m_out += "&amp;";
                break;
            case '<':
                m_out += "&lt;";
                break;
            case '>':
                m_out += "&gt;";
                break;
            // A raw CR would come back as LF; the reference keeps it.
            case '\r':
                m_out += "&#13;";
                break;
            default:
                // The cast matters where char is signed: the UTF-8 byte 0xC3 would be -61 there,
                // below 0x20, and accented text would be refused as a control character.
                if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') {
                    ENGINE_LOG_ERROR("PLIST: text holds control character 0x%02x that XML cannot carry",
                                     static_cast<unsigned>(static_cast<unsigned char>(c)));
                    return false;
                }
                m_out += c;
            }
        }
        return true;
    }

    // depth must not be negative, since the cast would turn it into a huge count. It starts at 0
    // and grows by one per container.
    void indent(int depth) { m_out.append(static_cast<std::size_t>(depth), '\t'); }

    static std::string formatReal(double number) {
        if (std::isnan(number))
            return "nan";
        if (std::isinf(number))
            return number > 0 ? "inf" : "-inf";
        // Shortest text that reads back to the same double, never with an exponent.
        return NumberText::shortest(number, NumberText::Notation::Fixed);
    }

    std::string m_out;
};

} // namespace

std::string serializePlist(const Value& value) {
    Writer writer;
    writer.text() = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
    if (!writer.write(value, 0))
        return {};
    writer.text() += "</plist>\n";
    // text() returns a reference, so without the move the whole document would be copied just
    // before writer is destroyed.
    return std::move(writer.text());
}

} // namespace engine
