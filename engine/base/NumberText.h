// Real numbers to and from text without the locale, as std::to_chars and std::from_chars do
// for double and float: the shortest text that reads back to the same value, and the parse of
// the general format. Written on the C library because some standard libraries we build with
// lack the floating-point overloads; saved files depend on every byte of the text.
#pragma once

#include <charconv>
#include <string>

namespace engine {

class NumberText {
public:
    enum class Notation {
        Fixed,  // never an exponent, as std::to_chars(first, last, value, std::chars_format::fixed)
        General // the shorter of fixed and scientific (fixed on a tie), as std::to_chars(first, last, value)
    };

    // The shortest text that reads back to value ("0.1", "1e+20", "-0", "inf", "nan").
    static std::string shortest(double value, Notation notation);
    // As std::to_chars for the notation: the text into [first, last), or errc::value_too_large.
    static std::to_chars_result toChars(char* first, char* last, double value, Notation notation);

    // As std::from_chars(first, last, value) in the general format: an optional '-', then
    // "inf", "infinity", "nan", "nan(...)" or decimal digits with an optional point and exponent.
    // No match: errc::invalid_argument, ptr == first. Beyond the type's range (or a nonzero
    // number that rounds to zero): errc::result_out_of_range, value unchanged.
    static std::from_chars_result fromChars(const char* first, const char* last, double& value);
    static std::from_chars_result fromChars(const char* first, const char* last, float& value);
};

} // namespace engine
