#include "apps/relay/RoomCodeGenerator.h"

#include <array>

#include "apps/relay/RoomCode.h"
#include "apps/relay/SystemRandom.h"

namespace relay {

RoomCodeGenerator::RoomCodeGenerator() : RoomCodeGenerator(FillFromSystemRandom) {}

std::string RoomCodeGenerator::Next() {
    constexpr std::size_t kSymbols = RoomCode::kAlphabet.size();
    // Bytes at or above the largest multiple of the alphabet size are thrown away: taking them
    // modulo the size would make the first characters of the alphabet likelier.
    constexpr unsigned kUnbiasedLimit = 256 - 256 % kSymbols;
    std::string code;
    code.reserve(RoomCode::kLength);
    std::array<std::uint8_t, 2 * RoomCode::kLength> bytes{};
    while (code.size() < RoomCode::kLength) {
        source_(bytes);
        for (const std::uint8_t b : bytes) {
            if (b >= kUnbiasedLimit) continue;
            code.push_back(RoomCode::kAlphabet[b % kSymbols]);
            if (code.size() == RoomCode::kLength) break;
        }
    }
    return code;
}

}  // namespace relay
