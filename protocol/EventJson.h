#pragma once

#include <string>

#include "protocol/NetEvent.h"

namespace protocol {

// An event as one line of JSON, without the newline:
//   {"eventName":"room_request","data":[{"type":"Int32","value":0}]}
// Each element gives its kind's MS-NRBF name and its value: null, a boolean, integers and finite
// floats as JSON numbers, everything else (NaN and infinities too) as its text form in a string.
// A null name or array is null.
std::string EventToJson(const NetEvent& event);

}  // namespace protocol
