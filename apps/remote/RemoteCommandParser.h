#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "apps/common/KitchenBounds.h"
#include "protocol/NetEvent.h"

namespace remote {

// Turns command words into the events the headset expects, with the argument kinds its handlers
// read (protocol/FixedArguments.h) and values the kitchen can use (apps/common/KitchenBounds.h):
//   oven DEGREES                    event_set_temperature_oven [Int32 0 to 300]
//   elevator fridge|ice|kebap|N     event_set_elevator_state [Int32 0, 1 or 2]
//   progress STAGE                  event_set_gameprogress [Int32 0 to the last stage]
//   refill                          event_refill_recipe [] (the headset does not read it)
//   light BRIGHTNESS                event_light_value [Single 0 to 1]
//   send NAME [ARG...]              any event; ARG is a typed argument (i:, f:, s:, null)
// send holds a known event to the same kinds and ranges unless forced: the relay refuses the
// wrong kinds, and the kitchen would take a stage or a temperature it has no use for.
// Several commands may follow each other; send takes every word up to the next command's name.
class RemoteCommandParser {
public:
    struct Settings {
        // The kitchen's stages are 0 to this one.
        std::int32_t lastStage = app::kitchen::kDefaultLastStage;
        // send: an event of the wrong kinds or out of its range goes out all the same.
        bool force = false;
    };

    struct Result {
        std::vector<protocol::NetEvent> events;
        std::string error;  // what is wrong, naming the command; events is empty then

        bool ok() const { return error.empty(); }
    };

    static Result Parse(std::span<const std::string> words, const Settings& settings);
    // With the authored kitchen's settings, unforced.
    static Result Parse(std::span<const std::string> words);
    static bool IsCommandName(std::string_view word);
};

}  // namespace remote
