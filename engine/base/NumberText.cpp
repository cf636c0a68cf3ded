// Shortest digits by search: the correctly rounded text of 1, 2, ... 17 significant digits
// (printf rounds exactly) until one reads back to the value. Both printf and strtod follow the
// locale's decimal point, so only the digits are taken from the one and the point is put back
// for the other.
#include "engine/base/NumberText.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace engine {

namespace {

// Significant digits (no trailing zeros) and the exponent of the first: value = 0.d1d2... * 10^(exponent + 1).
struct Decimal {
    std::string digits;
    int exponent = 0;
};

char localePoint() {
    const char* point = std::localeconv()->decimal_point;
    return point && *point ? *point : '.';
}

double readBack(const Decimal& decimal, char point) {
    std::string text = decimal.digits.substr(0, 1);
    if (decimal.digits.size() > 1) {
        text += point;
        text.append(decimal.digits, 1, std::string::npos);
    }
    text += 'e' + std::to_string(decimal.exponent);
    return std::strtod(text.c_str(), nullptr);
}

// The digits of magnitude (finite, > 0) rounded to precision significant digits.
Decimal rounded(double magnitude, int precision) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, magnitude);
    Decimal decimal;
    const char* c = buffer;
    for (; *c && *c != 'e'; ++c)
        if (*c >= '0' && *c <= '9')
            decimal.digits += *c;
    decimal.exponent = *c == 'e' ? std::atoi(c + 1) : 0;
    return decimal;
}

// The next decimal of the same number of digits above decimal.
Decimal nextUp(Decimal decimal) {
    std::size_t i = decimal.digits.size();
    while (i > 0 && decimal.digits[i - 1] == '9')
        decimal.digits[--i] = '0';
    if (i == 0) {
        decimal.digits.insert(decimal.digits.begin(), '1');
        decimal.digits.pop_back();
        ++decimal.exponent;
    } else {
        ++decimal.digits[i - 1];
    }
    return decimal;
}

void trimZeros(Decimal& decimal) {
    while (decimal.digits.size() > 1 && decimal.digits.back() == '0')
        decimal.digits.pop_back();
}

Decimal shortestDigits(double magnitude) {
    const char point = localePoint();
    for (int precision = 1; precision < 17; ++precision) {
        Decimal candidate = rounded(magnitude, precision);
        if (readBack(candidate, point) == magnitude) {
            trimZeros(candidate);
            return candidate;
        }
        // Just above a power of two the values below lie twice as close: the nearest text of
        // this length may miss while the one above it still reads back.
        if (readBack(candidate, point) < magnitude) {
            Decimal above = nextUp(candidate);
            if (readBack(above, point) == magnitude) {
                trimZeros(above);
                return above;
            }
        }
    }
    Decimal full = rounded(magnitude, 17);
    trimZeros(full);
    return full;
}

std::string fixedText(const Decimal& decimal, double magnitude) {
    const auto count = static_cast<int>(decimal.digits.size());
    const int exponent = decimal.exponent;
    // Where zeros would pad the digits the value is an integer, written exactly: its own digits
    // are no longer than the padded ones, and the closer of equally short texts wins.
    if (exponent >= count) {
        char buffer[400];
        std::snprintf(buffer, sizeof buffer, "%.0f", magnitude);
        return buffer;
    }
    if (exponent == count - 1)
        return decimal.digits;
    if (exponent >= 0) {
        const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
        return decimal.digits.substr(0, whole) + "." + decimal.digits.substr(whole);
    }
    return "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + decimal.digits;
}

std::string scientificText(const Decimal& decimal) {
    std::string text = decimal.digits.substr(0, 1);
    if (decimal.digits.size() > 1)
        text += "." + decimal.digits.substr(1);
    const int magnitude = std::abs(decimal.exponent);
    text += decimal.exponent < 0 ? "e-" : "e+";
    if (magnitude < 10)
        text += '0';
    return text + std::to_string(magnitude);
}

bool startsWithWord(const char* first, const char* last, const char* word) {
    const std::size_t length = std::strlen(word);
    if (static_cast<std::size_t>(last - first) < length)
        return false;
    for (std::size_t i = 0; i < length; ++i)
        if ((first[i] | 0x20) != word[i])
            return false;
    return true;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

template <typename Real, typename Convert>
std::from_chars_result parseReal(const char* first, const char* last, Real& value, Convert convert) {
    const char* c = first;
    const bool negative = c < last && *c == '-';
    if (negative)
        ++c;
    if (startsWithWord(c, last, "inf")) {
        c += startsWithWord(c, last, "infinity") ? 8 : 3;
        value = negative ? -std::numeric_limits<Real>::infinity() : std::numeric_limits<Real>::infinity();
        return {c, std::errc()};
    }
    if (startsWithWord(c, last, "nan")) {
        c += 3;
        // "nan(" letters, digits and underscores ")" belongs to the number; otherwise only "nan".
        if (c < last && *c == '(') {
            const char* close = c + 1;
            while (close < last &&
                   (isDigit(*close) || ((*close | 0x20) >= 'a' && (*close | 0x20) <= 'z') || *close == '_'))
                ++close;
            if (close < last && *close == ')')
                c = close + 1;
        }
        value = negative ? -std::numeric_limits<Real>::quiet_NaN() : std::numeric_limits<Real>::quiet_NaN();
        return {c, std::errc()};
    }
    std::string text = negative ? "-" : "";
    bool anyDigit = false;
    bool nonzero = false;
    for (; c < last && isDigit(*c); ++c) {
        text += *c;
        anyDigit = true;
        nonzero = nonzero || *c != '0';
    }
    if (c < last && *c == '.') {
        ++c;
        text += localePoint();
        for (; c < last && isDigit(*c); ++c) {
            text += *c;
            anyDigit = true;
            nonzero = nonzero || *c != '0';
        }
    }
    if (!anyDigit)
        return {first, std::errc::invalid_argument};
    // An exponent counts only when digits follow it ("1e" is the number 1 and the letter e).
    if (c < last && (*c | 0x20) == 'e') {
        const char* e = c + 1;
        if (e < last && (*e == '+' || *e == '-'))
            ++e;
        if (e < last && isDigit(*e)) {
            text.append(c, e);
            for (c = e; c < last && isDigit(*c); ++c)
                text += *c;
        }
    }
    Real result = convert(text.c_str());
    if (std::isinf(result) || (nonzero && result == 0))
        return {c, std::errc::result_out_of_range};
    value = result;
    return {c, std::errc()};
}

} // namespace

std::string NumberText::shortest(double value, Notation notation) {
    const std::string sign = std::signbit(value) ? "-" : "";
    if (std::isnan(value))
        return sign + "nan";
    if (std::isinf(value))
        return sign + "inf";
    if (value == 0)
        return sign + "0";
    const Decimal decimal = shortestDigits(std::fabs(value));
    std::string fixed = fixedText(decimal, std::fabs(value));
    if (notation == Notation::General) {
        std::string scientific = scientificText(decimal);
        if (scientific.size() < fixed.size())
            return sign + scientific;
    }
    return sign + fixed;
}

std::to_chars_result NumberText::toChars(char* first, char* last, double value, Notation notation) {
    const std::string text = shortest(value, notation);
    if (static_cast<std::size_t>(last - first) < text.size())
        return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

std::from_chars_result NumberText::fromChars(const char* first, const char* last, double& value) {
    return parseReal(first, last, value, [](const char* text) { return std::strtod(text, nullptr); });
}

std::from_chars_result NumberText::fromChars(const char* first, const char* last, float& value) {
    return parseReal(first, last, value, [](const char* text) { return std::strtof(text, nullptr); });
}

} // namespace engine
