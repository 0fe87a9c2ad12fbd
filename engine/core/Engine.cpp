#include "engine/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/detail/LiveEngines.h"
#include "engine/log/Log.h"
#include "engine/log/LogTimeline.h"
#include "engine/sequence/SequenceRunner.h"
#include "engine/tasks/MainThreadQueue.h"

namespace engine {

namespace {
std::atomic<std::uint64_t> nextSerial{1};

// One failing subscriber of an engine hook must not keep the others from running.
const auto GuardEach = [](const auto& call) { Engine::Guard(nullptr, call); };

// Destroy steps may destroy further objects, which go in the same end of frame; a chain longer
// than this (a destroy step that keeps making and destroying objects) goes on at the next
// frame's end instead of holding this frame forever.
constexpr int kMaxDestroyPassesPerFrame = 64;
}  // namespace

Engine::Engine()
    : serial_(nextSerial.fetch_add(1)),
      madeWhileCurrent_(EngineScope::Current()),
      madeWhileCurrentSerial_(madeWhileCurrent_ ? madeWhileCurrent_->serial_ : 0),
      scenes_(std::make_unique<SceneManager>(*this)),
      queue_(std::make_unique<MainThreadQueue>()),
      sequences_(std::make_unique<SequenceRunner>()) {
    detail::LiveEngines::Add(*this);
    LogTimeline::Publish(serial_, clock_.time);
    // Current from here on, for the code that builds this engine's first objects.
    EngineScope::Replace(this);
}

Engine::~Engine() {
    // First, so that no other thread finds this engine from now on.
    detail::LiveEngines::Remove(*this);
    // What the quit and destroy steps log is the shutdown's, not the game's.
    LogTimeline::MarkShuttingDown(serial_);
    {
        const Scope scope(*this);
        // Quitting: first every running component hears of it, while the scene is still whole.
        // Index walk: a quit step may add components, which have not run and are not told.
        const std::size_t count = behaviours_.size();
        for (std::size_t i = 0; i < count; ++i) {
            Component* c = behaviours_[i];
            if (!c || c->destroyed_ || !c->awoken_ || !c->gameObject_->activeInHierarchy_ ||
                !c->gameObject_->scene_->isLive())
                continue;
            Guard(c, [c] { c->OnApplicationQuit(); });
        }
        // Shutting down destroys every object with its disable and destroy steps, as quitting
        // does: components release what they hold outside the engine (log subscriptions,
        // connections).
        for (const auto& go : objects_) {
            if (!go->destroyed_ && !go->transform_->parent_ &&
                go->scene_->kind() != Scene::Kind::Assets)
                RequestDestroy(*go, 0.0f);
        }
        ProcessDestroyRequests();
        sequences_->Clear();
        objects_.clear();
        // The hooks and services outlive every object: layers that subscribed from their
        // components (the physics world, the camera rig) unsubscribe while the objects go.
    }
    LogTimeline::Forget(serial_);
    if (EngineScope::Current() == this) {
        const bool previousLives =
            detail::LiveEngines::IsAlive(madeWhileCurrent_, madeWhileCurrentSerial_);
        EngineScope::Replace(previousLives ? madeWhileCurrent_ : nullptr);
    }
}

Engine& Engine::Instance() {
    Engine* e = EngineScope::Current();
    if (!e) throw std::logic_error("no Engine is running");
    return *e;
}

Engine* Engine::TryInstance() {
    return EngineScope::Current();
}

void Engine::SetFixedDeltaTime(float seconds) {
    if (!(seconds > 0.0f)) throw std::invalid_argument("the fixed step must be positive");
    clock_.fixedDeltaTime = seconds;
}

// ---- frame loop ----------------------------------------------------------------------------

void Engine::Tick(float deltaTime) {
    const Scope scope(*this);
    if (deltaTime < 0.0f) deltaTime = 0.0f;
    clock_.deltaTime = deltaTime;
    clock_.time += deltaTime;
    ++clock_.frameCount;
    LogTimeline::Publish(serial_, clock_.time);

    RunFixedSteps();
    queue_->RunPending();
    RunUpdates();
    latePhase_.InvokeWrapped(GuardEach);
    ProcessDestroyRequests();
    scenes_->CompletePendingLoads();
}

void Engine::Run(int frames, float deltaTime) {
    for (int i = 0; i < frames; ++i) Tick(deltaTime);
}

void Engine::RunFor(float seconds, float deltaTime) {
    const double end = clock_.time + seconds;
    while (clock_.time + 1e-9 < end) Tick(deltaTime);
}

template <void (Component::*Step)()>
void Engine::RunOnEveryRunning(const detail::StepList& list) {
    // Components added by a step wait for their Start, so the count at entry is enough. Whether
    // one runs is read from the list: a step may change it for those after it.
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!list[i].runs) continue;
        Component* c = list[i].component;
        Guard(c, [c] { (c->*Step)(); });
    }
}

void Engine::RefreshSteps(Component& c) {
    const GameObject& go = *c.gameObject_;
    const bool runs = c.started_ && c.enabled_ && c.awoken_ && !c.destroyPending_ &&
                      go.activeInHierarchy_ && !go.destroyPending_;
    if (c.fixedUpdateSlot_ != detail::StepList::kNoSlot)
        fixedUpdaters_.SetRuns(c.fixedUpdateSlot_, runs);
    if (c.updateSlot_ != detail::StepList::kNoSlot) updaters_.SetRuns(c.updateSlot_, runs);
}

void Engine::RefreshSteps(GameObject& go) {
    for (const auto& c : go.components_) RefreshSteps(*c);
}

void Engine::RunFixedSteps() {
    // A small tolerance so a frame of exactly n fixed steps runs all n despite rounding.
    while (clock_.fixedTime + clock_.fixedDeltaTime <= clock_.time + 1e-7) {
        RunPendingStarts();
        clock_.fixedTime += clock_.fixedDeltaTime;
        clock_.inFixedStep = true;
        RunOnEveryRunning<&Component::FixedUpdate>(fixedUpdaters_);
        physicsStep_.InvokeWrapped(GuardEach, clock_.fixedDeltaTime);
        afterPhysicsStep_.InvokeWrapped(GuardEach);
        clock_.inFixedStep = false;
    }
}

void Engine::RunUpdates() {
    RunPendingStarts();
    RunOnEveryRunning<&Component::Update>(updaters_);
    sequences_->ResumeDue(clock_.time, clock_.frameCount);
}

// ---- creation and lifecycle ----------------------------------------------------------------

Scene& Engine::TargetScene() const {
    return buildingScene_ ? *buildingScene_ : scenes_->activeScene();
}

GameObject& Engine::CreateGameObject(std::string name) {
    return CreateIn(TargetScene(), std::move(name));
}

GameObject& Engine::CreatePrefab(std::string name) {
    return CreateIn(scenes_->assetScene(), std::move(name));
}

GameObject& Engine::CreateIn(Scene& scene, std::string name) {
    objects_.push_back(std::make_unique<GameObject>(*this, scene, std::move(name)));
    GameObject& go = *objects_.back();
    go.activeInHierarchy_ = go.activeSelf_;
    RefreshSteps(go);
    return go;
}

void Engine::OnComponentAttached(Component& component) {
    const Scope scope(*this);
    if (!component.isTransform_) {
        behaviours_.push_back(&component);
        if (component.steps_ & Component::kFixedUpdateStep)
            component.fixedUpdateSlot_ = fixedUpdaters_.Add(component, false);
        if (component.steps_ & Component::kUpdateStep)
            component.updateSlot_ = updaters_.Add(component, false);
        RefreshSteps(component);
    }
    GameObject& go = *component.gameObject_;
    if (!go.scene_->isLive() || !go.activeInHierarchy_) return;
    component.awoken_ = true;
    RefreshSteps(component);
    Guard(&component, [&] { component.Awake(); });
    if (component.destroyed_ || !go.activeInHierarchy_) return;
    if (component.enabled_ && !component.enableCalled_) {
        component.enableCalled_ = true;
        Guard(&component, [&] { component.OnEnable(); });
    }
    if (!component.started_ && !component.waitingForStart_ && !component.isTransform_) {
        component.waitingForStart_ = true;
        waitingForStart_.push_back(&component);
    }
}

void Engine::Awaken(GameObject& go) {
    // Index walk: Awake may add components, which then run their own Awake on attach.
    for (std::size_t i = 0; i < go.components_.size(); ++i) {
        Component* c = go.components_[i].get();
        if (!go.activeInHierarchy_ || go.destroyed_) return;
        if (c->destroyed_ || c->isTransform_) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            RefreshSteps(*c);
            Guard(c, [c] { c->Awake(); });
        }
        if (c->enabled_ && !c->enableCalled_ && go.activeInHierarchy_) {
            c->enableCalled_ = true;
            Guard(c, [c] { c->OnEnable(); });
        }
        if (!c->started_ && !c->waitingForStart_) {
            c->waitingForStart_ = true;
            waitingForStart_.push_back(c);
        }
    }
}

void Engine::Deactivate(GameObject& go) {
    for (std::size_t i = 0; i < go.components_.size(); ++i) {
        Component* c = go.components_[i].get();
        if (c->destroyed_) continue;
        sequences_->StopAll(*c);
        if (c->enableCalled_) {
            c->enableCalled_ = false;
            Guard(c, [c] { c->OnDisable(); });
        }
    }
}

void Engine::OnActiveChanged(GameObject& root) {
    const Scope scope(*this);
    // Recompute the cached flags of the subtree, remembering which objects changed, then run the
    // lifecycle steps parents first.
    std::vector<std::pair<GameObject*, bool>> changed;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        const bool parentActive =
            !go->transform_->parent_ || go->transform_->parent_->gameObject_->activeInHierarchy_;
        const bool now = go->activeSelf_ && parentActive;
        if (now != go->activeInHierarchy_) {
            go->activeInHierarchy_ = now;
            RefreshSteps(*go);
            changed.emplace_back(go, now);
            for (auto it = go->transform_->children_.rbegin();
                 it != go->transform_->children_.rend(); ++it)
                stack.push_back((*it)->gameObject_);
        }
    }
    for (auto& [go, active] : changed) {
        if (!go->scene_->isLive() || go->destroyed_) continue;
        if (active && go->activeInHierarchy_) Awaken(*go);
        if (!active && !go->activeInHierarchy_) Deactivate(*go);
    }
}

void Engine::OnComponentEnabledChanged(Component& c) {
    const Scope scope(*this);
    RefreshSteps(c);
    GameObject& go = *c.gameObject_;
    if (!go.scene_->isLive() || !go.activeInHierarchy_ || !c.awoken_ || c.destroyed_) return;
    if (c.enabled_ && !c.enableCalled_) {
        c.enableCalled_ = true;
        Guard(&c, [&] { c.OnEnable(); });
        if (!c.started_ && !c.waitingForStart_) {
            c.waitingForStart_ = true;
            waitingForStart_.push_back(&c);
        }
    } else if (!c.enabled_ && c.enableCalled_) {
        c.enableCalled_ = false;
        Guard(&c, [&] { c.OnDisable(); });
    }
}

void Engine::ActivateScene(Scene& scene) {
    const Scope scope(*this);
    // Every creation step first (parents before children, creation order otherwise)...
    std::vector<GameObject*> members;
    for (const auto& go : objects_) {
        if (go->scene_ == &scene && !go->destroyed_) members.push_back(go.get());
    }
    for (GameObject* go : members) {
        go->activeInHierarchy_ =
            go->activeSelf_ &&
            (!go->transform_->parent_ || go->transform_->parent_->gameObject_->activeInHierarchy_);
        RefreshSteps(*go);
    }
    for (GameObject* go : members) {
        if (go->activeInHierarchy_) Awaken(*go);
    }
}

void Engine::RunPendingStarts() {
    const Scope scope(*this);
    // Starts may create objects that wait for their own Start: keep going until none is ready.
    for (std::size_t i = 0; i < waitingForStart_.size(); ++i) {
        Component* c = waitingForStart_[i];
        if (!c || c->destroyed_ || c->started_) {
            waitingForStart_[i] = nullptr;
            continue;
        }
        if (!c->isActiveAndEnabled() || !c->gameObject_->scene_->isLive()) continue;
        c->started_ = true;
        RefreshSteps(*c);
        c->waitingForStart_ = false;
        waitingForStart_[i] = nullptr;
        Guard(c, [c] { c->Start(); });
    }
    std::erase(waitingForStart_, nullptr);
}

std::vector<GameObject*> Engine::AllGameObjects(bool includeInactive) const {
    std::vector<GameObject*> out;
    for (const auto& go : objects_) {
        if (go->destroyed_ || go->scene_->kind() == Scene::Kind::Assets || !go->scene_->isLoaded())
            continue;
        if (!includeInactive && !go->activeInHierarchy_) continue;
        out.push_back(go.get());
    }
    return out;
}

GameObject* Engine::Find(const std::string& name) const {
    for (GameObject* go : AllGameObjects(false))
        if (go->name() == name) return go;
    return nullptr;
}

// ---- destruction ---------------------------------------------------------------------------

void Engine::RequestDestroy(Object& object, float delaySeconds) {
    const Scope scope(*this);
    if (auto* go = dynamic_cast<GameObject*>(&object)) {
        if (go->destroyed_) return;
        if (delaySeconds <= 0.0f) MarkDestroyPending(*go);
    } else if (auto* c = dynamic_cast<Component*>(&object)) {
        if (c->destroyed_) return;
        if (c->isTransform_) {
            Log::Warning("Destroying a transform is not allowed; destroy its game object instead",
                         &object);
            return;
        }
        if (delaySeconds <= 0.0f) {
            c->destroyPending_ = true;
            RefreshSteps(*c);
        }
    }
    destroyRequests_.push_back(DestroyRequest{Ref<Object>(&object), clock_.time + delaySeconds});
}

void Engine::MarkDestroyPending(GameObject& root) {
    // The whole subtree stops taking part in the frame; it can still be read until the end.
    root.destroyPending_ = true;
    RefreshSteps(root);
    for (Transform* child : root.transform_->children_) MarkDestroyPending(*child->gameObject_);
}

void Engine::ProcessDestroyRequests() {
    const Scope scope(*this);
    for (int pass = 0; pass < kMaxDestroyPassesPerFrame; ++pass) {
        std::vector<Object*> due;
        std::vector<DestroyRequest> later;
        for (auto& r : destroyRequests_) {
            Object* o = r.target.get();
            if (!o) continue;
            if (r.dueTime <= clock_.time + 1e-9) {
                due.push_back(o);
            } else {
                later.push_back(std::move(r));
            }
        }
        destroyRequests_ = std::move(later);
        if (due.empty()) break;
        for (Object* o : due) {
            // Re-check: an earlier destruction in this batch may have taken it along.
            if (auto* go = dynamic_cast<GameObject*>(o); go && !go->destroyed_) {
                DestroyNow(*go);
            } else if (auto* c = dynamic_cast<Component*>(o); c && !c->destroyed_) {
                DestroyNow(*c);
            }
        }
    }
    CollectGarbage();
}

void Engine::TearDown(Component& c) {
    sequences_->StopAll(c);
    if (c.enableCalled_) {
        c.enableCalled_ = false;
        Guard(&c, [&] { c.OnDisable(); });
    }
}

void Engine::DestroyNow(Component& c) {
    c.destroyPending_ = true;
    RefreshSteps(c);
    TearDown(c);
    if (c.awoken_) Guard(&c, [&] { c.OnDestroy(); });
    c.destroyed_ = true;
    c.life()->alive = false;
    garbage_ = true;
}

void Engine::DestroyNow(GameObject& root) {
    std::vector<GameObject*> subtree;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        subtree.push_back(go);
        go->destroyPending_ = true;
        RefreshSteps(*go);
        for (auto it = go->transform_->children_.rbegin(); it != go->transform_->children_.rend();
             ++it)
            stack.push_back((*it)->gameObject_);
    }
    for (GameObject* go : subtree) {
        for (std::size_t i = 0; i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            if (!c->destroyed_) TearDown(*c);
        }
    }
    for (GameObject* go : subtree) {
        for (std::size_t i = 0; i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            if (!c->destroyed_ && c->awoken_) Guard(c, [c] { c->OnDestroy(); });
        }
    }
    // Detach from the parent that stays, which hears of it.
    if (Transform* parent = root.transform_->parent_;
        parent && !parent->gameObject_->destroyPending_) {
        parent->RemoveChild(*root.transform_);
        root.transform_->parent_ = nullptr;
        GameObject& p = *parent->gameObject_;
        if (p.scene_->isLive() && !p.destroyed_) {
            for (std::size_t i = 0; i < p.components_.size(); ++i) {
                Component* c = p.components_[i].get();
                if (!c->destroyed_ && c->awoken_)
                    Guard(c, [c] { c->OnTransformChildrenChanged(); });
            }
        }
    }
    for (GameObject* go : subtree) {
        go->destroyed_ = true;
        go->life()->alive = false;
        for (auto& c : go->components_) {
            c->destroyed_ = true;
            c->life()->alive = false;
        }
    }
    garbage_ = true;
}

void Engine::CollectGarbage() {
    if (!garbage_) return;
    garbage_ = false;
    auto dead = [](Component* c) { return !c || c->destroyed_; };
    std::erase_if(behaviours_, dead);
    fixedUpdaters_.Compact([](const Component& c) { return c.destroyed_; },
                           [](Component& c, std::uint32_t slot) { c.fixedUpdateSlot_ = slot; });
    updaters_.Compact([](const Component& c) { return c.destroyed_; },
                      [](Component& c, std::uint32_t slot) { c.updateSlot_ = slot; });
    std::erase_if(waitingForStart_, dead);
    for (auto& go : objects_) {
        if (!go->destroyed_) std::erase_if(go->components_, [](auto& c) { return c->destroyed_; });
    }
    std::erase_if(objects_, [](const auto& go) { return go->destroyed_; });
}

void Engine::DestroyScene(Scene& scene) {
    for (const auto& go : objects_) {
        if (go->scene_ == &scene && !go->destroyed_ && !go->transform_->parent_) {
            RequestDestroy(*go, 0.0f);
        }
    }
}

}  // namespace engine
