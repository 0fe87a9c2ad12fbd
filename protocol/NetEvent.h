#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/NetValue.h"

namespace protocol {

// The wire event: a name and an ordered array of arguments. Either may be null on the wire.
// Travels as the class kClassName with the members "eventName" and "data".
struct NetEvent {
    using Data = std::optional<std::vector<NetValue>>;
    // The class name on the wire; other writers' streams must use it too.
    static constexpr std::string_view kClassName = "NetworkingData.NetEvent";

    std::optional<std::string> eventName;
    Data data;

    NetEvent() = default;
    NetEvent(std::optional<std::string> name, Data values)
        : eventName(std::move(name)), data(std::move(values)) {}

    bool operator==(const NetEvent&) const = default;
};

}  // namespace protocol

// The game's code knows the event and its values by the names its peers' class carries.
namespace NetworkingData {
using protocol::NetEvent;
using protocol::NetValue;
}  // namespace NetworkingData
