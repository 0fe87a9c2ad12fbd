#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace engine::sockets {

// A deadline given in the environment as a whole number of milliseconds, such as
// GALLEY_SEND_DEADLINE_MS=300: how users and tests shorten or lengthen how long a socket
// operation may block without rebuilding.
class DeadlineSetting {
public:
    static constexpr std::chrono::milliseconds kLongest = std::chrono::hours(24);

    // Nothing when the variable is unset or empty. A value that is set but not a number of
    // milliseconds from 1 to kLongest throws std::invalid_argument naming the variable.
    static std::optional<std::chrono::milliseconds> FromEnvironment(const char* variable);
    static std::chrono::milliseconds Parse(const char* variable, std::string_view value);
};

}  // namespace engine::sockets
