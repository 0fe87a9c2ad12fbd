#pragma once

#include <cstdint>
#include <functional>

namespace engine {
class Engine;
}

namespace engine::detail {

// Every engine alive in the process, oldest first. Engines add themselves when made and remove
// themselves first thing when they go, so an engine found here stays alive while `use` runs.
class LiveEngines {
public:
    static void Add(Engine& engine);
    static void Remove(Engine& engine);
    // True while the engine made with this serial number is alive (an address alone may be
    // reused by a later engine).
    static bool IsAlive(const Engine* engine, std::uint64_t serial);
    // Runs `use` on the oldest live engine, which cannot go away meanwhile; false when none lives.
    static bool WithOldest(const std::function<void(Engine&)>& use);
};

}  // namespace engine::detail
