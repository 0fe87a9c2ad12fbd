#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/NetEvent.h"

namespace remote {

// Turns command words into the events the headset expects, with the argument kinds its handlers
// read (an Int32 where it reads an integer: a float there would end its receive loop):
//   oven DEGREES                    event_set_temperature_oven [Int32]
//   elevator fridge|ice|kebap|N     event_set_elevator_state [Int32 0, 1, 2 or N]
//   progress STAGE                  event_set_gameprogress [Int32]
//   refill                          event_refill_recipe [] (the headset does not read it)
//   light BRIGHTNESS                event_light_value [Single], a finite number
//   send NAME [ARG...]              any event; ARG is a typed argument (i:, f:, s:, null)
// Several commands may follow each other; send takes every word up to the next command's name.
class RemoteCommandParser {
public:
    struct Result {
        std::vector<protocol::NetEvent> events;
        std::string error;  // what is wrong, naming the command; events is empty then

        bool ok() const { return error.empty(); }
    };

    static Result Parse(std::span<const std::string> words);
    static bool IsCommandName(std::string_view word);
};

}  // namespace remote
