/*
 * Checks that ByteReader decodes fields at its cursor and moves past them, and that a fetch or
 * seek beyond the bytes throws DecodeError with the cursor left where it was.
 */
#include "protocol/ByteReader.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using protocol::ByteReader;
using protocol::DecodeError;
using Bytes = std::vector<std::uint8_t>;

TEST(ByteReader, ReadsLittleAndBigEndianFields) {
    // In reading order: one byte, a uint16, a uint32, an int32 of -2 and a uint64, all low byte
    // first, then a uint16 high byte first and two raw bytes, 23 in all.
    const Bytes bytes = {0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0x08,
                         0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0x12, 0x34, 0xAA, 0xBB};
    ByteReader r(bytes);
    // Peeking leaves the cursor in place, so the next read returns the same byte.
    EXPECT_EQ(r.PeekByte(), 0x01);
    EXPECT_EQ(r.ReadByte(), 0x01);
    EXPECT_EQ(r.ReadUInt16LE(), 0x1234);
    EXPECT_EQ(r.ReadUInt32LE(), 0x12345678u);
    EXPECT_EQ(r.ReadInt32LE(), -2);
    EXPECT_EQ(r.ReadUInt64LE(), 0x0102030405060708ull);
    EXPECT_EQ(r.ReadUInt16BE(), 0x1234);
    const auto rest = r.ReadBytes(2);
    EXPECT_EQ(Bytes(rest.begin(), rest.end()), (Bytes{0xAA, 0xBB}));
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(r.remaining(), 0u);
}

TEST(ByteReader, NoFetchReadsPastTheEnd) {
    struct Fetch {
        const char* label;
        std::size_t needs;     // bytes the fetch reads
        std::size_t advances;  // bytes it moves the cursor by
        std::function<void(ByteReader&)> run;
    };
    const Fetch fetches[] = {
        {"ReadByte", 1, 1, [](ByteReader& r) { r.ReadByte(); }},
        {"PeekByte", 1, 0, [](ByteReader& r) { r.PeekByte(); }},
        {"ReadUInt16LE", 2, 2, [](ByteReader& r) { r.ReadUInt16LE(); }},
        {"ReadUInt16BE", 2, 2, [](ByteReader& r) { r.ReadUInt16BE(); }},
        {"ReadUInt32LE", 4, 4, [](ByteReader& r) { r.ReadUInt32LE(); }},
        {"ReadInt32LE", 4, 4, [](ByteReader& r) { r.ReadInt32LE(); }},
        {"ReadUInt64LE", 8, 8, [](ByteReader& r) { r.ReadUInt64LE(); }},
        {"ReadBytes(5)", 5, 5, [](ByteReader& r) { r.ReadBytes(5); }},
        {"Skip(3)", 3, 3, [](ByteReader& r) { r.Skip(3); }},
    };
    const Bytes bytes(16, 0xAB);
    for (const auto& f : fetches) {
        SCOPED_TRACE(f.label);
        // One byte short: refused, and the cursor stays where it was.
        const std::size_t oneShort = bytes.size() - f.needs + 1;
        // For a four-byte fetch the start is 16 - 4 + 1 = 13, which leaves three bytes.
        ByteReader r(bytes, oneShort);
        EXPECT_THROW(f.run(r), DecodeError);
        EXPECT_EQ(r.position(), oneShort);
        // Exactly enough: read.
        ByteReader exact(bytes, bytes.size() - f.needs);
        EXPECT_NO_THROW(f.run(exact));
        // ReadByte goes from 15 to 16, while PeekByte stays at 15.
        EXPECT_EQ(exact.position(), bytes.size() - f.needs + f.advances);
    }
}

TEST(ByteReader, PositionsStayInsideTheBytes) {
    const Bytes bytes = {1, 2, 3};
    // The position just past the last byte, 3 here, is valid and means the end; 4 is refused by
    // the constructor and by Seek alike.
    EXPECT_THROW(ByteReader(bytes, 4), DecodeError);
    ByteReader r(bytes);
    EXPECT_THROW(r.Seek(4), DecodeError);
    EXPECT_EQ(r.position(), 0u);
    r.Seek(3);
    EXPECT_TRUE(r.AtEnd());
    // Reading no bytes is allowed even at the end.
    EXPECT_EQ(r.ReadBytes(0).size(), 0u);
}

}  // namespace
