#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "protocol/DecodeError.h"

namespace protocol {

// A cursor over untrusted bytes. Every fetch checks what is left and throws DecodeError instead
// of reading past the end, so parsers built on it cannot overrun their input. The event codec,
// the frame splitter and the DNS answer walk all read through it.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes, std::size_t position = 0)
        : bytes_(bytes) {
        Seek(position);
    }

    std::size_t position() const { return position_; }
    std::size_t size() const { return bytes_.size(); }
    std::size_t remaining() const { return bytes_.size() - position_; }
    bool AtEnd() const { return position_ == bytes_.size(); }
    std::span<const std::uint8_t> bytes() const { return bytes_; }

    void Seek(std::size_t position) {
        if (position > bytes_.size()) Fail("position past the end");
        position_ = position;
    }
    void Skip(std::size_t count) {
        Need(count);
        position_ += count;
    }

    std::uint8_t PeekByte() const {
        Need(1);
        return bytes_[position_];
    }
    std::uint8_t ReadByte() {
        Need(1);
        return bytes_[position_++];
    }
    std::span<const std::uint8_t> ReadBytes(std::size_t count) {
        Need(count);
        const auto out = bytes_.subspan(position_, count);
        position_ += count;
        return out;
    }

    // Little-endian fixed-size integers (MS-NRBF, the frame prefix).
    std::uint16_t ReadUInt16LE() { return static_cast<std::uint16_t>(ReadLE<2>()); }
    std::uint32_t ReadUInt32LE() { return static_cast<std::uint32_t>(ReadLE<4>()); }
    std::uint64_t ReadUInt64LE() { return ReadLE<8>(); }
    std::int32_t ReadInt32LE() { return static_cast<std::int32_t>(ReadUInt32LE()); }

    // Big-endian (DNS).
    std::uint16_t ReadUInt16BE() {
        Need(2);
        const std::uint16_t v =
            static_cast<std::uint16_t>((bytes_[position_] << 8) | bytes_[position_ + 1]);
        position_ += 2;
        return v;
    }

    [[noreturn]] static void Fail(const char* what) { throw DecodeError(what); }

private:
    void Need(std::size_t count) const {
        if (count > remaining()) Fail("unexpected end of data");
    }
    // The width is a template argument so that the copy below compiles to a single load.
    template <std::size_t count>
    std::uint64_t ReadLE() {
        Need(count);
        std::uint64_t v = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&v, bytes_.data() + position_, count);  // one load, not one per byte
        } else {
            for (std::size_t i = 0; i < count; ++i)
                v |= std::uint64_t{bytes_[position_ + i]} << (8 * i);
        }
        position_ += count;
        return v;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

}  // namespace protocol
