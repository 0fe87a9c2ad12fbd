#pragma once

#include <stdexcept>

namespace protocol {

// Received bytes that are cut off or do not have the expected shape.
class DecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace protocol
