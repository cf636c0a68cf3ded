// Property-list values: string, integer, real, boolean, date (as text),
// data (bytes), array and dictionary.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
// Ordered by key so writing is deterministic.
using ValueMap = std::map<std::string, Value>;

class Value {
public:
    enum class Type { Null, String, Integer, Real, Boolean, Date, Data, Array, Dictionary };

    struct DateText {
        std::string text; // ISO 8601 as stored in the file
        bool operator==(const DateText&) const = default;
    };
    using Bytes = std::vector<std::uint8_t>;

    Value() = default;
    Value(const char* text) : m_data(std::string(text)) {}
    Value(std::string text) : m_data(std::move(text)) {}
    Value(int number) : m_data(static_cast<std::int64_t>(number)) {}
    Value(std::int64_t number) : m_data(number) {}
    Value(double number) : m_data(number) {}
    Value(bool flag) : m_data(flag) {}
    Value(DateText date) : m_data(std::move(date)) {}
    Value(Bytes bytes) : m_data(std::move(bytes)) {}
    Value(ValueVector array) : m_data(std::move(array)) {}
    Value(ValueMap dictionary) : m_data(std::move(dictionary)) {}

    Type getType() const { return static_cast<Type>(m_data.index()); }
    bool isNull() const { return getType() == Type::Null; }

    // Conversions are lenient the way plist readers of games are: numbers
    // read from strings ("12" -> 12), strings from numbers; failures give
    // the default.
    std::string asString() const;
    int asInt() const;
    std::int64_t asInt64() const;
    double asDouble() const;
    float asFloat() const { return static_cast<float>(asDouble()); }
    bool asBool() const;

    // Typed access; calling the wrong one gives an empty static value.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    ValueVector& asValueVector();
    ValueMap& asValueMap();
    const Bytes& asBytes() const;
    const DateText& asDate() const;

    bool operator==(const Value& other) const { return m_data == other.m_data; }

private:
    std::variant<std::monostate, std::string, std::int64_t, double, bool, DateText, Bytes, ValueVector, ValueMap>
        m_data;
};

} // namespace engine
