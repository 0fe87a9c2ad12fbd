#include "game/world/ElevatorManager.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"

void ElevatorManager::Start() {
    fridge->SetActive(false);
    ice->SetActive(false);
    kebap->SetActive(false);
    if (initOnAwake) SetState(state_);
}

void ElevatorManager::SetState(State state) {
    // A stopped sequence never runs its remaining steps, so its goods swap never happens.
    if (doorSequence_) {
        engine::SequenceHandle running = doorSequence_;
        StopSequence(running);
    }
    // Its first step runs now, before the state changes: the sequence gets the old state.
    doorSequence_ = StartSequence(DoorSequence(state, state_));
    state_ = state;
}

engine::Sequence ElevatorManager::DoorSequence(State newState, State oldState) {
    doorAnimator->SetBool("isOpen", false);
    doorAnimator->SetTrigger("transition");
    audioSource->PlayOneShot(elevatorSound);
    co_await engine::Wait(1.5f);
    audioSource->PlayOneShot(bellSound);
    co_await engine::Wait(0.5f);
    // The door is closed.
    if (_active) _active->SetActive(false);
    switch (newState) {
        case State::Kebap:
            _active = kebap;
            break;
        case State::Ice:
            _active = ice;
            break;
        case State::Fridge:
            _active = fridge;
            break;
        default:
            break;  // another value keeps the goods shown
    }
    if (!onDoorClosed.empty()) onDoorClosed(newState, oldState);
    // A value outside the three before any goods were shown leaves the elevator empty.
    if (_active) _active->SetActive(true);
    doorAnimator->SetBool("isOpen", true);
}

void ElevatorManager::Fields(engine::FieldVisitor& visit) {
    visit("initOnAwake", initOnAwake)("doorAnimator", doorAnimator)("fridge", fridge)("ice", ice)(
        "kebap", kebap)("audioSource", audioSource)("elevatorSound", elevatorSound)(
        "bellSound", bellSound)("state", state_);
}
