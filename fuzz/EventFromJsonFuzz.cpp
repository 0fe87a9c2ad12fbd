// The JSON reader on arbitrary text: it either refuses it with a JsonError or gives an event
// whose JSON form reads back to the same event.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "protocol/EventFromJson.h"
#include "protocol/EventJson.h"
#include "protocol/JsonError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    protocol::NetEvent event;
    try {
        event =
            protocol::EventFromJson(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const protocol::JsonError&) {
        return 0;
    }
    const auto again = protocol::EventFromJson(protocol::EventToJson(event));
    if (!(again == event)) std::abort();
    return 0;
}
