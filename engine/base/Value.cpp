#include "engine/base/Value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;
const Value::Bytes kEmptyBytes;
const Value::DateText kEmptyDate;

std::string formatReal(double number) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", number);
    // Prefer the shortest text that reads back to the same number.
    for (int precision = 1; precision <= 17; ++precision) {
        char shorter[64];
        std::snprintf(shorter, sizeof shorter, "%.*g", precision, number);
        if (std::strtod(shorter, nullptr) == number) return shorter;
    }
    return buffer;
}
} // namespace

std::string Value::asString() const {
    switch (getType()) {
    case Type::String: return std::get<std::string>(m_data);
    case Type::Integer: return std::to_string(std::get<std::int64_t>(m_data));
    case Type::Real: return formatReal(std::get<double>(m_data));
    case Type::Boolean: return std::get<bool>(m_data) ? "true" : "false";
    case Type::Date: return std::get<DateText>(m_data).text;
    default: return {};
    }
}

std::int64_t Value::asInt64() const {
    switch (getType()) {
    case Type::Integer: return std::get<std::int64_t>(m_data);
    case Type::Real: {
        double d = std::get<double>(m_data);
        return std::isfinite(d) ? static_cast<std::int64_t>(d) : 0;
    }
    case Type::Boolean: return std::get<bool>(m_data) ? 1 : 0;
    case Type::String: {
        const std::string& s = std::get<std::string>(m_data);
        std::size_t start = s.find_first_not_of(" \t\r\n");
        if (start == std::string::npos) return 0;
        std::int64_t value = 0;
        auto result = std::from_chars(s.data() + start, s.data() + s.size(), value);
        if (result.ec == std::errc()) {
            if (result.ptr < s.data() + s.size() && (*result.ptr == '.' || *result.ptr == 'e' || *result.ptr == 'E')) {
                double d = std::strtod(s.c_str() + start, nullptr);
                return std::isfinite(d) ? static_cast<std::int64_t>(d) : 0;
            }
            return value;
        }
        double d = std::strtod(s.c_str() + start, nullptr);
        return std::isfinite(d) ? static_cast<std::int64_t>(d) : 0;
    }
    default: return 0;
    }
}

int Value::asInt() const {
    std::int64_t v = asInt64();
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int>(v);
}

double Value::asDouble() const {
    switch (getType()) {
    case Type::Integer: return static_cast<double>(std::get<std::int64_t>(m_data));
    case Type::Real: return std::get<double>(m_data);
    case Type::Boolean: return std::get<bool>(m_data) ? 1.0 : 0.0;
    case Type::String: return std::strtod(std::get<std::string>(m_data).c_str(), nullptr);
    default: return 0.0;
    }
}

bool Value::asBool() const {
    switch (getType()) {
    case Type::Boolean: return std::get<bool>(m_data);
    case Type::Integer: return std::get<std::int64_t>(m_data) != 0;
    case Type::Real: return std::get<double>(m_data) != 0.0;
    case Type::String: {
        const std::string& s = std::get<std::string>(m_data);
        return !(s.empty() || s == "0" || s == "false" || s == "NO" || s == "no");
    }
    default: return false;
    }
}

const ValueVector& Value::asValueVector() const {
    if (auto* v = std::get_if<ValueVector>(&m_data)) return *v;
    return kEmptyVector;
}

const ValueMap& Value::asValueMap() const {
    if (auto* v = std::get_if<ValueMap>(&m_data)) return *v;
    return kEmptyMap;
}

ValueVector& Value::asValueVector() {
    if (!std::holds_alternative<ValueVector>(m_data)) m_data = ValueVector{};
    return std::get<ValueVector>(m_data);
}

ValueMap& Value::asValueMap() {
    if (!std::holds_alternative<ValueMap>(m_data)) m_data = ValueMap{};
    return std::get<ValueMap>(m_data);
}

const Value::Bytes& Value::asBytes() const {
    if (auto* v = std::get_if<Bytes>(&m_data)) return *v;
    return kEmptyBytes;
}

const Value::DateText& Value::asDate() const {
    if (auto* v = std::get_if<DateText>(&m_data)) return *v;
    return kEmptyDate;
}

} // namespace engine
