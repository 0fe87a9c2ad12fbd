// FromByteArray on arbitrary bytes: it either refuses them with a DecodeError or gives an event
// that survives a round trip through ToByteArray unchanged.
#include <cstdint>
#include <cstdlib>

#include "game/net/Client.h"
#include "game/net/DecodeError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Networking::Client;
    NetworkingData::NetEvent event;
    try {
        event = Client::FromByteArray(std::span(data, size));
    } catch (const Networking::DecodeError&) {
        return 0;
    }
    const auto again = Client::FromByteArray(Client::ToByteArray(event));
    if (!(again == event)) std::abort();
    return 0;
}
