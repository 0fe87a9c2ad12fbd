#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/events/Delegate.h"
#include "engine/sequence/Sequence.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
}  // namespace engine

// The goods elevator: it shows one of three sets of goods. Switching to a state runs one door
// sequence: the door closes with the elevator sound, a bell rings 1.5 s in, and at 2.0 s the new
// goods replace the old, the door-closed subscribers are told and the door opens again. A request
// during a sequence stops it and starts over.
class ElevatorManager : public engine::Component {
public:
    enum class State : std::int32_t { Fridge = 0, Ice = 1, Kebap = 2, COUNT = 3 };
    // (newState, oldState), after the old goods went off and before the new come on.
    using OnDoorClosed = engine::Delegate<State, State>;

    // Editor fields (with `state` below).
    bool initOnAwake = false;  // run SetState with the stored state before the first frame
    engine::Ref<engine::Animator> doorAnimator;  // boolean "isOpen", trigger "transition"
    engine::Ref<engine::GameObject> fridge;
    engine::Ref<engine::GameObject> ice;
    engine::Ref<engine::GameObject> kebap;
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<engine::AudioClip> elevatorSound;  // when a door sequence starts
    std::shared_ptr<engine::AudioClip> bellSound;      // 1.5 s after it starts

    OnDoorClosed onDoorClosed;

    // Any value is taken, unchecked: one outside 0 to 2 runs the whole sequence and leaves the
    // goods as they were.
    void SetState(State state);
    void SetState(std::int32_t state) { SetState(static_cast<State>(state)); }
    void SetStateFridge() { SetState(State::Fridge); }
    void SetStateIce() { SetState(State::Ice); }
    void SetStateKebap() { SetState(State::Kebap); }
    // The target of the latest SetState, also while its door sequence still runs.
    State GetState() const { return state_; }
    // The goods object shown now; absent until the first door sequence has closed its door.
    engine::GameObject* active() const { return _active.get(); }

    void Start() override;
    void Fields(engine::FieldVisitor& visit) override;

private:
    engine::Sequence DoorSequence(State newState, State oldState);

    engine::Ref<engine::GameObject> _active;
    engine::SequenceHandle doorSequence_;  // the latest one started; kept after it ends
    State state_ = State::Fridge;          // an editor field too: the state initOnAwake uses
};
