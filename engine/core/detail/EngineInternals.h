#pragma once

// The engine's bookkeeping entry points for its own layers: game objects, components, scenes
// and the copier report here what happens to them. Included only by engine code; a game makes,
// switches and destroys objects through GameObject, Component, Object and SceneManager instead.

#include <string>

#include "engine/core/Engine.h"

namespace engine::detail {

class EngineInternals {
public:
    static void RequestDestroy(Engine& e, Object& object, float delaySeconds) {
        e.RequestDestroy(object, delaySeconds);
    }
    static void OnComponentAttached(Engine& e, Component& component) {
        e.OnComponentAttached(component);
    }
    static void OnActiveChanged(Engine& e, GameObject& object) { e.OnActiveChanged(object); }
    static void OnComponentEnabledChanged(Engine& e, Component& component) {
        e.OnComponentEnabledChanged(component);
    }
    // After a build: every Awake/OnEnable of the scene, parents first.
    static void ActivateScene(Engine& e, Scene& scene) { e.ActivateScene(scene); }
    static void RunPendingStarts(Engine& e) { e.RunPendingStarts(); }
    static void DestroyScene(Engine& e, Scene& scene) { e.DestroyScene(scene); }
    static void ProcessDestroyRequests(Engine& e) { e.ProcessDestroyRequests(); }
    static GameObject& CreateIn(Engine& e, Scene& scene, std::string name) {
        return e.CreateIn(scene, std::move(name));
    }
    // The scene being built, else the active one.
    static Scene& TargetScene(const Engine& e) { return e.TargetScene(); }
    static void SetBuildingScene(Engine& e, Scene* scene) { e.SetBuildingScene(scene); }
};

}  // namespace engine::detail
