#include "protocol/FrameSplitter.h"

#include <string>

#include "protocol/ByteReader.h"

namespace protocol {

void FrameSplitter::Append(std::span<const std::uint8_t> bytes) {
    // Drop what was handed out before growing, so the buffer holds at most one partial frame
    // plus the bytes of the current read.
    if (start_ > 0) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
        start_ = 0;
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

std::optional<std::vector<std::uint8_t>> FrameSplitter::Next() {
    ByteReader reader(buffer_, start_);
    if (reader.remaining() < 4) return std::nullopt;
    // length: signed; counts the payload only
    const std::int32_t length = reader.ReadInt32LE();
    if (length < 0) throw DecodeError("frame length is negative (" + std::to_string(length) + ")");
    if (static_cast<std::size_t>(length) > maxFrameSize_)
        throw DecodeError("frame length " + std::to_string(length) + " exceeds the maximum of " +
                          std::to_string(maxFrameSize_) + " bytes");
    if (reader.remaining() < static_cast<std::size_t>(length)) return std::nullopt;
    const auto payload = reader.ReadBytes(static_cast<std::size_t>(length));
    start_ = reader.position();
    std::vector<std::uint8_t> out(payload.begin(), payload.end());
    if (start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    }
    return out;
}

}  // namespace protocol
