#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace relay {

// Draws room codes uniformly from RoomCode's alphabet. The random bytes come from the system's
// cryptographic source unless a test hands in its own.
class RoomCodeGenerator {
public:
    using RandomSource = std::function<void(std::span<std::uint8_t>)>;

    RoomCodeGenerator();
    explicit RoomCodeGenerator(RandomSource source) : source_(std::move(source)) {}

    std::string Next();

private:
    RandomSource source_;
};

}  // namespace relay
