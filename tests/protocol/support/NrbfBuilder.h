/*
 * Builds byte streams one record at a time: each builder method appends to a single public vector
 * and returns the builder, so a chain of calls reads in stream order. Record methods write a type
 * byte, then their fields through the primitive writers. Ids, lengths and record order go
 * unchecked, which lets a test state a malformed payload as easily as a valid one.
 */
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace galley_test {

// Writes MS-NRBF records by hand, so tests can state payloads the headset itself never writes.
class NrbfBuilder {
public:
    NrbfBuilder& Byte(std::uint8_t b) {
        bytes.push_back(b);
        return *this;
    }
    NrbfBuilder& Raw(std::initializer_list<std::uint8_t> raw) {
        bytes.insert(bytes.end(), raw.begin(), raw.end());
        return *this;
    }
    NrbfBuilder& Int32(std::int32_t v) {
        // Least significant byte first, whatever the host's order: 300 becomes 2C 01 00 00, and -1
        // becomes four FF bytes.
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
        return *this;
    }
    NrbfBuilder& LE(std::uint64_t v, int n) {
        // n may be at most 8, since a shift by 64 bits is undefined.
        for (int i = 0; i < n; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }
    NrbfBuilder& String(std::string_view s) {
        std::size_t n = s.size();
        // The length goes out seven bits at a time, low group first, with the high bit meaning
        // more follow: 300 gives AC 02. The test comes last so that an empty string still writes
        // its zero length byte.
        do {
            std::uint8_t g = n & 0x7F;
            n >>= 7;
            if (n) g |= 0x80;
            bytes.push_back(g);
        } while (n);
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }

    // SerializationHeaderRecord
    NrbfBuilder& Header(std::int32_t rootId = 1) {
        return Byte(0x00).Int32(rootId).Int32(-1).Int32(1).Int32(0);
    }
    NrbfBuilder& Library(std::int32_t id, std::string_view name) {
        return Byte(0x0C).Int32(id).String(name);
    }
    // ClassWithMembersAndTypes with members (name, BinaryTypeEnum) in the order given.
    NrbfBuilder& Class(std::int32_t id, std::string_view name,
                       std::initializer_list<std::pair<std::string_view, std::uint8_t>> members,
                       std::int32_t libraryId) {
        Byte(0x05).Int32(id).String(name).Int32(static_cast<std::int32_t>(members.size()));
        // All names precede all types, hence two loops. No additional type info is written, so
        // only types that need none, such as 1 (String) and 5 (ObjectArray), give a well-formed
        // record.
        for (const auto& m : members) String(m.first);
        for (const auto& m : members) Byte(m.second);
        return Int32(libraryId);
    }
    NrbfBuilder& NetEventClass(std::int32_t id = 1, std::int32_t libraryId = 2) {
        return Class(id, "NetworkingData.NetEvent", {{"eventName", 1}, {"data", 5}}, libraryId);
    }
    NrbfBuilder& Str(std::int32_t id, std::string_view value) {
        return Byte(0x06).Int32(id).String(value);
    }
    NrbfBuilder& Ref(std::int32_t id) { return Byte(0x09).Int32(id); }
    NrbfBuilder& Array(std::int32_t id, std::int32_t length) {
        return Byte(0x10).Int32(id).Int32(length);
    }
    NrbfBuilder& Int(std::int32_t v) { return Byte(0x08).Byte(8).Int32(v); }
    NrbfBuilder& Null() { return Byte(0x0A); }
    NrbfBuilder& Nulls256(std::uint8_t n) { return Byte(0x0D).Byte(n); }
    NrbfBuilder& Nulls(std::int32_t n) { return Byte(0x0E).Int32(n); }
    NrbfBuilder& End() { return Byte(0x0B); }

    // Header, library 2 and the NetEvent class, as the headset writes them.
    NrbfBuilder& Preamble(std::string_view library =
                              "Galley, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null") {
        return Header().Library(2, library).NetEventClass();
    }

    std::vector<std::uint8_t> bytes;
};

inline std::vector<std::uint8_t> Cat(std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The event a conforming writer makes of [1, 300 nulls, 2], 182 bytes: the nulls are one
// ObjectNullMultiple record.
inline std::vector<std::uint8_t> ThreeHundredNulls() {
    // The length 302 counts elements, not records: 1 + 300 + 1.
    return NrbfBuilder()
        .Preamble()
        .Str(3, "sparse")
        .Ref(4)
        .Array(4, 302)
        .Int(1)
        .Nulls(300)
        .Int(2)
        .End()
        .bytes;
}

}  // namespace galley_test
