/*
 * Keeps one process-wide list of engines behind a mutex, so threads can ask about an engine while
 * another is being made or destroyed.
 */
#include "engine/core/detail/LiveEngines.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "engine/core/Engine.h"

namespace engine::detail {

namespace {

struct Registry {
    std::mutex mutex;
    std::vector<Engine*> engines;  // in order of creation
};

Registry& TheRegistry() {
    // Built on first use, so it is ready however early an engine is created.
    static Registry registry;
    return registry;
}

}  // namespace

void LiveEngines::Add(Engine& engine) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.engines.push_back(&engine);
}

void LiveEngines::Remove(Engine& engine) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    std::erase(r.engines, &engine);
}

bool LiveEngines::IsAlive(const Engine* engine, std::uint64_t serial) {
    if (!engine) return false;
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    // The address is looked up first, so a dead engine's pointer is never dereferenced.
    return std::find(r.engines.begin(), r.engines.end(), engine) != r.engines.end() &&
           engine->logSource() == serial;
}

bool LiveEngines::WithOldest(const std::function<void(Engine&)>& use) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    if (r.engines.empty()) return false;
    // Runs under the lock, which makes Remove wait; the callback must not call LiveEngines itself.
    use(*r.engines.front());
    return true;
}

}  // namespace engine::detail
