#include "game/cooking/CookingProcessRunner.h"

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace {
// Destroyed runners (scene unloaded, engine shut down) read as absent and are dropped.
std::vector<engine::Ref<CookingProcessRunner>>& Runners() {
    static std::vector<engine::Ref<CookingProcessRunner>> runners;
    return runners;
}
}  // namespace

CookingProcessRunner& CookingProcessRunner::In(engine::Scene& scene) {
    auto& runners = Runners();
    std::erase_if(runners, [](const engine::Ref<CookingProcessRunner>& r) {
        return !r || r->isDestroyPending() || r->gameObject().isDestroyPending();
    });
    for (const auto& runner : runners) {
        if (&runner->gameObject().scene() == &scene) return *runner;
    }
    engine::GameObject& host = engine::Engine::Instance().CreateIn(scene, "CookingProcessRunner");
    auto& runner = host.AddComponent<CookingProcessRunner>();
    runners.emplace_back(&runner);
    return runner;
}
