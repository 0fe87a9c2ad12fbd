/*
 * Builds an exception whose what() is the faults joined by newlines.
 */
#include "apps/galley/player/PlayerScriptError.h"

namespace {
std::string Joined(const std::vector<std::string>& faults) {
    std::string text;
    for (const auto& fault : faults) text += (text.empty() ? "" : "\n") + fault;
    return text;
}
}  // namespace

// The base is initialised first, so Joined reads the faults before they are moved.
PlayerScriptError::PlayerScriptError(std::vector<std::string> faults)
    : std::runtime_error(Joined(faults)), faults_(std::move(faults)) {}
