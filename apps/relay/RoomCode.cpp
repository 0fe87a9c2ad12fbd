/*
 * Folds a typed room code to one upper-case spelling or rejects it.
 */
#include "apps/relay/RoomCode.h"

#include <cmath>

namespace relay {

// Twenty symbols give about 4.32 bits each, so eight give about 34.6.
double RoomCode::EntropyBits() {
    return static_cast<double>(kLength) * std::log2(static_cast<double>(kAlphabet.size()));
}

std::optional<std::string> RoomCode::Normalize(std::string_view text) {
    if (text.size() != kLength) return std::nullopt;
    std::string code(text);
    for (char& c : code) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (kAlphabet.find(c) == std::string_view::npos) return std::nullopt;
    }
    return code;
}

}  // namespace relay
