#include "protocol/TypedArgument.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using protocol::FormatTypedArgument;
using protocol::NetValue;
using protocol::ParseTypedArgument;
using protocol::TypedArgumentError;

TEST(TypedArgument, ParsesEachForm) {
    struct Case {
        const char* word;
        NetValue expected;
    };
    // Only the first prefix is taken off, so s:i:1 is the string i:1 and not an integer. s: alone
    // is an empty string, distinct from null.
    const Case cases[] = {
        {"i:0", NetValue(0)},
        {"i:-3", NetValue(-3)},
        {"i:-2147483648", NetValue(std::numeric_limits<std::int32_t>::min())},
        {"i:2147483647", NetValue(std::numeric_limits<std::int32_t>::max())},
        {"f:0.75", NetValue(0.75f)},
        {"f:-0", NetValue(-0.0f)},
        {"f:1e10", NetValue(1e10f)},
        {"f:Infinity", NetValue(std::numeric_limits<float>::infinity())},
        {"f:-Infinity", NetValue(-std::numeric_limits<float>::infinity())},
        {"s:AB 12", NetValue("AB 12")},
        {"s:", NetValue("")},
        {"s:i:1", NetValue("i:1")},
        {"s:\xC3\xA9t\xC3\xA9", NetValue("\xC3\xA9t\xC3\xA9")},
        {"null", NetValue()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        const auto parsed = ParseTypedArgument(c.word);
        EXPECT_TRUE(parsed.ok());
        EXPECT_EQ(parsed.error, TypedArgumentError::None);
        EXPECT_EQ(parsed.value, c.expected);
    }
    // NaN differs from itself under float comparison, so it is checked with isnan outside the
    // table.
    const auto nan = ParseTypedArgument("f:NaN");
    ASSERT_TRUE(nan.ok());
    EXPECT_TRUE(std::isnan(nan.value.AsSingle()));
}

TEST(TypedArgument, RefusesOtherWords) {
    struct Case {
        const char* word;
        TypedArgumentError error;
    };
    // The prefix chooses the error: after i: or f: a bad rest is a number error, while 7 or a lone
    // i is an unknown form. The number must use up the whole rest, so a trailing x or blank is
    // refused. 1e99 is beyond float and is not turned into infinity. ED A0 80 would encode the
    // surrogate U+D800, which UTF-8 forbids.
    const Case cases[] = {
        {"i:", TypedArgumentError::NotInt32},
        {"i:2147483648", TypedArgumentError::NotInt32},
        {"i:-2147483649", TypedArgumentError::NotInt32},
        {"i:1.5", TypedArgumentError::NotInt32},
        {"i: 1", TypedArgumentError::NotInt32},
        {"i:+1", TypedArgumentError::NotInt32},
        {"i:1x", TypedArgumentError::NotInt32},
        {"f:", TypedArgumentError::NotFloat32},
        {"f:abc", TypedArgumentError::NotFloat32},
        {"f:1e99", TypedArgumentError::NotFloat32},
        {"f:0.5 ", TypedArgumentError::NotFloat32},
        {"s:\xC3", TypedArgumentError::NotUtf8},
        {"s:\xED\xA0\x80", TypedArgumentError::NotUtf8},
        {"x:1", TypedArgumentError::UnknownForm},
        {"NULL", TypedArgumentError::UnknownForm},
        {"I:1", TypedArgumentError::UnknownForm},
        {"i", TypedArgumentError::UnknownForm},
        {"", TypedArgumentError::UnknownForm},
        {"7", TypedArgumentError::UnknownForm},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        const auto parsed = ParseTypedArgument(c.word);
        EXPECT_FALSE(parsed.ok());
        EXPECT_EQ(parsed.error, c.error);
        EXPECT_TRUE(parsed.value.IsNull());
    }
}

TEST(TypedArgument, FormatsWhatParsesBack) {
    struct Case {
        NetValue value;
        const char* word;
    };
    // Floats get short digits that still read back to the same float: 0.1 rather than 0.100000001,
    // and 1e-45 for the smallest one, about 1.4e-45. The string null becomes s:null, since the
    // bare word would come back as a null value.
    const Case cases[] = {
        {NetValue(0), "i:0"},
        {NetValue(std::numeric_limits<std::int32_t>::min()), "i:-2147483648"},
        {NetValue(0.75f), "f:0.75"},
        {NetValue(0.1f), "f:0.1"},
        {NetValue(-0.0f), "f:-0"},
        {NetValue(std::numeric_limits<float>::max()), "f:3.4028235e+38"},
        {NetValue(std::numeric_limits<float>::denorm_min()), "f:1e-45"},
        {NetValue(-std::numeric_limits<float>::infinity()), "f:-Infinity"},
        {NetValue("AB 12"), "s:AB 12"},
        {NetValue(""), "s:"},
        {NetValue("null"), "s:null"},
        {NetValue(), "null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(FormatTypedArgument(c.value), c.word);
        EXPECT_EQ(ParseTypedArgument(c.word).value, c.value);
    }
    EXPECT_EQ(FormatTypedArgument(NetValue(std::numeric_limits<float>::quiet_NaN())), "f:NaN");
}

TEST(TypedArgument, KindsWithoutAWordHaveNoForm) {
    // None of these may borrow i: or f:, even when the number fits, because parsing would then
    // return Int32 or Single instead of the original kind.
    for (const NetValue& v :
         {NetValue::Boolean(true), NetValue::Byte(1), NetValue::Char(u'a'),
          NetValue::Decimal("1.5"), NetValue::Double(0.5), NetValue::Int16(1), NetValue::Int64(1),
          NetValue::SByte(1), NetValue::TimeSpan(1), NetValue::DateTime(1), NetValue::UInt16(1),
          NetValue::UInt32(1), NetValue::UInt64(1)}) {
        SCOPED_TRACE(v.KindName());
        EXPECT_EQ(FormatTypedArgument(v), std::nullopt);
    }
}

}  // namespace
