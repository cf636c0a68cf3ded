/*
 * Checks the conversion of doubles and floats to text and back, with tables of exact texts and
 * with random bit patterns. The writing cases pin both notations to literals and, where the
 * standard library offers floating-point overloads, to its output. The reading cases check three
 * results together: the error code, how far the parser got, and whether the target changed. A
 * round trip then joins both directions. The generators use fixed seeds, so a failing random bit
 * pattern comes up again on the next run.
 */
#include "engine/base/NumberText.h"
#include "engine/base/BitCast.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

using engine::NumberText;
using Notation = engine::NumberText::Notation;

namespace {

// Texts as the record and settings files hold them today (written by std::to_chars).
TEST(NumberText, ShortestTextMatchesTheSavedFiles) {
    struct Case {
        double value;
        // Null skips the fixed check; the largest double, for example, would need 309 digits here.
        const char* fixed;
        const char* general;
    };
    // General takes whichever notation is shorter: 0.0001 needs six characters in fixed but five
    // as 1e-04, while 100 beats 1e+02. The literal 9007199254740993 is 2^53 + 1, which no double
    // holds, so it is already ...992 before the call.
    const Case cases[] = {
        {0.0, "0", "0"},
        {-0.0, "-0", "-0"},
        {1.0, "1", "1"},
        {0.1, "0.1", "0.1"},
        {1.5, "1.5", "1.5"},
        {-2.25, "-2.25", "-2.25"},
        {100.0, "100", "100"},
        {300.0, "300", "300"},
        {0.30000000000000004, "0.30000000000000004", "0.30000000000000004"},
        {1.0 / 3.0, "0.3333333333333333", "0.3333333333333333"},
        {0.0001, "0.0001", "1e-04"},
        {1e-5, "0.00001", "1e-05"},
        {2.5e-7, "0.00000025", "2.5e-07"},
        {1234567.25, "1234567.25", "1234567.25"},
        {1e15, "1000000000000000", "1e+15"},
        {1e16, "10000000000000000", "1e+16"},
        {12345678901234567.0, "12345678901234568", "12345678901234568"},
        // Integers past 2^53 are written with their exact digits, not padded shortest ones.
        {1e23, "99999999999999991611392", "1e+23"},
        {9007199254740993.0, "9007199254740992", "9007199254740992"},
        {std::numeric_limits<double>::denorm_min(), nullptr, "5e-324"},
        {std::numeric_limits<double>::max(), nullptr, "1.7976931348623157e+308"},
        {5.0e-324 * 3, nullptr, "1.5e-323"},
        {std::numeric_limits<double>::infinity(), "inf", "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf", "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan", "nan"},
    };
    for (const Case& c : cases) {
        if (c.fixed) {
            // The general text labels the failure because it names the row briefly.
            EXPECT_EQ(NumberText::shortest(c.value, Notation::Fixed), c.fixed) << c.general;
        }
        EXPECT_EQ(NumberText::shortest(c.value, Notation::General), c.general);
    }
    // 5e-324 has its only digit in decimal place 324, hence 323 zeros after the point.
    EXPECT_EQ(NumberText::shortest(std::numeric_limits<double>::denorm_min(), Notation::Fixed),
              "0." + std::string(323, '0') + "5");
}

#if defined(__cpp_lib_to_chars)
// Where the standard library has the floating-point overloads, every text is theirs, byte for
// byte: random bit patterns (all magnitudes) and values with few decimals (what games save).
TEST(NumberText, ShortestTextEqualsTheStandardLibrarysOnASample) {
    std::mt19937_64 random(25);
    std::uniform_real_distribution<double> everyday(-1e6, 1e6);
    // Stops after ten differences, so that a systematic one does not print thousands of failures.
    int mismatches = 0;
    for (int i = 0; i < 40000 && mismatches < 10; ++i) {
        // Raw bits spread the values over all exponents, which a uniform range would not do.
        double value = engine::bitCast<double>(random());
        // Even i keep the raw bits, i = 1, 5, 9 take a full-precision value within a million, and
        // i = 3, 7, 11 take one rounded to two decimals.
        if (i % 2 == 1)
            value = i % 4 == 1 ? everyday(random) : std::round(everyday(random) * 100) / 100;
        // An exponent of all ones, about one raw pattern in 2048, means infinity or NaN; the table
        // above covers those.
        if (!std::isfinite(value))
            continue;
        // The longest fixed text is that of a tiny negative value: a sign, "0." and 324 decimals,
        // 327 characters.
        char buffer[400];
        auto fixed = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
        // std::to_chars writes no terminating zero, so the returned pointer marks the end.
        std::string fixedWanted(buffer, fixed.ptr);
        auto general = std::to_chars(buffer, buffer + sizeof buffer, value);
        std::string generalWanted(buffer, general.ptr);
        if (NumberText::shortest(value, Notation::Fixed) != fixedWanted ||
            NumberText::shortest(value, Notation::General) != generalWanted) {
            ++mismatches;
            ADD_FAILURE() << "differs for " << generalWanted;
        }
    }
}
#endif

TEST(NumberText, ToCharsReportsAShortBuffer) {
    // Four bytes hold "0.25" exactly, with no room for a terminator, while "0.125" needs five.
    char buffer[4];
    auto tooSmall = NumberText::toChars(buffer, buffer + sizeof buffer, 0.125, Notation::Fixed);
    EXPECT_EQ(tooSmall.ec, std::errc::value_too_large);
    auto fits = NumberText::toChars(buffer, buffer + sizeof buffer, 0.25, Notation::Fixed);
    ASSERT_EQ(fits.ec, std::errc());
    EXPECT_EQ(std::string(buffer, fits.ptr), "0.25");
}

TEST(NumberText, FromCharsParsesTheGeneralFormat) {
    // A value that no row parses to, so a write on failure would show.
    constexpr double kUnchanged = -12345.0;
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* text;
        std::errc error;
        // Offset of the returned pointer: 0 when nothing was recognised, but the whole number's
        // length when it is only out of range.
        std::size_t consumed;
        double value; // kUnchanged where the value must be left alone
    };
    // The longest valid prefix counts: "1e+" has no exponent digits and yields 1, "0x10" stops at
    // the x, and "infinit" falls back to "inf". "0e-400" is exactly zero, so it is no underflow.
    const Case cases[] = {
        {"1.5", std::errc(), 3, 1.5},
        {"-0.25x", std::errc(), 5, -0.25},
        {"12abc", std::errc(), 2, 12},
        {".5", std::errc(), 2, 0.5},
        {"5.", std::errc(), 2, 5},
        {"1e3", std::errc(), 3, 1000},
        {"2E-2", std::errc(), 4, 0.02},
        {"1e", std::errc(), 1, 1},
        {"1e+", std::errc(), 1, 1},
        {"0x10", std::errc(), 1, 0},
        {"0.30000000000000004", std::errc(), 19, 0.30000000000000004},
        {"inf", std::errc(), 3, kInf},
        {"-Infinity", std::errc(), 9, -kInf},
        {"infinit", std::errc(), 3, kInf},
        {"1e400", std::errc::result_out_of_range, 5, kUnchanged},
        {"-1e400", std::errc::result_out_of_range, 6, kUnchanged},
        {"1e-400", std::errc::result_out_of_range, 6, kUnchanged},
        {"0e-400", std::errc(), 6, 0},
        {"+1", std::errc::invalid_argument, 0, kUnchanged},
        {"", std::errc::invalid_argument, 0, kUnchanged},
        {"-", std::errc::invalid_argument, 0, kUnchanged},
        {".", std::errc::invalid_argument, 0, kUnchanged},
        {" 1", std::errc::invalid_argument, 0, kUnchanged},
        {"e5", std::errc::invalid_argument, 0, kUnchanged},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        double value = kUnchanged;
        auto result = NumberText::fromChars(text.data(), text.data() + text.size(), value);
        EXPECT_EQ(result.ec, c.error) << c.text;
        EXPECT_EQ(static_cast<std::size_t>(result.ptr - text.data()), c.consumed) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(NumberText, FromCharsReadsNotANumberWithItsOptionalTail) {
    struct Case {
        const char* text;
        std::size_t consumed;
    };
    // A tail counts only when it is closed and holds letters, digits or underscores; otherwise the
    // parser stops after the three letters of nan.
    const Case cases[] = {{"nan", 3}, {"-NaN", 4}, {"nan(ind_1)", 10}, {"nan(", 3}, {"nan(a b)", 3}};
    for (const Case& c : cases) {
        std::string text = c.text;
        double value = 0;
        auto result = NumberText::fromChars(text.data(), text.data() + text.size(), value);
        EXPECT_EQ(result.ec, std::errc()) << c.text;
        EXPECT_EQ(static_cast<std::size_t>(result.ptr - text.data()), c.consumed) << c.text;
        // NaN compares unequal even to itself, so equality cannot be used here.
        EXPECT_TRUE(std::isnan(value)) << c.text;
    }
}

TEST(NumberText, FromCharsForFloatUsesFloatsRange) {
    struct Case {
        const char* text;
        std::errc error;
        float value;
    };
    // 3.5e38 and 1e-50 fit a double but not a float. 1e-45 lies nearer to the smallest float,
    // about 1.4e-45, than to zero, so it rounds up and succeeds.
    const Case cases[] = {
        {"0.1", std::errc(), 0.1f},
        {"3.4e38", std::errc(), 3.4e38f},
        {"3.5e38", std::errc::result_out_of_range, 7.0f},
        {"1e-50", std::errc::result_out_of_range, 7.0f},
        {"1e-45", std::errc(), std::numeric_limits<float>::denorm_min()},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        float value = 7.0f;
        auto result = NumberText::fromChars(text.data(), text.data() + text.size(), value);
        EXPECT_EQ(result.ec, c.error) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(NumberText, EveryShortestTextReadsBackToItsValue) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        double value = engine::bitCast<double>(random());
        if (!std::isfinite(value))
            continue;
        for (Notation notation : {Notation::Fixed, Notation::General}) {
            std::string text = NumberText::shortest(value, notation);
            double back = 0;
            auto result = NumberText::fromChars(text.data(), text.data() + text.size(), back);
            ASSERT_EQ(result.ec, std::errc()) << text;
            ASSERT_EQ(result.ptr, text.data() + text.size()) << text;
            // Comparing bits also catches a lost sign on zero, since -0.0 == 0.0 holds.
            ASSERT_EQ(engine::bitCast<std::uint64_t>(back), engine::bitCast<std::uint64_t>(value)) << text;
        }
    }
}

} // namespace
