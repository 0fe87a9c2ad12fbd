#include "protocol/FixedArguments.h"

#include <array>

namespace protocol {

namespace {

using Kind = NetValue::Kind;

// What each sender writes and each reader reads, as the headset does.
constexpr std::array<FixedArgument, 8> kFixedArguments = {{
    {"room_request", Kind::Int32},                // the headset's request for a room, [0]
    {"room_join", Kind::String},                  // the room code
    {"event_answer_call", Kind::Int32},           // [0]
    {"event_set_gameprogress", Kind::Int32},      // the stage
    {"event_set_temperature_oven", Kind::Int32},  // degrees
    {"event_set_elevator_state", Kind::Int32},    // Fridge 0, Ice 1, Kebap 2
    {"event_light_value", Kind::Single},          // brightness
    {"submit_rating", Kind::Int32},               // the rating screen's state
}};

}  // namespace

std::span<const FixedArgument> FixedArguments() {
    return kFixedArguments;
}

const FixedArgument* FindFixedArgument(std::string_view eventName) {
    for (const FixedArgument& fixed : kFixedArguments)
        if (fixed.eventName == eventName) return &fixed;
    return nullptr;
}

std::string FixedArgumentProblem(const NetEvent& event) {
    if (!event.eventName) return {};
    const FixedArgument* fixed = FindFixedArgument(*event.eventName);
    if (!fixed) return {};
    const std::string wanted = "data[0] must be " + std::string(NetValue::KindName(fixed->kind));
    if (!event.data) return wanted + ", and there is no data";
    if (event.data->empty()) return wanted + ", and data is empty";
    const NetValue& first = event.data->front();
    if (first.kind() == fixed->kind) return {};
    return wanted + ", not " + std::string(first.KindName());
}

}  // namespace protocol
