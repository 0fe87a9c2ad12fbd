/*
 * Ties a timed controller vibration to the grab events of modularInteract(). Start subscribes, a
 * grab stores the hand's controller and starts the Vibrate sequence, and a release stops that
 * sequence.
 */
#include "game/interaction/VibrateOnGrabModule.h"

#include "engine/xr/XRInput.h"
#include "game/interaction/Grabber.h"

void VibrateOnGrabModule::Start() {
    const engine::Ref<VibrateOnGrabModule> self(this);
    modularInteract()->onGrabBegin += [self](Grabber& hand, engine::Collider& grabPoint) {
        if (VibrateOnGrabModule* module = self.get()) module->GrabBegin(hand, grabPoint);
    };
    modularInteract()->onGrabEnd += [self](glm::vec3 linear, glm::vec3 angular) {
        if (VibrateOnGrabModule* module = self.get()) module->GrabEnd(linear, angular);
    };
}

void VibrateOnGrabModule::GrabBegin(Grabber& hand, engine::Collider& /*grabpoint*/) {
    _activeController = hand.m_controller;
    // An old sequence left running would send its closing zero during the new grab: with 0.2 s and
    // a regrab after 0.1 s, the new vibration would end after 0.1 s.
    if (_vibrationSequence) StopSequence(_vibrationSequence);
    _vibrationSequence = StartSequence(Vibrate(_vibrateDuration));
}

void VibrateOnGrabModule::GrabEnd(glm::vec3 /*linearvelocity*/, glm::vec3 /*angularvelocity*/) {
    // A sequence stopped during its wait does not reach its own closing zero, so the controller is
    // silenced here.
    if (_vibrationSequence) StopSequence(_vibrationSequence);
    engine::XRInput::Current().SetVibration(0.0f, 0.0f, _activeController);
}

engine::Sequence VibrateOnGrabModule::Vibrate(float seconds) {
    engine::XRInput::Current().SetVibration(_frequency, _amplitude, _activeController);
    co_await engine::Wait(seconds);
    engine::XRInput::Current().SetVibration(0.0f, 0.0f, _activeController);
}

void VibrateOnGrabModule::Fields(engine::FieldVisitor& visit) {
    visit("_vibrateDuration", _vibrateDuration)("_frequency", _frequency)("_amplitude", _amplitude);
}
