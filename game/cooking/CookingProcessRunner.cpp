#include "game/cooking/CookingProcessRunner.h"

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"

namespace {
// The runners of one engine, one per scene. Destroyed runners (scene unloaded, engine shut down)
// read as absent and are dropped.
struct Runners {
    std::vector<engine::Ref<CookingProcessRunner>> list;
};
}  // namespace

CookingProcessRunner& CookingProcessRunner::For(engine::GameObject& object) {
    engine::Engine& engine = object.engine();
    engine::Scene& scene = object.scene();
    auto& runners = engine.Service<Runners>().list;
    std::erase_if(runners, [](const engine::Ref<CookingProcessRunner>& r) {
        return !r || r->isDestroyPending() || r->gameObject().isDestroyPending();
    });
    for (const auto& runner : runners) {
        if (&runner->gameObject().scene() == &scene) return *runner;
    }
    engine::GameObject& host = engine.CreateGameObject("CookingProcessRunner");
    // Into the scene before the component, so it starts there and goes when that scene goes.
    engine.scenes().MoveGameObjectToScene(host, scene);
    auto& runner = host.AddComponent<CookingProcessRunner>();
    runners.emplace_back(&runner);
    return runner;
}
