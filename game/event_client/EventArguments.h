#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "protocol/NetEvent.h"

namespace Networking {

// Reading the arguments of a received event in a handler. A missing argument throws, which fails
// the handler: the client drops that event with a warning, the event named in the reason.
struct EventArguments {
    using Data = NetworkingData::NetEvent::Data;

    // data[0], which may be null.
    static const protocol::NetValue& First(const Data& data, std::string_view eventName) {
        if (!data || data->empty())
            throw std::invalid_argument("\"" + std::string(eventName) + "\" without data");
        return (*data)[0];
    }
    // data[0], which must not be null.
    static const protocol::NetValue& FirstNotNull(const Data& data, std::string_view eventName) {
        const auto& first = First(data, eventName);
        if (first.IsNull())
            throw std::invalid_argument("\"" + std::string(eventName) +
                                        "\" with a null first element");
        return first;
    }
};

}  // namespace Networking
