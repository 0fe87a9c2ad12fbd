/*
 * Pins down the bytes of a NetEvent payload from both sides: EncodeEvent must produce one exact
 * layout, while DecodeEvent must take several equivalent layouts and refuse the rest with
 * DecodeError. Expected payloads are written out by hand or put together record by record with
 * NrbfBuilder, so the encoder is not checked only against its own decoder. The later tests bound
 * what a small payload can make the decoder build, and cover the frames, in which EncodeFrame puts
 * a length before a payload and SplitFrames takes a stream apart again.
 */
#include "protocol/EventCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <optional>
#include <string>

#include "protocol/DecodeError.h"
#include "tests/protocol/support/NrbfBuilder.h"

namespace {

using galley_test::NrbfBuilder;
using protocol::DecodeError;
using protocol::DecodeEvent;
using protocol::EncodeEvent;
using protocol::EncodeFrame;
using protocol::NetEvent;
using protocol::NetValue;
using protocol::SplitFrames;
using Bytes = std::vector<std::uint8_t>;

// 61 characters long, so its length fits the single length byte the worked example writes for it;
// from 128 on it would need two.
const std::string kLibrary = "Galley, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

Bytes Ascii(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

// Everything up to and including the array header, as the headset writes it.
Bytes Prefix(std::string_view name, std::int32_t count) {
    // The name has id 3 and the array id 4. The class holds only a reference to 4, and the array
    // record comes after it, so string elements are numbered from 5.
    return NrbfBuilder().Preamble().Str(3, name).Ref(4).Array(4, count).bytes;
}

TEST(EventCodec, WritesTheWorkedExampleByteForByte) {
    // The header record: root id 1, header id -1, then version 1 and 0, each a little-endian int32
    // after the record byte.
    Bytes expected = {0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,
                      0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    expected.insert(expected.end(),
                    {0x0C, 0x02, 0x00, 0x00, 0x00, static_cast<std::uint8_t>(kLibrary.size())});
    expected = galley_test::Cat({expected, Ascii(kLibrary)});
    // The class record has id 1, the root id named in the header, and 0x17 is the 23 bytes of the
    // class name.
    expected.insert(expected.end(), {0x05, 0x01, 0x00, 0x00, 0x00, 0x17});
    expected = galley_test::Cat({expected, Ascii("NetworkingData.NetEvent")});
    expected.insert(expected.end(), {0x02, 0x00, 0x00, 0x00, 0x09});
    expected = galley_test::Cat({expected, Ascii("eventName"), {0x04}, Ascii("data")});
    // The type bytes come after all the member names: 0x01 for eventName, a string, and 0x05 for
    // data, an object array. The int32 after them is the library id, 2, defined by the record
    // before the class.
    expected.insert(expected.end(), {0x01, 0x05, 0x02, 0x00, 0x00, 0x00});
    expected.insert(expected.end(), {0x06, 0x03, 0x00, 0x00, 0x00, 0x0C});
    expected = galley_test::Cat({expected, Ascii("room_request")});
    // A reference to id 4, which no record has defined yet; the array record that follows defines
    // it.
    expected.insert(expected.end(), {0x09, 0x04, 0x00, 0x00, 0x00});
    expected.insert(expected.end(), {0x10, 0x04, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00});
    // A primitive element carries its own type: record 0x08, type 8 for int32, then the four bytes
    // of the value.
    expected.insert(expected.end(), {0x08, 0x08, 0x00, 0x00, 0x00, 0x00});
    expected.push_back(0x0B);

    const NetEvent event("room_request", std::vector<NetValue>{NetValue(0)});
    // The same bytes are checked in both directions, so the encoder and decoder cannot drift
    // together to another layout unnoticed.
    EXPECT_EQ(EncodeEvent(event), expected);
    EXPECT_EQ(DecodeEvent(expected), event);

    const Bytes frame = EncodeFrame(event);
    // An assertion that stops the test, because the lines below index the first four bytes and
    // step past them.
    ASSERT_EQ(frame.size(), expected.size() + 4);
    EXPECT_EQ(Bytes(frame.begin() + 4, frame.end()), expected);
    // The length is low byte first. The top byte is cast before its shift because a uint8_t
    // promotes to int, where a value of 0x80 or more shifted by 24 would reach the sign bit.
    const std::uint32_t length =
        frame[0] | frame[1] << 8 | frame[2] << 16 | static_cast<std::uint32_t>(frame[3]) << 24;
    EXPECT_EQ(length, expected.size());
}

TEST(EventCodec, ClassRecordIsFiftyFourBytes) {
    // Two payloads that differ only by the class record give its size: 1 record byte, 4 for the
    // id, 24 for the name with its length, 4 for the member count, 10 and 5 for the member names,
    // 2 type bytes and 4 for the library id make 54.
    const Bytes withClass = NrbfBuilder().Header().Library(2, kLibrary).NetEventClass().bytes;
    const Bytes without = NrbfBuilder().Header().Library(2, kLibrary).bytes;
    EXPECT_EQ(withClass.size() - without.size(), 54u);
}

// One array element and the exact record it must become; the same bytes must decode back to an
// equal value.
struct ElementCase {
    const char* label;
    NetValue value;
    Bytes wire;
};

TEST(EventCodec, WritesEachElementKind) {
    // Primitives are 0x08, a type byte and the value, low byte first: 1.5f is 0x3FC00000 and so
    // ends in C0 3F, and 10'000'000 ticks are 0x989680. A char is written as UTF-8, so U+00E9
    // takes two bytes, and a decimal as text with its length in front. Strings and nulls have
    // record types of their own instead, and the string takes id 5 because 3 and 4 are in use.
    const ElementCase cases[] = {
        {"int32", NetValue(7), {0x08, 0x08, 0x07, 0x00, 0x00, 0x00}},
        {"negative int32", NetValue(-2), {0x08, 0x08, 0xFE, 0xFF, 0xFF, 0xFF}},
        {"single", NetValue(1.5f), {0x08, 0x0B, 0x00, 0x00, 0xC0, 0x3F}},
        {"string", NetValue("ab"), {0x06, 0x05, 0x00, 0x00, 0x00, 0x02, 'a', 'b'}},
        {"null", NetValue(), {0x0A}},
        {"boolean", NetValue::Boolean(true), {0x08, 0x01, 0x01}},
        {"byte", NetValue::Byte(200), {0x08, 0x02, 0xC8}},
        {"char", NetValue::Char(u'\u00e9'), {0x08, 0x03, 0xC3, 0xA9}},
        {"decimal", NetValue::Decimal("-1.25"), {0x08, 0x05, 0x05, '-', '1', '.', '2', '5'}},
        {"double", NetValue::Double(1.0), {0x08, 0x06, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {"int16", NetValue::Int16(-1), {0x08, 0x07, 0xFF, 0xFF}},
        {"int64", NetValue::Int64(1), {0x08, 0x09, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"sbyte", NetValue::SByte(-1), {0x08, 0x0A, 0xFF}},
        {"timespan", NetValue::TimeSpan(10'000'000), {0x08, 0x0C, 0x80, 0x96, 0x98, 0, 0, 0, 0, 0}},
        {"datetime", NetValue::DateTime(0), {0x08, 0x0D, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"uint16", NetValue::UInt16(0x1234), {0x08, 0x0E, 0x34, 0x12}},
        {"uint32", NetValue::UInt32(1), {0x08, 0x0F, 1, 0, 0, 0}},
        {"uint64", NetValue::UInt64(2), {0x08, 0x10, 2, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const NetEvent event("e", std::vector<NetValue>{c.value});
        const Bytes expected = galley_test::Cat({Prefix("e", 1), c.wire, {0x0B}});
        EXPECT_EQ(EncodeEvent(event), expected);
        EXPECT_EQ(DecodeEvent(expected), event);
    }
}

TEST(EventCodec, StringElementsTakeTheNextFreeIds) {
    const NetEvent event("e", std::vector<NetValue>{NetValue("a"), NetValue(1), NetValue("b")});
    // Only strings use up ids: "a" gets 5, the number between them gets none, and "b" gets 6.
    const Bytes expected = galley_test::Cat(
        {Prefix("e", 3), NrbfBuilder().Str(5, "a").Int(1).Str(6, "b").End().bytes});
    EXPECT_EQ(EncodeEvent(event), expected);
}

TEST(EventCodec, NullNameAndNullArray) {
    // With both members null, two null records stand inside the class, and neither a reference nor
    // an array record follows.
    const Bytes nullBoth = NrbfBuilder().Preamble().Null().Null().End().bytes;
    EXPECT_EQ(EncodeEvent(NetEvent(std::nullopt, std::nullopt)), nullBoth);
    EXPECT_EQ(DecodeEvent(nullBoth), NetEvent(std::nullopt, std::nullopt));

    // A null array and an empty one are different events and must stay so through a round trip.
    // Null is written in place as a null record; empty is a reference to an array record of length
    // 0.
    const NetEvent refillNull("event_refill_recipe", std::nullopt);
    EXPECT_EQ(DecodeEvent(EncodeEvent(refillNull)), refillNull);
    const NetEvent refillEmpty("event_refill_recipe", std::vector<NetValue>{});
    const Bytes empty = EncodeEvent(refillEmpty);
    EXPECT_EQ(empty, galley_test::Cat({Prefix("event_refill_recipe", 0), {0x0B}}));
    EXPECT_EQ(DecodeEvent(empty), refillEmpty);
}

TEST(EventCodec, LengthPrefixCountsPayloadBytesOnly) {
    struct Case {
        std::size_t payloadSize;
        Bytes prefix;
    };
    // The prefix is low byte first and leaves out its own four bytes: 1000 is 0x03E8, so E8 03 00
    // 00 stands before a frame of 1004 bytes.
    const Case cases[] = {
        {200, {0xC8, 0, 0, 0}}, {256, {0x00, 0x01, 0, 0}}, {1000, {0xE8, 0x03, 0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payloadSize);
        bool found = false;
        // Grow the name until the payload has the size wanted.
        for (std::size_t n = 0; n < 2000 && !found; ++n) {
            const NetEvent event(std::string(n, 'x'), std::nullopt);
            // A name shorter than 128 has 146 other bytes around it, so 54 characters give 200. At
            // 128 the name's length takes a second byte and the size jumps by two, so a wanted
            // size could be stepped over; the check on found after the loop would show that.
            if (EncodeEvent(event).size() != c.payloadSize) continue;
            const Bytes frame = EncodeFrame(event);
            EXPECT_EQ(frame.size(), c.payloadSize + 4);
            EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 4), c.prefix);
            found = true;
        }
        EXPECT_TRUE(found);
    }
}

TEST(EventCodec, StringLengthsCountUtf8Bytes) {
    const Bytes twoByte = EncodeEvent(NetEvent("\xC3\xA9t\xC3\xA9", std::nullopt));  // "été"
    // A string record is its type byte, four id bytes and then the length, which puts the length
    // at index 5.
    const Bytes marker = NrbfBuilder().Str(3, "\xC3\xA9t\xC3\xA9").bytes;
    EXPECT_EQ(marker[5], 5);  // three characters, five bytes
    EXPECT_NE(std::search(twoByte.begin(), twoByte.end(), marker.begin(), marker.end()),
              twoByte.end());

    const std::string long128(128, 'a');
    const Bytes payload = EncodeEvent(NetEvent(long128, std::nullopt));
    // The length is stored seven bits to a byte, lowest first, with the top bit set while more
    // follow: 128 becomes 0x80 0x01. It is the smallest length that needs two bytes.
    const Bytes head = {0x06, 0x03, 0x00, 0x00, 0x00, 0x80, 0x01, 'a'};
    EXPECT_NE(std::search(payload.begin(), payload.end(), head.begin(), head.end()), payload.end());
    EXPECT_EQ(DecodeEvent(payload).eventName, long128);
}

// Layouts the encoder never writes but the decoder has to read as the same event. The library's
// name does not matter, members are taken in the order the class record lists them, and ids need
// only agree with each other, so 0 and -7 will do. The array, or the name, may be inline or given
// by a reference to a record further on.
TEST(EventCodec, AcceptsWhatOtherWritersProduce) {
    const NetEvent want("room_request", std::vector<NetValue>{NetValue(0)});
    struct Case {
        const char* label;
        Bytes payload;
        NetEvent expected;
    };
    // Null runs count as that many values: a run of 2, the number 1 and another run of 2 fill an
    // array of five, and one run of 2 fills both members of the class. An element may refer back
    // to any string already read, the event's name included. A string record that nothing refers
    // to is read and ignored.
    const Case cases[] = {
        {"another library name",
         NrbfBuilder()
             .Preamble("Assembly-CSharp, Version=1.2.3.4, Culture=neutral, "
                       "PublicKeyToken=abcdef0123456789")
             .Str(3, "room_request")
             .Ref(4)
             .Array(4, 1)
             .Int(0)
             .End()
             .bytes,
         want},
        {"data before eventName",
         NrbfBuilder()
             .Header()
             .Library(2, "X")
             .Class(1, "NetworkingData.NetEvent", {{"data", 5}, {"eventName", 1}}, 2)
             .Ref(4)
             .Str(3, "room_request")
             .Array(4, 1)
             .Int(0)
             .End()
             .bytes,
         want},
        {"unusual ids",
         NrbfBuilder()
             .Header(-7)
             .Library(99, "L")
             .NetEventClass(-7, 99)
             .Str(1000, "room_request")
             .Ref(0)
             .Array(0, 1)
             .Int(0)
             .End()
             .bytes,
         want},
        {"array inline in the class",
         NrbfBuilder().Preamble().Str(3, "room_request").Array(4, 1).Int(0).End().bytes, want},
        {"array inline, data first",
         NrbfBuilder()
             .Header()
             .Library(2, "X")
             .Class(1, "NetworkingData.NetEvent", {{"data", 5}, {"eventName", 1}}, 2)
             .Array(4, 1)
             .Int(0)
             .Str(3, "room_request")
             .End()
             .bytes,
         want},
        {"name given by reference",
         NrbfBuilder()
             .Preamble()
             .Ref(8)
             .Ref(4)
             .Array(4, 1)
             .Int(0)
             .Str(8, "room_request")
             .End()
             .bytes,
         want},
        {"library record just before the class",
         NrbfBuilder()
             .Header()
             .Library(5, "first")
             .Library(2, "X")
             .NetEventClass()
             .Str(3, "room_request")
             .Ref(4)
             .Array(4, 1)
             .Int(0)
             .End()
             .bytes,
         want},
        {"element referring to a string read before",
         NrbfBuilder()
             .Preamble()
             .Str(3, "message")
             .Ref(4)
             .Array(4, 2)
             .Str(5, "hi")
             .Ref(5)
             .End()
             .bytes,
         NetEvent("message", std::vector<NetValue>{NetValue("hi"), NetValue("hi")})},
        {"element referring to the name",
         NrbfBuilder().Preamble().Str(3, "message").Ref(4).Array(4, 1).Ref(3).End().bytes,
         NetEvent("message", std::vector<NetValue>{NetValue("message")})},
        {"null runs",
         NrbfBuilder()
             .Preamble()
             .Str(3, "n")
             .Ref(4)
             .Array(4, 5)
             .Nulls256(2)
             .Int(1)
             .Nulls(2)
             .End()
             .bytes,
         NetEvent("n", std::vector<NetValue>{NetValue(), NetValue(), NetValue(1), NetValue(),
                                             NetValue()})},
        {"both members null as one run", NrbfBuilder().Preamble().Nulls256(2).End().bytes,
         NetEvent(std::nullopt, std::nullopt)},
        {"an unreferenced string",
         NrbfBuilder().Preamble().Null().Null().Str(9, "spare").End().bytes,
         NetEvent(std::nullopt, std::nullopt)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Catching the refusal here puts the decoder's message under the row's label and lets the
        // remaining rows run.
        try {
            EXPECT_EQ(DecodeEvent(c.payload), c.expected);
        } catch (const DecodeError& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

TEST(EventCodec, RepeatedReferencesShareOneString) {
    NrbfBuilder b;
    // One string of 1000 characters followed by 99 references of five bytes each; if each
    // reference made a copy, the event would hold 100,000 characters.
    b.Preamble().Str(3, "e").Ref(4).Array(4, 100).Str(5, std::string(1000, 'z'));
    for (int i = 1; i < 100; ++i) b.Ref(5);
    b.End();
    const NetEvent e = DecodeEvent(b.bytes);
    // Stops the test on a wrong size, since element 99 is indexed next.
    ASSERT_EQ(e.data->size(), 100u);
    // One string for all: a payload of references cannot multiply into copies.
    EXPECT_EQ(&(*e.data)[0].AsString(), &(*e.data)[99].AsString());
}

// A payload the decoder must refuse; the label is what identifies the row in a failure.
struct FailureCase {
    const char* label;
    Bytes payload;
};

// The rules behind the rows: the root must be the one class record, with exactly the members
// eventName and data, each of its expected type. Each id is defined once, a reference must lead to
// a record of the kind its place calls for, and MessageEnd comes when the class and arrays are
// full, with nothing after it. Record types with no part in a NetEvent are refused even when well
// formed.
TEST(EventCodec, RefusesEverythingElse) {
    // The builder's calls change and return the same object. The lambda's return type is deduced
    // as a value, so each row starts from its own copy and not from a reference to a temporary
    // that is gone.
    const auto pre = [] { return NrbfBuilder().Preamble(); };
    // Some rows sit right at a limit. The string length FF FF FF FF 07 is 2^31-1, a legal length
    // but past the end of the payload; with 0F last it is above that range, and six groups are one
    // too many. ED A0 80 would be the surrogate U+D800, and the four-byte char would need two
    // UTF-16 units. The tick count is the first one of year 10000. The empty null run is refused
    // although the run of 2 after it would fill the array.
    const FailureCase cases[] = {
        {"empty payload", {}},
        {"no header", NrbfBuilder().Library(2, "X").bytes},
        {"header only", NrbfBuilder().Header().bytes},
        {"wrong major version", NrbfBuilder().Byte(0).Int32(1).Int32(-1).Int32(2).Int32(0).bytes},
        {"no MessageEnd", pre().Str(3, "e").Null().bytes},
        {"bytes after MessageEnd", pre().Str(3, "e").Null().End().Byte(0).bytes},
        {"another class name", NrbfBuilder()
                                   .Header()
                                   .Library(2, "X")
                                   .Class(1, "System.Object", {{"eventName", 1}, {"data", 5}}, 2)
                                   .Null()
                                   .Null()
                                   .End()
                                   .bytes},
        {"class name differing in case",
         NrbfBuilder()
             .Header()
             .Library(2, "X")
             .Class(1, "networkingdata.netevent", {{"eventName", 1}, {"data", 5}}, 2)
             .Null()
             .Null()
             .End()
             .bytes},
        {"root id not the class",
         NrbfBuilder().Header(3).Library(2, "X").NetEventClass().Str(3, "e").Null().End().bytes},
        {"root id undefined",
         NrbfBuilder().Header(42).Library(2, "X").NetEventClass().Null().Null().End().bytes},
        {"class naming an undefined library",
         NrbfBuilder().Header().Library(2, "X").NetEventClass(1, 3).Null().Null().End().bytes},
        {"three members",
         NrbfBuilder()
             .Header()
             .Library(2, "X")
             .Class(1, "NetworkingData.NetEvent", {{"eventName", 1}, {"data", 5}, {"more", 1}}, 2)
             .Null()
             .Null()
             .Null()
             .End()
             .bytes},
        {"unknown member name",
         NrbfBuilder()
             .Header()
             .Library(2, "X")
             .Class(1, "NetworkingData.NetEvent", {{"eventName", 1}, {"dat", 5}}, 2)
             .Null()
             .Null()
             .End()
             .bytes},
        {"member named twice",
         NrbfBuilder()
             .Header()
             .Library(2, "X")
             .Class(1, "NetworkingData.NetEvent", {{"eventName", 1}, {"eventName", 1}}, 2)
             .Null()
             .Null()
             .End()
             .bytes},
        {"eventName typed as Object",
         NrbfBuilder()
             .Header()
             .Library(2, "X")
             .Class(1, "NetworkingData.NetEvent", {{"eventName", 2}, {"data", 5}}, 2)
             .Null()
             .Null()
             .End()
             .bytes},
        {"system class record", NrbfBuilder()
                                    .Header()
                                    .Byte(0x04)
                                    .Int32(1)
                                    .String("NetworkingData.NetEvent")
                                    .Int32(0)
                                    .End()
                                    .bytes},
        {"class without member types", NrbfBuilder()
                                           .Header()
                                           .Library(2, "X")
                                           .Byte(0x03)
                                           .Int32(1)
                                           .String("NetworkingData.NetEvent")
                                           .Int32(2)
                                           .String("eventName")
                                           .String("data")
                                           .Int32(2)
                                           .Null()
                                           .Null()
                                           .End()
                                           .bytes},
        {"class with id", NrbfBuilder().Header().Byte(0x01).Int32(1).Int32(1).End().bytes},
        {"method call", NrbfBuilder().Header().Byte(0x15).Int32(0x12).End().bytes},
        {"method return", NrbfBuilder().Header().Byte(0x16).Int32(0x08).End().bytes},
        {"multi-dimensional array",
         NrbfBuilder().Header().Byte(0x07).Int32(1).Byte(2).Int32(2).Int32(1).Int32(1).End().bytes},
        {"primitive array",
         NrbfBuilder().Header().Byte(0x0F).Int32(1).Int32(1).Byte(8).Int32(0).End().bytes},
        {"string array", NrbfBuilder().Header().Byte(0x11).Int32(1).Int32(0).End().bytes},
        {"reference to an undefined id", pre().Str(3, "e").Ref(4).End().bytes},
        {"element referring to an undefined id",
         pre().Str(3, "e").Ref(4).Array(4, 1).Ref(77).End().bytes},
        {"data referring to a string", pre().Str(3, "e").Ref(3).End().bytes},
        {"eventName referring to the array", pre().Ref(4).Ref(4).Array(4, 0).End().bytes},
        {"element referring to the array", pre().Str(3, "e").Ref(4).Array(4, 1).Ref(4).End().bytes},
        {"element referring to the class", pre().Str(3, "e").Ref(4).Array(4, 1).Ref(1).End().bytes},
        {"string where the array belongs", pre().Str(3, "e").Str(4, "x").End().bytes},
        {"array where the name belongs", pre().Array(3, 0).Null().End().bytes},
        {"array inside the array", pre().Str(3, "e").Ref(4).Array(4, 1).Array(5, 0).End().bytes},
        {"object id defined twice",
         pre().Str(3, "e").Ref(4).Array(4, 1).Str(3, "again").End().bytes},
        {"library id defined twice", NrbfBuilder()
                                         .Header()
                                         .Library(2, "X")
                                         .Library(2, "Y")
                                         .NetEventClass()
                                         .Null()
                                         .Null()
                                         .End()
                                         .bytes},
        {"two class records", pre().Null().Null().NetEventClass(9, 2).Null().Null().End().bytes},
        {"negative array length", pre().Str(3, "e").Ref(4).Array(4, -1).End().bytes},
        {"array length past the end",
         pre().Str(3, "e").Ref(4).Array(4, 0x7FFFFFFF).Int(0).End().bytes},
        {"string length past the end",
         pre().Byte(0x06).Int32(3).Raw({0xFF, 0xFF, 0xFF, 0xFF, 0x07}).bytes},
        {"string length of six groups",
         pre().Byte(0x06).Int32(3).Raw({0x80, 0x80, 0x80, 0x80, 0x80, 0x01}).bytes},
        {"string length above 2^31-1",
         pre().Byte(0x06).Int32(3).Raw({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}).bytes},
        {"invalid UTF-8 in a string", pre().Str(3, "\xC3(").Null().End().bytes},
        {"null run longer than the array",
         pre().Str(3, "e").Ref(4).Array(4, 2).Nulls256(3).End().bytes},
        {"empty null run",
         pre().Str(3, "e").Ref(4).Array(4, 2).Nulls256(0).Nulls256(2).End().bytes},
        {"negative null run", pre().Str(3, "e").Ref(4).Array(4, 2).Nulls(-1).End().bytes},
        {"null run longer than the class", pre().Nulls256(3).End().bytes},
        {"MessageEnd inside the array", pre().Str(3, "e").Ref(4).Array(4, 2).Int(0).End().bytes},
        {"MessageEnd inside the class", pre().Str(3, "e").End().bytes},
        {"null at the top level", pre().Null().Null().Null().End().bytes},
        {"primitive at the top level", pre().Null().Null().Int(0).End().bytes},
        {"primitive typed Null",
         pre().Str(3, "e").Ref(4).Array(4, 1).Byte(0x08).Byte(17).End().bytes},
        {"primitive typed String",
         pre().Str(3, "e").Ref(4).Array(4, 1).Byte(0x08).Byte(18).String("x").End().bytes},
        {"primitive type 4", pre().Str(3, "e").Ref(4).Array(4, 1).Byte(0x08).Byte(4).End().bytes},
        {"primitive type 0", pre().Str(3, "e").Ref(4).Array(4, 1).Byte(0x08).Byte(0).End().bytes},
        {"primitive cut off",
         pre().Str(3, "e").Ref(4).Array(4, 1).Byte(0x08).Byte(9).Int32(0).bytes},
        {"char as a surrogate", pre()
                                    .Str(3, "e")
                                    .Ref(4)
                                    .Array(4, 1)
                                    .Byte(0x08)
                                    .Byte(3)
                                    .Raw({0xED, 0xA0, 0x80})
                                    .End()
                                    .bytes},
        {"char of four bytes", pre()
                                   .Str(3, "e")
                                   .Ref(4)
                                   .Array(4, 1)
                                   .Byte(0x08)
                                   .Byte(3)
                                   .Raw({0xF0, 0x9F, 0x98, 0x80})
                                   .End()
                                   .bytes},
        {"decimal that is not a number",
         pre().Str(3, "e").Ref(4).Array(4, 1).Byte(0x08).Byte(5).String("1e5").End().bytes},
        {"datetime past year 9999", pre()
                                        .Str(3, "e")
                                        .Ref(4)
                                        .Array(4, 1)
                                        .Byte(0x08)
                                        .Byte(13)
                                        .LE(3'155'378'976'000'000'000ULL, 8)
                                        .End()
                                        .bytes},
        {"unknown record type", pre().Str(3, "e").Ref(4).Array(4, 1).Byte(0x42).End().bytes},
        {"spare arrays filled by null runs",
         // Each array is filled by one five-byte run and stays within the limit on its own;
         // together they hold more elements than a payload of this size may.
         [&] {
             // The empty array with id 4 satisfies the class's reference, so nothing refers to the
             // arrays added below and they must be counted all the same.
             NrbfBuilder b = pre().Str(3, "e").Ref(4).Array(4, 0);
             constexpr int kArrays = 10;
             // Ten arrays of a quarter each come to about two and a half times the allowance,
             // while each adds only 14 bytes: 9 for the array record and 5 for the run.
             constexpr std::int32_t kEach = protocol::kArrayElementAllowance / 4;
             for (int i = 0; i < kArrays; ++i) b.Array(5 + i, kEach).Nulls(kEach);
             return b.End().bytes;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Only DecodeError counts as a refusal; any other exception, such as a failed allocation
        // for a huge length, fails the row.
        EXPECT_THROW(DecodeEvent(c.payload), DecodeError);
    }
}

TEST(EventCodec, AcceptsALongNullRunInAShortPayload) {
    const Bytes payload = galley_test::ThreeHundredNulls();
    // 302 elements come out of 182 bytes, so a limit set by the payload's size alone would wrongly
    // refuse this one.
    ASSERT_EQ(payload.size(), 182u);
    // Default-made values are null, so setting the first and last leaves 300 nulls between them.
    std::vector<NetValue> expected(302);
    expected.front() = NetValue(1);
    expected.back() = NetValue(2);
    try {
        EXPECT_EQ(DecodeEvent(payload), NetEvent("sparse", expected));
    } catch (const DecodeError& e) {
        ADD_FAILURE() << e.what();
    }
}

TEST(EventCodec, ArrayElementsAreBoundedInAll) {
    // The elements of every array together: up to the allowance, or the payload's byte count when
    // that is larger. Null runs make the arrays as long as wanted from a few bytes.
    const auto withArrays = [](std::string_view name, const std::vector<std::int32_t>& lengths) {
        NrbfBuilder b = NrbfBuilder().Preamble().Str(3, name).Ref(4);
        // The first array gets id 4, the one data refers to. Later arrays get 5 and up and are
        // never referred to, yet they count towards the total.
        std::int32_t id = 4;
        for (std::int32_t length : lengths) {
            b.Array(id++, length);
            // An empty array gets no run, because a run of zero is itself refused.
            if (length > 0) b.Nulls(length);
        }
        return b.End().bytes;
    };
    constexpr auto kAllowance = static_cast<std::int32_t>(protocol::kArrayElementAllowance);
    // A payload larger than the allowance, and how many bytes it has whatever its array lengths.
    const std::string longName(kAllowance + 1000, 'n');
    // Measured with a length of 1, and it holds for the other lengths too: the array's length and
    // the run's count are both four-byte fields, so the payload does not grow when they do. This
    // lets a row ask for exactly as many elements as the payload has bytes.
    const auto bigSize = static_cast<std::int32_t>(withArrays(longName, {1}).size());
    // Were the payload no larger than the allowance, the allowance would decide and the rows using
    // bigSize would test nothing new.
    ASSERT_GT(bigSize, kAllowance);

    struct Case {
        const char* label;
        Bytes payload;
        std::optional<std::size_t> limitNamed;  // refused, with this limit in the message
    };
    // The rows come in pairs on either side of a limit: the allowance passes and one more is
    // refused, whether in one array or spread over two, and likewise for the byte count of the
    // long payload.
    const Case cases[] = {
        {"the allowance in one array", withArrays("e", {kAllowance}), std::nullopt},
        {"the allowance over two arrays", withArrays("e", {kAllowance - 10, 10}), std::nullopt},
        {"one past the allowance", withArrays("e", {kAllowance + 1}),
         protocol::kArrayElementAllowance},
        {"one past the allowance over two arrays", withArrays("e", {kAllowance, 1}),
         protocol::kArrayElementAllowance},
        {"the byte count of a larger payload", withArrays(longName, {bigSize}), std::nullopt},
        {"one past the byte count of a larger payload", withArrays(longName, {bigSize + 1}),
         static_cast<std::size_t>(bigSize)},
        {"the largest length there is", withArrays("e", {0x7FFFFFFF}),
         protocol::kArrayElementAllowance},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The limit function is checked on its own as well, so a wrong limit can be told from a
        // decoder that applies it wrongly.
        EXPECT_EQ(protocol::ArrayElementLimit(c.payload.size()),
                  std::max<std::size_t>(protocol::kArrayElementAllowance, c.payload.size()));
        try {
            const NetEvent e = DecodeEvent(c.payload);
            // Reaching this line means the payload was accepted, which is a failure for a row that
            // names a limit.
            EXPECT_FALSE(c.limitNamed) << "decoded";
            ASSERT_TRUE(e.data);
            EXPECT_TRUE(std::all_of(e.data->begin(), e.data->end(),
                                    [](const NetValue& v) { return v.IsNull(); }));
        } catch (const DecodeError& e) {
            ASSERT_TRUE(c.limitNamed) << e.what();
            // The message must give the limit that applied, which also shows that the refusal came
            // from the element count and not from some other fault in the payload.
            EXPECT_NE(std::string(e.what()).find("more than " + std::to_string(*c.limitNamed) +
                                                 " elements"),
                      std::string::npos)
                << e.what();
        }
    }
}

TEST(EventCodec, EveryCutOffPayloadIsRefused) {
    // Holds records of differing widths, such as a three-byte char and a decimal as text, so that
    // cuts fall inside many kinds of field.
    const NetEvent rich(
        "event", std::vector<NetValue>{NetValue(1), NetValue(2.5f), NetValue("text"), NetValue(),
                                       NetValue::Char(u'\u20ac'), NetValue::Decimal("3.14"),
                                       NetValue::Double(-0.5), NetValue::DateTime(1)});
    for (const NetEvent& e : {NetEvent("room_request", std::vector<NetValue>{NetValue(0)}), rich}) {
        const Bytes payload = EncodeEvent(e);
        // Cuts at every length from 0 to one byte short; the longest cut lacks only the MessageEnd
        // record and must still be refused.
        for (std::size_t n = 0; n < payload.size(); ++n) {
            SCOPED_TRACE(n);
            EXPECT_THROW(DecodeEvent(std::span(payload.data(), n)), DecodeError);
        }
        EXPECT_EQ(DecodeEvent(payload), e);
    }
}

TEST(EventCodec, SplitFramesTakesFramesInOrder) {
    const Bytes a = EncodeFrame(NetEvent("a", std::vector<NetValue>{NetValue(1)}));
    const Bytes b = EncodeFrame(NetEvent("b", std::nullopt));
    const auto payloads = SplitFrames(galley_test::Cat({a, b}));
    // Stops the test on a wrong count, since both payloads are indexed below.
    ASSERT_EQ(payloads.size(), 2u);
    EXPECT_EQ(DecodeEvent(payloads[0]).eventName, "a");
    EXPECT_EQ(DecodeEvent(payloads[1]).eventName, "b");
    EXPECT_TRUE(SplitFrames({}).empty());
    // A length of zero is a whole frame with an empty payload. SplitFrames hands it on, and
    // refusing it is left to DecodeEvent.
    EXPECT_EQ(SplitFrames(Bytes{0, 0, 0, 0}), (std::vector<Bytes>{Bytes{}}));
}

TEST(EventCodec, SplitFramesRefusesCutOffAndNegativeFrames) {
    const Bytes a = EncodeFrame(NetEvent("a", std::nullopt));
    // Starts at 1 because an empty stream is valid and holds no frames. Cuts of 1 to 3 bytes end
    // inside the length, and longer ones inside the payload or just before it.
    for (std::size_t n = 1; n < a.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_THROW(SplitFrames(std::span(a.data(), n)), DecodeError);
    }
    // The length is read as signed, so four FF bytes are -1.
    EXPECT_THROW(SplitFrames(Bytes{0xFF, 0xFF, 0xFF, 0xFF}), DecodeError);
    // Promises five payload bytes and has only two.
    EXPECT_THROW(SplitFrames(Bytes{0x05, 0, 0, 0, 1, 2}), DecodeError);
}

}  // namespace
