#pragma once

#include <functional>
#include <utility>

#include "engine/log/LogSource.h"
#include "protocol/NetEvent.h"

namespace Networking {

// Lets a tool watch the events a client sends and receives, for the clients made under one log
// source (one engine): a trace of the network, or a runner that waits for an event to have been
// handled. A received event is reported after its handlers ran (also when one failed, or there
// were none), on the receive thread. An event to send is reported twice on the sending thread:
// Out as it is handed to the connection (before anything can come back), Written once its frame
// went out.
class TrafficTap {
public:
    enum class Direction { In, Out, Written };
    using Observer = std::function<void(Direction, const NetworkingData::NetEvent&)>;

    // One observer per source; installing again replaces it. Remove waits for the calls in
    // progress, so the observer's owner may go once Remove returns (not from inside a call).
    // Calls are not serialized: the receive thread's and a sender's may run at once.
    static void Install(engine::LogSource::Tag source, Observer observer);
    static void Remove(engine::LogSource::Tag source);
    static void Notify(engine::LogSource::Tag source, Direction direction,
                       const NetworkingData::NetEvent& event);
};

}  // namespace Networking
