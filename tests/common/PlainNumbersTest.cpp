/*
 * Checks two strict parsers by table: each takes the whole text as a number or answers nullopt.
 * Signs, spaces, exponents, hex prefixes and trailing letters are refused, while leading zeros are
 * accepted.
 */
#include "apps/common/PlainNumbers.h"

#include <gtest/gtest.h>

#include <string>

namespace app {
namespace {

TEST(PlainNumbers, WholeNumbersAreDigitsOnly) {
    struct Case {
        const char* text;
        std::optional<std::uint64_t> value;
    };
    // The two long rows stand at the edge of 64 bits: 2^64 - 1 is still a value, and one more
    // gives nullopt instead of wrapping round to 0.
    const Case cases[] = {
        {"0", 0},
        {"42", 42},
        {"007", 7},
        {"18446744073709551615", 18446744073709551615ULL},
        {"18446744073709551616", std::nullopt},
        {"", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"0x10", std::nullopt},
        {"1e3", std::nullopt},
        {"1.0", std::nullopt},
        {"12a", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseWholeNumber(c.text), c.value);
    }
}

TEST(PlainNumbers, DecimalNumbersHaveDigitsOnBothSidesOfTheirPoint) {
    struct Case {
        std::string text;
        std::optional<double> value;
    };
    // The fractions used here, such as 2.5 and 0.25, are exact in binary, so comparing the doubles
    // with == is sound.
    const Case cases[] = {
        {"5", 5.0},
        {"2.5", 2.5},
        {"0.25", 0.25},
        {"86400", 86400.0},
        {"007.50", 7.5},
        {"", std::nullopt},
        {".", std::nullopt},
        {"5.", std::nullopt},
        {".5", std::nullopt},
        {"1.2.3", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {" 5", std::nullopt},
        {"1e3", std::nullopt},
        {"0x10", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"0.5x", std::nullopt},
        {std::string(400, '9'), std::nullopt},  // beyond a double
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseDecimalNumber(c.text), c.value);
    }
}

}  // namespace
}  // namespace app
