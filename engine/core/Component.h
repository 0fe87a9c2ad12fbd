#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/detail/StepList.h"
#include "engine/sequence/Sequence.h"

namespace engine {

class Collider;
struct Collision;
class GameObject;
class Transform;

// Base of every behaviour attached to a game object.
//
// Lifecycle, all on the main thread:
//   Awake        once, when the object is first active in a live scene (scene load, AddComponent,
//                Instantiate or SetActive(true)); runs even when the component is disabled.
//   OnEnable     after Awake and whenever the component becomes enabled on an active object.
//   Start        once, before the first FixedUpdate/Update, when the component is enabled.
//                On a scene load every Awake runs before any Start.
//   FixedUpdate  every physics step; Update every frame; both only while enabled and active.
//   OnDisable    when the component is disabled or its object switched off or destroyed.
//   OnDestroy    when the component or its object is destroyed (end of frame), if Awake ran.
//   OnApplicationQuit  when the application quits (its Engine goes), on every component that
//                has awoken on an active object, before that shutdown's OnDisable and OnDestroy.
// Trigger and collision notifications arrive after each physics step. An exception thrown from
// any of these is logged as an exception line and the frame goes on.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const override;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Lifecycle steps; see above.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}

    // Physics notifications (delivered by the physics layer).
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}

    // The transform's list of children changed (a child was added, removed or destroyed).
    virtual void OnTransformChildrenChanged() {}

    // The editor fields, in editor order: `visit("name", field);` for each.
    virtual void Fields(FieldVisitor& /*visit*/) {}

    // Timed sequences owned by this component.
    SequenceHandle StartSequence(Sequence sequence);
    void StopSequence(SequenceHandle& handle);
    void StopAllSequences();
    bool IsRunning(SequenceHandle handle) const;

    // Lookups forwarded to the game object.
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    bool isDestroyPending() const { return destroyPending_; }

    // The per-frame steps, as flags of which a class overrides (detail/OverriddenSteps.h).
    enum Steps : std::uint8_t { kFixedUpdateStep = 1, kUpdateStep = 2, kEveryStep = 3 };

private:
    friend class GameObject;
    friend class Engine;
    friend class Instantiator;
    friend class Transform;
    friend class SequenceRunner;

    Engine* owningEngine() const override;

    GameObject* gameObject_ = nullptr;
    std::unique_ptr<Component> (*factory_)() = nullptr;  // makes a fresh one of the same type
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool waitingForStart_ = false;
    bool destroyPending_ = false;
    bool destroyed_ = false;
    bool isTransform_ = false;
    // The steps the engine visits this component for: those its class overrides when the class
    // was known where it was added (AddComponent<T>, copies of such), otherwise every step.
    std::uint8_t steps_ = kEveryStep;
    // Where the engine's list of each step holds this component, if it does (detail/StepList.h).
    std::uint32_t fixedUpdateSlot_ = detail::StepList::kNoSlot;
    std::uint32_t updateSlot_ = detail::StepList::kNoSlot;
};

}  // namespace engine

// The lookup templates are defined with GameObject.
#include "engine/core/GameObject.h"
