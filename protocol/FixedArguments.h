#pragma once

#include <span>
#include <string>
#include <string_view>

#include "protocol/NetEvent.h"
#include "protocol/NetValue.h"

namespace protocol {

// The events whose argument kind the game fixes, and that kind. The headset's handlers read
// data[0] as it is and convert nothing, so an event of another kind is of no use to the kitchen.
// The one table for every program that checks an event before it gets there: the relay refuses
// such an event, the remote participant will not send it. Elements after data[0] are not read by
// the headset and may be anything.
struct FixedArgument {
    std::string_view eventName;
    NetValue::Kind kind;  // of data[0]
};

// The relay's answer to an event it refused, sent to its sender only:
// [String: the refused event's name, String: the reason]. Outside the game's own events; a peer
// that does not know it ignores it, as it would any event without a handler.
inline constexpr std::string_view kEventRefused = "event_refused";

// Every event whose argument kind is fixed, in the order of the game's event catalogue.
std::span<const FixedArgument> FixedArguments();
// nullptr when the name's arguments are not fixed (an unknown name, "event_refill_recipe",
// "message", ...).
const FixedArgument* FindFixedArgument(std::string_view eventName);
// Empty when the event carries the kind fixed for its name, or none is fixed; otherwise what is
// wrong, naming kinds and never quoting a value: "data[0] must be Int32, not Single".
std::string FixedArgumentProblem(const NetEvent& event);

}  // namespace protocol
