#pragma once

#include <string>

#include "protocol/NetEvent.h"

namespace remote {

// One readable line for an event the remote participant receives, without the newline:
//   rating happy (1)             submit_rating [Int32]
//   progress 3                   event_set_gameprogress [Int32]
//   call answered                event_answer_call [Int32]
//   player joined (2 in the room), player left (1 in the room), room closed (creator_left)
//   event NAME ARG...            anything else, or one of the above with other data; the
//                                arguments in the typed-argument words (i:3, f:0.5, s:text,
//                                null), other kinds as KIND:text, "(no data)" for a null array
// Names and strings are escaped for the terminal (TerminalText).
class ReceivedEventText {
public:
    static std::string Line(const protocol::NetEvent& event);
    // The rating screen's state names: empty, happy, meh, sad, printing-request; "unknown"
    // for any other number.
    static std::string RatingName(int state);
};

}  // namespace remote
