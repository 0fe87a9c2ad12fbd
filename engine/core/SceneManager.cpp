/*
 * Replaces one scene with another by running a registered builder function between a teardown and
 * an activation. Both load paths end in Load: LoadScene calls it at once, while LoadSceneAsync
 * queues a name that CompletePendingLoads works off at the end of the frame. Scenes are held by
 * pointer in a list that only grows here, so a Scene reference stays valid after its scene is
 * replaced.
 */
#include "engine/core/SceneManager.h"

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/detail/EngineInternals.h"
#include "engine/log/Log.h"

namespace engine {

// The three built-in scenes are not registered definitions, so LoadScene cannot select them.
// Untitled is active until the first load replaces it.
SceneManager::SceneManager(Engine& engine) : engine_(engine) {
    scenes_.push_back(std::make_unique<Scene>("Untitled", -1));
    active_ = scenes_.back().get();
    scenes_.push_back(std::make_unique<Scene>("DontDestroyOnLoad", -1, Scene::Kind::Persistent));
    persistent_ = scenes_.back().get();
    scenes_.push_back(std::make_unique<Scene>("Assets", -1, Scene::Kind::Assets));
    assets_ = scenes_.back().get();
}

SceneManager::~SceneManager() = default;

SceneManager& SceneManager::Current() {
    return Engine::Instance().scenes();
}

void SceneManager::Register(std::string name, int buildIndex, Builder builder) {
    // Name and index must each be unique: Menu at 0 followed by Level at 0 throws, as Find would
    // return only the first.
    for (const auto& d : definitions_) {
        if (d.name == name || d.buildIndex == buildIndex)
            throw std::invalid_argument("scene registered twice: " + name);
    }
    definitions_.push_back(Definition{std::move(name), buildIndex, std::move(builder)});
}

bool SceneManager::IsRegistered(const std::string& name) const {
    for (const auto& d : definitions_)
        if (d.name == name) return true;
    return false;
}

const SceneManager::Definition& SceneManager::Find(const std::string& name) const {
    for (const auto& d : definitions_)
        if (d.name == name) return d;
    throw std::invalid_argument("no scene named '" + name + "' is registered");
}

const SceneManager::Definition& SceneManager::Find(int buildIndex) const {
    for (const auto& d : definitions_)
        if (d.buildIndex == buildIndex) return d;
    throw std::invalid_argument("no scene has build index " + std::to_string(buildIndex));
}

void SceneManager::LoadScene(int buildIndex) {
    Load(Find(buildIndex), false);
}
void SceneManager::LoadScene(const std::string& name) {
    Load(Find(name), false);
}

std::shared_ptr<SceneManager::AsyncLoad> SceneManager::LoadSceneAsync(const std::string& name) {
    Find(name);  // fail now for an unknown name, not at the end of the frame
    auto op = std::make_shared<AsyncLoad>();
    pending_.push_back(Pending{name, op});
    return op;
}

void SceneManager::CompletePendingLoads() {
    while (!pending_.empty()) {
        // Taken off the queue first, because the load runs game code that may queue another. Such
        // a request is handled by this same loop.
        Pending p = std::move(pending_.front());
        pending_.erase(pending_.begin());
        // Nothing is iterating at the end of a frame, so the old scene goes before the new one.
        Load(Find(p.name), true);
        // Set before the handlers run, so they already read isDone as true.
        p.operation->done_ = true;
        Engine::Guard(nullptr, [&] { p.operation->completed_.Invoke(); });
    }
}

void SceneManager::Load(const Definition& definition, bool tearDownFirst) {
    Scene* old = active_;
    if (old && old->kind() == Scene::Kind::Regular) {
        detail::EngineInternals::DestroyScene(engine_, *old);
        // From here isLive is false for the old scene, even while its objects still exist.
        old->loaded_ = false;
        if (tearDownFirst) detail::EngineInternals::ProcessDestroyRequests(engine_);
    }
    scenes_.push_back(std::make_unique<Scene>(definition.name, definition.buildIndex));
    Scene& scene = *scenes_.back();
    active_ = &scene;
    // The builder's objects, and the facades it calls, belong to this engine.
    const Engine::Scope scope(engine_);
    // Keeps isLive false while the builder runs; it must be cleared again before ActivateScene.
    scene.building_ = true;
    detail::EngineInternals::SetBuildingScene(engine_, &scene);
    try {
        definition.builder(engine_, scene);
    } catch (...) {
        // A failed build is logged, and the load goes on with whatever objects were made.
        Log::CurrentException();
    }
    detail::EngineInternals::SetBuildingScene(engine_, nullptr);
    scene.building_ = false;
    detail::EngineInternals::ActivateScene(engine_, scene);
    // One guard spans the whole invocation, so a throwing handler also skips the subscribers after
    // it.
    Engine::Guard(nullptr, [&] { sceneLoaded_.Invoke(scene); });
    detail::EngineInternals::RunPendingStarts(engine_);
}

void SceneManager::DontDestroyOnLoad(GameObject& object) {
    Transform& root = object.transform().root();
    if (&root != &object.transform()) {
        Log::Warning("DontDestroyOnLoad only works for root objects; keeping its root alive",
                     &object);
    }
    // Moves the root's whole tree, so parent and children stay in one scene.
    Transform::MoveSubtreeToScene(root, *persistent_);
}

void SceneManager::MoveGameObjectToScene(GameObject& object, Scene& scene) {
    if (object.transform().parent())
        throw std::invalid_argument("only a root object can move to another scene: " +
                                    object.name());
    Transform::MoveSubtreeToScene(object.transform(), scene);
}

}  // namespace engine
