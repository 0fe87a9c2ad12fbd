#pragma once

#include <stdexcept>

namespace protocol {

// JSON text that is not an event in the form EventToJson writes: bad JSON, a missing or unknown
// member, a value that does not fit its declared kind. The message names the place, never the
// text itself, so it can go back to the sender as it is.
class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace protocol
