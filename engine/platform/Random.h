#pragma once

#include <cstdint>

namespace engine {

// The game's random source: one generator per engine (the current engine's; one for threads with
// none), seeded from the system when first used, reseedable so a session can be replayed. Safe to
// call from any thread.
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
