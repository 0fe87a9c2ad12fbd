#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/net/NetValue.h"

namespace NetworkingData {

// The wire event: a name and an ordered array of arguments. Either may be null on the wire.
// Travels as the class "NetworkingData.NetEvent" with the members "eventName" and "data".
struct NetEvent {
    using Data = std::optional<std::vector<NetValue>>;

    std::optional<std::string> eventName;
    Data data;

    NetEvent() = default;
    NetEvent(std::optional<std::string> name, Data values) : eventName(std::move(name)), data(std::move(values)) {}

    bool operator==(const NetEvent&) const = default;
};

}  // namespace NetworkingData
