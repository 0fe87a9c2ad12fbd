#pragma once

#include <cstdint>
#include <span>

namespace relay {

// Fills bytes from the operating system's cryptographic random source (getrandom(2), blocking
// until the pool is initialised). std::random_device promises no such thing. Throws
// std::system_error when the source fails.
void FillFromSystemRandom(std::span<std::uint8_t> bytes);

}  // namespace relay
