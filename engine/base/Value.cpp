/*
 * Converts a property-list value to whatever type the caller asks for, giving a default instead of
 * an error when the stored type does not fit. The scalar getters switch on the stored type; text
 * goes through parseReal or an integer parse, and reals become integers through truncateToInt64.
 * Container, byte and date getters do not convert: the const ones fall back to shared empty
 * objects, while the mutable ones change the value itself.
 */
#include "engine/base/Value.h"

#include "engine/base/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {
// The const getters return references, so their fallbacks must outlive the call; hence objects at
// namespace scope rather than temporaries.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;
const Value::Bytes kEmptyBytes;
const Value::DateText kEmptyDate;

// Locale-independent both ways: a locale with a decimal comma must not change saved files.
std::string formatReal(double number) {
    // Plain digits for everyday magnitudes ("0.0001", "1234567"), exponents beyond.
    double magnitude = std::fabs(number);
    // NaN and infinity fail these comparisons and take the General form. Zero is tested apart
    // because it lies below 1e-4.
    bool plain = magnitude == 0 || (magnitude >= 1e-4 && magnitude < 1e16);
    return NumberText::shortest(number, plain ? NumberText::Notation::Fixed : NumberText::Notation::General);
}

// Casting a double outside the int64 range is undefined; clamp instead.
std::int64_t truncateToInt64(double d) {
    // NaN would pass both range checks below and reach the cast, so it is caught first; infinities
    // give 0 too, not a clamped limit.
    if (!std::isfinite(d))
        return 0;
    // As a double this literal rounds up to 2^63, one past INT64_MAX, so the comparison must
    // include equality.
    if (d >= 9223372036854775807.0)
        return INT64_MAX;
    if (d <= -9223372036854775808.0)
        return INT64_MIN;
    return static_cast<std::int64_t>(d);
}

// Like strtod on the longest numeric prefix ("12abc" -> 12), without the locale.
double parseReal(const std::string& s) {
    std::size_t start = s.find_first_not_of(" \t\r\n");
    if (start == std::string::npos)
        return 0.0;
    // fromChars accepts a leading '-' but no '+', so the plus is stepped over here.
    if (s[start] == '+')
        ++start;
    double value = 0.0;
    auto result = NumberText::fromChars(s.data() + start, s.data() + s.size(), value);
    return result.ec == std::errc() ? value : 0.0;
}
} // namespace

std::string Value::asString() const {
    switch (getType()) {
    case Type::String:
        return std::get<std::string>(m_data);
    case Type::Integer:
        return std::to_string(std::get<std::int64_t>(m_data));
    case Type::Real:
        return formatReal(std::get<double>(m_data));
    case Type::Boolean:
        return std::get<bool>(m_data) ? "true" : "false";
    case Type::Date:
        return std::get<DateText>(m_data).text;
    // Null, data, arrays and dictionaries have no text form and give an empty string.
    default:
        return {};
    }
}

std::int64_t Value::asInt64() const {
    switch (getType()) {
    case Type::Integer:
        return std::get<std::int64_t>(m_data);
    case Type::Real: {
        double d = std::get<double>(m_data);
        return truncateToInt64(d);
    }
    case Type::Boolean:
        return std::get<bool>(m_data) ? 1 : 0;
    case Type::String: {
        const std::string& s = std::get<std::string>(m_data);
        std::size_t start = s.find_first_not_of(" \t\r\n");
        if (start == std::string::npos)
            return 0;
        std::int64_t value = 0;
        // Parsing as an integer first keeps large values exact: "9007199254740993" would lose its
        // last digit as a double.
        auto result = std::from_chars(s.data() + start, s.data() + s.size(), value);
        if (result.ec == std::errc()) {
            // The integer parse stops at a point or exponent, so "1e3" would yield 1; reading it
            // again as a real gives 1000. "12abc" stays 12.
            if (result.ptr < s.data() + s.size() && (*result.ptr == '.' || *result.ptr == 'e' || *result.ptr == 'E')) {
                double d = parseReal(s);
                return truncateToInt64(d);
            }
            return value;
        }
        // Reached when the integer parse overflows or finds no digits: "99999999999999999999"
        // clamps to INT64_MAX, and "+5" gives 5.
        double d = parseReal(s);
        return truncateToInt64(d);
    }
    default:
        return 0;
    }
}

// Clamps rather than wraps: 3000000000 becomes 2147483647.
int Value::asInt() const {
    std::int64_t v = asInt64();
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return static_cast<int>(v);
}

double Value::asDouble() const {
    switch (getType()) {
    case Type::Integer:
        return static_cast<double>(std::get<std::int64_t>(m_data));
    case Type::Real:
        return std::get<double>(m_data);
    case Type::Boolean:
        return std::get<bool>(m_data) ? 1.0 : 0.0;
    case Type::String:
        return parseReal(std::get<std::string>(m_data));
    default:
        return 0.0;
    }
}

bool Value::asBool() const {
    switch (getType()) {
    case Type::Boolean:
        return std::get<bool>(m_data);
    case Type::Integer:
        return std::get<std::int64_t>(m_data) != 0;
    case Type::Real:
        return std::get<double>(m_data) != 0.0;
    case Type::String: {
        const std::string& s = std::get<std::string>(m_data);
        // The match is exact, so any other text counts as true, even "0.0".
        return !(s.empty() || s == "0" || s == "false" || s == "NO" || s == "no");
    }
    default:
        return false;
    }
}

const ValueVector& Value::asValueVector() const {
    if (auto* v = std::get_if<ValueVector>(&m_data))
        return *v;
    return kEmptyVector;
}

const ValueMap& Value::asValueMap() const {
    if (auto* v = std::get_if<ValueMap>(&m_data))
        return *v;
    return kEmptyMap;
}

// Unlike the const overload, this discards a value of another type and stores an empty array, so
// the caller can fill it in place.
ValueVector& Value::asValueVector() {
    if (!std::holds_alternative<ValueVector>(m_data))
        m_data = ValueVector{};
    return std::get<ValueVector>(m_data);
}

ValueMap& Value::asValueMap() {
    if (!std::holds_alternative<ValueMap>(m_data))
        m_data = ValueMap{};
    return std::get<ValueMap>(m_data);
}

const Value::Bytes& Value::asBytes() const {
    if (auto* v = std::get_if<Bytes>(&m_data))
        return *v;
    return kEmptyBytes;
}

const Value::DateText& Value::asDate() const {
    if (auto* v = std::get_if<DateText>(&m_data))
        return *v;
    return kEmptyDate;
}

} // namespace engine
