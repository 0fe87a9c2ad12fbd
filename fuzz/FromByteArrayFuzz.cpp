// The event decoder on arbitrary bytes: it either refuses them with a DecodeError or gives an
// event that survives a round trip through the encoder unchanged, and whose payload the encoder's
// fast path writes byte for byte as the record-by-record writer does.
#include <cstdint>
#include <cstdlib>

#include "protocol/DecodeError.h"
#include "protocol/EventCodec.h"
#include "protocol/PayloadEncoders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    protocol::NetEvent event;
    try {
        event = protocol::DecodeEvent(std::span(data, size));
    } catch (const protocol::DecodeError&) {
        return 0;
    }
    const auto payload = protocol::EncodeEvent(event);
    if (payload != protocol::EncodeRecordByRecord(event)) std::abort();
    const auto again = protocol::DecodeEvent(payload);
    if (!(again == event)) std::abort();
    return 0;
}
