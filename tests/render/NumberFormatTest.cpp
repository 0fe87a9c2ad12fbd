/*
 * Checks how NumberFormat turns doubles and floats into text under a given locale. The digits and
 * the choice of exponent form do not depend on the locale; only the decimal separator does.
 */
#include "engine/platform/NumberFormat.h"

#include <gtest/gtest.h>

#include <limits>
#include <locale>
#include <string>

namespace {

using engine::NumberFormat;

// A culture that writes a decimal comma, without depending on installed locales.
struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // A grouping byte of value 3 means groups of three digits. If grouping were applied, 1234.5
    // would come out as "1.234,5".
    std::string do_grouping() const override { return "\3"; }
};

// The table brackets both switches to exponent form: 1e14 is written out but 1e15 is not, and
// 0.0001 is but 0.00001 is not.
TEST(NumberFormatTest, DoublesInTheGeneralFormat) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.0, "0"},
        {20.0, "20"},
        {-3.5, "-3.5"},
        {0.1, "0.1"},
        {1.0 / 3, "0.3333333333333333"},
        {123456789.0, "123456789"},
        {1e14, "100000000000000"},
        {1e15, "1E+15"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumberFormat::General(c.value, std::locale::classic()), c.text) << c.text;
}

// Floats need their own digit count: 0.1f widened to double would show as 0.10000000149011612.
TEST(NumberFormatTest, FloatsUseFloatDigits) {
    struct Case {
        float value;
        const char* text;
    };
    for (Case c :
         {Case{0.1f, "0.1"}, Case{180.5f, "180.5"}, Case{22.3f, "22.3"}, Case{-0.75f, "-0.75"}})
        EXPECT_EQ(NumberFormat::General(c.value, std::locale::classic()), c.text) << c.text;
}

TEST(NumberFormatTest, UsesTheCulturesDecimalSeparatorWithoutGrouping) {
    // The locale takes ownership of the facet and deletes it, so the bare new needs no matching
    // delete.
    const std::locale comma(std::locale::classic(), new CommaPoint);
    EXPECT_EQ(NumberFormat::General(1234.5, comma), "1234,5");
    EXPECT_EQ(NumberFormat::General(22.25f, comma), "22,25");
    EXPECT_EQ(NumberFormat::General(2e20, comma), "2E+20");
    EXPECT_EQ(NumberFormat::General(2.5e20, comma), "2,5E+20");
}

}  // namespace
