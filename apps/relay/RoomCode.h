#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace relay {

// The shape of a room code: kLength characters of kAlphabet. The alphabet leaves out the vowels
// and Y (no words spelt by chance) and characters read as one another (0 O, 1 I L, 2 Z, 5 S, 8 B,
// and G, which passes for 6), so a code read aloud or off a headset's display is typed right.
class RoomCode {
public:
    static constexpr std::string_view kAlphabet = "34679CDFHJKMNPQRTVWX";
    static constexpr std::size_t kLength = 8;

    // Bits of entropy of a code drawn uniformly: kLength * log2(alphabet size).
    static double EntropyBits();
    // The code as the room table keys it: upper case. Nothing when text cannot be a code (wrong
    // length, a character outside the alphabet); such a join is a failed one like any wrong code.
    static std::optional<std::string> Normalize(std::string_view text);
};

}  // namespace relay
