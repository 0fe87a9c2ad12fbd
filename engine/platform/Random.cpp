#include "engine/platform/Random.h"

#include <mutex>
#include <random>

#include "engine/core/Engine.h"

namespace engine {

namespace {

struct Generator {
    std::mutex mutex;
    std::mt19937 engine{std::random_device{}()};
};

// Each engine draws from its own generator, so kitchens side by side replay as they would alone;
// a thread with no current engine draws from one shared by the process.
Generator& SharedGenerator() {
    if (Engine* engine = Engine::TryInstance()) return engine->Service<Generator>();
    static Generator outsideEngines;
    return outsideEngines;
}

}  // namespace

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> pick(minInclusive, maxExclusive - 1);
    Generator& g = SharedGenerator();
    std::lock_guard lock(g.mutex);
    return pick(g.engine);
}

float Random::value() {
    // Closed at both ends: a draw in [0, 2^24] scaled down, so 1 itself can come up.
    std::uniform_int_distribution<std::uint32_t> pick(0, 1u << 24);
    Generator& g = SharedGenerator();
    std::uint32_t draw;
    {
        std::lock_guard lock(g.mutex);
        draw = pick(g.engine);
    }
    return static_cast<float>(draw) / static_cast<float>(1u << 24);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

void Random::Seed(std::uint32_t seed) {
    Generator& g = SharedGenerator();
    std::lock_guard lock(g.mutex);
    g.engine.seed(seed);
}

}  // namespace engine
