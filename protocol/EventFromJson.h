#pragma once

#include <string_view>

#include "protocol/NetEvent.h"

namespace protocol {

// The inverse of EventToJson for the kinds a remote participant sends:
//   {"eventName":"event_light_value","data":[{"type":"Single","value":0.5}]}
// Accepted element kinds: Null (value null), Boolean, the integer kinds (a whole JSON number in
// the kind's range), Single and Double (a finite number that fits), String. Members in any order,
// each exactly once; nothing else may follow. Anything else throws JsonError.
NetEvent EventFromJson(std::string_view json);

}  // namespace protocol
