#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace protocol {

// Reassembles frames (a four-byte little-endian length, then that many payload bytes) from reads
// of any size: a frame cut by the end of one read is held back and completed by the following
// ones. A length that is negative or above the maximum frame size throws DecodeError as soon as
// its four bytes are in, before anything is allocated for it.
class FrameSplitter {
public:
    static constexpr std::size_t kDefaultMaxFrameSize = std::size_t{1} << 20;

    explicit FrameSplitter(std::size_t maxFrameSize = kDefaultMaxFrameSize)
        : maxFrameSize_(maxFrameSize) {}

    void Append(std::span<const std::uint8_t> bytes);
    // The next whole payload, or nothing until more bytes arrive.
    std::optional<std::vector<std::uint8_t>> Next();

    // Bytes held back: the start of a frame not yet complete.
    std::size_t pending() const { return buffer_.size() - start_; }
    std::size_t maxFrameSize() const { return maxFrameSize_; }
    void SetMaxFrameSize(std::size_t bytes) { maxFrameSize_ = bytes; }

private:
    std::vector<std::uint8_t> buffer_;
    std::size_t start_ = 0;  // first byte of buffer_ not yet handed out
    std::size_t maxFrameSize_;
};

}  // namespace protocol
