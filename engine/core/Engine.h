#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/EngineScope.h"
#include "engine/core/Ref.h"
#include "engine/core/detail/StepList.h"
#include "engine/events/Delegate.h"
#include "engine/log/Log.h"

namespace engine {

class Component;
class GameObject;
class MainThreadQueue;
class Scene;
class SceneManager;
class SequenceRunner;

namespace detail {
class EngineInternals;
}

// Owns the scene objects and runs the frame loop. One frame of Tick(dt):
//   1. fixed steps due by the clock, each: FixedUpdate of every component, the physics step,
//      then the trigger and collision notifications;
//   2. the actions queued on the main-thread task queue;
//   3. Start of components that have not started, Update of every component, timed sequences;
//   4. the late phase (the camera rig's anchors-updated notification);
//   5. end-of-frame destruction, then background scene loads.
// Several engines may live in one process, each run from one thread at a time; what belongs to
// an engine (its world, its input, its settings) lives in it. Static facades reach the current
// engine of the calling thread: see EngineScope for who is current.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The current engine of this thread (EngineScope); Instance throws when there is none.
    static Engine& Instance();
    static Engine* TryInstance();
    // Makes an engine current for a block: `Engine::Scope scope(engine);`.
    using Scope = EngineScope;

    // The tag this engine's log lines carry: `LogCapture capture(engine.logSource());` records
    // only them. Unique in the process, never reused.
    LogSource::Tag logSource() const { return serial_; }

    void Tick(float deltaTime);
    // Runs `frames` frames of `deltaTime` each.
    void Run(int frames, float deltaTime);
    // Runs frames of `deltaTime` until at least `seconds` of game time have passed.
    void RunFor(float seconds, float deltaTime);

    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    void SetFixedDeltaTime(float seconds);

    SceneManager& scenes() { return *scenes_; }
    MainThreadQueue& mainThreadQueue() { return *queue_; }
    SequenceRunner& sequences() { return *sequences_; }

    // A new object in the scene being built, else in the active scene, at the origin.
    GameObject& CreateGameObject(std::string name = "GameObject");
    // A template object that never runs its lifecycle and is never found in the scene; copies of
    // it made with Instantiate are ordinary scene objects.
    GameObject& CreatePrefab(std::string name);

    // Hooks for the layers below the game: the physics world steps in phase 1, the camera rig
    // raises its notification in phase 4.
    Delegate<float>& physicsStep() { return physicsStep_; }
    Delegate<>& afterPhysicsStep() { return afterPhysicsStep_; }
    Delegate<>& latePhase() { return latePhase_; }

    // State of one kind that lives as long as this engine (behind static facades such as the
    // render settings): made on first use, from this engine when T takes one, destroyed with the
    // engine after every object. Main thread only.
    template <class T>
    T& Service() {
        return *SharedService<T>();
    }
    // The same, shared, for holders that may outlive the engine and keep a weak_ptr to it.
    template <class T>
    std::shared_ptr<T> SharedService() {
        auto& slot = services_[std::type_index(typeid(T))];
        if (!slot) {
            if constexpr (std::is_constructible_v<T, Engine&>) {
                slot = std::make_shared<T>(*this);
            } else {
                slot = std::make_shared<T>();
            }
        }
        return std::static_pointer_cast<T>(slot);
    }

    // Every live object, in creation order.
    std::vector<GameObject*> AllGameObjects(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    GameObject* Find(const std::string& name) const;

    // Runs `step` on `context`'s behalf: an exception is logged with it as context and goes no
    // further. A template, so the per-frame calls wrap nothing on the heap.
    template <class Step>
    static void Guard(const Object* context, Step&& step) {
        try {
            step();
        } catch (...) {
            Log::CurrentException(context);
        }
    }

private:
    // `c` as a T when the scene searches list it: not destroyed, and enabled unless asked.
    template <class T>
    static T* SearchedAs(Component* c, bool includeInactive);
    // Bookkeeping for the engine's own layers (objects, components, scenes), reached through
    // engine/core/detail/EngineInternals.h.
    friend class detail::EngineInternals;
    void RequestDestroy(Object& object, float delaySeconds);
    void OnComponentAttached(Component& component);
    void OnActiveChanged(GameObject& object);
    void OnComponentEnabledChanged(Component& component);
    void ActivateScene(Scene& scene);  // after a build: Awake/OnEnable everything, then the rest
    void RunPendingStarts();
    void DestroyScene(Scene& scene);
    void ProcessDestroyRequests();
    GameObject& CreateIn(Scene& scene, std::string name);
    Scene& TargetScene() const;
    void SetBuildingScene(Scene* scene) { buildingScene_ = scene; }

    void RunFixedSteps();
    // The step is a template argument so that each call is a plain virtual call.
    template <void (Component::*Step)()>
    void RunOnEveryRunning(const detail::StepList& list);
    // After a flag that decides whether a component runs its steps changed: on the component,
    // or on its object (for each of its components).
    void RefreshSteps(Component& component);
    void RefreshSteps(GameObject& object);
    void RunUpdates();
    void Awaken(GameObject& object);
    void Deactivate(GameObject& object);
    void MarkDestroyPending(GameObject& root);
    void DestroyNow(GameObject& object);
    void DestroyNow(Component& component);
    void TearDown(Component& component);  // its sequences stop, then OnDisable if enabled
    void CollectGarbage();

    std::uint64_t serial_;
    Engine* madeWhileCurrent_;  // the thread's current engine when this one was made
    std::uint64_t madeWhileCurrentSerial_;
    Clock clock_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<MainThreadQueue> queue_;
    std::unique_ptr<SequenceRunner> sequences_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> behaviours_;  // every non-transform component, creation order
    // The same, only those whose class overrides the step, each with whether it runs now.
    detail::StepList fixedUpdaters_;
    detail::StepList updaters_;
    std::vector<Component*> waitingForStart_;
    struct DestroyRequest {
        Ref<Object> target;
        double dueTime;
    };
    std::vector<DestroyRequest> destroyRequests_;
    bool garbage_ = false;
    Scene* buildingScene_ = nullptr;
    Delegate<float> physicsStep_;
    Delegate<> afterPhysicsStep_;
    Delegate<> latePhase_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
};

}  // namespace engine

#include "engine/core/GameObject.h"

namespace engine {

template <class T>
T* Engine::SearchedAs(Component* c, bool includeInactive) {
    if (!c || c->destroyed_) return nullptr;
    T* t = dynamic_cast<T*>(c);
    return t && (includeInactive || t->enabled()) ? t : nullptr;
}

// Both read each object's components in place: a per-object list would allocate once for every
// object in the scene, and sessions call these every frame.
template <class T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (GameObject* go : AllGameObjects(includeInactive)) {
        for (const auto& c : go->components()) {
            if (T* t = SearchedAs<T>(c.get(), includeInactive)) out.push_back(t);
        }
    }
    return out;
}

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) const {
    for (GameObject* go : AllGameObjects(includeInactive)) {
        for (const auto& c : go->components()) {
            if (T* t = SearchedAs<T>(c.get(), includeInactive)) return t;
        }
    }
    return nullptr;
}

}  // namespace engine
