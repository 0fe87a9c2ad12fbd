/*
 * Reads a time limit from an environment variable, with Parse checking the text that
 * FromEnvironment finds.
 */
#include "engine/sockets/DeadlineSetting.h"

#include <charconv>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace engine::sockets {

std::chrono::milliseconds DeadlineSetting::Parse(const char* variable, std::string_view value) {
    long long ms = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), ms);
    // from_chars stops at the first non-digit without an error, so "300ms" is caught only by the
    // end check. The upper limit of 24 hours is 86400000.
    if (error != std::errc() || end != value.data() + value.size() || ms < 1 ||
        ms > kLongest.count())
        throw std::invalid_argument(
            std::string(variable) + " must be a number of milliseconds from 1 to " +
            std::to_string(kLongest.count()) + ", not \"" + std::string(value) + "\"");
    return std::chrono::milliseconds(ms);
}

std::optional<std::chrono::milliseconds> DeadlineSetting::FromEnvironment(const char* variable) {
    const char* value = std::getenv(variable);
    if (!value || !*value) return std::nullopt;
    return Parse(variable, value);
}

}  // namespace engine::sockets
