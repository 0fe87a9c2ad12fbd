#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "protocol/NetEvent.h"

// The event codec: an event's MS-NRBF payload and its frame on the connection (a four-byte
// little-endian length, then the payload). Free functions in `protocol`, so that the relay and
// the tools use the wire format without the game's client; Networking::Client offers the same
// operations under its own names.
namespace protocol {

// The MS-NRBF payload of an event, as the headset writes it.
std::vector<std::uint8_t> EncodeEvent(const NetEvent& event);
// Decodes one payload; throws DecodeError on anything but a well-formed NetEvent.
NetEvent DecodeEvent(std::span<const std::uint8_t> payload);

// The most array elements, all arrays together, that DecodeEvent accepts from a payload of
// payloadSize bytes: kArrayElementAllowance, or the byte count when that is larger. A null run
// stands for any number of elements in five bytes, so without this bound a short payload could
// make the decoder allocate without limit; beyond it the payload is refused.
inline constexpr std::size_t kArrayElementAllowance = 65536;
std::size_t ArrayElementLimit(std::size_t payloadSize);
// The whole frame of an event: the payload's length, then the payload.
std::vector<std::uint8_t> EncodeFrame(const NetEvent& event);
// The payloads of the frames that bytes hold, in order. Throws DecodeError when a
// frame is cut off or its length is negative.
std::vector<std::vector<std::uint8_t>> SplitFrames(std::span<const std::uint8_t> bytes);

}  // namespace protocol
