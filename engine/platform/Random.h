#pragma once

#include <cstdint>

namespace engine {

// The game's random source: one generator, seeded from the system at start, reseedable so a
// test can make a run repeatable. Safe to call from any thread.
class Random {
public:
    // Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform between the two bounds, both included; either order.
    static float Range(float minInclusive, float maxInclusive);
    // Uniform in [0, 1].
    static float value();
    static void Seed(std::uint32_t seed);
};

}  // namespace engine
