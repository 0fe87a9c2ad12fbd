#include "protocol/EventJson.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using protocol::EventToJson;
using protocol::NetEvent;
using protocol::NetValue;

TEST(EventJson, OneLineWithoutNewline) {
    EXPECT_EQ(EventToJson(NetEvent("room_request", std::vector<NetValue>{NetValue(0)})),
              R"({"eventName":"room_request","data":[{"type":"Int32","value":0}]})");
    EXPECT_EQ(
        EventToJson(NetEvent("a\nb", std::vector<NetValue>{NetValue("x"), NetValue(0.5f)})),
        R"({"eventName":"a\nb","data":[{"type":"String","value":"x"},{"type":"Single","value":0.5}]})");
}

TEST(EventJson, EveryKind) {
    struct Case {
        NetValue value;
        const char* json;
    };
    // Integers are written bare, even 2^64 - 1, which a reader using doubles could not keep
    // exactly. NaN has no JSON number form and becomes a string, as do Char, Decimal, TimeSpan and
    // DateTime. 10,000,000 ticks of 100 ns make the one second of the TimeSpan. Bytes 0x01 and
    // 0x7f are escaped, while the two bytes of é pass through as UTF-8.
    const Case cases[] = {
        {NetValue(), R"({"type":"Null","value":null})"},
        {NetValue::Boolean(true), R"({"type":"Boolean","value":true})"},
        {NetValue::Byte(7), R"({"type":"Byte","value":7})"},
        {NetValue::SByte(-7), R"({"type":"SByte","value":-7})"},
        {NetValue::Int16(-300), R"({"type":"Int16","value":-300})"},
        {NetValue(-5), R"({"type":"Int32","value":-5})"},
        {NetValue::Int64(-9), R"({"type":"Int64","value":-9})"},
        {NetValue::UInt16(9), R"({"type":"UInt16","value":9})"},
        {NetValue::UInt32(9), R"({"type":"UInt32","value":9})"},
        {NetValue::UInt64(18446744073709551615ULL),
         R"({"type":"UInt64","value":18446744073709551615})"},
        {NetValue(0.75f), R"({"type":"Single","value":0.75})"},
        {NetValue(std::numeric_limits<float>::quiet_NaN()), R"({"type":"Single","value":"NaN"})"},
        {NetValue::Double(-1e300), R"({"type":"Double","value":-1e+300})"},
        {NetValue::Char(u'"'), R"({"type":"Char","value":"\""})"},
        {NetValue::Decimal("1.50"), R"({"type":"Decimal","value":"1.50"})"},
        {NetValue::TimeSpan(10'000'000), R"({"type":"TimeSpan","value":"00:00:01"})"},
        {NetValue::DateTime(0), R"({"type":"DateTime","value":"0001-01-01T00:00:00"})"},
        {NetValue("a\"b\\c\n\x01\x7f\xC3\xA9"),
         R"({"type":"String","value":"a\"b\\c\n\u0001\u007fé"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(EventToJson(NetEvent("e", std::vector<NetValue>{c.value})),
                  std::string("{\"eventName\":\"e\",\"data\":[") + c.json + "]}");
    }
    // A missing name or missing data becomes JSON null; data that is present but empty must stay
    // [].
    EXPECT_EQ(EventToJson(NetEvent(std::nullopt, std::nullopt)),
              R"({"eventName":null,"data":null})");
    EXPECT_EQ(EventToJson(NetEvent("e", std::vector<NetValue>{})),
              R"({"eventName":"e","data":[]})");
}

}  // namespace
