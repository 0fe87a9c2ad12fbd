#include "protocol/NetValue.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using protocol::NetValue;

struct TextCase {
    NetValue value;
    const char* kind;
    const char* text;
};

TEST(NetValue, TextForms) {
    // TimeSpan and DateTime count ticks of 100 ns, 10,000,000 to the second. 36,610,000,001 is
    // 3661 seconds and one tick, hence 01:01:01.0000001; the fraction is left out when zero and
    // has seven digits otherwise. The lowest TimeSpan has no positive counterpart in int64, so its
    // digits cannot be had by simply negating it. Bit 62 of the DateTime marks UTC and adds the Z;
    // it is not part of the tick count.
    const TextCase cases[] = {
        {NetValue("room 12"), "String", "room 12"},
        {NetValue(0), "Int32", "0"},
        {NetValue(-42), "Int32", "-42"},
        {NetValue(std::numeric_limits<std::int32_t>::min()), "Int32", "-2147483648"},
        {NetValue::Boolean(true), "Boolean", "True"},
        {NetValue::Boolean(false), "Boolean", "False"},
        {NetValue(0.5f), "Single", "0.5"},
        {NetValue(0.1f), "Single", "0.1"},
        {NetValue(std::numeric_limits<float>::infinity()), "Single", "Infinity"},
        {NetValue(std::numeric_limits<float>::quiet_NaN()), "Single", "NaN"},
        {NetValue::Double(-2.25), "Double", "-2.25"},
        {NetValue::Byte(255), "Byte", "255"},
        {NetValue::SByte(-128), "SByte", "-128"},
        {NetValue::Int16(-300), "Int16", "-300"},
        {NetValue::UInt16(65535), "UInt16", "65535"},
        {NetValue::UInt32(4000000000u), "UInt32", "4000000000"},
        {NetValue::Int64(std::numeric_limits<std::int64_t>::min()), "Int64",
         "-9223372036854775808"},
        {NetValue::UInt64(std::numeric_limits<std::uint64_t>::max()), "UInt64",
         "18446744073709551615"},
        {NetValue::Char(u'A'), "Char", "A"},
        {NetValue::Char(u'\u20ac'), "Char", "\xE2\x82\xAC"},
        {NetValue::Decimal("-12.50"), "Decimal", "-12.50"},
        {NetValue::TimeSpan(0), "TimeSpan", "00:00:00"},
        {NetValue::TimeSpan(36'610'000'001), "TimeSpan", "01:01:01.0000001"},
        {NetValue::TimeSpan(-864'000'000'000 - 10'000'000), "TimeSpan", "-1.00:00:01"},
        {NetValue::TimeSpan(std::numeric_limits<std::int64_t>::min()), "TimeSpan",
         "-10675199.02:48:05.4775808"},
        {NetValue::DateTime(0), "DateTime", "0001-01-01T00:00:00"},
        // 2024-02-29T12:34:56.5, UTC
        {NetValue::DateTime((std::uint64_t{1} << 62) | 638'448'068'965'000'000ULL), "DateTime",
         "2024-02-29T12:34:56.5000000Z"},
        {NetValue::DateTime(3'155'378'975'999'999'999ULL), "DateTime",
         "9999-12-31T23:59:59.9999999"},
        {NetValue(), "Null", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value.KindName(), c.kind);
        EXPECT_EQ(c.value.ToString(), c.text);
    }
}

TEST(NetValue, ReadingAnotherKindThrows) {
    EXPECT_EQ(NetValue(3).AsInt32(), 3);
    EXPECT_FLOAT_EQ(NetValue(2.5f).AsSingle(), 2.5f);
    EXPECT_THROW(NetValue(2.5f).AsInt32(), std::invalid_argument);
    EXPECT_THROW(NetValue(3).AsSingle(), std::invalid_argument);
    EXPECT_THROW(NetValue(3).AsString(), std::invalid_argument);
    EXPECT_THROW(NetValue().AsInt32(), std::invalid_argument);
    // An Int16 would fit in an Int32 without loss, but it is not widened either.
    EXPECT_THROW(NetValue::Int16(3).AsInt32(), std::invalid_argument);
}

TEST(NetValue, RefusesValuesWithoutAWireForm) {
    // 0xD800 is half of a surrogate pair and has no UTF-8 form by itself. The DateTime below is
    // one tick past 9999-12-31T23:59:59.9999999, which the text table accepts.
    EXPECT_THROW(NetValue::Char(0xD800), std::invalid_argument);
    EXPECT_THROW(NetValue::Decimal("1e5"), std::invalid_argument);
    EXPECT_THROW(NetValue::Decimal(""), std::invalid_argument);
    EXPECT_THROW(NetValue::Decimal("1."), std::invalid_argument);
    EXPECT_THROW(NetValue::DateTime(3'155'378'976'000'000'000ULL), std::invalid_argument);
}

TEST(NetValue, EqualityComparesKindAndValue) {
    EXPECT_EQ(NetValue("a"), NetValue(std::string("a")));
    EXPECT_NE(NetValue("a"), NetValue("b"));
    EXPECT_NE(NetValue(1), NetValue::UInt32(1));
    // Both print as 1, so the kind alone tells them apart.
    EXPECT_NE(NetValue::Decimal("1"), NetValue("1"));
    EXPECT_EQ(NetValue(), NetValue(nullptr));
}

}  // namespace
