#include "protocol/PayloadEncoders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "protocol/EventCodec.h"

namespace {

using protocol::DecodeEvent;
using protocol::EncodeEvent;
using protocol::EncodeFixedLayout;
using protocol::EncodeFrame;
using protocol::EncodeRecordByRecord;
using protocol::NetEvent;
using protocol::NetValue;
using Bytes = std::vector<std::uint8_t>;
using Values = std::vector<NetValue>;

struct EventCase {
    std::string label;
    NetEvent event;
};

// Char and Decimal are written from text derived from the value, by the general writer alone.
bool TakesFixedLayout(const NetEvent& e) {
    // Null data holds no value that could rule the fast path out.
    if (!e.data) return true;
    for (const NetValue& v : *e.data)
        if (v.kind() == NetValue::Kind::Char || v.kind() == NetValue::Kind::Decimal) return false;
    return true;
}

// Builds the expected frame independently of EncodeFrame: the payload length, lowest byte first
// and not counting the header, then the payload. A payload of 300 bytes (0x12C) gets 2C 01 00 00.
Bytes FrameOf(const Bytes& payload) {
    const auto n = static_cast<std::uint32_t>(payload.size());
    Bytes frame = {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                   static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 24)};
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

// The fast path, EncodeEvent and EncodeFrame against the record-by-record writer, and the bytes
// read back to the event.
void ExpectSameBytesEveryWay(const EventCase& c) {
    SCOPED_TRACE(c.label);
    const Bytes general = EncodeRecordByRecord(c.event);
    const std::optional<Bytes> fast = EncodeFixedLayout(c.event);
    if (TakesFixedLayout(c.event)) {
        // Fatal, because the next line dereferences fast. It leaves only this function, so the
        // caller goes on to its next case.
        ASSERT_TRUE(fast.has_value());
        EXPECT_EQ(*fast, general);
    } else {
        EXPECT_FALSE(fast.has_value());
    }
    EXPECT_EQ(EncodeEvent(c.event), general);
    EXPECT_EQ(EncodeFrame(c.event), FrameOf(general));
    EXPECT_EQ(DecodeEvent(general), c.event);
}

std::vector<EventCase> OneArgumentOfEachKind() {
    using L = std::numeric_limits<std::int64_t>;
    // The string lengths sit around 2^7 and at 2^14, where a length written seven bits to the byte
    // grows to two and then three bytes. The last e of the UTF-8 string is spelled \x65 because a
    // plain e is a hex digit and would be read as part of \xA9. The NaN case needs NetValue
    // equality to hold for NaN, which plain float comparison would not.
    const std::vector<std::pair<std::string, NetValue>> values = {
        {"null", NetValue()},
        {"empty string", NetValue("")},
        {"short string", NetValue("pan")},
        {"utf-8 string", NetValue("cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\x65")},
        {"string of 127", NetValue(std::string(127, 's'))},
        {"string of 128", NetValue(std::string(128, 's'))},
        {"string of 16384", NetValue(std::string(16384, 's'))},
        {"boolean false", NetValue::Boolean(false)},
        {"boolean true", NetValue::Boolean(true)},
        {"byte", NetValue::Byte(0xFF)},
        {"sbyte", NetValue::SByte(-128)},
        {"int16", NetValue::Int16(std::numeric_limits<std::int16_t>::min())},
        {"uint16", NetValue::UInt16(0xBEEF)},
        {"int32 zero", NetValue(0)},
        {"int32 min", NetValue(std::numeric_limits<std::int32_t>::min())},
        {"uint32", NetValue::UInt32(0xDEADBEEF)},
        {"int64", NetValue::Int64(L::min())},
        {"uint64", NetValue::UInt64(0x0123456789ABCDEFULL)},
        {"single", NetValue(-0.1f)},
        {"single nan", NetValue(std::numeric_limits<float>::quiet_NaN())},
        {"double", NetValue::Double(6.02214076e23)},
        {"timespan", NetValue::TimeSpan(-36'000'000'000LL)},
        {"datetime utc", NetValue::DateTime(0x4000000000000000ULL | 630822816000000000ULL)},
        {"char ascii", NetValue::Char(u'A')},
        {"char two bytes", NetValue::Char(u'\u00e9')},
        {"char three bytes", NetValue::Char(u'\u20ac')},
        {"decimal", NetValue::Decimal("-79228162514264337593543950335")},
    };
    std::vector<EventCase> cases;
    for (const auto& [label, value] : values)
        cases.push_back({label, NetEvent("event_set_temperature_oven", Values{value})});
    return cases;
}

TEST(PayloadEncoders, FastPathWritesWhatTheGeneralWriterWritesForEachKind) {
    for (const EventCase& c : OneArgumentOfEachKind()) ExpectSameBytesEveryWay(c);
}

TEST(PayloadEncoders, FastPathWritesWhatTheGeneralWriterWritesForWholeEvents) {
    Values many;
    // Indexes 0, 3, 6 and so on become strings, giving 100 strings among 200 integers. A count of
    // 300 does not fit in one byte.
    for (int i = 0; i < 300; ++i)
        many.push_back(i % 3 == 0 ? NetValue(std::to_string(i)) : NetValue(i));
    // Null and empty are separate cases for both name and data. In the mix event the value sizes
    // run 1, 2, 4, 8, 2, 8, 1, 4 bytes, so a value copied with the wrong width shifts what
    // follows.
    const EventCase cases[] = {
        {"room request", NetEvent("room_request", Values{NetValue(0)})},
        {"null name and data", NetEvent(std::nullopt, std::nullopt)},
        {"null name", NetEvent(std::nullopt, Values{NetValue(1)})},
        {"null data", NetEvent("event_refill_recipe", std::nullopt)},
        {"empty data", NetEvent("event_refill_recipe", Values{})},
        {"empty name", NetEvent("", Values{NetValue(1)})},
        {"strings take ids in turn",
         NetEvent("e", Values{NetValue("a"), NetValue(2), NetValue(), NetValue("b"),
                              NetValue::Boolean(true), NetValue("")})},
        {"every fixed size in a row",
         NetEvent("mix", Values{NetValue::Byte(1), NetValue::Int16(2), NetValue(3),
                                NetValue::Int64(4), NetValue::UInt16(5), NetValue::Double(6.5),
                                NetValue::SByte(-7), NetValue(8.25f)})},
        {"char among others",
         NetEvent("chat", Values{NetValue("x"), NetValue::Char(u'\u00e9'), NetValue(1)})},
        {"decimal among others",
         NetEvent("price", Values{NetValue(1), NetValue::Decimal("12.50"), NetValue("y")})},
        {"three hundred arguments", NetEvent("bulk", many)},
    };
    for (const EventCase& c : cases) ExpectSameBytesEveryWay(c);
}

// Names from empty to longer than the one-byte length prefix, across the short-copy sizes, and
// payloads and frames on both sides of a kilobyte, where the fast path stops copying the whole
// payload from one template.
TEST(PayloadEncoders, FastPathWritesWhatTheGeneralWriterWritesForNamesOfEveryLength) {
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 40; ++n) lengths.push_back(n);
    for (std::size_t n : {127u, 128u, 129u, 300u, 16383u, 16384u}) lengths.push_back(n);
    // Takes the size of an event with an empty name as overhead, so this name length brings a
    // null-data payload to about 1024 bytes. A longer name can need a longer length prefix and a
    // frame adds four bytes; the margin of 8 either way leaves room for both. The overhead must
    // not exceed 1016, or the unsigned subtractions wrap.
    const std::size_t nameAtAKilobyte = 1024 - EncodeEvent(NetEvent("", std::nullopt)).size();
    for (std::size_t n = nameAtAKilobyte - 8; n <= nameAtAKilobyte + 8; ++n) lengths.push_back(n);
    for (std::size_t n : lengths) {
        // The letter changes with the length, n = 27 giving b, so bytes left over from the
        // previous name would show.
        const std::string name(n, static_cast<char>('a' + n % 26));
        ExpectSameBytesEveryWay(
            {"null data, name of " + std::to_string(n), NetEvent(name, std::nullopt)});
        ExpectSameBytesEveryWay({"one int, name of " + std::to_string(n),
                                 NetEvent(name, Values{NetValue(static_cast<std::int32_t>(n))})});
    }
}

}  // namespace
